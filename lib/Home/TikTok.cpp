/*
 * Shows a feed of short videos as a black page that switches between loading, empty, video and
 * failure views. The page listens to a shared provider, folds its notifications into one queued
 * refresh, and then picks the view and lets the pager take the rows again. In the pager, wheel,
 * keys, drags and controller requests end in one offset setter, which clamps the value, creates or
 * drops players around the view, corrects playback and reports the position back. Mouse drags are
 * caught by an application-wide event filter, so they work over whatever child widget was pressed.
 * The provider outlives single pages, so the page opened last decides when it is closed.
 */
#include "Home/TikTok.h"

#include "Home/HomeRecords.h"
#include "Providers/ScrollController.h"
#include "Providers/Video_Tiktok_Provider.h"
#include "Services/Video/TikTokPlayer.h"
#include "Services/Video/VideoSurface.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "Widget/ListFooter.h"
#include "Widget/LoadingStrip.h"
#include "Widget/LottieWidget.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tiktok_page {

constexpr int kCloseSize = 56;
constexpr int kCloseMargin = 16;
// Vertical pixels the mouse must travel before a press becomes a drag; up to that the press stays
// a click for the widget under it.
constexpr int kDragThreshold = 10;
// A drag past this share of the page, or a flick, turns the page.
constexpr qreal kTurnShare = 0.2;
// Measured as the average speed over the whole press: 60 px in 100 ms is 0.6 and turns the page,
// although 60 px alone may be too short.
constexpr qreal kFlickPixelsPerMs = 0.5;

const char* const kLoadingAnimation = "assets/images/Animation/video.json";

// The keys the player follows by itself after a like; a change of only
// these keeps its page (and the video playing in it).
constexpr const char* kLiveKeys[] = {"user_like_status", "user_dislike_status", "total_likes", "total_dislikes",
                                     "total_comments"};

bool isLiveKey(const std::string& key)
{
    return std::any_of(std::begin(kLiveKeys), std::end(kLiveKeys), [&key](const char* live) { return key == live; });
}

// Counts the members that decide whether a page can stay; samePage needs it to notice members that
// exist on one side only.
qsizetype fixedMembers(const Json& row)
{
    qsizetype count = 0;
    for (auto it = row.begin(); it != row.end(); ++it)
        count += isLiveKey(it.key()) ? 0 : 1;
    return count;
}

// Whether a page made from made still shows row: every member but the live
// ones the same. Compared in place, never written out: a row may hold a
// text of megabytes.
bool samePage(const Json& made, const Json& row)
{
    // Rows that are not objects have no keys to look up, so they are compared whole.
    if (!made.is_object() || !row.is_object())
        return made == row;
    // Equal counts make one pass over made enough: if each of its fixed members is found in row,
    // row cannot hold another one besides.
    if (fixedMembers(made) != fixedMembers(row))
        return false;
    for (auto it = made.begin(); it != made.end(); ++it) {
        if (isLiveKey(it.key()))
            continue;
        const auto other = row.find(it.key());
        if (other == row.end() || *other != it.value())
            return false;
    }
    return true;
}

// The white text colour goes with the black ground, so a label such as the empty text stays
// readable.
void paintBlack(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The round close button of the pushed page: a crossed circle on white.
class CloseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("tikTokCloseButton"));
        setFixedSize(kCloseSize, kCloseSize);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 60));
        // The shadow: the same 52 px circle as the disc, drawn first and 3 px lower, so that only
        // its lower rim shows.
        painter.drawEllipse(QRectF(rect()).adjusted(2, 4, -2, 0));
        painter.setBrush(isDown() ? QColor(225, 225, 225, 200) : QColor(255, 255, 255, 200));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 1, -2, -3));
        if (hasFocus()) {
            painter.setPen(QPen(QColor(0xFF, 0x57, 0x22), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(rect()).adjusted(3, 2, -3, -4));
        }
        const int size = 26;
        QPixmap icon = assets::iconPixmap(QStringLiteral("cancel"), QColor(0x21, 0x21, 0x21), size, devicePixelRatioF());
        if (icon.isNull())
            icon = assets::iconPixmap(QStringLiteral("close"), QColor(0x21, 0x21, 0x21), size, devicePixelRatioF());
        // The disc's centre lies 1 px above the widget's, hence the 2 taken off the height: (56 -
        // 2 - 26) / 2 puts the icon at y 14, centred on the disc.
        painter.drawPixmap(QRect((width() - size) / 2, (height() - 2 - size) / 2, size, size), icon);
    }
};

// ---- VerticalPager --------------------------------------------------------

VerticalPager::VerticalPager(Video_Tiktok_Provider& provider, QWidget* parent)
    : QWidget(parent), m_provider(&provider)
{
    setObjectName(QStringLiteral("tikTokPager"));
    setFocusPolicy(Qt::StrongFocus);
    paintBlack(this);
    connect(provider.pageController(), &PageController::animateRequested, this,
            [this](int page, int durationMs) { animateToPage(page, durationMs); });
    // Drags start on whatever part of a page is under the mouse.
    qApp->installEventFilter(this);
}

VerticalPager::~VerticalPager()
{
    qApp->removeEventFilter(this);
}

int VerticalPager::count() const
{
    // The provider is held by a guarded pointer; once it is gone the pager counts as empty instead
    // of reading it.
    return m_provider ? int(m_provider->items().size()) : 0;
}

qreal VerticalPager::maxExtent() const
{
    // The offset at which the last page fills the view: 5 rows at a height of 800 give 3200. No
    // rows or one row give 0.
    return std::max(0, count() - 1) * qreal(height());
}

int VerticalPager::currentPage() const
{
    if (height() <= 0)
        return 0;
    // Rounds to the nearer page: at a height of 800, offset 399 is still page 0 and 400 is page 1.
    // The inner max keeps the clamp range valid when there are no rows.
    return std::clamp(int(std::floor(m_offset / height() + 0.5)), 0, std::max(0, count() - 1));
}

QList<QWidget*> VerticalPager::livePages() const
{
    return m_pages.values();
}

QWidget* VerticalPager::pageWidget(int page) const
{
    return m_pages.value(page);
}

void VerticalPager::scrollTo(qreal offset)
{
    // A slide left running would overwrite the new offset on its next tick.
    if (auto* running = qobject_cast<QVariantAnimation*>(m_animation.data()))
        running->stop();
    setOffset(offset, true);
}

// The one place where the offset changes. Layout runs even if the value stays the same, because
// the rows or the size may have changed; the controller hears only of real moves.
void VerticalPager::setOffset(qreal offset, bool report)
{
    const qreal clamped = std::clamp(offset, 0.0, maxExtent());
    const bool moved = clamped != m_offset;
    m_offset = clamped;
    layOut();
    if (report && moved && m_provider) {
        PageController* controller = m_provider->pageController();
        controller->setViewportDimension(height());
        controller->setPosition(m_offset, maxExtent());
    }
}

void VerticalPager::animateToPage(int page, int durationMs)
{
    if (height() <= 0 || count() == 0)
        return;
    // A step beyond either end lands on the end page itself, and the equal target below then ends
    // the call without a slide.
    page = std::clamp(page, 0, count() - 1);
    const qreal target = qreal(page) * height();
    if (auto* running = qobject_cast<QVariantAnimation*>(m_animation.data()))
        running->stop();
    const int duration = animation::scaled(durationMs);
    // With the duration scaled down to nothing the page is set at once, through the same path as a
    // slide's ticks.
    if (duration <= 0 || target == m_offset) {
        setOffset(target, true);
        return;
    }
    auto* slide = new QVariantAnimation(this);
    slide->setStartValue(m_offset);
    slide->setEndValue(target);
    slide->setDuration(duration);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // Each tick is a full offset change, so players are created and paused, and the controller
    // informed, while the slide is still moving.
    connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setOffset(value.toReal(), true); });
    // Guarded, as the slide deletes itself when it stops; the pointer then turns null, which is
    // what wheelEvent waits for.
    m_animation = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Only removes outdated pages here; the setOffset at the end runs layOut, which makes the missing
// ones from the new rows.
void VerticalPager::sync()
{
    if (!m_provider)
        return;
    const QList<Json>& rows = m_provider->items();
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        const auto made = m_madeFrom.constFind(it.key());
        // A page goes if its row no longer exists, if no source row is recorded for it, or if a
        // member other than the live ones differs.
        if (it.key() >= rows.size() || made == m_madeFrom.cend() || !samePage(*made, rows[it.key()])) {
            it.value()->hide();
            it.value()->deleteLater();
            m_madeFrom.remove(it.key());
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    if (height() > 0) {
        PageController* controller = m_provider->pageController();
        controller->setViewportDimension(height());
        // Set here explicitly because setOffset reports nothing when the offset stays put, as when
        // rows are appended below the current page.
        controller->setMaxScrollExtent(maxExtent());
    }
    // A shorter list pulls the view back onto its last page.
    setOffset(m_offset, true);
}

void VerticalPager::layOut()
{
    const int h = height();
    if (h <= 0 || !m_provider)
        return;
    const int n = count();
    const int current = currentPage();
    // The window of pages kept: page 4 of 10 keeps 3 to 5. Without rows last is -1, so the loop
    // below drops all pages and none is made.
    const int first = std::max(0, current - 1);
    const int last = std::min(n - 1, current + 1);
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it.key() < first || it.key() > last) {
            // Released with its video: only the pages near the view play.
            it.value()->hide();
            // Deferred, since layOut also runs from eventFilter while a mouse event for a child of
            // this very page may still be on its way.
            it.value()->deleteLater();
            m_madeFrom.remove(it.key());
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        QWidget* page = m_pages.value(index);
        if (!page) {
            // The row is also copied into m_madeFrom below, so that a later sync can tell whether
            // this player is still valid.
            const Json& row = m_provider->items()[index];
            ShortVideoItem item = ShortVideoItem::fromRow(row, index);
            // A null author name reads as "null" there; the page shows none.
            item.fullName = home::displayText(row, "fullname");
            item.userName = home::displayText(row, "username");
            auto* player = new TikTokPlayer(item, m_provider, this);
            player->setProperty("page", index);
            VideoSurface* surface = player->surface();
            // A neighbour gets ready while another page is shown: it waits.
            connect(surface, &VideoSurface::playbackStateChanged, player, [this, surface, index] {
                // The player is the connection's context, so the check ends with it. It also
                // catches a video that starts while the whole pager is hidden.
                if (surface->isPlaying() && (index != currentPage() || !isVisible()))
                    surface->pause();
            });
            m_pages.insert(index, player);
            m_madeFrom.insert(index, row);
            page = player;
        }
        // Pages are placed relative to the offset: page 3 at a height of 800 and offset 2000
        // starts at y 400.
        page->setGeometry(0, qRound(qreal(index) * h - m_offset), width(), h);
        // A child created after its parent was shown stays hidden until shown explicitly.
        if (!page->isVisible())
            page->show();
    }
    updatePlayback();
}

// Pauses whatever is not in view, but starts a video only when the page has just turned. A video
// the user paused therefore stays paused through later layouts of the same page.
void VerticalPager::updatePlayback()
{
    const int current = currentPage();
    const bool turned = current != m_playingPage;
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        // Valid because layOut is the only place that fills m_pages, and it inserts TikTokPlayer
        // objects.
        auto* player = static_cast<TikTokPlayer*>(it.value());
        VideoSurface* surface = player->surface();
        if (it.key() != current || !isVisible()) {
            if (surface->isPlaying())
                surface->pause();
        } else if (turned && surface->state() == VideoSurface::State::Ready && !surface->isPlaying()) {
            surface->play();
        }
    }
    // While hidden no page counts as playing, so the next visible update is treated as a turn.
    m_playingPage = isVisible() ? current : -1;
}

void VerticalPager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int oldHeight = event->oldSize().height();
    // The page is worked out with the old height, in which the offset was measured: 1600 at 800 is
    // page 2 and becomes 1200 at 600. Dividing by the new height would jump to page 3.
    const int page = oldHeight > 0 ? std::clamp(int(std::floor(m_offset / oldHeight + 0.5)), 0, std::max(0, count() - 1))
                                   : currentPage();
    if (m_provider && height() > 0) {
        PageController* controller = m_provider->pageController();
        controller->setViewportDimension(height());
        controller->setMaxScrollExtent(maxExtent());
    }
    setOffset(qreal(page) * height(), true);
}

void VerticalPager::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Wheel movement during a slide is dropped, so one long spin does not race through several
    // pages.
    if (m_animation)
        return;
    const QPoint pixels = event->pixelDelta();
    m_wheelAccumulated += pixels.isNull() ? event->angleDelta().y() : pixels.y();
    // A usual wheel notch is 120; finer devices send smaller steps, which add up here until they
    // make one page turn.
    if (std::abs(m_wheelAccumulated) < 120)
        return;
    // A negative sum means scrolling down, to the next page. Any surplus over 120 is discarded
    // with the reset.
    const int step = m_wheelAccumulated < 0 ? 1 : -1;
    m_wheelAccumulated = 0;
    animateToPage(currentPage() + step);
}

void VerticalPager::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        animateToPage(currentPage() + 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        animateToPage(currentPage() - 1);
        break;
    case Qt::Key_Home:
        animateToPage(0);
        break;
    case Qt::Key_End:
        // Without rows this asks for page -1, which is harmless: animateToPage returns before
        // using it.
        animateToPage(count() - 1);
        break;
    default:
        // Other keys go to the base class, which leaves them unaccepted for the parent widgets.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void VerticalPager::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Forgets the page played before, so that updatePlayback sees a turn and starts the current
    // video again if it is ready.
    m_playingPage = -1;
    updatePlayback();
}

void VerticalPager::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Covered by another page or left: nothing plays unseen.
    updatePlayback();
}

bool VerticalPager::ownsWidget(QObject* object) const
{
    // The filter sees events of all objects in the application, including ones that are not
    // widgets; those give null here and are refused.
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == this || isAncestorOf(widget));
}

void VerticalPager::cancelPress(QObject* target)
{
    // The video itself takes a release as play or pause; other controls
    // (like buttons, links) are told the press ended away from them.
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget || widget == this || qobject_cast<VideoFrameView*>(widget))
        return;
    // The position lies far outside the widget, so a button comes up without a click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-10000, -10000), QPointF(-10000, -10000), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and passes through this pager's own filter. Without the flag the
    // made-up release would be taken for the real one and end the drag that has just begun.
    m_cancelling = true;
    QCoreApplication::sendEvent(widget, &release);
    m_cancelling = false;
}

// Follows a press, its moves and its release on the widget pressed. Events pass through untouched
// until the threshold is crossed; after that the moves and the final release are consumed.
bool VerticalPager::eventFilter(QObject* watched, QEvent* event)
{
    if (m_cancelling)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // An unaccepted press is offered to the parents in turn and comes by here again; the
        // m_pressed test keeps the first receiver as the target.
        if (mouse->button() == Qt::LeftButton && isVisible() && ownsWidget(watched) && !m_pressed) {
            m_pressed = true;
            m_dragging = false;
            // Global coordinates, because the pressed widget moves along with its page and local
            // ones would shift under the mouse.
            m_pressAt = mouse->globalPosition();
            m_pressOffset = m_offset;
            m_pressTime = qint64(mouse->timestamp());
            m_pressTarget = watched;
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!m_pressed || watched != m_pressTarget)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The button is up although no release came to the target: the press is over.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            m_pressed = false;
            break;
        }
        const qreal dy = mouse->globalPosition().y() - m_pressAt.y();
        if (!m_dragging && std::abs(dy) > kDragThreshold && count() > 1) {
            m_dragging = true;
            if (auto* running = qobject_cast<QVariantAnimation*>(m_animation.data()))
                running->stop();
            cancelPress(m_pressTarget);
        }
        if (m_dragging) {
            // Computed from the offset at the press, not added up from move to move: 100 px
            // upwards gives dy -100 and an offset 100 larger.
            setOffset(m_pressOffset - dy, true);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed || watched != m_pressTarget)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        m_pressed = false;
        // A plain click is left to the widget under the mouse.
        if (!m_dragging)
            break;
        m_dragging = false;
        const qreal dy = mouse->globalPosition().y() - m_pressAt.y();
        // At least 1 ms, so the speed below never divides by zero.
        const qreal elapsed = qreal(std::max<qint64>(1, qint64(mouse->timestamp()) - m_pressTime));
        // The page at the time of the press, so a single drag turns one page at most, however far
        // it went.
        const int start = height() > 0 ? int(std::floor(m_pressOffset / height() + 0.5)) : 0;
        int target = start;
        // At a height of 800 a drag of more than 160 px turns the page; 30 px in 200 ms is neither
        // far nor fast enough and slides back to start.
        if (dy < -height() * kTurnShare || dy / elapsed < -kFlickPixelsPerMs)
            target = start + 1;
        else if (dy > height() * kTurnShare || dy / elapsed > kFlickPixelsPerMs)
            target = start - 1;
        animateToPage(target);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The short-video page opened last: it holds the shared provider. A page
// left earlier and deleted after it opened must not close its read.
QPointer<QWidget>& latestPage()
{
    // Guarded: it becomes null by itself when that page is destroyed, which the destructor of
    // TikTok relies on.
    static QPointer<QWidget> page;
    return page;
}

} // namespace tiktok_page


// ---- TikTok ---------------------------------------------------------------

TikTok::TikTok(bool closeFlag, QWidget* parent) : QWidget(parent), m_closeFlag(closeFlag)
{
    setObjectName(QStringLiteral("tikTok"));
    tiktok_page::paintBlack(this);
    Video_Tiktok_Provider& provider = ProviderList::get<Video_Tiktok_Provider>();
    m_provider = &provider;
    tiktok_page::latestPage() = this;
    // A new pager starts on its first video.
    if (!provider.isLoadMoreAttached())
        provider.pageController()->setPosition(0, 0);
    // Connected before the load is started, so that an answer arriving during the call is not
    // missed.
    connect(&provider, &QAbstractItemModel::modelReset, this, [this] { m_answered = true; });
    provider.firstLoad();
    provider.attachPageListener();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The widgets must be added in the order of the State enum, as refresh and state convert
    // between the enum and the stack index directly.
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    auto* loadingPage = new QWidget(m_states);
    tiktok_page::paintBlack(loadingPage);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new LottieWidget(QString::fromLatin1(tiktok_page::kLoadingAnimation), loadingPage);
    m_loading->setObjectName(QStringLiteral("tikTokLoading"));
    m_loading->setFixedSize(220, 220);
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_states->addWidget(loadingPage);

    // The same Arabic text in every interface language.
    m_empty = new QLabel(QStringLiteral("لا توجد بيانات فيديو"), m_states);
    m_empty->setObjectName(QStringLiteral("tikTokEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    QFont emptyFont = m_empty->font();
    emptyFont.setPixelSize(16);
    m_empty->setFont(emptyFont);
    tiktok_page::paintBlack(m_empty);
    m_states->addWidget(m_empty);

    auto* pagesPage = new QWidget(m_states);
    tiktok_page::paintBlack(pagesPage);
    auto* pagesColumn = new QVBoxLayout(pagesPage);
    pagesColumn->setContentsMargins(0, 0, 0, 0);
    pagesColumn->setSpacing(0);
    m_pager = new tiktok_page::VerticalPager(provider, pagesPage);
    pagesColumn->addWidget(m_pager, 1);
    // The loading strip on a black band of its own.
    auto* band = new QWidget(pagesPage);
    band->setObjectName(QStringLiteral("tikTokLoadingBand"));
    tiktok_page::paintBlack(band);
    auto* bandColumn = new QVBoxLayout(band);
    bandColumn->setContentsMargins(0, 0, 0, 0);
    bandColumn->addWidget(new LoadingStrip(band));
    band->setFixedHeight(LoadingStrip::kHeight);
    m_footer = new ListFooter(provider, pagesColumn, band);
    m_states->addWidget(pagesPage);
    m_states->addWidget(makeFailureView(m_states, QStringLiteral("tikTokFailure"), [this] { reload(); },
                                        [&provider] { return provider.loadError(); }));
    // Inserted at the top of the column, above the pager, which gives up the height the notice
    // takes.
    pagesColumn->insertWidget(0, new RefreshNotice(provider, [this] { reload(); }, pagesPage));

    if (m_closeFlag) {
        // A child of the page itself rather than of the stack, so it is there in each state,
        // loading and failure included.
        m_close = new tiktok_page::CloseButton(this);
        connect(m_close, &QAbstractButton::clicked, this, [this] {
            if (Navigator* navigator = Navigator::of(this))
                navigator->pop();
        });
    }

    // The provider notifies on every move of the pager: the page follows
    // once per turn of the event loop, outside the move itself.
    ProviderList::listen<Video_Tiktok_Provider>(this, [this] {
        // Further notifications before the queued call has run are swallowed; the one refresh
        // reads the provider's state as it is by then.
        if (std::exchange(m_refreshQueued, true))
            return;
        // With this as the context, the pending call is dropped if the page is destroyed first.
        QMetaObject::invokeMethod(this, [this] {
            m_refreshQueued = false;
            refresh();
        }, Qt::QueuedConnection);
    });
    refresh();
}

TikTok::~TikTok()
{
    // Closes the provider if this page is the latest, or if the latest one is already gone and
    // nobody else would do it.
    if (m_provider && (!tiktok_page::latestPage() || tiktok_page::latestPage() == this))
        m_provider->close();
}

TikTok::State TikTok::state() const
{
    return State(m_states->currentIndex());
}

void TikTok::reload()
{
    if (m_provider)
        m_provider->reloadInPlace();
}

void TikTok::refresh()
{
    if (!m_provider)
        return;
    // The order of the tests matters: a failure wins over loading, and an empty list counts as
    // empty only once an answer has come.
    const bool empty = m_provider->items().isEmpty();
    if (m_provider->listState() == ListState::Failed)
        m_states->setCurrentIndex(int(State::Failure));
    else if (m_provider->isFirstLoadRunning() || (empty && !m_answered))
        m_states->setCurrentIndex(int(State::Loading));
    else
        m_states->setCurrentIndex(int(empty ? State::Empty : State::Pages));
    // Done in each state, so players of rows that have vanished are released even when the pages
    // are not on show.
    m_pager->sync();
    m_footer->refresh();
    placeClose();
}

void TikTok::placeClose()
{
    if (!m_close)
        return;
    // Bottom right, or bottom left in a right-to-left layout. In a page of 400 by 800 the button
    // goes to x 328, y 720.
    const int x = layoutDirection() == Qt::RightToLeft ? tiktok_page::kCloseMargin : width() - tiktok_page::kCloseMargin - tiktok_page::kCloseSize;
    m_close->move(x, height() - tiktok_page::kCloseMargin - tiktok_page::kCloseSize - 8);
    // Keeps the button above the stack, which covers the whole page.
    m_close->raise();
}

void TikTok::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeClose();
}

void TikTok::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeClose();
    // Shown again after another feed page above it let the provider go.
    if (m_provider && !m_provider->isLoadMoreAttached()) {
        // Only the first load is asked for again, and only while the provider still reports it as
        // running.
        m_provider->attachPageListener();
        if (m_provider->isFirstLoadRunning())
            m_provider->firstLoad();
    }
}

bool TikTok::event(QEvent* event)
{
    // The base class goes first, since it calls showEvent and the other handlers; the code below
    // then works on the updated widget.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeClose();
    // The type first: a deferred delete has freed the page by now.
    if ((event->type() == QEvent::Show || event->type() == QEvent::LanguageChange
         || event->type() == QEvent::ParentChange) && m_close) {
        // The button shows just an icon, so its name for screen readers has to be set here, in the
        // page's current language.
        const QString tip = AppScope::textsOf(this).close();
        m_close->setToolTip(tip);
        m_close->setAccessibleName(tip);
    }
    return handled;
}

#include "TikTok.moc"

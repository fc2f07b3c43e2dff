/*
 * Shows one event as a page with a shrinking header, a pinned tab bar and one tab page at a time.
 * open() pushes the page through the Navigator and counts the view. A tap on the tab bar calls
 * back into setCurrentTab(), which builds the tab's page and hands it to DetailsScroll::setPage().
 * Scrolling, resizing and layout requests all end in DetailsScroll::relayout(), which alone places
 * the header, tabs and page by hand from the scroll bar's value. No tab page exists until the
 * first show event or an earlier setCurrentTab() call.
 */
#include "Home/Event_details.h"

#include "Home/EventText.h"
#include "Home/Events_Photos.h"
#include "Home/HomeRecords.h"
#include "Home/Info_info.h"
#include "Services/AppServices.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/StateView.h"
#include "UI/HeroFlight.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/RelativeTime.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLabel>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace event_details {

// The header shrinks from this height to kToolbarHeight, so it is fully collapsed after 300 - 56 =
// 244 pixels of scrolling.
constexpr int kExpandedHeight = 300;
constexpr int kToolbarHeight = 56;
// Taller than the expanded header, and moved up at half its pace, so the poster's lower edge stays
// below the header's: fully collapsed it ends at 340 - 122 = 218, well past 56.
constexpr int kPosterHeight = 340;
constexpr int kTabBarHeight = 64;
constexpr int kBackSize = 65;
constexpr qreal kBackRadius = 25;
constexpr int kUnderlineThickness = 5;
constexpr int kUnderlineInset = 100;
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kOrangeAccent(0xFF, 0xAB, 0x40);

// The values index the icons and labels of DetailsTabBar, so a new tab needs an entry in both
// lists, in the same order, and a case in setCurrentTab().
enum Tab { InfoTab = 0, PhotosTab = 1, CommentsTab = 2, TabCount = 3 };

// The header's back button: a translucent black card with a white arrow
// pointing to the start of the line.
class BackCard : public QAbstractButton {
public:
    explicit BackCard(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("eventDetailsBack"));
        setFixedSize(kBackSize, kBackSize);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), kBackRadius, kBackRadius);
        // The card darkens from alpha 20 to 60 while held down, which marks the press.
        painter.fillPath(card, QColor(0, 0, 0, isDown() ? 60 : 20));
        const int size = 26;
        const QString arrow = layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward")
                                                                   : QStringLiteral("arrow_back");
        painter.drawPixmap(QRect((width() - size) / 2, (height() - size) / 2, size, size),
                           assets::iconPixmap(arrow, Qt::white, size, devicePixelRatioF()));
    }
};

// The header's title: white, over a close black shadow and a wide blue one.
class ShadowTitle : public QWidget {
public:
    ShadowTitle(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("eventDetailsTitle"));
        // Presses on the title pass to what lies under it, so the page can be dragged from there
        // as well.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont titleFont = font();
        titleFont.setPixelSize(20);
        titleFont.setWeight(QFont::DemiBold);
        setFont(titleFont);
    }

    const QString& text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_text) + 2 * kShadowRoom, metrics.height() + 2 * kShadowRoom};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics metrics(font());
        QPainterPath path;
        // addText() takes the baseline, not the top, hence the ascent added to the shadow's room.
        path.addText(QPointF(kShadowRoom, kShadowRoom + metrics.ascent()), font(), m_text);
        // Painted from the back forward: the wide shadow, the close one, then the white text.
        eventtext::drawSoftShadow(painter, path, QColor(0, 0, 0xFF, 0x7D), QPointF(5, 1), 8);
        eventtext::drawSoftShadow(painter, path, Qt::black, QPointF(1, 1), 3);
        painter.fillPath(path, Qt::white);
    }

private:
    // The wide shadow reaches furthest to the right, 5 for its offset plus 8 / 2 for its blur.
    // That makes 9 pixels, so a room of 10 keeps it from being clipped.
    static constexpr int kShadowRoom = 10;
    QString m_text;
};

// Black over the poster, as opaque as the header is collapsed.
class HeaderShade : public QWidget {
public:
    explicit HeaderShade(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setAmount(qreal amount)
    {
        m_amount = amount;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The amount must lie in 0 to 1, as QColor takes an alpha of 255 at most; place() clamps
        // it. Half collapsed gives 127.
        painter.fillRect(rect(), QColor(0, 0, 0, int(255 * m_amount)));
    }

private:
    qreal m_amount = 0;
};

// The header that shrinks from the poster's full height to a toolbar as the
// page scrolls; the poster darkens away as it shrinks.
class CollapsingHeader : public QWidget {
public:
    CollapsingHeader(const Event_details::Args& args, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("eventDetailsHeader"));
        // Children made later lie above earlier ones, so this order puts the shade over the poster
        // and keeps the button and title bright above both.
        m_poster = buildCachedNetworkImage(args.posterUrl, this);
        m_poster->setObjectName(QStringLiteral("eventDetailsPoster"));
        m_poster->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_poster->setOverlayGradient({{0.0, QColor(0, 0, 0, 0)},
                                      {1.0 / 3, QColor(0, 0, 0, 31)},
                                      {2.0 / 3, QColor(0, 0, 0, 138)},
                                      {1.0, QColor(0, 0, 0, 222)}});
        hero::setTag(m_poster, QStringLiteral("event_") + args.id);
        m_shade = new HeaderShade(this);
        m_back = new BackCard(this);

        // The title names the app, not the event, whose own title goes to the Info page.
        m_title = new ShadowTitle(appSettings().displayTitle + QStringLiteral(" Event"), this);
    }

    QAbstractButton* backButton() const { return m_back; }
    CachedNetworkImage* poster() const { return m_poster; }
    QWidget* title() const { return m_title; }

    // Places the children from the header's current size. It keeps no state but the shade's
    // amount, so it can be called at any time and as often as needed.
    void place()
    {
        const int w = width();
        const int h = height();
        // A height of 178 gives (300 - 178) / 244 = 0.5. The clamp holds the shade in range at
        // heights outside the two limits.
        const qreal collapsed =
            std::clamp(qreal(kExpandedHeight - h) / (kExpandedHeight - kToolbarHeight), qreal(0), qreal(1));
        m_shade->setAmount(collapsed);
        m_shade->setGeometry(rect());
        // The poster moves up at half the pace of the header.
        m_poster->setGeometry(0, -(kExpandedHeight - h) / 2, w, kPosterHeight);
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const int backX = rightToLeft ? w - kBackSize - 2 : 2;
        // The button is taller than the toolbar, so it starts at (56 - 65) / 2 = -4, and its card,
        // inset by 4, begins right at the top edge.
        m_back->move(backX, (kToolbarHeight - kBackSize) / 2);
        const QSize titleSize = m_title->sizeHint();
        // A long title is clipped to the room beside the button: at a width of 360 it gets at most
        // 360 - 65 - 16 = 279. The inner max keeps a very narrow header from giving a negative
        // width.
        const int titleWidth = std::min(titleSize.width(), std::max(0, w - kBackSize - 16));
        const int titleX = rightToLeft ? backX - 2 - titleWidth : backX + kBackSize + 2;
        m_title->setGeometry(titleX, (kToolbarHeight - titleSize.height()) / 2, titleWidth, titleSize.height());
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
    }
    bool event(QEvent* event) override
    {
        // A change of direction brings no resize, so the mirrored places are set here.
        if (event->type() == QEvent::LayoutDirectionChange)
            place();
        return QWidget::event(event);
    }

private:
    CachedNetworkImage* m_poster;
    HeaderShade* m_shade;
    BackCard* m_back;
    ShadowTitle* m_title;
};

// The pinned tab bar: Info, Photos, Comments on solid black.
class DetailsTabBar : public QWidget {
public:
    DetailsTabBar(std::function<void(int)> onSelect, QWidget* parent)
        : QWidget(parent), m_onSelect(std::move(onSelect))
    {
        setObjectName(QStringLiteral("eventDetailsTabs"));
        setFixedHeight(kTabBarHeight);
        setCursor(Qt::PointingHandCursor);
    }

    int current() const { return m_current; }
    // Marks the tab without calling m_onSelect, so Event_details::setCurrentTab() can call it
    // without coming back to itself.
    void setCurrent(int index)
    {
        m_current = index;
        update();
    }
    QStringList labels() const
    {
        // Read from the scope at each call, so the next paint shows the language then in use.
        const Languages& texts = AppScope::textsOf(this);
        return {texts.info(), texts.photos(), texts.comments()};
    }
    QRect tabRect(int index) const
    {
        // Both edges come from the same formula, so neighbours meet without a gap or overlap. A
        // width of 400 gives edges at 0, 133, 266 and 400, the last tab taking the spare pixel.
        const int left = width() * index / TabCount;
        const int right = width() * (index + 1) / TabCount;
        const int x = layoutDirection() == Qt::RightToLeft ? width() - right : left;
        return QRect(x, 0, right - left, height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.fillRect(rect(), Qt::black);
        static const QStringList icons{QStringLiteral("info"), QStringLiteral("image"), QStringLiteral("comment")};
        const QStringList names = labels();
        QFont font = this->font();
        font.setPixelSize(14);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        const int iconSize = 22;
        for (int index = 0; index < TabCount; ++index) {
            const QRect tab = tabRect(index);
            const QColor colour = index == m_current ? kOrange : QColor(255, 255, 255, 179);
            painter.drawPixmap(QRect(tab.center().x() - iconSize / 2, 10, iconSize, iconSize),
                               assets::iconPixmap(icons.at(index), colour, iconSize, devicePixelRatioF()));
            painter.setPen(colour);
            painter.drawText(QRect(tab.x(), 10 + iconSize + 2, tab.width(), 22), Qt::AlignCenter, names.at(index));
            if (index == m_current) {
                int inset = kUnderlineInset;
                if (tab.width() - 2 * inset < 24)
                    inset = std::max(0, (tab.width() - 24) / 2);
                painter.fillRect(QRect(tab.x() + inset, height() - kUnderlineThickness, tab.width() - 2 * inset,
                                       kUnderlineThickness),
                                 kOrangeAccent);
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        for (int index = 0; index < TabCount; ++index) {
            // Tabs do not overlap, so at most one matches. The callback may be empty, and calling
            // an empty std::function would throw.
            if (tabRect(index).contains(event->position().toPoint()) && m_onSelect)
                m_onSelect(index);
        }
    }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // Font and direction changes both alter what is painted.
        update();
    }

private:
    std::function<void(int)> m_onSelect;
    int m_current = InfoTab;
};

// The page's scrolling: the header shrinks first, the tab bar stays pinned
// under it, and the tab's page scrolls beneath both.
class DetailsScroll : public QAbstractScrollArea {
public:
    DetailsScroll(const Event_details::Args& args, std::function<void(int)> onSelect, QWidget* parent)
        : QAbstractScrollArea(parent)
    {
        setObjectName(QStringLiteral("eventDetailsScroll"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        verticalScrollBar()->setSingleStep(40);
        // The background is filled by Event_details, behind this area.
        viewport()->setAutoFillBackground(false);
        // The bars are children of the viewport, beside the page, so that they can cover it while
        // it moves.
        header = new CollapsingHeader(args, viewport());
        tabs = new DetailsTabBar(std::move(onSelect), viewport());
        eventscroll::pressAtOnce(this);
    }

    // Takes ownership of newPage and deletes the old page at once, so it must not be called from
    // one of the old page's own event handlers. Null leaves the area without a page.
    void setPage(QWidget* newPage)
    {
        delete page;
        page = newPage;
        if (page) {
            page->setParent(viewport());
            page->installEventFilter(this);
            // A child added to a visible parent stays hidden until it is shown.
            page->show();
            page->lower();
        }
        relayout();
    }

    int pageHeight(int width) const
    {
        if (!page)
            return 0;
        // Pages with wrapped text or a grid depend on the width; for others the size hint is
        // enough.
        return page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    }

    void relayout()
    {
        // setRange() below can change the bar's value, which comes back here through
        // scrollContentsBy(). The nested call is dropped, and the outer one reads the corrected
        // value afterwards.
        if (m_inLayout)
            return;
        m_inLayout = true;
        const int width = viewport()->width();
        const int height = viewport()->height();
        // The page fills at least what is left under the pinned bars.
        const int pageH = std::max(height - kToolbarHeight - kTabBarHeight, pageHeight(width));
        QScrollBar* bar = verticalScrollBar();
        bar->setPageStep(std::max(1, height));
        // With a height of 700 and a page of 900 the range is 300 + 64 + 900 - 700 = 564. A short
        // page was stretched to 700 - 56 - 64 = 580, which gives 244, just enough to collapse the
        // header fully.
        bar->setRange(0, std::max(0, kExpandedHeight + kTabBarHeight + pageH - height));
        const int offset = bar->value();
        // An offset of 100 leaves a header of 200; from 244 on it stays at 56.
        const int headerHeight = std::max(kToolbarHeight, kExpandedHeight - offset);
        header->setGeometry(0, 0, width, headerHeight);
        // setGeometry() alone brings no resize event when the size is unchanged, so the children
        // are placed explicitly.
        header->place();
        tabs->setGeometry(0, headerHeight, width, kTabBarHeight);
        // The page moves with the full offset, so once the header stops shrinking it slides under
        // the tab bar.
        if (page)
            page->setGeometry(0, kExpandedHeight + kTabBarHeight - offset, width, pageH);
        header->raise();
        tabs->raise();
        m_inLayout = false;
    }

    // Clears itself if the page is deleted elsewhere, so setPage() cannot delete it twice.
    QPointer<QWidget> page;
    CollapsingHeader* header;
    DetailsTabBar* tabs;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        relayout();
    }
    // Shifting the whole viewport would carry the pinned bars along, so each child is placed again
    // instead.
    void scrollContentsBy(int, int) override { relayout(); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A page with a layout of its own gets this request when its contents change size.
        if (watched == page && event->type() == QEvent::LayoutRequest)
            relayout();
        return QAbstractScrollArea::eventFilter(watched, event);
    }
    bool viewportEvent(QEvent* event) override
    {
        // A page that calls updateGeometry(), as Events_Photos does when its album arrives, has
        // the request posted to its parent, the viewport.
        if (event->type() == QEvent::LayoutRequest)
            relayout();
        return QAbstractScrollArea::viewportEvent(event);
    }

private:
    bool m_inLayout = false;
};

} // namespace event_details

using namespace event_details;

struct Event_details::Private {
    DetailsScroll* scroll = nullptr;
    // -1 means that no tab has been made yet, which showEvent() tests.
    int tab = -1;
};

Event_details::Event_details(Args args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("eventDetails"));
    // Opaque, so that nothing of the page below shows while it slides in.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    d->scroll = new DetailsScroll(m_args, [this](int index) { setCurrentTab(index); }, this);
    column->addWidget(d->scroll);
    connect(d->scroll->header->backButton(), &QAbstractButton::clicked, this, [this] {
        // Outside a navigator the button does nothing.
        if (Navigator* navigator = Navigator::of(this))
            navigator->maybePop();
    });
}

// Defined here because unique_ptr needs the complete Private to delete it.
Event_details::~Event_details() = default;

void Event_details::update_total_View(const QString& id)
{
    // Not awaited and not cancelled with the page: the answer is not read
    // and a failure is not reported.
    net::postForm(net::apiAddress(QStringLiteral("API/Views_insert")),
                  FormBody{{QStringLiteral("id"), id}, {QStringLiteral("type"), QStringLiteral("event")}},
                  QCoreApplication::instance(), [](const net::Reply&) {});
}

Event_details::Args Event_details::argsFor(const Json& row, const QString& posterUrl)
{
    Args args;
    args.title = home::displayText(row, "title");
    args.descriptionAr = home::displayText(row, "description_ar");
    args.descriptionEn = home::displayText(row, "description_en");
    args.views = home::countText(row, "view_total");
    args.id = home::textForm(row, "id");
    args.posterUrl = posterUrl;
    args.timeAgo = home::relativeTime(row, "creationdate");
    // A date that cannot be parsed becomes an invalid QDateTime, and setCurrentTab() then leaves
    // the time label as it was written.
    args.created = home::parseDate(home::displayText(row, "creationdate")).value_or(QDateTime());
    return args;
}

void Event_details::open(QWidget* context, const Args& args, QWidget* picture)
{
    // Without a context or a navigator nothing is opened and no view is counted.
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        return;
    // Made inside the navigator, so it finds the theme and the language.
    SlideRightRoute route([args, guarded = QPointer<Navigator>(navigator)]() -> QWidget* {
        return new Event_details(args, guarded.data());
    }, QStringLiteral("Event_details"));
    const int durationMs = route.forwardMs;
    navigator->push(route);
    // Called beside push() and not in the maker above, which is what keeps a remade page from
    // counting again.
    update_total_View(args.id);
    if (picture)
        hero::fly(picture, navigator->topPage(), durationMs);
}

// Here the maker holds the row itself and calls argsFor() at each making, where the overload above
// reuses values worked out before opening.
void Event_details::open(QWidget* context, const Json& row, const QString& posterUrl, QWidget* picture)
{
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        return;
    SlideRightRoute route([row, posterUrl, guarded = QPointer<Navigator>(navigator)]() -> QWidget* {
        return new Event_details(argsFor(row, posterUrl), guarded.data());
    }, QStringLiteral("Event_details"));
    const int durationMs = route.forwardMs;
    navigator->push(route);
    update_total_View(home::textForm(row, "id"));
    if (picture)
        hero::fly(picture, navigator->topPage(), durationMs);
}

int Event_details::currentTab() const
{
    return d->tab;
}

QWidget* Event_details::tabPage() const
{
    return d->scroll->page;
}

QWidget* Event_details::tabBar() const
{
    return d->scroll->tabs;
}

QWidget* Event_details::header() const
{
    return d->scroll->header;
}

QAbstractScrollArea* Event_details::scrollArea() const
{
    return d->scroll;
}

int Event_details::tabCount() const
{
    return TabCount;
}

void Event_details::setCurrentTab(int index)
{
    // A tap on the current tab ends here, so its page keeps its state instead of being rebuilt.
    if (index < 0 || index >= TabCount || index == d->tab)
        return;
    d->tab = index;
    d->scroll->tabs->setCurrent(index);
    // A tab's page is made when shown and goes when another is shown; the
    // photos are read again with every new page.
    QWidget* page = nullptr;
    switch (index) {
    case InfoTab:
        page = new Info_info(m_args.id, m_args.title, m_args.descriptionAr, m_args.descriptionEn, m_args.views,
                             m_args.timeAgo, d->scroll->viewport());
        if (m_args.created.isValid()) {
            // The label is found by its object name; if the Info page has none, the time simply
            // stays fixed.
            if (auto* time = page->findChild<QLabel*>(QStringLiteral("eventTime")))
                relative_time::follow(time, m_args.created);
        }
        break;
    case PhotosTab:
        page = new Events_Photos(m_args.id, d->scroll->viewport());
        break;
    default:
        // The registry may have no such screen and return null. A page it does make gets its
        // parent in setPage().
        page = screens::make(QStringLiteral("Comments"),
                             {{QStringLiteral("id"), m_args.id},
                              {QStringLiteral("type"), QStringLiteral("Event")},
                              {QStringLiteral("author"), QStringLiteral("0")}});
        if (!page) {
            // Keeps the tab usable with a short notice in place of the comments.
            auto* standIn = new StateView(d->scroll->viewport());
            standIn->setObjectName(QStringLiteral("eventCommentsStandIn"));
            standIn->showEmpty(AppScope::textsOf(this).notAvailableNow());
            page = standIn;
        }
        break;
    }
    // The new page is complete before setPage() deletes the one before it.
    d->scroll->setPage(page);
}

void Event_details::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first tab is made once the page is in the window (its theme and
    // language are known there).
    if (d->tab < 0)
        setCurrentTab(InfoTab);
}

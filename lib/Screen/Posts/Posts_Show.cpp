#include "Screen/Posts/Posts_Show.h"

#include "Providers/Notifications_Provider.h"
#include "Providers/Post_Provider.h"
#include "Providers/ScrollController.h"
#include "Screen/Posts/PostCard.h"
#include "Screen/Posts/PostItem.h"
#include "Screen/Posts/buildPostUpBar.h"
#include "Services/AppServices.h"
#include "Services/FormWidget/CustomSlidingAppBar.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ProviderList.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/PullToRefresh.h"
#include "Widget/ScrollBarAdaptor.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace posts_feed {

const char* const kTitle = "المنشورات";
const char* const kEmptyText = "لم يتم نشر شي جديد";
const char* const kEmptyAnimation = "assets/images/Animation/activities.json";
const char* const kIcon = "assets/images/icon.png";

constexpr int kStateList = 1;
constexpr int kStatePlaceholders = 0;
constexpr int kStateFailure = 2;
constexpr int kCardGap = 8;
constexpr int kSideMargin = 8;
constexpr int kMaxCardWidth = 640;
constexpr int kEntranceRise = 24;
constexpr int kPlaceholderPicture = 300;

// The stand-ins' scroll area: no frame, no sideways scrolling, the page's own
// background showing through.
void prepareArea(QScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
}

QLabel* iconLabel(int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    const QPixmap icon = assets::pixmap(QString::fromUtf8(kIcon), QSizeF(size, size), label->devicePixelRatioF());
    if (!icon.isNull())
        label->setPixmap(icon);
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// One stand-in card of the first load: the application icon as avatar, two
// dashed lines, and a tall card with the icon.
class PlaceholderCard : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderCard(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("postPlaceholder"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(kSideMargin, kSideMargin, kSideMargin, kSideMargin);
        column->setSpacing(8);
        auto* header = new QHBoxLayout;
        header->setSpacing(10);
        QLabel* avatar = iconLabel(44, this);
        avatar->setObjectName(QStringLiteral("postPlaceholderAvatar"));
        header->addWidget(avatar);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto* dashes = new QLabel(QStringLiteral("-----------"), this);
        dashes->setObjectName(QStringLiteral("postPlaceholderName"));
        auto* dots = new QLabel(QStringLiteral("..."), this);
        dots->setObjectName(QStringLiteral("postPlaceholderTime"));
        lines->addWidget(dashes);
        lines->addWidget(dots);
        header->addLayout(lines, 1);
        column->addLayout(header);
        auto* picture = new Card(this);
        picture->setObjectName(QStringLiteral("postPlaceholderPicture"));
        picture->setFixedHeight(kPlaceholderPicture);
        auto* pictureColumn = new QVBoxLayout(picture);
        pictureColumn->addWidget(iconLabel(96, picture), 0, Qt::AlignCenter);
        column->addWidget(picture);
    }
};

// The feed's own title bar: a decorative icon and "المنشورات", 40 high.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("postsTitleBar"));
        setFixedHeight(Posts_Show::kBarHeight);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(8);
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("postsTitleIcon"));
        m_icon->setFixedSize(24, 24);
        row->addWidget(m_icon);
        m_title = new QLabel(QString::fromUtf8(kTitle), this);
        m_title->setObjectName(QStringLiteral("postsTitle"));
        QFont font = m_title->font();
        font.setBold(true);
        font.setPixelSize(18);
        m_title->setFont(font);
        row->addWidget(m_title);
        row->addStretch(1);
    }

    QLabel* title() const { return m_title; }
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), Posts_Show::kBarHeight}; }

    void restyle(const ThemeData& theme)
    {
        m_background = theme.pageBackground.isValid() ? theme.pageBackground : theme.scheme->surface;
        QPalette palette = m_title->palette();
        palette.setColor(QPalette::WindowText, design::onColor(m_background, theme.scheme->onSurface));
        m_title->setPalette(palette);
        m_icon->setPixmap(assets::iconPixmap(QStringLiteral("public"), theme.scheme->primary, 24, devicePixelRatioF()));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_background);
        // A hairline under the bar, so it reads over the cards below.
        QColor line = palette().color(QPalette::WindowText);
        line.setAlpha(30);
        painter.fillRect(QRect(0, height() - 1, width(), 1), line);
    }

private:
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QColor m_background = Qt::white;
};

// What an empty feed shows, centred: the text above the animation.
class EmptyFeed : public QWidget {
    Q_OBJECT
public:
    explicit EmptyFeed(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("postsEmpty"));
        auto* column = new QVBoxLayout(this);
        column->addStretch(1);
        auto* text = new QLabel(QString::fromUtf8(kEmptyText), this);
        text->setObjectName(QStringLiteral("postsEmptyText"));
        text->setAlignment(Qt::AlignCenter);
        QFont font = text->font();
        font.setPixelSize(18);
        font.setBold(true);
        text->setFont(font);
        column->addWidget(text);
        m_animation = new LottieWidget(QString::fromUtf8(kEmptyAnimation), this);
        m_animation->setObjectName(QStringLiteral("postsEmptyAnimation"));
        m_animation->setFixedSize(200, 200);
        column->addWidget(m_animation, 0, Qt::AlignCenter);
        column->addStretch(1);
    }

private:
    LottieWidget* m_animation = nullptr;
};

// The height a row counts with until its card is measured: a card of a short
// text over one row of pictures. One figure for every row, so a change of
// the rows costs the window no more than a few integers per row, whatever
// the list holds; the cards in and around the view are measured anyway.
constexpr int kUnmeasuredHeight = 64 + 48 + 2 * kSideMargin + 26 + 140;

// The feed's content: one card per row at its measured height, but only the
// cards in and around the viewport exist, so a list of thousands of rows
// costs no more than one of twenty. Rows not measured yet count with
// kUnmeasuredHeight; when a card above the viewport turns out taller or
// shorter, the view moves with it so the visible cards stay put. The heights
// follow the provider's inserts and removals, so a measured row keeps its
// height while rows come and go around it.
class FeedColumn : public QWidget {
    Q_OBJECT
public:
    FeedColumn(Post_Provider& provider, std::shared_ptr<ReportChoices> choices, QScrollArea* area)
        : QWidget(area), m_provider(&provider), m_choices(std::move(choices)), m_area(area)
    {
        setObjectName(QStringLiteral("postsColumn"));
        m_empty = new EmptyFeed(this);
        m_empty->hide();
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { relayout(); });
        area->viewport()->installEventFilter(this);
        connect(&provider, &QAbstractItemModel::modelReset, this, [this] {
            m_heights.clear();
            sync(true);
        });
        connect(&provider, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            if (first <= m_heights.size())
                m_heights.insert(first, last - first + 1, kUnmeasuredHeight);
            sync(false);
        });
        connect(&provider, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
            if (last < m_heights.size())
                m_heights.remove(first, last - first + 1);
            sync(false);
        });
        connect(&provider, &QAbstractItemModel::dataChanged, this, [this] { sync(false); });
        // Rows moved: none keeps a height measured at its old place.
        connect(&provider, &QAbstractItemModel::layoutChanged, this, [this] {
            m_heights.clear();
            sync(false);
        });
        // An expanded or folded text changes a card's height; the provider
        // also notifies at every scroll, so only the built cards are measured.
        connect(&provider, &JsonListModel::changed, this, [this] { relayout(); });
    }

    void setTopInset(int inset)
    {
        m_topInset = inset;
        sync(false);
    }

    void setEmptyShown(bool shown)
    {
        if (m_emptyShown == shown)
            return;
        m_emptyShown = shown;
        sync(false);
    }

    QList<int> builtRows() const
    {
        QList<int> rows = m_entries.keys();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The rows changed. A card stays while its row still holds the same post
    // (its own like written into the row included); a new list keeps only
    // the cards whose rows came back unchanged.
    void sync(bool replaced)
    {
        if (!m_provider)
            return;
        const QList<Json>& rows = m_provider->items();
        QList<PostCard*> gone;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            const int index = it.key();
            const bool stays = index < rows.size()
                && (replaced ? rows[index] == it.value().card->shownRow() : postIdOf(rows[index]) == it.value().id);
            if (stays) {
                ++it;
            } else {
                gone.append(it.value().card);
                it = m_entries.erase(it);
            }
        }
        dropAll(gone);
        // Rows this column was not told of (none but those of a list held
        // before it was made) count as not measured.
        if (m_heights.size() != rows.size())
            m_heights.resize(rows.size(), kUnmeasuredHeight);
        updateOffsets();
        relayout();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_area->viewport() && event->type() == QEvent::Resize) {
            relayout();
        } else if (event->type() == QEvent::LayoutRequest && qobject_cast<PostCard*>(watched)) {
            // A card's content changed its height; measured again after it
            // settles.
            if (!m_remeasurePending) {
                m_remeasurePending = true;
                QMetaObject::invokeMethod(this, [this] {
                    m_remeasurePending = false;
                    relayout();
                }, Qt::QueuedConnection);
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ContentsRectChange)
            updateOffsets();
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        relayout();
    }

private:
    // The card holds its row: an entry copies none of it, for a row may hold
    // texts of megabytes.
    struct Entry {
        PostCard* card = nullptr;
        QString id;
    };

    int cardWidth() const { return std::max(0, std::min(width() - 2 * kSideMargin, kMaxCardWidth)); }

    void updateOffsets()
    {
        m_offsets.resize(m_heights.size() + 1);
        int y = m_topInset + kCardGap;
        for (qsizetype index = 0; index < m_heights.size(); ++index) {
            m_offsets[index] = y;
            y += m_heights[index] + kCardGap;
        }
        m_offsets[m_heights.size()] = y;
        const int viewport = m_area->viewport()->height();
        // The room under the last card (for the round button docked on the
        // bottom bar of a narrow window) is the bottom contents margin.
        setFixedHeight(m_emptyShown ? std::max(viewport, m_topInset) : y + contentsMargins().bottom());
    }

    // The row whose card spans y (clamped to the rows).
    int rowAt(int y) const
    {
        if (m_heights.isEmpty())
            return -1;
        const auto it = std::upper_bound(m_offsets.cbegin(), m_offsets.cend() - 1, y);
        return std::clamp(int(it - m_offsets.cbegin()) - 1, 0, int(m_heights.size()) - 1);
    }

    void relayout()
    {
        // Building, hiding or measuring a card can move the view, which comes
        // back here: that pass runs after this one.
        if (m_laying) {
            m_layAgain = true;
            return;
        }
        m_laying = true;
        int passes = 0;
        do {
            m_layAgain = false;
            layOutOnce();
        } while (m_layAgain && ++passes < 8);
        m_laying = false;
        trimSpare();
    }

    void layOutOnce()
    {
        if (!m_provider)
            return;
        const QList<Json>& rows = m_provider->items();
        const int viewport = m_area->viewport()->height();
        if (m_emptyShown) {
            dropAll(takeAll());
            m_empty->setGeometry(0, m_topInset, width(), std::max(0, viewport - m_topInset));
            m_empty->show();
            return;
        }
        m_empty->hide();
        const int count = int(std::min(rows.size(), m_heights.size()));
        if (count == 0) {
            dropAll(takeAll());
            return;
        }
        const int top = m_area->verticalScrollBar()->value();
        const int margin = qRound(viewport * Posts_Show::kBuildMargin);
        const int first = rowAt(top - margin);
        const int last = rowAt(top + viewport + margin);
        const int anchor = rowAt(top);

        QList<PostCard*> gone;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it.key() < first || it.key() > last) {
                gone.append(it.value().card);
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
        dropAll(gone);

        const int width = cardWidth();
        const int left = (this->width() - width) / 2;
        int shift = 0;
        bool changed = false;
        for (int index = first; index <= last; ++index) {
            auto it = m_entries.find(index);
            if (it == m_entries.end()) {
                PostCard* made = cardFor(index);
                it = m_entries.insert(index, Entry{made, postIdOf(made->shownRow())});
            }
            PostCard* card = it.value().card;
            const int height = measure(card, width);
            if (height != m_heights[index]) {
                if (index < anchor && top > 0)
                    shift += height - m_heights[index];
                m_heights[index] = height;
                changed = true;
            }
        }
        if (changed)
            updateOffsets();
        for (int index = first; index <= last; ++index) {
            PostCard* card = m_entries.value(index).card;
            card->setGeometry(left, m_offsets[index], width, m_heights[index]);
            if (!card->isVisible())
                card->show();
        }
        if (changed) {
            if (shift != 0)
                m_area->verticalScrollBar()->setValue(top + shift);
            // The range may now reach further cards.
            m_layAgain = true;
        }
    }

    static int measure(PostCard* card, int width)
    {
        const int height = card->hasHeightForWidth() ? card->heightForWidth(width) : -1;
        return std::max(height > 0 ? height : card->sizeHint().height(), card->minimumHeight());
    }

    QList<PostCard*> takeAll()
    {
        QList<PostCard*> cards;
        for (const Entry& entry : std::as_const(m_entries))
            cards.append(entry.card);
        m_entries.clear();
        return cards;
    }

    // A card for row index: a spare one bound to it, else a new one.
    PostCard* cardFor(int index)
    {
        if (!m_spare.isEmpty()) {
            PostCard* card = m_spare.takeLast();
            card->bind(index);
            return card;
        }
        auto* card = new PostCard(m_provider, index, m_choices, this);
        card->installEventFilter(this);
        return card;
    }

    // Cards already taken out of the map: kept hidden for other rows (up to
    // a few once the pass is over).
    void dropAll(const QList<PostCard*>& cards)
    {
        for (PostCard* card : cards) {
            // The focus stays with the list rather than jumping (and
            // scrolling) to another card.
            if (QWidget* focused = QApplication::focusWidget(); focused && card->isAncestorOf(focused))
                m_area->setFocus(Qt::OtherFocusReason);
            // It may be in the middle of its own event (a drag that
            // scrolled it away): a rebound card lets its replaced pieces go
            // later, and a card too many is deleted later.
            card->hide();
            m_spare.append(card);
        }
    }

    // The spare cards a pass did not use, beyond a few.
    void trimSpare()
    {
        while (m_spare.size() > Posts_Show::kSpareCards) {
            PostCard* card = m_spare.takeFirst();
            card->removeEventFilter(this);
            card->deleteLater();
        }
    }

    QPointer<Post_Provider> m_provider;
    std::shared_ptr<ReportChoices> m_choices;
    QScrollArea* m_area;
    EmptyFeed* m_empty = nullptr;
    QHash<int, Entry> m_entries;
    // Hidden cards waiting for a row.
    QList<PostCard*> m_spare;
    QList<int> m_heights;
    QList<int> m_offsets;
    int m_topInset = 0;
    bool m_emptyShown = false;
    bool m_laying = false;
    bool m_layAgain = false;
    bool m_remeasurePending = false;
};

} // namespace posts_feed


Posts_Show::Posts_Show(QWidget* parent) : QWidget(parent), m_choices(std::make_shared<ReportChoices>())
{
    setObjectName(QStringLiteral("postsShow"));
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    m_provider = &provider;

    // A signed-in student's unread social count (shown by the shell).
    if (session().loginState)
        ProviderList::listen<Notifications_Provider>(this, [this] { refresh(); })
            .GetTotalNotifi_Social(QStringLiteral("social"));

    provider.firstLoad();
    m_controller = new ScrollController(this);
    provider.setController(m_controller);
    provider.attachHandleScroll();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    // State 0: the stand-in cards of the first load, faded, without pull to
    // refresh.
    m_placeholders = new QScrollArea(m_states);
    m_placeholders->setObjectName(QStringLiteral("postsPlaceholders"));
    posts_feed::prepareArea(m_placeholders);
    m_placeholders->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* placeholderColumn = new QWidget(m_placeholders);
    placeholderColumn->setObjectName(QStringLiteral("postsPlaceholderColumn"));
    auto* placeholderLayout = new QVBoxLayout(placeholderColumn);
    placeholderLayout->setContentsMargins(0, kBarHeight, 0, 0);
    for (int i = 0; i < kPlaceholderCount; ++i)
        placeholderLayout->addWidget(new posts_feed::PlaceholderCard(placeholderColumn));
    placeholderLayout->addStretch(1);
    m_placeholders->setWidget(placeholderColumn);
    placeholderColumn->setAutoFillBackground(false);
    // The stand-ins fade, the bar over them does not.
    auto* faded = new QGraphicsOpacityEffect(m_placeholders->viewport());
    faded->setOpacity(kPlaceholderOpacity);
    m_placeholders->viewport()->setGraphicsEffect(faded);
    m_states->addWidget(m_placeholders);

    // State 1: the list (or the empty feed), the strip and the end banner.
    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_notice = new RefreshNotice(provider, [this] { refreshProducts([] {}); }, listPage);
    listColumn->addWidget(m_notice);
    m_area = design::contentScrollArea(listPage, QStringLiteral("postsListArea"));
    m_column = new posts_feed::FeedColumn(provider, m_choices, m_area);
    m_column->setTopInset(kBarHeight);
    m_area->setWidget(m_column);
    m_column->setAutoFillBackground(false);
    listColumn->addWidget(m_area, 1);
    m_footer = new ListFooter(provider, listColumn);
    // The list page is the one shown once the first load is over.
    m_footer->setListed([this] { return !m_provider->isFirstLoadRunning(); });
    m_states->addWidget(listPage);

    // State 2: the first load failed with nothing to show.
    m_failure = new StateView(m_states);
    m_failure->setObjectName(QStringLiteral("postsFailure"));
    m_failure->showFailure();
    connect(m_failure, &StateView::retryRequested, this, [this] { refreshProducts([] {}); });
    m_states->addWidget(m_failure);

    m_refresh = new PullToRefresh(m_area, [this](std::function<void()> done) { refreshProducts(done); });

    // The bar lies over the top of the shown page and takes no height of its
    // own: hidden, the list uses the whole page.
    auto* titleBar = new posts_feed::TitleBar;
    m_bar = new CustomSlidingAppBar(titleBar, kBarSlideMs, this);
    m_bar->setObjectName(QStringLiteral("postsAppBar"));
    m_area->viewport()->installEventFilter(this);
    m_placeholders->viewport()->installEventFilter(this);

    m_entrance = new QVariantAnimation(this);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        m_states->setContentsMargins(0, qRound((1.0 - t) * posts_feed::kEntranceRise), 0, 0);
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(fadedPart()->graphicsEffect()))
            effect->setOpacity(t * (m_shownState == posts_feed::kStatePlaceholders ? kPlaceholderOpacity : 1.0));
    });
    connect(m_entrance, &QVariantAnimation::finished, this, [this] {
        m_states->setContentsMargins(0, 0, 0, 0);
        // The list draws without an effect once it is in.
        if (m_states->currentIndex() != posts_feed::kStatePlaceholders)
            fadedPart()->setGraphicsEffect(nullptr);
    });

    ScrollBarAdaptor::attach(m_area, m_controller);
    // A fresh screen starts at the top, whatever an earlier feed left in the
    // provider's near-top flag.
    m_controller->setPosition(0, 0);
    m_footer->followMoves(m_controller);
    ProviderList::listen<Post_Provider>(this, [this] { refresh(); });
    refresh();
}

Posts_Show::~Posts_Show()
{
    // The paging is reset only while this feed holds the provider: a list of
    // the same kind above it may hold it now.
    if (m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

QList<int> Posts_Show::builtRows() const
{
    return m_column->builtRows();
}

void Posts_Show::refresh()
{
    if (!m_provider)
        return;
    const ListState state = m_provider->listState();
    // In the reader's words: an answer too large, one that could not be
    // read and a failing status are told apart, and a 401 ended the session.
    if (state == ListState::Failed)
        m_failure->showFailure(m_provider->loadError());
    showState(state == ListState::Loading  ? posts_feed::kStatePlaceholders
              : state == ListState::Failed ? posts_feed::kStateFailure
                                           : posts_feed::kStateList);
    m_column->setEmptyShown(state == ListState::Empty);
    m_notice->refresh();
    m_bar->setBarVisible(m_provider->isNearTop());
    m_footer->refresh();
}

void Posts_Show::refreshProducts(const std::function<void()>& done)
{
    if (!m_provider) {
        done();
        return;
    }
    m_provider->close();
    m_provider->firstLoad();
    m_provider->attachLoadMore();
    // The ring goes once the first load has started.
    done();
    refresh();
}

void Posts_Show::showState(int index)
{
    if (index == m_shownState)
        return;
    m_shownState = index;
    m_states->setCurrentIndex(index);
    placeBar();
    // Slides up and fades in.
    const int duration = animation::scaled(kEntranceMs);
    m_entrance->stop();
    QWidget* page = fadedPart();
    if (duration <= 0 || !isVisible()) {
        m_states->setContentsMargins(0, 0, 0, 0);
        if (index != posts_feed::kStatePlaceholders)
            page->setGraphicsEffect(nullptr);
        else if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect()))
            effect->setOpacity(kPlaceholderOpacity);
        return;
    }
    if (!page->graphicsEffect())
        page->setGraphicsEffect(new QGraphicsOpacityEffect(page));
    m_entrance->setDuration(duration);
    m_entrance->start();
}

QWidget* Posts_Show::fadedPart() const
{
    // The shown page's viewport: the bar and the pull-to-refresh ring stay
    // out of the fade.
    if (m_states->currentIndex() == posts_feed::kStateFailure)
        return m_failure;
    return (m_states->currentIndex() == posts_feed::kStateList ? m_area : m_placeholders)->viewport();
}

void Posts_Show::placeBar()
{
    // Over the shown page's scroll area, where the pull-to-refresh ring (a
    // child of that area) can still come above it.
    QScrollArea* host = m_states->currentIndex() == posts_feed::kStateList ? m_area : m_placeholders;
    if (m_bar->parentWidget() != host) {
        m_bar->setParent(host);
        m_bar->show();
    }
    const QRect viewport = host->viewport()->geometry();
    m_bar->setGeometry(viewport.left(), 0, viewport.width(), kBarHeight);
    m_bar->raise();
}

void Posts_Show::restyle()
{
    const ThemeData& theme = AppScope::themeOf(this);
    static_cast<posts_feed::TitleBar*>(m_bar->bar())->restyle(theme);
}

bool Posts_Show::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { restyle(); });
    return handled;
}

bool Posts_Show::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_placeholders->viewport()) {
        // The stand-ins as wide as the cards will be, in the middle.
        const int side = std::max(0, (m_placeholders->viewport()->width() - posts_feed::kMaxCardWidth) / 2);
        m_placeholders->widget()->layout()->setContentsMargins(side, kBarHeight, side, 0);
    }
    if (event->type() == QEvent::Resize) {
        if (auto* host = qobject_cast<QScrollArea*>(m_bar->parentWidget()); host && watched == host->viewport())
            placeBar();
    }
    return QWidget::eventFilter(watched, event);
}

void Posts_Show::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown again after a list of the same kind above it went: that list took
    // the provider over and reset its paging on leaving. Paging follows this
    // feed again from the first page; the rows stay shown meanwhile.
    if (m_provider && m_provider->controller() != m_controller) {
        m_provider->setController(m_controller);
        m_provider->attachHandleScroll();
        if (m_provider->isFirstLoadRunning())
            m_provider->firstLoad();
        refresh();
    }
}

#include "Posts_Show.moc"

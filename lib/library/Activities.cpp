/*
 * Shows the activities as a scrolling list of picture cards and opens the details, likers and
 * comments pages from them. The provider owns the rows and the load state; its changes reach
 * refresh, which picks one of four stacked pages, while the column makes cards only for rows near
 * the viewport. A card reports taps by signal, the column passes them on, and the page pushes the
 * next screen. The provider is shared, so the list whose scroll controller it holds is the one in
 * charge of it, which showEvent and the destructor both check.
 */
#include "library/Activities.h"

#include "Home/HomeRecords.h"
#include "Providers/Library/Activities_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/Data/ShownCount.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "Services/Video/LikeButton.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/RelativeTime.h"
#include "Widget/ScrollBarAdaptor.h"
#include "Widget/VirtualColumn.h"
#include "Widget/TapTracker.h"
#include "library/ActivityLike.h"
#include "library/Activities_details.h"
#include "library/Activities_likes.h"
#include "library/StudentAreaLook.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace activities_list {

// Heights are fixed so that a row's position follows from its index alone: 250 and 84 make a card
// of 334, and the gap of 14 makes a row of 348. A card of varying height would break the column's
// arithmetic.
constexpr int kPicture = 250;
constexpr int kBlock = 84;
constexpr int kCard = kPicture + kBlock;
constexpr int kRowGap = 14;
constexpr int kRow = kCard + kRowGap;
constexpr int kTopGap = 2;
constexpr int kMaxCardWidth = 620;
constexpr int kSideMargin = 10;
constexpr int kTitleWidth = 250;
constexpr int kRadius = 12;
// Between the title block and the buttons.
constexpr int kButtonsGap = 28;

const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
const char* const kPlaceholder = "assets/images/loading_slider.jpg";

QString likesText(const Json& row)
{
    return json::field(row, "total_likes");
}

// One activity: the picture over the title block, the heart and the bubble.
class ActivityCard : public QWidget {
    Q_OBJECT
public:
    // The card keeps its own copy of the row, which isStale later compares with the provider's
    // current one.
    ActivityCard(Json row, QWidget* parent) : QWidget(parent), m_row(std::move(row))
    {
        setObjectName(QStringLiteral("activityCard"));
        setCursor(Qt::PointingHandCursor);
        m_id = json::field(m_row, "id");
        setProperty("activityId", m_id);

        m_picture = buildCachedNetworkImage(
            net::fileAddress(net::apiAddress(QStringLiteral("uploads/activities_student/")), json::field(m_row, "image")), this);
        m_picture->setObjectName(QStringLiteral("activityPicture"));
        m_picture->setPlaceholderAsset(QString::fromLatin1(kPlaceholder));
        m_picture->setCornerRadius(kRadius);
        // Only the top is rounded because the title block continues the card below the picture.
        m_picture->setTopCornersOnly(true);

        m_block = new QWidget(this);
        auto* line = new QHBoxLayout(m_block);
        line->setContentsMargins(14, 8, 10, 8);
        line->setSpacing(8);

        auto* texts = new QWidget(m_block);
        texts->setMinimumWidth(kTitleWidth);
        auto* column = new QVBoxLayout(texts);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        m_title = new QLabel(texts);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setObjectName(QStringLiteral("activityTitle"));
        QFont titleFont = m_title->font();
        titleFont.setPointSize(12);
        titleFont.setWeight(QFont::DemiBold);
        m_title->setFont(titleFont);
        // An ignored width keeps a long title from widening the card; resizeEvent sets the text,
        // cut to the room there is.
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_fullTitle = json::field(m_row, "title", QString());
        m_title->setToolTip(plainToolTip(m_fullTitle));

        m_divider = new QWidget(texts);
        m_divider->setFixedHeight(1);
        m_divider->setAutoFillBackground(true);
        m_time = new QLabel(texts);
        m_time->setObjectName(QStringLiteral("activityTime"));
        column->addStretch(1);
        column->addWidget(m_title);
        column->addWidget(m_divider);
        column->addWidget(m_time);
        column->addStretch(1);
        line->addWidget(texts, 1);
        // The layout's own spacing of 8 counts towards the gap, so the spacer adds the other 20 to
        // reach 28.
        line->addSpacing(kButtonsGap - line->spacing());

        auto* buttons = new QVBoxLayout;
        buttons->setSpacing(2);
        // The row holds the heart as the last tap left it, or as the server
        // settled it (the provider keeps it while cards come and go).
        m_like = activity_like::makeButton(m_id, activity_like::likedByUser(m_row), likesText(m_row),
                                           QStringLiteral("Like"), m_block);
        connect(m_like, &LikeButton::longPressed, this, [this] { emit likersRequested(m_id); });
        m_comments = new QToolButton(m_block);
        m_comments->setObjectName(QStringLiteral("activityCommentsButton"));
        m_comments->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The count stands right of the bubble, as beside the heart.
        m_comments->setLayoutDirection(Qt::LeftToRight);
        m_comments->setAutoRaise(true);
        m_comments->setCursor(Qt::PointingHandCursor);
        m_comments->setIconSize(QSize(24, 24));
        m_comments->setText(count_text::shownCount(m_row, "total_comments"));
        connect(m_comments, &QToolButton::clicked, this, [this] { emit commentsRequested(m_id); });
        buttons->addWidget(m_like, 0, Qt::AlignLeft);
        buttons->addWidget(m_comments, 0, Qt::AlignLeft);
        line->addLayout(buttons);
        // Comes last because it colours the title, divider, age and comment button, which all have
        // to exist by then.
        retheme();
    }

    const Json& row() const { return m_row; }
    QString id() const { return m_id; }
    LikeButton* likeButton() const { return m_like; }
    QToolButton* commentsButton() const { return m_comments; }

    void retext() { relative_time::follow(m_time, m_row, "createdate"); }

    // Sets the colours from the current theme and then the age text through retext, so one call
    // brings a living card up to date after a change of theme or language.
    void retheme()
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const studentarea::Colours colours = studentarea::coloursOf(theme);
        m_strip = colours.strip;
        QPalette palette = m_title->palette();
        palette.setColor(QPalette::WindowText, colours.title);
        m_title->setPalette(palette);
        palette.setColor(QPalette::WindowText, colours.muted);
        m_time->setPalette(palette);
        QPalette line = m_divider->palette();
        line.setColor(QPalette::Window, colours.divider);
        m_divider->setPalette(line);
        m_comments->setIcon(QIcon(assets::iconPixmap(QStringLiteral("comment"), colours.muted, 24, devicePixelRatioF())));
        QPalette buttonPalette = m_comments->palette();
        buttonPalette.setColor(QPalette::ButtonText, colours.muted);
        m_comments->setPalette(buttonPalette);
        retext();
        update();
    }

signals:
    void openRequested(const Json& row, bool liked, int count);
    void likersRequested(const QString& id);
    void commentsRequested(const QString& id);

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_picture->setGeometry(0, 0, width(), kPicture);
        m_block->setGeometry(0, kPicture, width(), height() - kPicture);
        // One line, cut to the room the buttons leave.
        const QMargins margins = m_block->layout()->contentsMargins();
        // At a width of 620 with buttons 60 wide, 620 less the margins 14 and 10, the gap 28 and
        // the 60 leaves 508 for the title. The wider of the two buttons counts, since they stand
        // one above the other.
        const int room = width() - margins.left() - margins.right() - kButtonsGap
                         - std::max(m_like->sizeHint().width(), m_comments->sizeHint().width());
        // Title and age start on the page's reading side, whatever the title's script.
        const Qt::Alignment side = Qt::AlignAbsolute | Qt::AlignVCenter | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
        m_title->setAlignment(side);
        m_time->setAlignment(side);
        // The cut starts from the full title each time and not from the label's text, so a card
        // that grows wider gets its words back. The room never counts as less than the title
        // block's minimum of 250.
        m_title->setText(QFontMetrics(m_title->font()).elidedText(shownText(m_fullTitle), Qt::ElideRight,
                                                                   std::max(kTitleWidth, room)));
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        for (int i = 3; i >= 1; --i) {
            QPainterPath shadow;
            shadow.addRoundedRect(card.adjusted(-i, 1 - i, i, 1 + i), kRadius + i, kRadius + i);
            painter.fillPath(shadow, QColor(0, 0, 0, 9));
        }
        QPainterPath path;
        path.addRoundedRect(card, kRadius, kRadius);
        // The picture covers the upper part, so this colour is seen behind the title block.
        painter.fillPath(path, m_strip);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        m_tap.press(event, rect());
        // Accepting the press makes this card receive the matching release, and keeps the press
        // from passing on to the column behind it.
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Liked state and count come from the heart, because m_row may lag behind: a change of the
        // like alone does not remake the card.
        if (m_tap.release(event, rect()))
            emit openRequested(m_row, m_like->isLiked(), m_like->count());
        event->accept();
    }

private:
    Json m_row;
    QString m_id;
    QString m_fullTitle;
    CachedNetworkImage* m_picture = nullptr;
    QWidget* m_block = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_divider = nullptr;
    QLabel* m_time = nullptr;
    LikeButton* m_like = nullptr;
    QToolButton* m_comments = nullptr;
    QColor m_strip = Qt::white;
    TapTracker m_tap;
};

// Tells VirtualColumn where cards of one fixed height go and how to make them. It passes the
// cards' signals on as its own, so the page connects once to the column while cards come and go.
class ActivitiesColumn : public VirtualColumn {
    Q_OBJECT
public:
    ActivitiesColumn(Activities_Provider& provider, QScrollArea* area)
        : VirtualColumn(provider, area, Follow::Rows), m_provider(&provider)
    {
        setObjectName(QStringLiteral("activitiesColumn"));
    }

    void setTopInset(int inset)
    {
        // The inset shifts all the cards and adds to the height, so the column has to be synced
        // after it changes.
        m_topInset = inset;
        sync();
    }

    void retext()
    {
        // Only cards that exist now need this; one made later takes the current theme in its
        // constructor. The cast holds because makeEntry makes nothing but ActivityCard.
        for (QWidget* entry : entryWidgets())
            static_cast<ActivityCard*>(entry)->retheme();
    }

signals:
    void openRequested(const Json& row, bool liked, int count);
    void likersRequested(const QString& id);
    void commentsRequested(const QString& id);

protected:
    // The pointer clears itself when the provider is destroyed. The count is then 0, so no index
    // is valid and makeEntry and isStale can use the provider unchecked.
    int entryCount() const override { return m_provider ? int(m_provider->items().size()) : 0; }

    std::pair<int, int> entriesWithin(int top, int bottom) const override
    {
        // The same origin has to be used in entryGeometry and contentHeight, or the cards made
        // would not be those in view.
        const int origin = kTopGap + m_topInset;
        // One extra row on each side keeps neighbours ready. With no inset, a span from 700 to
        // 1400 gives 698 / 348 = 2 and 1398 / 348 = 4, so entries 1 to 5. At the top the first is
        // -1, which the base class clamps.
        return {(top - origin) / kRow - 1, (bottom - origin) / kRow + 1};
    }

    QRect entryGeometry(int index, const QWidget*) const override
    {
        const int cardWidth = std::min(kMaxCardWidth, width() - 2 * kSideMargin);
        // In a column 800 wide the card is 620 wide at x 90; at 400 it is 380 wide at x 10. Half
        // the gap lies above each card, so with no inset entry 2 starts at 2 + 696 + 7 = 705.
        return {(width() - cardWidth) / 2, kTopGap + m_topInset + index * kRow + kRowGap / 2, cardWidth, kCard};
    }

    QWidget* makeEntry(int index) override
    {
        const Json& row = m_provider->items()[index];
        auto* card = new ActivityCard(row, this);
        connect(card, &ActivityCard::openRequested, this, &ActivitiesColumn::openRequested);
        connect(card, &ActivityCard::likersRequested, this, &ActivitiesColumn::likersRequested);
        connect(card, &ActivityCard::commentsRequested, this, &ActivitiesColumn::commentsRequested);
        return card;
    }

    bool isStale(int index, const QWidget* entry) const override
    {
        // A change of the like state alone keeps the card: its heart
        // already shows the tap, or follows what the provider settles.
        return !Activities_Provider::sameButLike(m_provider->items()[index],
                                                 static_cast<const ActivityCard*>(entry)->row());
    }

    int contentHeight() const override
    {
        // Each row brings its whole gap, half above and half below the card, so ten rows without
        // an inset need 2 + 3480 = 3482.
        return kTopGap + m_topInset + entryCount() * kRow;
    }

private:
    QPointer<Activities_Provider> m_provider;
    int m_topInset = 0;
};

// Pushed with how to make the page again, so a language switch remakes it.
void push(QWidget* from, const SlideRightRoute::Builder& make)
{
    // Without a navigator around the widget, the tap does nothing.
    if (Navigator* navigator = Navigator::of(from))
        navigator->pushMade(make);
}

} // namespace activities_list

Activities::Activities(const QString& origin, QWidget* parent) : QWidget(parent), m_origin(origin)
{
    using namespace activities_list;
    setObjectName(QStringLiteral("activities"));
    Activities_Provider& provider = ProviderList::get<Activities_Provider>();
    m_provider = &provider;
    // Asked for before the views are built; the refresh at the end of the constructor shows
    // whatever state the provider is in by then.
    provider.firstLoad();
    m_controller = new ScrollController(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QWidget* content = this;
    // Only this origin gets a frame with a title of its own; for others m_frame stays unset and
    // the list fills the widget directly.
    if (m_origin == QLatin1String("explore")) {
        m_frame = new PageFrame(AppScope::textsOf(parent ? parent : this).activities(), this);
        m_frame->setObjectName(QStringLiteral("activitiesFrame"));
        outer->addWidget(m_frame);
        content = m_frame->bodyWidget();
        // The frame's body may already have a column layout, which is then used; a widget can hold
        // only one, so a new one is made just when there is none.
        outer = qobject_cast<QVBoxLayout*>(content->layout());
        if (!outer) {
            outer = new QVBoxLayout(content);
            outer->setContentsMargins(0, 0, 0, 0);
            outer->setSpacing(0);
        }
    }

    // The order in which pages are added is the index refresh uses: 0 loading, 1 list, 2 failure,
    // 3 empty.
    m_states = new QStackedWidget(content);
    outer->addWidget(m_states);

    auto* loadingPage = new QWidget(m_states);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    auto* loading = new LottieWidget(QString::fromLatin1(kLoadingAnimation), loadingPage);
    loading->setObjectName(QStringLiteral("activitiesLoading"));
    loadingColumn->addWidget(loading, 0, Qt::AlignCenter);
    m_states->addWidget(loadingPage);

    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_area = design::contentScrollArea(listPage, QStringLiteral("activitiesListArea"));
    m_column = new ActivitiesColumn(provider, m_area);
    m_area->setWidget(m_column);
    // Has to follow setWidget, which turns the background fill on. With it off, the viewport's
    // colour set in retext shows between the cards.
    m_column->setAutoFillBackground(false);
    listColumn->addWidget(m_area, 1);
    m_footer = new ListFooter(provider, listColumn);
    m_states->addWidget(listPage);
    m_states->addWidget(makeFailureView(m_states, QStringLiteral("activitiesFailure"), [this] { refreshProducts(); },
                                        [&provider] { return provider.loadError(); }));
    m_states->addWidget(makeEmptyView(m_states, QStringLiteral("activitiesEmpty")));
    // Inserted at position 0 so that the notice stands above the list, although the area was added
    // earlier.
    listColumn->insertWidget(0, new RefreshNotice(provider, [this] { refreshProducts(); }, listPage));

    ScrollBarAdaptor::attach(m_area, m_controller);
    provider.setController(m_controller);
    m_footer->followMoves(m_controller);
    // The pull is reported as done as soon as the reload has been started, without waiting for its
    // rows.
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        refreshProducts();
        done();
    });

    connect(m_column, &ActivitiesColumn::openRequested, this, [this](const Json& row, bool liked, int count) {
        // The heart as the card shows it now; "null" likes stay without a count.
        const QString likes = json::field(row, "total_likes");
        // If the row says 12 and the heart has been tapped since, the card's count of 13 is passed
        // on. A text likeCount does not accept goes through unchanged.
        const QString shown = activity_like::likeCount(likes) ? QString::number(count) : likes;
        // Everything is captured by value because the page can be made again later, when the card
        // that sent the signal may be gone.
        push(this, [row, liked, shown]() -> QWidget* {
            return new Activities_details(json::field(row, "id"), json::field(row, "title", QString()),
                                          json::field(row, "createdate", QString()), liked, shown);
        });
    });
    connect(m_column, &ActivitiesColumn::likersRequested, this,
            [this](const QString& id) { push(this, [id]() -> QWidget* { return new Activities_likes(id); }); });
    connect(m_column, &ActivitiesColumn::commentsRequested, this, [this](const QString& id) {
        push(this, [id] {
            return screens::make(QStringLiteral("Comments"), {{QStringLiteral("id"), id},
                                                              {QStringLiteral("type"), QStringLiteral("activities")},
                                                              {QStringLiteral("author"), QStringLiteral("0")}});
        });
    });
    // Later changes of the provider arrive through this listener; the direct call after it covers
    // the state it already has.
    ProviderList::listen<Activities_Provider>(this, [this] { refresh(); });
    refresh();
}

Activities::~Activities()
{
    // Only while this list holds the provider: a list above may hold it now.
    if (m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

void Activities::refresh()
{
    if (!m_provider)
        return;
    const ListState state = m_provider->listState();
    // The numbers follow the order of the pages in the constructor; any state but the three named
    // shows the list.
    m_states->setCurrentIndex(state == ListState::Loading ? 0
                              : state == ListState::Failed ? 2
                              : state == ListState::Empty  ? 3
                                                           : 1);
    m_column->sync();
    m_footer->refresh();
}

// The pull, the notice and the failure view all reload through here. Closing comes first, then the
// first load, and loading further rows is attached again last.
void Activities::refreshProducts()
{
    if (!m_provider)
        return;
    m_provider->close();
    m_provider->firstLoad();
    m_provider->attachLoadMore();
}

void Activities::retext()
{
    if (m_frame)
        m_frame->setTitle(AppScope::textsOf(this).activities());
    m_column->retext();
    const studentarea::Colours colours = studentarea::coloursOf(AppScope::themeOf(this));
    // The viewport paints the page colour for the whole list, since the column leaves its own
    // background unfilled.
    QPalette palette = m_area->viewport()->palette();
    palette.setColor(QPalette::Window, colours.page);
    m_area->viewport()->setPalette(palette);
    m_area->viewport()->setAutoFillBackground(true);
}

bool Activities::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new parent can mean another scope, and the first show is when the widget stands in its
    // final place, so both look the scope up again. The base class handles the event first.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { retext(); });
    return handled;
}

void Activities::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Another list may have given the shared provider its own controller while this one was
    // hidden, so this one takes it back when shown. A first load still marked as running at that
    // moment is asked for again.
    if (m_provider && m_provider->controller() != m_controller) {
        m_provider->setController(m_controller);
        if (m_provider->isFirstLoadRunning())
            m_provider->firstLoad();
    }
}

#include "Activities.moc"

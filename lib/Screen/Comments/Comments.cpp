/*
 * Shows the comments of one item and lets the reader add, edit, delete, report, like and answer
 * them. Pages of this kind share one Comment_Provider, so a page claims it in takeProvider with
 * its id, type and scroll controller, and holdsProvider tells whether that claim still stands.
 * Changes of the provider arrive in refresh, which chooses between loading, failure and the list,
 * where a CommentRow is built for each comment shown. The rows hand taps, menu choices and swipes
 * back to the page, which asks the provider or opens a sheet, a dialog or another screen.
 */
#include "Screen/Comments/Comments.h"

#include "Home/HomeRecords.h"
#include "Providers/Comment_Provider.h"
#include "Providers/ScrollController.h"
#include "Screen/Posts/PostItem.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Data/ShownCount.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/SnackBar_Message.h"
#include "Services/Text/ExpandableText.h"
#include "Services/Video/LikeButton.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LazyRows.h"
#include "Widget/LoadingStrip.h"
#include "Widget/NoMoreData.h"
#include "Widget/OverlayDialog.h"
#include "Widget/RelativeTime.h"
#include "Widget/TextDirectionFollower.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/ScrollBarAdaptor.h"
#include "UI/Theme/BidiText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace comments {

// Being signed in is required as well, so a guest never counts as the author, whatever id the
// session values hold.
bool isOwnComment(const Json& row)
{
    const SessionValues& values = session();
    return values.loginState && json::field(row, "user") == values.userLoginId;
}

// The number and order of the entries carry meaning: CommentRow reads a single entry as report and
// two as delete, then edit. A new entry needs that mapping changed too.
QStringList menuEntries(const Json& row)
{
    if (isOwnComment(row))
        return {QStringLiteral("حذف"), QStringLiteral("تعديل")};
    return {QStringLiteral("أبلاغ")};
}

// Tells whether a tap sends an add or a remove, going by the status the row had before the tap.
// The two types differ on unexpected values: a dislike is added only on exactly "0", a like on
// anything but "1". A status of "2" would remove a dislike but add a like.
bool tapAdds(const Json& row, const QString& likeType)
{
    if (likeType == QLatin1String("dislike"))
        return json::field(row, "user_dislike_status") == QLatin1String("0");
    return json::field(row, "user_like_status") != QLatin1String("1");
}

// Counts UTF-16 units, as QString does. A text of exactly kShortTextLimit units is no longer short
// and gets the expandable label.
bool isShortText(const QString& text)
{
    return text.size() < kShortTextLimit;
}

// Comments of these types come without a PageFrame of their own and leave a gap above the add
// button.
bool isEmbedded(const QString& type)
{
    return type == QLatin1String("News") || type == QLatin1String("Event");
}

// Asked by the constructor only for types that isEmbedded accepts, so a type added here has to be
// added there as well.
bool isTransparent(const QString& type)
{
    return type == QLatin1String("News");
}

} // namespace comments

namespace comments_screen {

// Plain UTF-8 bytes, so each use goes through QString::fromUtf8.
const char* const kTitle = "التعليقات";
const char* const kSignInFirst = "يرجى تسجيل الدخول اولاً";
const char* const kHint = "اكتب تعليقك هنا";
const char* const kSendTip = "ارسال التعليق";
const char* const kCancel = "الغاء الأمر";
const char* const kOk = "موافق";

// A missing count falls back to "0", and a text that is no number gives 0 too, as toInt does on
// failure.
int countOf(const Json& row, const char* key)
{
    return json::field(row, key, QStringLiteral("0")).toInt();
}

QToolButton* iconButton(const QString& icon, const QString& tip, design::ThemeColour color, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    design::setThemedIcon(button, icon, std::move(color));
    button->setToolTip(tip);
    return button;
}

// One comment: the card follows a sideways drag over the coloured action
// behind it; a drag past the threshold runs the action on release.
class CommentRow : public QWidget {
public:
    // Fills the card from the row once; there is no method to update it, so a changed comment
    // needs a new CommentRow. The page passes actionsOpen as false while the comment is pending at
    // the provider, which shuts the menu, both like buttons, the replies and the swipes. The
    // avatar still opens the profile.
    CommentRow(Comments* screen, const Json& row, bool actionsOpen, bool expanded,
               std::function<void(bool)> onExpanded, QWidget* parent)
        : QWidget(parent), m_screen(screen), m_row(row), m_actionsOpen(actionsOpen)
    {
        setObjectName(QStringLiteral("commentRow"));
        auto* outer = new QVBoxLayout(this);
        // The side margin of 8 has to match kSide, the place drags start from and return to, and
        // the inset of the colour in paintEvent.
        outer->setContentsMargins(8, 4, 8, 4);
        m_card = new Card(this);
        m_card->setObjectName(QStringLiteral("commentCard"));
        outer->addWidget(m_card);
        auto* column = new QVBoxLayout(m_card);
        column->setContentsMargins(10, 8, 10, 6);
        column->setSpacing(4);

        auto* header = new QHBoxLayout;
        auto* avatarButton = new QToolButton(m_card);
        avatarButton->setObjectName(QStringLiteral("commentAvatar"));
        avatarButton->setAutoRaise(true);
        avatarButton->setFixedSize(44, 44);
        auto* avatarLayout = new QVBoxLayout(avatarButton);
        avatarLayout->setContentsMargins(0, 0, 0, 0);
        CachedNetworkImage* avatar = buildCachedNetworkImage(post::avatarUrl(row), avatarButton);
        avatar->setCornerRadius(22);
        // The picture fills the whole button; without this it could take the clicks meant for the
        // button.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        avatarLayout->addWidget(avatar);
        connect(avatarButton, &QToolButton::clicked, this, [this] { m_screen->openProfile(m_row); });
        header->addWidget(avatarButton);

        auto* texts = new QVBoxLayout;
        QLabel* name = plainLabel(json::field(row, "fullname"), m_card);
        name->setObjectName(QStringLiteral("commentName"));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        name->setMinimumWidth(0);
        // With an ignored width a long name cannot widen the row beyond the list; it takes the
        // room that is left.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(name);
        const QString text = json::field(row, "comment", QString());
        // Tested before the length, so the text of a marked comment is not put on the card at all,
        // only the button that reveals it.
        if (json::field(row, "isfire") == QLatin1String("1")) {
            auto* spoiler = new QToolButton(m_card);
            spoiler->setObjectName(QStringLiteral("commentSpoiler"));
            spoiler->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            spoiler->setAutoRaise(true);
            spoiler->setText(QStringLiteral("التعليق يحتوي على حرق"));
            spoiler->setIcon(assets::icon(QStringLiteral("visibility_off"), QColor(0xE6, 0x51, 0x00)));
            connect(spoiler, &QToolButton::clicked, this, [this] { emitReveal(); });
            texts->addWidget(spoiler, 0, Qt::AlignLeading);
        } else if (comments::isShortText(text)) {
            QLabel* label = plainLabel(text, m_card);
            label->setObjectName(QStringLiteral("commentText"));
            // Alignment and direction follow the text and not the right-to-left page, so an
            // English comment reads from the left.
            label->setAlignment(Qt::AlignJustify | bidi::startEdge(isArabic(text)) | Qt::AlignVCenter);
            label->setLayoutDirection(isArabic(text) ? Qt::RightToLeft : Qt::LeftToRight);
            texts->addWidget(label);
        } else {
            auto* expandable = new ExpandableText(text, expanded, std::move(onExpanded), m_card);
            expandable->setObjectName(QStringLiteral("commentExpandable"));
            texts->addWidget(expandable);
        }
        header->addLayout(texts, 1);

        m_menuButton = iconButton(QStringLiteral("more_vert"), QStringLiteral("عرض القائمة"), design::textInk, m_card);
        m_menuButton->setObjectName(QStringLiteral("commentMenu"));
        m_menuButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(m_menuButton);
        menu->setObjectName(QStringLiteral("commentMenuList"));
        const QStringList entries = comments::menuEntries(row);
        for (int index = 0; index < entries.size(); ++index) {
            QAction* action = menu->addAction(entries[index]);
            // 1 delete, 2 edit (own comment); 3 report (anybody else's).
            const int value = entries.size() == 1 ? 3 : index + 1;
            connect(action, &QAction::triggered, this, [this, value] { onMenu(value); });
        }
        m_menuButton->setMenu(menu);
        m_menuButton->setEnabled(actionsOpen);
        header->addWidget(m_menuButton, 0, Qt::AlignTop);
        column->addLayout(header);

        auto* actions = new QHBoxLayout;
        m_like = new LikeButton(QStringLiteral("favorite"), QStringLiteral("favorite_border"), 20, m_card);
        m_like->setObjectName(QStringLiteral("commentLike"));
        design::followTheme(m_like, [like = m_like](const ThemeData& theme) {
            like->setColors(theme.scheme->onSurface, theme.scheme->onSurface);
        });
        m_like->setState(json::field(row, "user_like_status") == QLatin1String("1"), countOf(row, "total_likes"));
        // Whether a like is added or taken back is decided by tapLike from m_row; the state passed
        // in is merely returned to the button.
        m_like->setOnTap([this](bool liked) {
            m_screen->tapLike(m_row, QStringLiteral("like"));
            return liked;
        });
        connect(m_like, &LikeButton::longPressed, this, [this] { m_screen->openLikers(m_row, QStringLiteral("like")); });
        m_dislike = new LikeButton(QStringLiteral("block_filled"), QStringLiteral("block"), 20, m_card);
        m_dislike->setObjectName(QStringLiteral("commentDislike"));
        design::followTheme(m_dislike, [dislike = m_dislike](const ThemeData& theme) {
            dislike->setColors(theme.scheme->onSurface, theme.scheme->onSurface);
        });
        m_dislike->setState(json::field(row, "user_dislike_status") == QLatin1String("1"), countOf(row, "total_dislikes"));
        m_dislike->setOnTap([this](bool disliked) {
            m_screen->tapLike(m_row, QStringLiteral("dislike"));
            return disliked;
        });
        connect(m_dislike, &LikeButton::longPressed, this, [this] { m_screen->openLikers(m_row, QStringLiteral("dislike")); });
        m_replies = iconButton(QStringLiteral("chat_bubble"), QString(), design::primaryInk, m_card);
        m_replies->setObjectName(QStringLiteral("commentReplies"));
        m_replies->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_replies->setText(count_text::shownCount(row, "total_replies"));
        connect(m_replies, &QToolButton::clicked, this, [this] { m_screen->openReplies(m_row); });
        for (QWidget* item : {static_cast<QWidget*>(m_like), static_cast<QWidget*>(m_dislike), static_cast<QWidget*>(m_replies)}) {
            item->setEnabled(actionsOpen);
            actions->addWidget(item, 1, Qt::AlignCenter);
        }
        // A date that cannot be parsed hands the label an invalid QDateTime instead of stopping
        // the build of the row.
        const std::optional<QDateTime> date = home::parseDate(json::field(row, "date", QString()));
        QLabel* time = plainLabel(QString(), m_card);
        relative_time::follow(time, date.value_or(QDateTime()));
        time->setObjectName(QStringLiteral("commentTime"));
        actions->addWidget(time, 1, Qt::AlignCenter);
        column->addLayout(actions);
    }

    // Set by the page after construction; while it is empty a tap on the spoiler button does
    // nothing.
    std::function<void()> onReveal;

    QToolButton* menuButton() const { return m_menuButton; }

protected:
    // A sideways drag moves the card; an upright one scrolls the list (the
    // list has no drag scroller, which would take the sideways drags too).
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        // The press point and the scroll value below are the fixed origin of the drag: each move
        // is measured from them and not from the move before, so rounding does not add up. The
        // point is global because the row itself travels under the pointer while the list scrolls.
        m_pressPoint = event->globalPosition();
        m_mode = Undecided;
        m_offset = 0;
        QScrollBar* bar = m_screen->listArea()->verticalScrollBar();
        m_pressScroll = bar->value();
        // Accepting the press makes this row the receiver of the moves and the release that
        // follow.
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_pressed)
            return;
        const QPointF delta = event->globalPosition() - m_pressPoint;
        // The direction is settled once per press. A move of (10, 4) is a swipe and (6, 12)
        // scrolls; (12, 12) scrolls too, since sideways must exceed upright, and (5, 5) leaves it
        // open. With the actions shut, a sideways drag becomes Ignored and does nothing until the
        // release.
        if (m_mode == Undecided) {
            if (std::abs(delta.x()) > kDecideDistance && std::abs(delta.x()) > std::abs(delta.y()))
                m_mode = m_actionsOpen ? Swiping : Ignored;
            else if (std::abs(delta.y()) > kDecideDistance)
                m_mode = Scrolling;
        }
        if (m_mode == Scrolling) {
            // Dragging down by 30 lowers the value by 30, so the content follows the pointer. The
            // scroll bar keeps the value within its range.
            m_screen->listArea()->verticalScrollBar()->setValue(m_pressScroll - qRound(delta.y()));
        } else if (m_mode == Swiping) {
            // The card stays inside the row.
            m_offset = std::clamp(qRound(delta.x()), -width() / 2, width() / 2);
            // The offset is added to the card's resting place; in a row 400 wide it stops at 200
            // either way. The card is moved past its layout, and update has the strip it uncovers
            // painted.
            m_card->move(kSide + m_offset, m_card->y());
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // Kept before the reset: the card goes back and the drag state is idle again before a
        // dialog or another page opens.
        const int offset = m_offset;
        const bool swiped = m_mode == Swiping;
        m_pressed = false;
        m_mode = Undecided;
        m_offset = 0;
        m_card->move(kSide, m_card->y());
        update();
        // The distance at the release counts, not the farthest one reached, so a card drawn back
        // below the threshold runs nothing.
        if (!swiped || !m_actionsOpen || std::abs(offset) < Comments::kSwipeThreshold)
            return;
        // From the start edge towards the end edge: delete or report; the
        // other way: the replies.
        const bool towardsEnd = layoutDirection() == Qt::RightToLeft ? offset < 0 : offset > 0;
        // In this right-to-left page a drag to the left heads for the end edge and deletes an own
        // comment or reports another's; a drag to the right opens the replies.
        if (!towardsEnd)
            m_screen->openReplies(m_row);
        else if (comments::isOwnComment(m_row))
            m_screen->openDeleteDialog(m_row);
        else
            m_screen->openReportDialog(m_row);
    }

    void paintEvent(QPaintEvent*) override
    {
        // At rest nothing is painted, so the page behind shows through the margins of the row.
        if (m_offset == 0)
            return;
        // The same direction test as in mouseReleaseEvent. Colour and icon announce what a release
        // would run, so the two places have to change together.
        const bool towardsEnd = layoutDirection() == Qt::RightToLeft ? m_offset < 0 : m_offset > 0;
        QColor colour;
        QString icon;
        if (!towardsEnd) {
            colour = QColor(0x00, 0x89, 0x7B);
            icon = QStringLiteral("reply");
        } else if (comments::isOwnComment(m_row)) {
            colour = QColor(0xE9, 0x1E, 0x63);
            icon = QStringLiteral("close");
        } else {
            colour = QColor(0x60, 0x7D, 0x8B);
            icon = QStringLiteral("report");
        }
        QPainter painter(this);
        painter.fillRect(rect().adjusted(8, 4, -8, -4), colour);
        const QPixmap pixmap = assets::iconPixmap(icon, Qt::white, 28, devicePixelRatioF());
        // The icon stands on the side the card has uncovered: at 24 for a drag to the right, and
        // for one to the left in a row 400 wide at 400 - 24 - 28 = 348.
        const int x = m_offset > 0 ? 24 : width() - 24 - 28;
        painter.drawPixmap(x, (height() - 28) / 2, pixmap);
    }

private:
    void emitReveal()
    {
        if (onReveal)
            onReveal();
    }

    // Takes the numbers the constructor gave to the menu actions; whatever is neither 1 nor 2
    // opens the report.
    void onMenu(int value)
    {
        if (value == 1)
            m_screen->openDeleteDialog(m_row);
        else if (value == 2)
            m_screen->openEditSheet(m_row);
        else
            m_screen->openReportDialog(m_row);
    }

    // The page this row sits in; not owned, and used without a null test.
    Comments* m_screen;
    // The comment as it was when the card was built; taps, dialogs and the choice of the swipe's
    // action go by this state.
    Json m_row;
    bool m_actionsOpen;
    Card* m_card = nullptr;
    QToolButton* m_menuButton = nullptr;
    LikeButton* m_like = nullptr;
    LikeButton* m_dislike = nullptr;
    QToolButton* m_replies = nullptr;
    enum Mode { Undecided, Swiping, Scrolling, Ignored };
    static constexpr int kSide = 8;
    // Pixels the pointer must pass before the drag gets a direction; a press that trembles less
    // than this neither scrolls nor swipes.
    static constexpr int kDecideDistance = 8;
    bool m_pressed = false;
    QPointF m_pressPoint;
    Mode m_mode = Undecided;
    int m_pressScroll = 0;
    // Sideways shift of the card, positive to the right whatever the layout direction. Zero also
    // tells paintEvent that there is nothing to show.
    int m_offset = 0;
};

QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(16);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace comments_screen


Comments::Comments(const QString& id, const QString& type, const QString& author, QWidget* parent)
    : QWidget(parent), m_id(id), m_type(type), m_author(author)
{
    setObjectName(QStringLiteral("comments"));
    setLayoutDirection(Qt::RightToLeft);
    Comment_Provider& provider = ProviderList::get<Comment_Provider>();
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Where the content goes: this widget's own layout when embedded, the body of the frame
    // otherwise.
    QVBoxLayout* body = outer;
    if (!comments::isEmbedded(type)) {
        m_frame = new PageFrame(QString::fromUtf8(comments_screen::kTitle), this);
        outer->addWidget(m_frame);
        body = m_frame->body();
    } else if (comments::isTransparent(type)) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
        // On the news details' dark frosted box: light texts around the cards.
        QPalette onDark = palette();
        // An alpha of 217 out of 255 leaves the white about 85 % opaque.
        onDark.setColor(QPalette::WindowText, QColor(255, 255, 255, 217));
        setPalette(onDark);
    }

    // Index 0 is the state view and index 1 the list page; refresh switches by these numbers, so
    // the order of the two addWidget calls matters.
    m_states = new QStackedWidget(this);
    body->addWidget(m_states, 1);
    m_state = new StateView(m_states);
    m_state->setObjectName(QStringLiteral("commentsState"));
    m_states->addWidget(m_state);
    connect(m_state, &StateView::retryRequested, this, [this] { takeProvider(); });

    auto* listPage = new QWidget(m_states);
    auto* column = new QVBoxLayout(listPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (comments::isEmbedded(type))
        column->addSpacing(kEmbeddedGap);
    m_add = new AppButton(AppButton::Outlined, QStringLiteral("أضافة تعليق جديد"), listPage);
    m_add->setObjectName(QStringLiteral("commentsAdd"));
    // Opens the box the page keeps typed text of (the page's guard holds it).
    m_add->setProperty("unsavedOpensInput", true);
    design::setThemedIcon(m_add, QStringLiteral("comment"), design::primaryInk);
    connect(m_add, &QAbstractButton::clicked, this, &Comments::openAddSheet);
    column->addWidget(m_add, 0, Qt::AlignHCenter);
    column->addSpacing(5);
    // Rows kept from before a failed reload of this item's comments.
    m_notice = new RefreshNotice(provider, [this] { refreshProducts([] {}); }, listPage);
    // m_gotList says that a list has arrived since the claim, holdsProvider that no other page has
    // taken the provider since. Without both, the notice could speak of another item's rows.
    m_notice->setShownWhen([this] { return m_gotList && holdsProvider(); });
    column->addWidget(m_notice);
    m_area = new QScrollArea(listPage);
    m_area->setObjectName(QStringLiteral("commentsList"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_area);
    content->setAutoFillBackground(false);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    m_empty = plainLabel(QStringLiteral("كن اول من يعلق"), content);
    m_empty->setObjectName(QStringLiteral("commentsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    contentColumn->addWidget(m_empty, 1);
    m_rowColumn = new QVBoxLayout;
    m_rowColumn->setSpacing(0);
    contentColumn->addLayout(m_rowColumn);
    m_rows = new LazyRows(m_area, m_rowColumn, 0, this);
    m_strip = new LoadingStrip(content);
    m_strip->hide();
    contentColumn->addWidget(m_strip);
    m_noMore = new NoMoreData(content);
    m_noMore->hide();
    contentColumn->addWidget(m_noMore);
    contentColumn->addStretch(1);
    m_area->setWidget(content);
    // setWidget turns filling on; the page (or the frosted box of the news
    // details) behind the list shows through instead.
    content->setAutoFillBackground(false);
    m_area->viewport()->setAutoFillBackground(false);
    design::useThinScrollBars(m_area);
    column->addWidget(m_area, 1);
    m_states->addWidget(listPage);

    // Only reachable on the list page, which shows once the first load is over.
    m_refresh = new PullToRefresh(m_area, [this](std::function<void()> done) { refreshProducts(std::move(done)); });

    m_controller = new ScrollController(this);
    ScrollBarAdaptor::attach(m_area, m_controller);
    // The provider is shared, so a reset counts as this page's list only while the claim stands.
    connect(&provider, &QAbstractItemModel::modelReset, this, [this] {
        if (holdsProvider())
            m_gotList = true;
    });
    connect(&provider, &JsonListModel::changed, this, [this] { refresh(); });
    // A comment typed and not sent yet lives in the provider until this page
    // goes: leaving with it asks first. A sent (or dropped) comment clears it.
    auto* guard = new UnsavedChangesGuard(this);
    connect(&provider, &CommentListProvider::commentTextChanged, guard, [guard](const QString& text) {
        guard->noteChoice(QStringLiteral("comment"), QString(), text);
    });
    // Comes last because it starts the load and calls refresh, which uses the notice, the stack
    // and the list's widgets. The connections above have to stand by then as well, or signals of
    // the load would be missed.
    takeProvider();
}

Comments::~Comments()
{
    // A comments screen above this one may hold the provider now.
    if (m_provider && holdsProvider())
        m_provider->close();
}

// Id and type alone would not do: two pages may show the comments of the same item, and then only
// the scroll controller tells them apart.
bool Comments::holdsProvider() const
{
    return m_provider && m_provider->postId() == m_id && m_provider->type() == m_type
        && m_provider->controller() == m_controller;
}

// Claims the shared provider for this page and loads from the start. Used by the constructor, by
// the retry button and when the page comes back after another one has used the provider.
void Comments::takeProvider()
{
    if (!m_provider)
        return;
    // Closed first, so the paging of the former holder is reset before the provider points at this
    // item.
    m_provider->close();
    m_provider->setPostId(m_id);
    m_provider->setType(m_type);
    // Cleared after close and before the load: rows the provider still holds may be another
    // item's, and a reset from here on is needed to show the list.
    m_gotList = false;
    m_loadFailed = false;
    m_provider->firstLoad();
    m_provider->setController(m_controller);
    // The first claim is complete only with setController, and until then refresh passes over what
    // firstLoad signals. This call shows the state reached meanwhile.
    refresh();
}

void Comments::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Back on top after another comments screen went: its rows are not ours.
    if (m_shownOnce && m_provider && !holdsProvider())
        takeProvider();
    // On the first show the constructor's claim is enough; only later shows can find that another
    // page has taken the provider in between.
    m_shownOnce = true;
}

// Brings the page in line with the provider and runs on each of its changes. The order of the
// tests matters: a running load comes before the failure test, as a list that is still on its way
// would otherwise be taken for a failed one.
void Comments::refresh()
{
    // Done before the test below, since the notice asks holdsProvider itself and so can hide when
    // the claim is lost.
    m_notice->refresh();
    if (!m_provider || !holdsProvider())
        return;
    if (m_provider->isFirstLoadRunning()) {
        // While a pull to refresh runs, the rows stay on screen; any other first load replaces
        // them with the loading state.
        if (!m_refreshDone) {
            m_state->showLoading();
            m_states->setCurrentIndex(0);
        }
        return;
    }
    // The load has ended, well or not, so the pull is finished before the outcome is looked at.
    if (m_refreshDone) {
        // Moved out and cleared before the call, so a refresh set off by done cannot run it a
        // second time. A moved-from std::function has no specified content, hence the nullptr.
        auto done = std::move(m_refreshDone);
        m_refreshDone = nullptr;
        done();
    }
    // The flag decides and not the number of rows: an item without comments shows the list page
    // with the words of m_empty.
    if (!m_gotList) {
        // The rows held may be another item's.
        m_loadFailed = true;
        // In the reader's words when the load failed.
        m_state->showFailure(m_provider->hasLoadFailed() ? m_provider->loadError() : QString());
        m_states->setCurrentIndex(0);
        return;
    }
    // Also reached after a failed reload, as m_gotList still stands from the earlier list; the
    // rows stay visible then.
    m_states->setCurrentIndex(1);
    rebuildRows();
    m_strip->setVisible(m_provider->isLoadMoreRunning());
    m_noMore->setVisible(!m_provider->hasNextPage() && m_provider->showNoMoreData());
}

void Comments::rebuildRows()
{
    const QList<Json>& items = m_provider->items();
    m_empty->setVisible(items.isEmpty());
    // A post of thousands of comments opens with a screenful of them; the
    // next page keeps the rows made.
    m_rows->show(m_shown, items, [this](int index) -> QWidget* {
        // Read from m_shown and not from the provider, because rows may be built later than this
        // call, when the reader scrolls on to them.
        const Json& item = m_shown.at(index);
        const QString id = json::field(item, "id");
        // The expanded state is kept by comment id, so a long text the reader has opened stays
        // open when its card is built again. A pending id gives a row with its actions shut.
        auto* row = new comments_screen::CommentRow(this, item, !m_provider->isPendingId(id), m_expanded.value(id, false),
                                   [this, id](bool expanded) { m_expanded.insert(id, expanded); }, m_area->widget());
        // The reveal goes by position, so it relies on m_shown and the provider's rows standing in
        // the same order.
        row->onReveal = [this, index] {
            if (m_provider)
                m_provider->changeIsFire(index);
        };
        return row;
    });
}

QList<QWidget*> Comments::rowWidgets() const
{
    return m_rows->cards();
}

void Comments::refreshProducts(std::function<void()> done)
{
    // Offered only once the first load is over.
    if (!m_provider || !holdsProvider() || m_provider->isFirstLoadRunning()) {
        // Called although nothing is read, so the caller is not left waiting for the end of a
        // refresh.
        done();
        return;
    }
    // The rows held stay this item's if the new read fails.
    m_refreshDone = std::move(done);
    // m_refreshDone is set before the load starts, so refresh leaves the rows on screen meanwhile.
    // Unlike takeProvider, this keeps m_gotList as it is.
    m_provider->close();
    m_provider->firstLoad();
    // close takes off the scroll listener that loads further pages, so it has to be added again or
    // the list would stop growing after a refresh.
    m_provider->attachLoadMore();
}

// Shows the guest a message as a side effect, so it is asked only when an action is attempted.
// tapLike, which stays silent for guests, reads the session itself.
bool Comments::signedIn()
{
    if (session().loginState)
        return true;
    showMessage(QString::fromUtf8(comments_screen::kSignInFirst), this);
    return false;
}

// Takes over the page given: without a Navigator above this widget it is deleted here, since
// nobody else would own it. A null page is ignored.
void Comments::push(QWidget* page)
{
    if (!page)
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->push(SlideRightRoute(page));
}

void Comments::openProfile(const Json& row)
{
    push(screens::make(QStringLiteral("ProfileUser"), {{QStringLiteral("user"), json::field(row, "user")},
                                                        {QStringLiteral("fullName"), json::field(row, "fullname")},
                                                        {QStringLiteral("image"), json::field(row, "image1")},
                                                        {QStringLiteral("userName"), json::field(row, "username")},
                                                        {QStringLiteral("mode"), QStringLiteral("other")}}));
}

// The id is the comment's own, hence the fixed type "Comment" and not m_type, which names the kind
// of item commented on.
void Comments::openLikers(const Json& row, const QString& likeType)
{
    push(screens::make(QStringLiteral("LikesShowUsers"), {{QStringLiteral("id"), json::field(row, "id")},
                                                           {QStringLiteral("type"), QStringLiteral("Comment")},
                                                           {QStringLiteral("likeType"), likeType}}));
}

void Comments::openReplies(const Json& row)
{
    // Asked again although the card shuts its actions for a pending id, since the comment may have
    // become pending after the card was built. Editing, deleting and reporting make the same test.
    if (m_provider && m_provider->isPendingId(json::field(row, "id")))
        return;
    push(screens::make(QStringLiteral("Comments_reply"), {{QStringLiteral("comment"), screens::rowValue(row)},
                                                           {QStringLiteral("type"), m_type}}));
}

void Comments::tapLike(const Json& row, const QString& likeType)
{
    // A tap on like or dislike by anyone but a signed-in student does
    // nothing (no message either).
    if (!m_provider || !holdsProvider() || !session().loginState)
        return;
    const QString id = json::field(row, "id");
    const QString author = json::field(row, "user");
    if (comments::tapAdds(row, likeType))
        m_provider->add_comment_like(id, author, likeType);
    else
        m_provider->remove_comment_like(id, author, likeType);
}

void Comments::openAddSheet()
{
    // m_sheet stands for the add sheet and the edit sheet alike, so neither opens over the other.
    if (m_sheet)
        return;
    auto* sheet = new OverlayDialog(this);
    m_sheet = sheet;
    sheet->setObjectName(QStringLiteral("commentsAddSheet"));
    auto* content = new QWidget(sheet);
    auto* column = new QVBoxLayout(content);
    column->addWidget(comments_screen::heading(QStringLiteral("اضافة تعليق جديد الى المنشور"), content));
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(content);
    icon->setPixmap(assets::iconPixmap(QStringLiteral("chat_bubble"), AppScope::themeOf(this).scheme->primary, 22,
                                       devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* field = new QPlainTextEdit(content);
    field->setObjectName(QStringLiteral("commentsAddField"));
    field->setPlaceholderText(QString::fromUtf8(comments_screen::kHint));
    // Takes up what was typed before: each change goes into the provider, so text left unsent is
    // there when the sheet opens again.
    field->setPlainText(m_provider ? m_provider->commentText() : QString());
    // Arabic right-aligned, English left-aligned, in a page of either direction.
    followTextDirection(field);
    row->addWidget(field, 1);
    QToolButton* send = comments_screen::iconButton(QStringLiteral("send"), QString::fromUtf8(comments_screen::kSendTip), design::primaryInk, content);
    send->setObjectName(QStringLiteral("commentsAddSend"));
    row->addWidget(send, 0, Qt::AlignBottom);
    column->addLayout(row);
    column->addSpacing(150);
    sheet->setContent(content);
    // Connected after the field is filled, so setting the kept text is not taken for typing.
    connect(field, &QPlainTextEdit::textChanged, this, [this, field] {
        if (m_provider)
            m_provider->setCommentText(field->toPlainText());
        // The trimmed text is noted, so spaces alone pass as empty.
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
            guard->noteChoice(QStringLiteral("comment"), QString(), field->toPlainText().trimmed());
    });
    connect(send, &QToolButton::clicked, sheet, [this, sheet] {
        // signedIn stands before the text test, so a guest hears the sign-in message even with an
        // empty field. A page that has lost the provider sends nothing and says nothing. The sheet
        // closes in each case.
        if (m_provider && holdsProvider() && signedIn() && !m_provider->commentText().isEmpty())
            m_provider->add_comments_post();
        sheet->done(OverlayDialog::Accepted);
    });
    // Frees the sheet however it ends; deleteLater waits until the sheet's own call that emitted
    // finished is over.
    connect(sheet, &OverlayDialog::finished, sheet, &QObject::deleteLater);
    sheet->open();
}

void Comments::openEditSheet(const Json& row)
{
    if (m_sheet || !m_provider || m_provider->isPendingId(json::field(row, "id")))
        return;
    // The text being edited lives in the provider and starts as the row's comment, so a press on
    // send without typing submits it unchanged.
    m_provider->setEditText(json::field(row, "comment", QString()));
    auto* sheet = new OverlayDialog(this);
    m_sheet = sheet;
    sheet->setObjectName(QStringLiteral("commentsEditSheet"));
    // The edit is read again from the row when the sheet opens next: typing
    // is not thrown away by a press beside the sheet without a question.
    UnsavedChangesGuard::ensure(sheet);
    auto* content = new QWidget(sheet);
    auto* column = new QVBoxLayout(content);
    column->addWidget(comments_screen::heading(QStringLiteral("تعديل تعليق المنشور"), content));
    auto* field = new TextField(content);
    field->setObjectName(QStringLiteral("commentsEditField"));
    field->setLeadingIcon(QStringLiteral("chat_bubble"));
    field->setPlaceholderText(QString::fromUtf8(comments_screen::kHint));
    field->setText(m_provider->editText());
    QToolButton* send = field->trailingButton();
    send->setIcon(assets::icon(QStringLiteral("send"), AppScope::themeOf(this).scheme->primary));
    send->setToolTip(QString::fromUtf8(comments_screen::kSendTip));
    send->show();
    column->addWidget(field);
    column->addSpacing(200);
    sheet->setContent(content);
    connect(field->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_provider)
            m_provider->setEditText(text);
    });
    // Copied out of the row, as the reference belongs to a card that may be replaced while the
    // sheet is open. The delete and report dialogs copy what they need for the same reason.
    const QString id = json::field(row, "id");
    const QString item = json::field(row, "post");
    // The new text is not passed along: it stands in the provider's editText, which the field has
    // kept up to date. An empty text closes the sheet without a request.
    connect(send, &QToolButton::clicked, sheet, [this, sheet, id, item] {
        if (m_provider && holdsProvider() && signedIn() && !m_provider->editText().isEmpty())
            m_provider->edit_comments_post(id, item);
        sheet->done(OverlayDialog::Accepted);
    });
    connect(sheet, &OverlayDialog::finished, sheet, &QObject::deleteLater);
    sheet->open();
}

void Comments::openDeleteDialog(const Json& row)
{
    if (!m_provider || m_provider->isPendingId(json::field(row, "id")))
        return;
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("commentsDeleteDialog"));
    dialog->setCornerRadius(16);
    dialog->setTitle(QStringLiteral("تاكيد عملية الحذف"), true);
    dialog->setText(QStringLiteral("هل انت متاكد من حذف هذا التعليق؟"));
    auto* icon = new QLabel(dialog);
    const QPixmap picture = assets::pixmap(QStringLiteral("assets/images/icon.png"), QSizeF(48, 48),
                                           dialog->devicePixelRatioF());
    // Without the picture the label stays empty and the question is asked all the same.
    if (!picture.isNull())
        icon->setPixmap(picture);
    icon->setAlignment(Qt::AlignCenter);
    dialog->setContent(icon);
    const QString id = json::field(row, "id");
    const QString item = json::field(row, "post");
    AppButton* ok = dialog->addAction(QString::fromUtf8(comments_screen::kOk), QStringLiteral("commentsDeleteOk"), AppButton::Filled);
    AppButton* cancel = dialog->addAction(QString::fromUtf8(comments_screen::kCancel), QStringLiteral("commentsDeleteCancel"));
    connect(ok, &QAbstractButton::clicked, dialog, [this, dialog, id, item] {
        // The deletion on finished is deferred, which keeps the dialog, and with it this
        // function's id and item, alive for the lines below. A plain delete there could take them
        // away before the removal is asked.
        dialog->done(OverlayDialog::Accepted);
        // Tested at the press and not only at the opening, since the claim may have been lost
        // while the dialog stood open.
        if (m_provider && holdsProvider())
            m_provider->remove_comments_post(id, item);
    });
    connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->reject(); });
    connect(dialog, &OverlayDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

void Comments::openReportDialog(const Json& row)
{
    if (!m_provider || m_provider->isPendingId(json::field(row, "id")))
        return;
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("commentsReportDialog"));
    dialog->setTitle(QStringLiteral("أختر توع الابلاغ"), true);
    auto* content = new QWidget(dialog);
    auto* column = new QVBoxLayout(content);
    struct Reason {
        const char* title;
        const char* explanation;
    };
    // The number handed to Report_Comment is the position in this table plus one, so reordering
    // the reasons changes what a report says. The three loops below count to 3 and have to grow
    // with the table.
    const Reason reasons[] = {{"مزعج", "يحتوي التعليق على أزعاج لك"},
                              {"أساءة", "يحتوي التعليق على أساءة"},
                              {"شي اخر", "يحتوي التعليق على شي غير موجود ضمن الخيارات اعلاه"}};
    QList<QCheckBox*> boxes;
    for (int index = 0; index < 3; ++index) {
        auto* box = new QCheckBox(QString::fromUtf8(reasons[index].title), content);
        box->setObjectName(QStringLiteral("commentsReportReason%1").arg(index + 1));
        // The choice belongs to the page and not to the dialog, so a reason ticked before a cancel
        // is ticked again when the next report opens.
        box->setChecked(m_reportChoice == index + 1);
        column->addWidget(box);
        QLabel* line = plainLabel(QString::fromUtf8(reasons[index].explanation), content);
        line->setWordWrap(true);
        column->addWidget(line);
        boxes.append(box);
    }
    // A loop of its own, because each handler copies the list of boxes: connected in the loop
    // above, the first one would know no box but its own.
    for (int index = 0; index < 3; ++index) {
        connect(boxes[index], &QCheckBox::toggled, this, [this, boxes, index](bool checked) {
            if (checked) {
                // The boxes behave like radio buttons that may all be off. Ticking the second
                // while the first is on makes the choice 2; the first box's own toggled(false)
                // then compares 2 with 1 and leaves the choice alone.
                m_reportChoice = index + 1;
                for (int other = 0; other < 3; ++other) {
                    if (other != index)
                        boxes[other]->setChecked(false);
                }
            } else if (m_reportChoice == index + 1) {
                // Reached when the chosen box itself is unticked: no reason is left, and OK waits
                // for a new one.
                m_reportChoice = 0;
            }
        });
    }
    dialog->setContent(content);
    const QString id = json::field(row, "id");
    AppButton* ok = dialog->addAction(QString::fromUtf8(comments_screen::kOk), QStringLiteral("commentsReportOk"), AppButton::Filled);
    AppButton* cancel = dialog->addAction(QString::fromUtf8(comments_screen::kCancel), QStringLiteral("commentsReportCancel"));
    connect(ok, &QAbstractButton::clicked, dialog, [this, dialog, id] {
        // Zero means that no reason is ticked; the dialog stays open.
        if (m_reportChoice == 0)
            return;
        // The confirmation comes from the provider once the server accepted.
        if (signedIn() && m_provider)
            m_provider->Report_Comment(QString::number(m_reportChoice), id);
        // Dropped for a guest too, who was told to sign in instead, so the next report starts
        // without a tick.
        m_reportChoice = 0;
        dialog->done(OverlayDialog::Accepted);
    });
    connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->reject(); });
    connect(dialog, &OverlayDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

// Makes the page available by name, so other screens can open it through screens::make without its
// header. It has to run before the first such call. A missing argument becomes an empty string,
// and the page is created without a parent, so whoever asks for it takes it over.
void registerCommentScreens()
{
    screens::registerScreen(QStringLiteral("Comments"), [](const QVariantMap& arguments) -> QWidget* {
        return new Comments(arguments.value(QStringLiteral("id")).toString(),
                            arguments.value(QStringLiteral("type")).toString(),
                            arguments.value(QStringLiteral("author")).toString());
    });
}

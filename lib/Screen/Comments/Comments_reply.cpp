/*
 * Shows the replies to one comment as a page: the comment on top, a stack of loading, failure and
 * list views below it, and sheets and dialogs to add, edit, delete and report. The list lives in a
 * Comment_reply_Provider that other replies pages use too, so a page claims it with its comment id
 * and its own ScrollController and draws rows only while it holds it. Provider changes lead to
 * refresh(), which picks the view and rebuilds the cards; taps go back as provider calls. The page
 * registers itself as "Comments_reply" when the library is loaded.
 */
#include "Screen/Comments/Comments_reply.h"

#include "Home/HomeRecords.h"
#include "Providers/Comment_reply_Provider.h"
#include "Providers/ScrollController.h"
#include "Screen/Posts/buildPostUpBar.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/AddressParts.h"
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
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LazyRows.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/RelativeTime.h"
#include "Widget/ScrollBarAdaptor.h"
#include "Widget/TextDirectionFollower.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace replies_screen {

const char* const kTitle = "ردود التعليق";
const char* const kAddText = "أضافة رد على التعليق";
const char* const kEmptyText = "كن اول من يرد على التعليق";
const char* const kAddHeading = "اضافة  رد جديد الى التعليق";
const char* const kEditHeading = "تعديل رد التعليق";
const char* const kHint = "اكتب تعليقك هنا";
const char* const kSendTip = "ارسال التعليق";
const char* const kMenuTip = "عرض القائمة";
const char* const kLoginFirst = "يرجى تسجيل الدخول اولاً";
const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";

// These are positions in m_states and follow the order of its addWidget() calls in the
// constructor: loading, failure, content. Moving one of those calls without its number here would
// show the wrong view.
constexpr int kStateLoading = 0;
constexpr int kStateFailure = 1;
constexpr int kStateContent = 2;
constexpr int kAvatarSize = 40;
// Blank height left under the input row of the add sheet; the next constant does the same for the
// edit sheet.
constexpr int kAddSheetSpace = 150;
constexpr int kEditSheetSpace = 200;

// The constants above hold UTF-8 bytes, so the Arabic has to be decoded as such; a Latin-1
// conversion would garble it.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Own content needs a signed-in student: another role's id may equal a
// student's.
bool isOwn(const Json& row)
{
    // The login state is tested before the ids, so a signed-out reader owns no row and gets only
    // the report entry.
    const SessionValues& values = session();
    return values.loginState && json::field(row, "user") == values.userLoginId;
}

// Reads a counter that arrives as text. A missing one falls back to "0", and toInt() gives 0 for
// text that is no number: "12" becomes 12, "abc" becomes 0.
int countOf(const Json& row, std::string_view key)
{
    return json::field(row, key, QStringLiteral("0")).toInt();
}

// Runs onTap on a left click of watched.
class ClickFilter : public QObject {
public:
    // The filter is a child of the widget it watches and dies with it, which is why callers drop
    // the result of new.
    ClickFilter(QWidget* watched, std::function<void()> onTap) : QObject(watched), m_onTap(std::move(onTap))
    {
        watched->installEventFilter(this);
        watched->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Acts on the release, not on the press. Returning true ends the event here, so the
        // watched widget does not get the release as well.
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_onTap();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onTap;
};

// The text of a comment or reply: plain when short, folding when long.
QWidget* entryText(const QString& value, bool expanded, ExpandableText::Changed onChanged, QWidget* parent)
{
    // size() counts UTF-16 units, so one emoji may count as two. The comparison is strict: a text
    // of exactly the limit already folds. The plain label has no fold state, so expanded and
    // onChanged go unused in this branch.
    if (value.size() < Comments_reply::kShortTextLimit) {
        QLabel* label = plainLabel(value, parent);
        label->setWordWrap(true);
        // The page runs right to left, but the direction here is that of the text, so an English
        // reply still reads and aligns from the left.
        const bool arabic = isArabic(value);
        label->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        label->setAlignment(bidi::startEdge(arabic) | Qt::AlignVCenter);
        return label;
    }
    return new ExpandableText(value, expanded, std::move(onChanged), parent);
}

// "image1" under "uploads/Student/"; missing, null or the text "null" is
// the default avatar.
QString avatarUrl(const Json& row)
{
    const QString image = json::field(row, "image1");
    // Both cases have to be caught before the address is built, or the path would end in nothing
    // or in a file called "null".
    if (image.isEmpty() || image == QLatin1String("null"))
        return appSettings().apiBaseUrl + QStringLiteral("userprofile/img_avatar1.png");
    return net::fileAddress(appSettings().apiBaseUrl + QStringLiteral("uploads/Student/"), image);
}

CachedNetworkImage* avatar(const Json& row, QWidget* parent)
{
    CachedNetworkImage* image = buildCachedNetworkImage(avatarUrl(row), parent);
    image->setFixedSize(kAvatarSize, kAvatarSize);
    // Half the side, 20 of 40, turns the square picture into a circle.
    image->setCornerRadius(kAvatarSize / 2.0);
    image->setPlaceholderAsset(QStringLiteral("assets/images/icon.png"));
    return image;
}

QLabel* boldLabel(const QString& value, QWidget* parent)
{
    QLabel* label = plainLabel(value, parent);
    // Changes a copy of the label's own font, so family and size stay as they were and only the
    // weight differs.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// One reply: avatar, text, name, like, dislike, time and the menu.
class ReplyRow : public Card {
    Q_OBJECT
public:
    // Builds the whole card from the values of one row. Nothing is read from the row afterwards,
    // so a changed count or text appears only when the page makes the card anew. The three
    // callbacks lead back to the page, which keeps the fold state and opens the other pages.
    ReplyRow(Comments_reply* screen, Comment_reply_Provider* provider, const Json& row, bool expanded,
             std::function<void(bool)> onExpanded, std::function<void()> onAvatar,
             std::function<void(const QString& likeType)> onLikers)
        : Card(screen)
        , m_id(json::field(row, "id"))
    {
        setObjectName(QStringLiteral("replyRow"));
        const bool pending = provider->isPendingId(m_id);

        auto* layout = new QHBoxLayout(this);
        layout->setSpacing(10);
        CachedNetworkImage* image = avatar(row, this);
        image->setObjectName(QStringLiteral("replyAvatar"));
        new ClickFilter(image, std::move(onAvatar));
        layout->addWidget(image, 0, Qt::AlignTop);

        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        QWidget* body = entryText(json::field(row, "reply", QString()), expanded, std::move(onExpanded), this);
        body->setObjectName(QStringLiteral("replyText"));
        column->addWidget(body);
        QLabel* name = boldLabel(json::field(row, "fullname"), this);
        name->setObjectName(QStringLiteral("replyName"));
        // With the width hint ignored, a long name cannot widen the card beyond the list; the
        // label takes the width the column has.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(name);

        auto* line = new QHBoxLayout;
        m_like = new LikeButton(QStringLiteral("favorite"), QStringLiteral("favorite_border"), 20, this);
        m_like->setObjectName(QStringLiteral("replyLike"));
        design::followTheme(m_like, [like = m_like](const ThemeData& theme) {
            like->setColors(theme.scheme->onSurfaceVariant, theme.scheme->onSurface);
        });
        // Only the text "1" marks the reply as liked by the reader; "0" or a missing value shows
        // it as not liked.
        m_like->setState(json::field(row, "user_like_status") == QLatin1String("1"), countOf(row, "total_likes"));
        m_dislike = new LikeButton(QStringLiteral("block_filled"), QStringLiteral("block"), 20, this);
        m_dislike->setObjectName(QStringLiteral("replyDislike"));
        design::followTheme(m_dislike, [dislike = m_dislike](const ThemeData& theme) {
            dislike->setColors(theme.scheme->onSurfaceVariant, theme.scheme->onSurface);
        });
        m_dislike->setState(json::field(row, "user_dislike_status") == QLatin1String("1"),
                            countOf(row, "total_dislikes"));
        // The state shown changes only when the server accepted (the
        // provider's patch redraws the row).
        const QString id = m_id;
        // The likes pass the writer of this reply, whereas adding and deleting a reply pass the
        // writer of the comment above.
        const QString author = json::field(row, "user");
        // Goes null when the provider is destroyed, so a later tap does nothing instead of calling
        // a dead object.
        QPointer<Comment_reply_Provider> held(provider);
        // Gets the state before the tap and returns it unchanged, so the heart does not flip by
        // itself. A reply liked already passes true, which calls remove_comment_like and returns
        // true. While signed out a tap sends nothing.
        m_like->setOnTap([held, id, author](bool liked) {
            if (held && session().loginState) {
                if (liked)
                    held->remove_comment_like(id, author, QStringLiteral("like"));
                else
                    held->add_comment_like(id, author, QStringLiteral("like"));
            }
            return liked;
        });
        // Mirrors the like handler with "dislike". Neither handler touches the other button: how a
        // like affects an earlier dislike shows only through the provider's new row.
        m_dislike->setOnTap([held, id, author](bool disliked) {
            if (held && session().loginState) {
                if (disliked)
                    held->remove_comment_like(id, author, QStringLiteral("dislike"));
                else
                    held->add_comment_like(id, author, QStringLiteral("dislike"));
            }
            return disliked;
        });
        connect(m_like, &LikeButton::longPressed, this, [onLikers] { onLikers(QStringLiteral("like")); });
        connect(m_dislike, &LikeButton::longPressed, this, [onLikers] { onLikers(QStringLiteral("dislike")); });
        line->addWidget(m_like);
        line->addStretch(1);
        line->addWidget(m_dislike);
        line->addStretch(1);
        QLabel* time = plainLabel(QString(), this);
        relative_time::follow(time, row, "date");
        time->setObjectName(QStringLiteral("replyTime"));
        line->addWidget(time);
        column->addLayout(line);
        layout->addLayout(column, 1);

        // The menu's entries, decided from the row as built.
        QPointer<Comments_reply> where(screen);
        // Copied into the edit action, so the edit sheet opens with the text this card shows and
        // does not depend on the row staying in the provider's list.
        const QString reply = json::field(row, "reply", QString());
        if (isOwn(row)) {
            auto* remove = new QAction(QStringLiteral("حذف"), this);
            remove->setObjectName(QStringLiteral("replyMenuDelete"));
            remove->setData(1);
            connect(remove, &QAction::triggered, this, [where, id] {
                if (where)
                    where->openDeleteDialog(id);
            });
            auto* edit = new QAction(QStringLiteral("تعديل"), this);
            edit->setObjectName(QStringLiteral("replyMenuEdit"));
            edit->setData(2);
            connect(edit, &QAction::triggered, this, [where, id, reply] {
                if (where)
                    where->openEditSheet(id, reply);
            });
            // The order here is the order in the menu: delete first, then edit.
            m_actions = {remove, edit};
        } else {
            auto* report = new QAction(QStringLiteral("أبلاغ"), this);
            report->setObjectName(QStringLiteral("replyMenuReport"));
            report->setData(3);
            connect(report, &QAction::triggered, this, [where, id] {
                if (where)
                    where->openReportDialog(id);
            });
            m_actions = {report};
        }
        m_menuButton = new QToolButton(this);
        m_menuButton->setObjectName(QStringLiteral("replyMenuButton"));
        m_menuButton->setAutoRaise(true);
        m_menuButton->setToolTip(text(kMenuTip));
        design::setThemedIcon(m_menuButton, QStringLiteral("more_vert"), design::mutedInk);
        // The menu pops up without a modal loop of its own; made once and
        // kept under the button.
        auto* menu = new QMenu(m_menuButton);
        // addActions() does not take ownership: the actions remain children of the card, while the
        // menu belongs to the button.
        menu->addActions(m_actions);
        // (0, height) is the lower left corner of the button, and popup() wants it in screen
        // coordinates.
        connect(m_menuButton, &QToolButton::clicked, this,
                [this, menu] { menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
        layout->addWidget(m_menuButton, 0, Qt::AlignTop);

        // A row whose server id is not known yet would address another reply.
        if (pending) {
            // The actions are disabled along with the button, because they are objects of their
            // own and could still be triggered when only the button is off.
            m_like->setEnabled(false);
            m_dislike->setEnabled(false);
            m_menuButton->setEnabled(false);
            for (QAction* action : std::as_const(m_actions))
                action->setEnabled(false);
        }
    }

    const QString& replyId() const { return m_id; }

private:
    QString m_id;
    LikeButton* m_like = nullptr;
    LikeButton* m_dislike = nullptr;
    QToolButton* m_menuButton = nullptr;
    // The menu's entries, kept so that a pending row can switch them off after the menu is built.
    QList<QAction*> m_actions;
};

// The heading of a sheet, bold.
QLabel* sheetHeading(const char* value, QWidget* parent)
{
    QLabel* heading = boldLabel(text(value), parent);
    heading->setObjectName(QStringLiteral("replySheetHeading"));
    return heading;
}

// Makes only the button itself; each sheet connects its own sending to the click.
QToolButton* sendButton(QWidget* parent)
{
    auto* send = new QToolButton(parent);
    send->setObjectName(QStringLiteral("replySend"));
    send->setAutoRaise(true);
    send->setToolTip(text(kSendTip));
    design::setThemedIcon(send, QStringLiteral("send"), design::primaryInk);
    return send;
}

// One reason of the report dialog: its tick box and its explanation.
QCheckBox* addReason(QVBoxLayout* column, const QString& title, const QString& explanation, bool ticked,
                     const QString& objectName, QWidget* parent)
{
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(objectName);
    // Set before the caller connects to toggled, so restoring an earlier choice does not run the
    // handler that unticks the other boxes.
    box->setChecked(ticked);
    QLabel* line = plainLabel(explanation, parent);
    line->setWordWrap(true);
    line->setContentsMargins(24, 0, 24, 0);
    column->addWidget(box);
    column->addWidget(line);
    return box;
}

} // namespace replies_screen


// The row is read once: id and author go to members, name and text to labels, and the avatar's
// click handler keeps its own copy. The caller's Json may therefore go as soon as the constructor
// returns.
Comments_reply::Comments_reply(const Json& comment, const QString& type, QWidget* parent)
    : QWidget(parent)
    , m_commentId(json::field(comment, "id"))
    , m_commentAuthor(json::field(comment, "user"))
    , m_type(type)
    , m_choices(std::make_shared<ReportChoices>())
{
    setObjectName(QStringLiteral("commentsReply"));
    setLayoutDirection(Qt::RightToLeft);
    Comment_reply_Provider& provider = ProviderList::get<Comment_reply_Provider>();
    // The provider is used but not owned: the page never deletes it, and later uses test
    // m_provider first.
    m_provider = &provider;
    // Besides scrolling, this object is the page's mark on the provider. Comparing
    // provider->controller() with m_controller is how the page finds out whether it still holds
    // the provider, so each page needs a controller of its own.
    m_controller = new ScrollController(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(replies_screen::text(replies_screen::kTitle), this);
    outer->addWidget(m_frame);

    // The comment replied to, above everything else.
    auto* top = new Card(m_frame->bodyWidget());
    top->setObjectName(QStringLiteral("replyComment"));
    auto* topRow = new QHBoxLayout(top);
    CachedNetworkImage* topAvatar = replies_screen::avatar(comment, top);
    topAvatar->setObjectName(QStringLiteral("replyCommentAvatar"));
    new replies_screen::ClickFilter(topAvatar, [this, comment] { openProfile(comment); });
    topRow->addWidget(topAvatar, 0, Qt::AlignTop);
    auto* topColumn = new QVBoxLayout;
    QLabel* topName = replies_screen::boldLabel(json::field(comment, "fullname"), top);
    topName->setObjectName(QStringLiteral("replyCommentName"));
    topColumn->addWidget(topName);
    QLabel* topText = plainLabel(json::field(comment, "comment", QString()), top);
    topText->setObjectName(QStringLiteral("replyCommentText"));
    topText->setWordWrap(true);
    topColumn->addWidget(topText);
    topRow->addLayout(topColumn, 1);
    m_frame->body()->addWidget(top);

    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    auto* loading = new QWidget(m_states);
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* dots = new LottieWidget(replies_screen::text(replies_screen::kLoadingAnimation), loading);
    dots->setObjectName(QStringLiteral("replyLoading"));
    dots->setFixedSize(120, 60);
    loadingColumn->addWidget(dots, 0, Qt::AlignCenter);
    m_states->addWidget(loading);

    // A first load that failed leaves other rows (or none) in the provider:
    // a way to try again instead of them.
    m_failure = new StateView(m_states);
    m_failure->setObjectName(QStringLiteral("replyFailure"));
    m_failure->showFailure();
    // Trying again claims the provider from the start, as opening the page does, since no list of
    // this comment has arrived that could be kept.
    connect(m_failure, &StateView::retryRequested, this, [this] { startOwnLoad(); });
    m_states->addWidget(m_failure);

    auto* content = new QWidget(m_states);
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_add = new AppButton(AppButton::Outlined, replies_screen::text(replies_screen::kAddText), content);
    m_add->setObjectName(QStringLiteral("replyAdd"));
    // Opens the box the page keeps typed text of (the page's guard holds it).
    m_add->setProperty("unsavedOpensInput", true);
    design::setThemedIcon(m_add, QStringLiteral("comment"), design::primaryInk);
    connect(m_add, &QPushButton::clicked, this, [this] { openAddSheet(); });
    m_contentLayout->addWidget(m_add, 0, Qt::AlignHCenter);
    m_contentLayout->addSpacing(5);
    // Rows kept from before a failed reload of this comment's replies.
    m_notice = new RefreshNotice(provider, [this] { refreshProducts([] {}); }, content);
    // Both conditions are needed. Without an own list the failure view already tells of the error,
    // and while another page holds the provider a failed load is that page's.
    m_notice->setShownWhen([this] { return m_listIsOwn && m_provider && m_provider->controller() == m_controller; });
    m_contentLayout->addWidget(m_notice);
    m_empty = new QLabel(replies_screen::text(replies_screen::kEmptyText), content);
    m_empty->setObjectName(QStringLiteral("replyEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_contentLayout->addWidget(m_empty, 1);
    m_area = design::contentScrollArea(content, QStringLiteral("replyList"));
    m_column = new QWidget(m_area);
    m_rowsLayout = new QVBoxLayout(m_column);
    m_rowsLayout->setSpacing(6);
    // Takes up the spare height, so a few cards keep their natural size instead of being stretched
    // over the area.
    m_rowsLayout->addStretch(1);
    m_area->setWidget(m_column);
    m_rows = new LazyRows(m_area, m_rowsLayout, 0, this);
    m_contentLayout->addWidget(m_area, 1);
    m_footer = new ListFooter(provider, m_contentLayout);
    m_states->addWidget(content);

    m_refresh = new PullToRefresh(m_area, [this](std::function<void()> done) { refreshProducts(done); });
    ScrollBarAdaptor::attach(m_area, m_controller);

    // A list arriving while this comment is the provider's is this comment's.
    connect(&provider, &QAbstractItemModel::modelReset, this, [this] {
        // The id alone would not do, as two pages could be open on the same comment; the
        // controller tells them apart.
        if (m_provider && m_provider->commentId() == m_commentId && m_provider->controller() == m_controller)
            m_listIsOwn = true;
    });
    ProviderList::listen<Comment_reply_Provider>(this, [this] { refresh(); });
    // A reply typed and not sent yet lives in the provider until this page
    // goes: leaving with it asks first. A sent (or dropped) reply clears it.
    auto* guard = new UnsavedChangesGuard(this);
    // The guard is the context of the connection, so the handler ends with it. The provider may
    // outlive the page and would otherwise call a guard that is gone.
    connect(&provider, &CommentListProvider::commentTextChanged, guard, [guard](const QString& text) {
        guard->noteChoice(QStringLiteral("reply"), QString(), text);
    });
    // Has to stay last: it runs refresh(), which uses the notice, the views, the lazy rows and the
    // footer made above.
    startOwnLoad();
}

// Closes the provider's list if this page still holds it or if no page does, which a null
// controller means. The provider itself may already be gone, hence the test of m_provider.
Comments_reply::~Comments_reply()
{
    // Only while this screen holds the provider: another replies screen
    // above may hold it now.
    if (m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

// Claims the provider for this page and loads the replies from the beginning. The constructor, the
// retry button and showEvent() come through here; a pull to refresh goes through refreshProducts()
// instead.
void Comments_reply::startOwnLoad()
{
    if (!m_provider)
        return;
    // Stays false until a model reset arrives under this page's id and controller. Until then
    // refresh() does not draw the provider's rows, which may belong to another comment.
    m_listIsOwn = false;
    // The paging and texts of whatever list the provider held go.
    m_provider->close();
    // firstLoad() takes no argument, so the id has to be set before it.
    m_provider->setCommentId(m_commentId);
    m_provider->firstLoad();
    // From here on the provider counts as this page's. While it carried another page's controller,
    // refresh() returned early on its signals, so the call below brings the view up to date.
    m_provider->setController(m_controller);
    refresh();
}

// The first showing finds the provider already claimed by the constructor and loads nothing more.
// Only a page that lost the provider in the meantime loads again.
void Comments_reply::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Back on top after another replies screen took the provider over.
    if (m_provider && (m_provider->controller() != m_controller || m_provider->commentId() != m_commentId))
        startOwnLoad();
}

QList<QWidget*> Comments_reply::rows() const
{
    return m_rows->cards();
}

int Comments_reply::rowCount() const
{
    return m_rows->count();
}

void Comments_reply::refresh()
{
    // Runs before the holder test on purpose of order: a page that has lost the provider still has
    // its notice updated, and the notice's own condition then keeps it hidden.
    m_notice->refresh();
    if (!m_provider || m_provider->controller() != m_controller)
        return;
    // Loading has to be tested before m_listIsOwn. During a first load that flag is still false,
    // and the other order would show the failure view while the answer is on its way.
    if (m_provider->isFirstLoadRunning()) {
        m_states->setCurrentIndex(replies_screen::kStateLoading);
        return;
    }
    // No load is running and no list of this comment has arrived, so whatever rows the provider
    // holds are not shown.
    if (!m_listIsOwn) {
        // In the reader's words when the load failed.
        m_failure->showFailure(m_provider->hasLoadFailed() ? m_provider->loadError() : QString());
        m_states->setCurrentIndex(replies_screen::kStateFailure);
        return;
    }
    m_states->setCurrentIndex(replies_screen::kStateContent);
    const bool empty = m_provider->size() == 0;
    // Exactly one of the two is visible. Both have stretch 1 in the layout, so the visible one
    // fills the space under the button.
    m_empty->setVisible(empty);
    m_area->setVisible(!empty);
    rebuildRows();
    m_footer->refresh();
}

void Comments_reply::rebuildRows()
{
    const QList<Json>& items = m_provider->items();
    // A comment of thousands of replies opens with a screenful of them; the
    // next page keeps the rows made.
    m_rows->show(m_shown, items, [this](int index) -> QWidget* {
        // index is a place in m_shown, the list the cards stand for, and not in the provider's
        // list. The row is copied because the avatar callback keeps it for later clicks.
        const Json row = m_shown.at(index);
        const QString id = json::field(row, "id");
        // The fold state is looked up by reply id, not by position, so a long reply that was
        // opened stays open when its card is made again or moves in the list. An id not seen
        // before starts folded.
        auto* widget = new replies_screen::ReplyRow(
            this, m_provider, row, m_expanded.value(id, false),
            [this, id](bool expanded) { m_expanded.insert(id, expanded); },
            [this, row] { openProfile(row); },
            [this, id](const QString& likeType) { openLikers(id, likeType); });
        // The constructor makes the card a child of the page; it has to move into the column to
        // scroll with the list.
        widget->setParent(m_column);
        return widget;
    });
}

// Reloads from the first page while m_listIsOwn keeps its value. If the reload fails, an own list
// therefore stays on view with the notice above it, where startOwnLoad() would lead to the failure
// view.
void Comments_reply::refreshProducts(const std::function<void()>& done)
{
    if (m_provider && m_provider->controller() == m_controller) {
        m_provider->close();
        m_provider->setCommentId(m_commentId);
        m_provider->firstLoad();
        // The controller is already this page's, so setController() is not repeated; only the
        // loading of further pages is attached again after close().
        m_provider->attachLoadMore();
    }
    // Called as soon as the load is started, not when the answer comes; the loading view takes
    // over from there. It also runs when another page holds the provider, so the pull indicator is
    // not left waiting.
    done();
    refresh();
}

// The typed text is kept in the provider rather than in the sheet. Typing "ab", dismissing the
// sheet and opening it again on the same page starts with "ab", unless the provider has dropped
// the text.
OverlayDialog* Comments_reply::openAddSheet()
{
    auto* sheet = new OverlayDialog(this);
    sheet->setObjectName(QStringLiteral("replyAddSheet"));
    sheet->setLayoutDirection(Qt::RightToLeft);
    auto* content = new QWidget(sheet);
    auto* column = new QVBoxLayout(content);
    column->addWidget(replies_screen::sheetHeading(replies_screen::kAddHeading, content));
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(content);
    icon->setPixmap(assets::iconPixmap(QStringLiteral("chat_bubble"), palette().color(QPalette::PlaceholderText), 20,
                                       devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* field = new QPlainTextEdit(content);
    field->setObjectName(QStringLiteral("replyField"));
    field->setPlaceholderText(replies_screen::text(replies_screen::kHint));
    // Filled in before textChanged is connected below, so restoring the draft is not taken for
    // typing.
    if (m_provider)
        field->setPlainText(m_provider->commentText());
    // Arabic right-aligned, English left-aligned, in a page of either direction.
    followTextDirection(field);
    row->addWidget(field, 1);
    QToolButton* send = replies_screen::sendButton(content);
    row->addWidget(send, 0, Qt::AlignBottom);
    column->addLayout(row);
    column->addSpacing(replies_screen::kAddSheetSpace);
    sheet->setContent(content);

    QPointer<Comment_reply_Provider> provider(m_provider);
    QPointer<UnsavedChangesGuard> guard(UnsavedChangesGuard::of(this));
    // The provider gets the text as typed, the guard a trimmed one. The guard is told last, after
    // setCommentText(), so blanks alone do not count as an unsent reply.
    connect(field, &QPlainTextEdit::textChanged, sheet, [provider, field, guard] {
        if (provider)
            provider->setCommentText(field->toPlainText());
        if (guard)
            guard->noteChoice(QStringLiteral("reply"), QString(), field->toPlainText().trimmed());
    });
    const QString author = m_commentAuthor;
    // The sheet closes in every case. Signed out, the message appears on the page, since the sheet
    // is going, and the text is left in the provider; an empty text is simply not sent.
    // add_comments_post() gets only the author, as the provider already has the text.
    connect(send, &QToolButton::clicked, sheet, [this, sheet, provider, author] {
        if (!session().loginState)
            showMessage(replies_screen::text(replies_screen::kLoginFirst), this);
        else if (provider && !provider->commentText().isEmpty())
            provider->add_comments_post(author);
        sheet->done(OverlayDialog::Accepted);
    });
    sheet->open();
    return sheet;
}

OverlayDialog* Comments_reply::openEditSheet(const QString& id, const QString& value)
{
    // Needed because the field is filled before its signal is connected. If an earlier edit left
    // "x" in the provider and this reply says "abc", sending without a change would otherwise
    // store "x".
    if (m_provider)
        m_provider->setEditText(value);
    auto* sheet = new OverlayDialog(this);
    sheet->setObjectName(QStringLiteral("replyEditSheet"));
    // The edit is read again from the row when the sheet opens next: typing
    // is not thrown away by a press beside the sheet without a question.
    UnsavedChangesGuard::ensure(sheet);
    sheet->setLayoutDirection(Qt::RightToLeft);
    auto* content = new QWidget(sheet);
    auto* column = new QVBoxLayout(content);
    column->addWidget(replies_screen::sheetHeading(replies_screen::kEditHeading, content));
    auto* row = new QHBoxLayout;
    auto* field = new TextField(content);
    field->setObjectName(QStringLiteral("replyEditField"));
    field->setLeadingIcon(QStringLiteral("chat_bubble"));
    field->setPlaceholderText(replies_screen::text(replies_screen::kHint));
    field->setText(value);
    row->addWidget(field, 1);
    QToolButton* send = replies_screen::sendButton(content);
    row->addWidget(send);
    column->addLayout(row);
    column->addSpacing(replies_screen::kEditSheetSpace);
    sheet->setContent(content);

    QPointer<Comment_reply_Provider> provider(m_provider);
    connect(field->lineEdit(), &QLineEdit::textChanged, sheet, [provider](const QString& edited) {
        if (provider)
            provider->setEditText(edited);
    });
    // Only the id is passed; the new text is what the provider holds as editText. An emptied field
    // sends nothing, and the sheet closes all the same.
    connect(send, &QToolButton::clicked, sheet, [this, sheet, provider, id] {
        if (!session().loginState)
            showMessage(replies_screen::text(replies_screen::kLoginFirst), this);
        else if (provider && !provider->editText().isEmpty())
            provider->edit_comments_post(id);
        sheet->done(OverlayDialog::Accepted);
    });
    sheet->open();
    return sheet;
}

// The card's menu offers this only on rows that isOwn() accepted when the card was built. The id
// is copied into the handler, so the card may be rebuilt or removed while the dialog is open;
// cancelling makes no provider call.
OverlayDialog* Comments_reply::openDeleteDialog(const QString& id)
{
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("replyDeleteDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setTitle(QStringLiteral("تاكيد عملية الحذف"), true);
    dialog->setText(QStringLiteral("هل انت متاكد من حذف هذا التعليق؟"));
    AppButton* ok = dialog->addAction(QStringLiteral("موافق"), QStringLiteral("deleteOk"), AppButton::Filled);
    AppButton* cancel = dialog->addAction(QStringLiteral("الغاء الأمر"), QStringLiteral("deleteCancel"));
    connect(cancel, &QPushButton::clicked, dialog, &OverlayDialog::reject);
    QPointer<Comment_reply_Provider> provider(m_provider);
    const QString author = m_commentAuthor;
    connect(ok, &QPushButton::clicked, dialog, [dialog, provider, id, author] {
        if (provider)
            provider->remove_comments_post(id, author);
        dialog->done(OverlayDialog::Accepted);
    });
    dialog->open();
    return dialog;
}

OverlayDialog* Comments_reply::openReportDialog(const QString& id)
{
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("replyReportDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    auto* content = new QWidget(dialog);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(content);
    icon->setPixmap(assets::iconPixmap(QStringLiteral("report"), QColor(0xE5, 0x39, 0x35), 24, devicePixelRatioF()));
    heading->addWidget(icon);
    QLabel* title = replies_screen::boldLabel(QStringLiteral("أختر توع الابلاغ"), content);
    title->setObjectName(QStringLiteral("reportTitle"));
    heading->addWidget(title, 1);
    column->addLayout(heading);
    // The boxes start from m_choices, which belongs to the page and not to one reply. A dialog
    // cancelled with a reason ticked therefore opens with that reason ticked the next time.
    QCheckBox* annoying = replies_screen::addReason(column, QStringLiteral("مزعج"), QStringLiteral("يحتوي التعليق على أزعاج لك"),
                                    m_choices->annoying, QStringLiteral("reportAnnoying"), content);
    QCheckBox* abuse = replies_screen::addReason(column, QStringLiteral("أساءة"), QStringLiteral("يحتوي التعليق على أساءة"),
                                 m_choices->abuse, QStringLiteral("reportAbuse"), content);
    QCheckBox* other = replies_screen::addReason(column, QStringLiteral("شي اخر"),
                                 QStringLiteral("يحتوي التعليق على شي غير موجود ضمن الخيارات اعلاه"), m_choices->other,
                                 QStringLiteral("reportOther"), content);
    dialog->setContent(content);

    // Ticking one unticks the others; the choices follow the boxes so they
    // outlive the dialog.
    const std::shared_ptr<ReportChoices> choices = m_choices;
    const QList<QCheckBox*> boxes{annoying, abuse, other};
    for (QCheckBox* box : boxes) {
        // Unticking a box runs this handler again for that box, with on false, so the inner run
        // skips the loop and the recursion ends. With "annoying" ticked, ticking "abuse" unticks
        // "annoying"; the inner run stores abuse alone, and the outer run then stores the same.
        // Unticking the ticked box leaves no reason chosen.
        connect(box, &QCheckBox::toggled, dialog, [box, boxes, choices, annoying, abuse, other](bool on) {
            if (on) {
                for (QCheckBox* each : boxes) {
                    if (each != box)
                        each->setChecked(false);
                }
            }
            choices->annoying = annoying->isChecked();
            choices->abuse = abuse->isChecked();
            choices->other = other->isChecked();
        });
    }
    AppButton* ok = dialog->addAction(QStringLiteral("موافق"), QStringLiteral("reportOk"), AppButton::Filled);
    AppButton* cancel = dialog->addAction(QStringLiteral("الغاء الأمر"), QStringLiteral("reportCancel"));
    connect(cancel, &QPushButton::clicked, dialog, &OverlayDialog::reject);
    QPointer<Comment_reply_Provider> provider(m_provider);
    connect(ok, &QPushButton::clicked, dialog, [this, dialog, choices, provider, id] {
        // With no reason ticked the type is empty: nothing is sent and the dialog stays open until
        // one is ticked or it is cancelled.
        const QString reportType = choices->reportType();
        if (reportType.isEmpty())
            return;
        // The server's answer alone confirms (the provider says so).
        if (!session().loginState)
            showMessage(replies_screen::text(replies_screen::kLoginFirst), this);
        else if (provider)
            provider->Report_Comment(reportType, id);
        // Comes after reportType() has been read. The next dialog then starts without a tick, also
        // when the reader was signed out and nothing was sent.
        choices->clear();
        dialog->done(OverlayDialog::Accepted);
    });
    dialog->open();
    return dialog;
}

// Serves the comment's avatar and the avatars of the replies alike, as both kinds of row carry
// these fields. The page is made by its registry name, so its class is not needed here.
void Comments_reply::openProfile(const Json& row)
{
    const QVariantMap arguments{{QStringLiteral("user"), json::field(row, "user")},
                                {QStringLiteral("fullName"), json::field(row, "fullname")},
                                {QStringLiteral("image"), json::field(row, "image1")},
                                {QStringLiteral("userName"), json::field(row, "username")},
                                {QStringLiteral("mode"), QStringLiteral("other")}};
    push(screens::make(QStringLiteral("ProfileUser"), arguments));
}

// Opened by a long press on either button of a card, with likeType "like" or "dislike". The fixed
// type "reply" tells the likers page what the id belongs to.
void Comments_reply::openLikers(const QString& id, const QString& likeType)
{
    const QVariantMap arguments{{QStringLiteral("id"), id},
                                {QStringLiteral("type"), QStringLiteral("reply")},
                                {QStringLiteral("likeType"), likeType}};
    push(screens::make(QStringLiteral("LikesShowUsers"), arguments));
}

// Takes over the page. A null one, which a screen builder may return when an argument is missing,
// is ignored; without a navigator around this widget the page is deleted, as nothing else would
// own it.
void Comments_reply::push(QWidget* page)
{
    if (!page)
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute(page));
    else
        delete page;
}

void registerReplyScreens()
{
    screens::registerScreen(QStringLiteral("Comments_reply"), [](const QVariantMap& arguments) -> QWidget* {
        // The comment is required, since the page takes its id and author from it; without it the
        // builder returns null and no page is made. A missing type only becomes an empty string.
        const std::optional<Json> comment = screens::row(arguments, QStringLiteral("comment"));
        if (!comment)
            return nullptr;
        return new Comments_reply(*comment, arguments.value(QStringLiteral("type")).toString());
    });
}

namespace replies_screen {
// Registered with the library, as the other screens are.
[[maybe_unused]] const bool kRegistered = [] {
    // Runs while the library's static objects are set up, before the screen can be asked for by
    // name. The registry therefore has to work that early, without relying on other static objects
    // being ready.
    registerReplyScreens();
    return true;
}();
} // namespace replies_screen

#include "Comments_reply.moc"

/*
 * Shows one person's profile: a header, three counts and a paged list of their posts, or a sign-in
 * page in place of the list. The constructor picks one of four views from the session and builds
 * the widgets, and the first showEvent starts reading the counts and the posts. The posts come
 * from Profile_User_Post, a single provider shared by the open profiles, so a page takes it over
 * with takeProvider, asks holdsProvider before trusting its rows, and takes it back when shown
 * again. Answers from the network change the members first and then call the redraw method for
 * that part of the page. Write requests outlive the page, so their callbacks test a QPointer to it
 * before touching it.
 */
#include "Screen/Profile/ProfileUser.h"

#include "Home/HomeRecords.h"
#include "Model/PushRequest.h"
#include "Providers/Profile_User_Post.h"
#include "Providers/ScrollController.h"
#include "Screen/Posts/PostItem.h"
#include "Screen/Posts/PostPieces.h"
#include "Screen/Posts/buildPostUpBar.h"
#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/SnackBar_Message.h"
#include "Services/Text/ExpandableText.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LazyRows.h"
#include "Widget/LoadingStrip.h"
#include "Widget/LottieWidget.h"
#include "Widget/NoMoreData.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/ScrollBarAdaptor.h"
#include "localization/Languages.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace profile_screen {

const char* const kDotsAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
const char* const kEmptyAnimation = "assets/images/Animation/activities.json";
constexpr int kAvatarSize = 72;
constexpr int kSignInAvatarSize = 110;
constexpr int kCardAvatarSize = 40;
constexpr int kTileHeight = 150;
constexpr int kMaxTiles = 6;
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kAmber(0xFF, 0xC1, 0x07);

QString avatarAddress(const QString& image)
{
    // The text "null" counts as no picture, just as an empty one does, and both lead to the
    // default avatar. Other values are taken as a file name under the students' upload folder.
    if (image.isEmpty() || image == QLatin1String("null"))
        return net::apiAddress(QStringLiteral("userprofile/img_avatar1.png"));
    return net::fileAddress(net::apiAddress(QStringLiteral("uploads/Student/")), image);
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// A count as a whole number; none when the text is not one.
std::optional<int> countOf(const Json& answer, const char* key)
{
    const Json* value = json::member(answer, key);
    if (!value)
        return std::nullopt;
    // Going through text lets a count be sent as a number or as a string. " 12 " gives 12, while
    // "12a", an empty text or a number too large for an int clears ok and gives nullopt, so a bad
    // value is not mistaken for 0.
    bool ok = false;
    const int number = json::textOf(*value).trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QString rowText(const Json& row, const char* key)
{
    // A missing member and a null both come back as an empty text, so callers need a single
    // isEmpty test.
    const Json* value = json::member(row, key);
    return value && !value->is_null() ? json::textOf(*value) : QString();
}

// A label sized to its text at the line's start: an isolated handle would
// otherwise pull the label's alignment to the other side.
QHBoxLayout* hugging(QLabel* label)
{
    // The layout has no owner when it is returned; the caller gives it one by passing it to
    // addLayout.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(label);
    row->addStretch(1);
    return row;
}

void pushPage(QWidget* from, QWidget* page)
{
    // The page is handed over to this function. A null page is ignored, and a page that finds no
    // navigator is deleted here, since nobody else would do it.
    if (!page)
        return;
    Navigator* navigator = Navigator::of(from);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->push(SlideRightRoute(page));
}

// One post of the profile: author line with its menu (or the loading dots
// while a deletion runs), text, pictures, Comment and Share.
class ProfilePostCard : public Card {
public:
    // The card is a picture of the row at this moment and has no way to update itself; a changed
    // post or busy state needs a new card. The row reference is used during construction only, and
    // what the click handlers need later is copied into them.
    ProfilePostCard(const Json& row, bool busy, ProfileUser* screen, std::shared_ptr<ReportChoices> choices,
                    QWidget* parent)
        : Card(parent)
    {
        setObjectName(QStringLiteral("profilePostCard"));
        setProperty("postId", rowText(row, "post_id"));
        const QString postId = rowText(row, "post_id");
        const QString author = rowText(row, "user");
        const QString images = rowText(row, "img");
        auto* column = new QVBoxLayout(this);
        column->setSpacing(8);

        // 1. The author line.
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        CachedNetworkImage* avatar = buildCachedNetworkImage(post::avatarUrl(row), this);
        avatar->setFixedSize(kCardAvatarSize, kCardAvatarSize);
        avatar->setCornerRadius(kCardAvatarSize / 2.0);
        avatar->setPlaceholderAsset(QStringLiteral("assets/images/icon.png"));
        top->addWidget(avatar, 0, Qt::AlignTop);
        auto* names = new QVBoxLayout;
        names->setSpacing(1);
        // The name and the handle are isolated separately, so an Arabic name next to a Latin
        // handle cannot reorder it. A fullname of Sara and a username of sara give "Sara/ @sara".
        QLabel* name = plainLabel(bidi::isolate(rowText(row, "fullname")) + QStringLiteral("/ ")
                                      + bidi::isolateLtr(QStringLiteral("@") + rowText(row, "username")),
                                  this);
        name->setObjectName(QStringLiteral("profilePostName"));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        names->addLayout(hugging(name));
        QLabel* time = plainLabel(QString(), this);
        relative_time::follow(time, row, "post_date");
        design::setThemedTextColour(time, design::mutedInk);
        names->addWidget(time);
        // Cards are not refilled with another row, so the label is simply left out when there is
        // no stamp, unlike in PostHeader, which hides it.
        if (const std::optional<QString> stamp = post::shownEditStamp(row)) {
            QLabel* edited = plainLabel(*stamp, this);
            edited->setObjectName(QStringLiteral("profilePostEdited"));
            design::setThemedTextColour(edited, design::mutedInk);
            names->addWidget(edited);
        }
        top->addLayout(names, 1);
        // While a deletion runs the dots take the place of the menu, so a second deletion cannot
        // be started from a card. The flag belongs to the page and not to one post, so the other
        // cards lose their menu for that time too.
        if (busy) {
            auto* dots = new LottieWidget(QString::fromUtf8(kDotsAnimation), this);
            dots->setObjectName(QStringLiteral("profilePostBusy"));
            dots->setFixedSize(48, 32);
            top->addWidget(dots, 0, Qt::AlignTop);
        } else {
            // The test for an empty id matters for a guest: without it, a row whose user is
            // missing would equal the guest's empty id and be offered for deletion.
            const bool own = !session().userLoginId.isEmpty() && author == session().userLoginId;
            auto* action = new QAction(own ? QStringLiteral("حذف") : QStringLiteral("أبلاغ"), this);
            action->setObjectName(QStringLiteral("profilePostAction"));
            action->setData(own ? QStringLiteral("delete") : QStringLiteral("report"));
            if (own) {
                // The page asks for confirmation and runs the deletion, because this card is
                // replaced as soon as the page turns busy.
                QPointer<ProfileUser> held(screen);
                connect(action, &QAction::triggered, this, [held, postId, images] {
                    if (held)
                        held->confirmDelete(postId, images);
                });
            } else {
                // The feed's header of this row carries the report sheet.
                PostHeader* header = buildPostUpBar(row, std::move(choices), this);
                // The header is a child of the card but is not meant to be seen. It is there for
                // its trigger, which acts on the entry the header chose for itself from the same
                // row.
                header->hide();
                connect(action, &QAction::triggered, header, &PostHeader::triggerMenuAction);
            }
            QToolButton* menuButton = postpieces::oneEntryMenu(action, QStringLiteral("more_horiz"), design::mutedInk,
                                                               QStringLiteral("profilePostMenu"), this);
            top->addWidget(menuButton, 0, Qt::AlignTop);
        }
        column->addLayout(top);

        // 2. The text.
        const QString text = rowText(row, "post_title");
        // Both widgets get the same object name, so code that looks the text up by name finds it
        // in either form.
        if (post::isShortText(text)) {
            QLabel* label = plainLabel(text, this);
            label->setObjectName(QStringLiteral("profilePostText"));
            label->setWordWrap(true);
            column->addWidget(label);
        } else {
            auto* expandable = new ExpandableText(text, false, {}, this);
            expandable->setObjectName(QStringLiteral("profilePostText"));
            column->addWidget(expandable);
        }

        // 3. The pictures: one row under four, two rows from four on.
        const QStringList files = images.isEmpty() ? QStringList() : images.split(QLatin1Char(','));
        if (!files.isEmpty()) {
            auto* box = new QWidget(this);
            box->setObjectName(QStringLiteral("profilePostImages"));
            // The height for two rows is 150 + 3 + 150 = 303, that is, two tiles of kTileHeight
            // and the grid's spacing. Changing either of them means changing this number as well.
            box->setFixedHeight(files.size() < 4 ? 140 : 303);
            auto* grid = new QGridLayout(box);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setSpacing(3);
            // One or two pictures share the full width, and from three on there are three columns.
            // Four pictures therefore give three tiles in the first row and one in the second.
            const int columns = int(std::min<qsizetype>(files.size(), 3));
            // The gallery gets the names of the whole post and not just of the tiles drawn, so the
            // pictures hidden behind the "+" count can be reached there too.
            Json names = Json::array();
            for (const QString& file : files)
                names.push_back(json::toStd(file));
            const QString base = post::imageBase(row);
            const int tiles = int(std::min<qsizetype>(files.size(), kMaxTiles));
            for (int index = 0; index < tiles; ++index) {
                auto* tile = new QPushButton(box);
                tile->setObjectName(QStringLiteral("profilePostTile"));
                tile->setFlat(true);
                tile->setMinimumHeight(files.size() < 4 ? 140 : kTileHeight);
                auto* tileLayout = new QVBoxLayout(tile);
                tileLayout->setContentsMargins(0, 0, 0, 0);
                CachedNetworkImage* picture = buildCachedNetworkImage(post::imageUrl(row, files.at(index)), tile);
                // The picture covers its button completely. Letting the mouse through, for the
                // picture and the count label inside it, is what makes the tile clickable.
                picture->setAttribute(Qt::WA_TransparentForMouseEvents);
                tileLayout->addWidget(picture);
                // The count goes on the sixth tile, and only when there are more than six
                // pictures. With 8 files it reads "+2", the two that have no tile; with exactly 6
                // there is no label.
                if (index == kMaxTiles - 1 && files.size() > kMaxTiles) {
                    QLabel* more = plainLabel(QStringLiteral("+") + QString::number(files.size() - kMaxTiles), picture);
                    more->setObjectName(QStringLiteral("profilePostMore"));
                    QFont moreFont = more->font();
                    moreFont.setBold(true);
                    moreFont.setPointSizeF(moreFont.pointSizeF() * 1.6);
                    more->setFont(moreFont);
                    // Dark enough under the amber over a white picture too.
                    more->setStyleSheet(QStringLiteral("color: %1; background: rgba(0,0,0,170);").arg(kAmber.name()));
                    more->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
                    auto* overlay = new QVBoxLayout(picture);
                    overlay->addWidget(more);
                }
                // The navigator is looked up at the click, when the card is sure to sit in the
                // page. The names, the index and the base are copies, because the local variables
                // are gone by then, and the gallery itself is made when the navigator asks for it.
                connect(tile, &QPushButton::clicked, this, [this, names, index, base] {
                    if (Navigator* navigator = Navigator::of(this))
                        navigator->pushMade([names, index, base]() -> QWidget* {
                            return new GalleryPhotosWidget(names, index, QStringLiteral("Post"), QStringLiteral("img"), base);
                        });
                });
                // Tiles fill the grid row by row. With 5 pictures in 3 columns, index 4 lands in
                // row 1, column 1.
                grid->addWidget(tile, index / columns, index % columns);
            }
            column->addWidget(box);
        }

        // 4. Comment and Share (English in both languages).
        auto* actions = new QHBoxLayout;
        auto* comment = new QToolButton(this);
        comment->setObjectName(QStringLiteral("profilePostComment"));
        comment->setText(QStringLiteral("Comment"));
        design::setThemedIcon(comment, QStringLiteral("chat_bubble"), design::mutedInk);
        comment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        comment->setAutoRaise(true);
        connect(comment, &QToolButton::clicked, this, [this, postId, author] {
            // The comments page is made by its registered name, so this file does not depend on
            // its class. If make returns null, pushPage does nothing.
            pushPage(this, screens::make(QStringLiteral("Comments"), {{QStringLiteral("id"), postId},
                                                                      {QStringLiteral("type"), QStringLiteral("post")},
                                                                      {QStringLiteral("author"), author}}));
        });
        auto* share = new QToolButton(this);
        share->setObjectName(QStringLiteral("profilePostShare"));
        share->setText(QStringLiteral("Share"));
        design::setThemedIcon(share, QStringLiteral("share"), design::mutedInk);
        share->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        share->setAutoRaise(true);
        actions->addStretch(1);
        actions->addWidget(comment);
        actions->addStretch(1);
        actions->addWidget(share);
        actions->addStretch(1);
        column->addLayout(actions);
    }
};

// A count not read shows as a dash: never as a 0 the server did not give.
QWidget* countColumn(const QString& objectName, std::optional<int> count, const QString& label, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* number = plainLabel(count ? QString::number(*count) : QStringLiteral("—"), box);
    // The object name goes to the number and not to the box around it, so a lookup by name gives
    // the label whose text is the count.
    number->setObjectName(objectName);
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
    number->setAlignment(Qt::AlignCenter);
    QLabel* text = plainLabel(label, box);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(number);
    column->addWidget(text);
    return box;
}

} // namespace profile_screen


ProfileUser::ProfileUser(const QString& user, const QString& fullName, const QString& image, const QString& userName,
                         const QString& mode, QWidget* parent)
    : PageFrame(fullName, parent)
    , m_user(user)
    , m_fullName(fullName)
    , m_image(image)
    , m_userName(userName)
    , m_mode(mode)
    , m_choices(std::make_shared<ReportChoices>())
{
    setObjectName(QStringLiteral("profileUser"));
    const SessionValues& values = session();
    // The view is chosen once and is not worked out again if the session changes while the page is
    // open. Signed in, the ids decide between Own and Visitor. Signed out, a user equal to the
    // session's id, for example when both are empty, gets the sign-in page, and another one gets
    // the visitor's page without an account.
    const bool own = user == values.userLoginId;
    if (values.loginState)
        m_view = own ? View::Own : View::Visitor;
    else
        m_view = own ? View::SignIn : View::GuestVisitor;

    m_area = new QScrollArea(bodyWidget());
    m_area->setObjectName(QStringLiteral("profileScroll"));
    m_area->setWidgetResizable(true);
    m_area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(m_area);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    m_area->setWidget(content);
    body()->addWidget(m_area, 1);

    // This return leaves the list, its notices, the controller and the provider connection unmade.
    // Code that also runs for this view has to test for it first, as the destructor, showEvent,
    // redrawPosts and postCards do.
    if (m_view == View::SignIn) {
        buildSignIn(column);
        return;
    }
    buildHeader(column);
    column->addWidget(profile_screen::divider(content));
    buildCounts(column);
    column->addWidget(profile_screen::divider(content));

    // The dots, the empty note, the failure and the list are all added to the same column, one
    // under the other. redrawPosts shows the one that fits the list's state and hides the others.
    m_postsLoading = new LottieWidget(QString::fromUtf8(profile_screen::kDotsAnimation), content);
    m_postsLoading->setObjectName(QStringLiteral("profilePostsLoading"));
    m_postsLoading->setFixedHeight(60);
    column->addWidget(m_postsLoading);
    m_postsEmpty = new QWidget(content);
    m_postsEmpty->setObjectName(QStringLiteral("profilePostsEmpty"));
    auto* emptyColumn = new QVBoxLayout(m_postsEmpty);
    QLabel* emptyText = plainLabel(QStringLiteral("لم يتم نشر شي جديد"), m_postsEmpty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    auto* face = new LottieWidget(QString::fromUtf8(profile_screen::kEmptyAnimation), m_postsEmpty);
    face->setFixedHeight(160);
    emptyColumn->addWidget(face);
    column->addWidget(m_postsEmpty);
    m_postsFailure = new StateView(content);
    m_postsFailure->setObjectName(QStringLiteral("profilePostsFailure"));
    m_postsFailure->showFailure();
    // A retry goes through takeProvider and not straight to a load, so it also works when another
    // profile has used the provider in the meantime.
    connect(m_postsFailure, &StateView::retryRequested, this, [this] { takeProvider(); });
    column->addWidget(m_postsFailure);
    m_postsNotice = new RefreshNotice(ProviderList::get<Profile_User_Post>(), [this] { takeProvider(); }, content);
    // The notice watches the shared provider, which may be reporting a failure for another
    // profile. This condition keeps such a failure off this page.
    m_postsNotice->setShownWhen([this] { return holdsProvider(); });
    column->addWidget(m_postsNotice);
    m_postsArea = new QWidget(content);
    m_postsArea->setObjectName(QStringLiteral("profilePosts"));
    m_postsColumn = new QVBoxLayout(m_postsArea);
    m_postsColumn->setContentsMargins(0, 0, 0, 0);
    m_postsColumn->setSpacing(10);
    column->addWidget(m_postsArea);
    m_rows = new LazyRows(m_area, m_postsColumn, 0, this);
    m_moreStrip = new LoadingStrip(content);
    column->addWidget(m_moreStrip);
    m_noMore = new NoMoreData(content);
    column->addWidget(m_noMore);
    column->addStretch(1);

    // The button is added to the body below the scroll area and not to the scrolled content, so it
    // stays in place while the posts move.
    if (m_view == View::Own) {
        // Without an action in this design, as is the header's edit icon.
        auto* write = new QPushButton(assets::icon(QStringLiteral("read_more"), Qt::white), QStringLiteral("كتابة منشور"),
                                      bodyWidget());
        write->setObjectName(QStringLiteral("profileWritePost"));
        // The blue deepened as far as its white label needs (3.1:1 as it was).
        write->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 18px; padding: 8px; }")
                                 .arg(design::fillFor(profile_screen::kBlue).name()));
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(write);
        row->addStretch(1);
        body()->addLayout(row);
        m_writeButton = write;
    }

    // Besides following the scrolling, the controller is this page's mark on the shared provider.
    // Two open pages of the same user have equal ids but different controllers, and holdsProvider
    // relies on that difference.
    m_controller = new ScrollController(this);
    ScrollBarAdaptor::attach(m_area, m_controller);
    // Changes made for another user are ignored, so a page lying underneath keeps its cards. A
    // change for the same user made through another page does pass, and redrawPosts then finds
    // that this page is not the holder.
    connect(&ProviderList::get<Profile_User_Post>(), &JsonListModel::changed, this, [this] {
        if (ProviderList::get<Profile_User_Post>().userId() == m_user)
            redrawPosts();
    });
    // Nothing has been requested yet, so this first drawing shows the loading dots until showEvent
    // takes the provider.
    redrawPosts();
}

ProfileUser::~ProfileUser()
{
    // A page that was never shown has not taken the provider, and the sign-in page does not use
    // it, so neither has anything to give back.
    if (m_view == View::SignIn || !m_started)
        return;
    // A profile above this one may hold the provider now; leave it to that one.
    auto& provider = ProviderList::get<Profile_User_Post>();
    // Both the controller and the user must match, otherwise closing would stop the list of the
    // page that holds it now. The controller is a child of this page and is destroyed after this
    // body, so the provider is closed while the pointer is still valid.
    if (provider.controller() == m_controller && provider.userId() == m_user)
        provider.close();
}

void ProfileUser::buildHeader(QVBoxLayout* column)
{
    // The column is the layout of the scrolled content, so its parentWidget is that content
    // widget, and the header becomes its child.
    auto* header = new QWidget(column->parentWidget());
    header->setObjectName(QStringLiteral("profileHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    CachedNetworkImage* avatar = buildCachedNetworkImage(profile_screen::avatarAddress(m_image), header);
    avatar->setObjectName(QStringLiteral("profileAvatar"));
    avatar->setFixedSize(profile_screen::kAvatarSize, profile_screen::kAvatarSize);
    avatar->setCornerRadius(profile_screen::kAvatarSize / 2.0);
    avatar->setPlaceholderAsset(QStringLiteral("assets/images/icon.png"));
    avatar->setProperty("heroTag", m_user);
    row->addWidget(avatar);
    auto* names = new QVBoxLayout;
    QLabel* name = plainLabel(m_fullName, header);
    name->setObjectName(QStringLiteral("profileFullName"));
    name->setProperty("heroTag", m_fullName);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    names->addWidget(name);
    QLabel* handle = plainLabel(bidi::isolateLtr(QStringLiteral("@") + m_userName), header);
    handle->setObjectName(QStringLiteral("profileUserName"));
    m_handle = handle;
    names->addLayout(profile_screen::hugging(handle));
    row->addLayout(names, 1);

    // A user cannot follow themselves, so Own gets an edit button and leaves the follow and bell
    // pointers unset. redrawFollow uses that to leave early.
    if (m_view == View::Own) {
        auto* edit = new QToolButton(header);
        edit->setObjectName(QStringLiteral("profileEdit"));
        m_editButton = edit;
        edit->setToolTip(QStringLiteral("Edit"));
        edit->setAutoRaise(true);
        row->addWidget(edit);
    } else {
        // The follow and bell buttons are made as a pair. redrawFollow tests the follow button
        // alone and then uses both, so the bell has to exist before the call at the end of this
        // branch.
        m_followButton = new QPushButton(header);
        m_followButton->setObjectName(QStringLiteral("profileFollow"));
        connect(m_followButton, &QPushButton::clicked, this, &ProfileUser::do_Follow);
        row->addWidget(m_followButton);
        m_bellButton = new QToolButton(header);
        m_bellButton->setObjectName(QStringLiteral("profileBell"));
        m_bellButton->setAutoRaise(true);
        // A guest can still press Follow, since do_Follow answers with a request to sign in, but
        // the bell would do nothing for them and is switched off.
        m_bellButton->setEnabled(session().loginState);
        connect(m_bellButton, &QToolButton::clicked, this, &ProfileUser::do_Follow_Noti);
        row->addWidget(m_bellButton);
        redrawFollow();
    }
    column->addWidget(header);
}

void ProfileUser::buildCounts(QVBoxLayout* column)
{
    m_countsRow = new QWidget(column->parentWidget());
    m_countsRow->setObjectName(QStringLiteral("profileCounts"));
    // The layout is owned by the row widget and is fetched again through layout() in redrawCounts,
    // which casts it to QHBoxLayout. Another layout type here would break that cast.
    new QHBoxLayout(m_countsRow);
    column->addWidget(m_countsRow);
    // The sign-in page does not read counts, so it has no failure to report and no retry to offer.
    // m_countsNotice stays unset there, and redrawCounts checks for that.
    if (m_view != View::SignIn) {
        m_countsNotice = new RefreshNotice([this] { return !m_countsFailure.isEmpty(); }, [this] { getTotal(); },
                                           column->parentWidget());
        m_countsNotice->setObjectName(QStringLiteral("profileCountsFailure"));
        column->addWidget(m_countsNotice);
    }
    redrawCounts();
}

void ProfileUser::buildSignIn(QVBoxLayout* column)
{
    QWidget* content = column->parentWidget();
    CachedNetworkImage* avatar = buildCachedNetworkImage(profile_screen::avatarAddress(m_image), content);
    avatar->setObjectName(QStringLiteral("profileAvatar"));
    avatar->setFixedSize(profile_screen::kSignInAvatarSize, profile_screen::kSignInAvatarSize);
    avatar->setCornerRadius(profile_screen::kSignInAvatarSize / 2.0);
    avatar->setPlaceholderAsset(QStringLiteral("assets/images/icon.png"));
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    // These are fixed sample texts in the places where a signed-in user would see their own name
    // and handle; of the values passed to the page, this part shows the picture alone.
    for (const QString& text : {QStringLiteral("Full Name"), QStringLiteral("@username"), QStringLiteral("velmora")}) {
        QLabel* label = plainLabel(text, content);
        label->setObjectName(QStringLiteral("profilePlaceholder"));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    // This button is not stored in m_editButton. Its icon follows the theme by itself, so restyle
    // has nothing to do for it.
    auto* edit = new QToolButton(content);
    edit->setObjectName(QStringLiteral("profileEdit"));
    design::setThemedIcon(edit, QStringLiteral("edit"), design::mutedInk);
    edit->setAutoRaise(true);
    column->addWidget(edit, 0, Qt::AlignHCenter);
    column->addWidget(profile_screen::divider(content));
    buildCounts(column);
    column->addSpacing(40);
    QLabel* prompt = plainLabel(AppScope::textsOf(this).loginFirst(), content);
    prompt->setObjectName(QStringLiteral("profileLoginFirst"));
    prompt->setAlignment(Qt::AlignCenter);
    column->addWidget(prompt);
    column->addStretch(1);
}

void ProfileUser::restyle()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // The theme may have no scheme, and white then stands in for the surface. The grey is adjusted
    // against that surface before it is used for the handle and the edit icon, so both keep the
    // same readable shade.
    const QColor surface = theme.scheme ? theme.scheme->surface : QColor(Qt::white);
    const QColor grey = design::readableOn(postpieces::greyText(this), surface);
    if (m_handle) {
        QPalette palette = m_handle->palette();
        palette.setColor(QPalette::WindowText, grey);
        m_handle->setPalette(palette);
    }
    if (m_editButton)
        m_editButton->setIcon(assets::icon(QStringLiteral("edit"), grey));
    // The follow button's style sheet and the bell's icon hold colours worked out when they were
    // drawn, so a new theme reaches them only by drawing them again.
    redrawFollow();
}

void ProfileUser::showEvent(QShowEvent* event)
{
    PageFrame::showEvent(event);
    // Built before it sits in a window: the theme's colours come once it does.
    AppScope::follow(this, m_scope, [this] { restyle(); });
    // The width is 35% of the window, cut down to a whole pixel: a window of 410 gives 143. It is
    // set here because the page may not have been in its final window before, and resizeEvent
    // keeps it up to date afterwards.
    if (m_writeButton && window())
        m_writeButton->setFixedWidth(int(window()->width() * 0.35));
    if (m_view == View::SignIn)
        return;
    // Loading starts at the first show and not in the constructor, so a page that is built but not
    // shown sends no request and does not take the list from another profile. The counts are read
    // once here, while the list may be taken again at a later show.
    if (!m_started) {
        m_started = true;
        getTotal();
        takeProvider();
        return;
    }
    // Back on top after another profile took the shared list over (the
    // same user's too: closing it stopped this one's paging).
    if (!holdsProvider())
        takeProvider();
}

bool ProfileUser::holdsProvider() const
{
    const auto& provider = ProviderList::get<Profile_User_Post>();
    // The user id alone is not enough. If a profile opens a second page of the same user, the ids
    // are equal, and the controller shows that the list now belongs to the page on top.
    return provider.userId() == m_user && provider.controller() == m_controller;
}

void ProfileUser::resizeEvent(QResizeEvent* event)
{
    PageFrame::resizeEvent(event);
    if (m_writeButton && window())
        m_writeButton->setFixedWidth(int(window()->width() * 0.35));
}

void ProfileUser::takeProvider()
{
    auto& provider = ProviderList::get<Profile_User_Post>();
    // The order matters: the former holder's list is closed first, then the user and the
    // controller are set, and only then does firstLoad start reading for them. From setController
    // on, holdsProvider is true for this page, and the final redraw shows the new state without
    // waiting for a signal.
    provider.close();
    provider.setUserId(m_user);
    provider.setController(m_controller);
    provider.firstLoad();
    redrawPosts();
}

void ProfileUser::getTotal()
{
    const SessionValues& values = session();
    // The visitor's form of the address names the signed-in user too, so that the answer can tell
    // whether they follow this profile. A guest has no id to send and uses the same form as the
    // owner. The ids go through queryValue, since they are placed inside an address.
    const bool visitorForm = m_view == View::Visitor;
    const QString address = visitorForm
        ? QString(QStringLiteral("API/Post/Profile_Total.php?user=") + net::queryValue(m_user) + QStringLiteral("&toUser=") + net::queryValue(values.userLoginId)
              + QStringLiteral("&type=user"))
        : QString(QStringLiteral("API/Post/Profile_Total.php?user=") + net::queryValue(m_user) + QStringLiteral("&type=me"));
    net::ReadRequest request;
    request.url = net::apiAddress(address);
    request.shape = net::Shape::Object;
    net::read(this, m_countsReader, std::move(request), [this, visitorForm](net::ReadAnswer& read) {
        // A failure keeps the counts read before and says why they were not
        // read now, with a retry.
        if (read.failed()) {
            m_countsFailure = read.failure;
            redrawCounts();
            return;
        }
        const Json& answer = read.value;
        const std::optional<int> posts = profile_screen::countOf(answer, "post");
        const std::optional<int> followers = profile_screen::countOf(answer, "followers");
        const std::optional<int> following = profile_screen::countOf(answer, "following");
        // The members are set only when all three counts could be read, so old and new numbers are
        // not mixed. If posts is 12 but followers is not a number, the row stays as it was and the
        // notice appears.
        if (!posts || !followers || !following) {
            m_countsFailure = failure_words::userWords(200);
            redrawCounts();
            return;
        }
        // The flag is not taken back by a later failure, which is why numbers that were read once
        // stay on the page next to the notice.
        m_countsRead = true;
        m_countsFailure.clear();
        m_posts = *posts;
        m_followers = *followers;
        m_following = *following;
        if (visitorForm) {
            const Json* notification = json::member(answer, "notification");
            // A missing member, a null and the text "null" all mean that the signed-in user does
            // not follow this profile.
            const bool on = notification && !notification->is_null() && json::textOf(*notification) != QLatin1String("null");
            m_isFollowing = on;
            m_bell = on;
            redrawFollow();
        }
        redrawCounts();
    });
}

void ProfileUser::do_Follow()
{
    const SessionValues& values = session();
    if (!values.loginState) {
        showMessage(AppScope::textsOf(this).loginFirst(), this);
        return;
    }
    // A second tap before the answer is ignored. Otherwise two requests could be sent from the
    // same state, and the follower count would be changed twice.
    if (m_followRunning)
        return;
    m_followRunning = true;
    FormBody form;
    form.add(QStringLiteral("toUser"), m_user);
    form.add(QStringLiteral("fromUser"), values.userLoginId);
    form.add(QStringLiteral("code"), values.seasonCodeText());
    form.add(QStringLiteral("type_op"), m_isFollowing ? QStringLiteral("remove") : QStringLiteral("add"));
    // The follow and its push run to their end when the page closes first;
    // only the page's display goes with it.
    QPointer<ProfileUser> self(this);
    // The state is kept as it was when the request was sent. A retry of the counts may change
    // m_isFollowing before the answer comes, and the push and the count must match what was asked
    // for.
    const bool wasFollowing = m_isFollowing;
    const QString user = m_user;
    const QString url = net::apiAddress(QStringLiteral("API/User/follow/follow"));
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::StatusOnly,
                        [self, wasFollowing, user](const net::AdminAnswer& answer) {
        // The push comes before the test of the page, so the followed user is told, or the notice
        // withdrawn, even if this page has been closed by then.
        if (answer.succeeded()) {
            PushRequest push = PushRequest::social(user, session().userLoginId, QStringLiteral("متابعة جديدة"));
            if (wasFollowing)
                push.withdraw(nullptr);
            else
                push.send(nullptr);
        }
        if (!self) {
            // The page is gone: the application tells what became of the follow.
            write_notice::tell(answer);
            return;
        }
        // The flag is released before the outcome is looked at. If it were released on success
        // only, one failed request would leave the button dead for as long as the page is open.
        self->m_followRunning = false;
        if (answer.outcome == net::AnswerOutcome::Unknown)
            showMessage(net::unknownText(answer), self);
        if (!answer.succeeded())
            return;
        // The count is moved by one here and not read again: 10 followers become 11 after a follow
        // and 9 after the opposite. If the counts could not be read at all, the row goes on
        // showing dashes, because m_countsRead is left alone.
        if (wasFollowing) {
            --self->m_followers;
        } else {
            self->m_bell = false;
            ++self->m_followers;
        }
        self->m_isFollowing = !wasFollowing;
        self->redrawFollow();
        self->redrawCounts();
    });
}

void ProfileUser::do_Follow_Noti()
{
    const SessionValues& values = session();
    // The bell has its own running flag, so a follow request on its way does not block it, nor the
    // other way round.
    if (!values.loginState || m_bellRunning)
        return;
    m_bellRunning = true;
    FormBody form;
    form.add(QStringLiteral("toUser"), m_user);
    form.add(QStringLiteral("fromUser"), values.userLoginId);
    // The value sent is the state wanted and not the present one: a bell that is on sends "false".
    form.add(QStringLiteral("notifi"), m_bell ? QStringLiteral("false") : QStringLiteral("true"));
    QPointer<ProfileUser> self(this);
    const QString url = net::apiAddress(QStringLiteral("API/User/follow/follow_noti"));
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::StatusOnly, [self](const net::AdminAnswer& answer) {
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        self->m_bellRunning = false;
        if (answer.outcome == net::AnswerOutcome::Unknown)
            showMessage(net::unknownText(answer), self);
        if (!answer.succeeded())
            return;
        // The bell changes only after the server has accepted it, so after a failure the icon
        // still shows the old state and the next tap asks for the same thing again.
        self->m_bell = !self->m_bell;
        self->redrawFollow();
    });
}

void ProfileUser::confirmDelete(const QString& postId, const QString& images)
{
    // The dialog may still be confirmed when the page has gone, and then nothing is sent. The id
    // and the pictures are copied into the callback, because the card they came from may be
    // replaced before the user answers.
    QPointer<ProfileUser> held(this);
    ConfirmationDialog::show(QStringLiteral("تأكيد  العملية"), QStringLiteral("هل أنت متاكد من الحذف"), QStringLiteral("حذف"),
                             [held, postId, images](ConfirmationDialog* dialog) {
                                 if (held)
                                     held->PostsDelete_Code(postId, images, dialog);
                             },
                             this);
}

void ProfileUser::PostsDelete_Code(const QString& postId, const QString& images, ConfirmationDialog* dialog)
{
    // This redraw replaces the cards, including the one whose menu was used. postId and images
    // refer to the copies held by the dialog's callback and not to the card, so they are still
    // valid in the lines below.
    setBusy(true);
    FormBody form;
    form.add(QStringLiteral("post_id"), postId);
    // Within the class this method hides the free function of the same name. It differs from it in
    // sending the profile's user, in removing the post from the profile's list and in showing the
    // busy dots.
    form.add(QStringLiteral("user"), m_user);
    form.add(QStringLiteral("img"), images.isEmpty() ? QStringLiteral("Null") : images);
    const QString url = net::apiAddress(QStringLiteral("API/Post/Post_Delete"));
    QPointer<ConfirmationDialog> heldDialog(dialog);
    // The provider's rows follow the deletion when the page has closed.
    QPointer<ProfileUser> self(this);
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::Plain, [self, postId, heldDialog](const net::AdminAnswer& answer) {
        if (answer.succeeded())
            ProviderList::get<Profile_User_Post>().removePost(postId);
        if (!self) {
            // The page is gone: the application tells what became of the post.
            write_notice::tell(answer);
            return;
        }
        if (const QString text = postDeletionText(answer); !text.isEmpty())
            showMessage(text, self);
        // The busy state ends whatever the outcome, a refusal included; otherwise the cards would
        // keep the dots and not get their menus back. The dialog is closed in the same way, if the
        // user has not already closed it.
        self->setBusy(false);
        if (heldDialog)
            heldDialog->reject();
    });
}

void ProfileUser::setBusy(bool busy)
{
    // Every card shows the change: none is kept as it was.
    if (std::exchange(m_busy, busy) != busy)
        m_shown.clear();
    redrawPosts();
}

void ProfileUser::redrawCounts()
{
    if (!m_countsRow)
        return;
    auto* row = static_cast<QHBoxLayout*>(m_countsRow->layout());
    // takeAt removes the item from the layout but leaves the widget to the row, so the two are
    // deleted separately. Without the first delete the old columns would stay visible under the
    // new ones.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Languages& texts = AppScope::textsOf(this);
    // The sign-in page's counts are placeholders, not counts to read.
    const bool shown = m_countsRead || m_view == View::SignIn;
    // Before the first successful reading this turns the numbers into nullopt, and countColumn
    // draws a dash for that.
    const auto count = [shown](int value) { return shown ? std::optional<int>(value) : std::nullopt; };
    row->addWidget(profile_screen::countColumn(QStringLiteral("profilePostCount"), count(m_posts), texts.posts(), m_countsRow), 1);
    row->addWidget(profile_screen::countColumn(QStringLiteral("profileFollowerCount"), count(m_followers), texts.follower(), m_countsRow), 1);
    row->addWidget(profile_screen::countColumn(QStringLiteral("profileFollowingCount"), count(m_following), texts.following(), m_countsRow), 1);
    if (m_countsNotice) {
        // The notice decides whether to show by asking if m_countsFailure is empty, so refresh
        // also hides it after a successful reading.
        m_countsNotice->setMessage(m_countsFailure);
        m_countsNotice->refresh();
    }
}

void ProfileUser::redrawFollow()
{
    if (!m_followButton)
        return;
    const Languages& texts = AppScope::textsOf(this);
    m_followButton->setText(m_isFollowing ? texts.following() : texts.follow());
    QColor background = profile_screen::kBlue;
    // An alpha of 0.2 is 51 of 255, the number written in the style sheet below. The two must stay
    // equal, because the text colour is worked out against this tint while the button is painted
    // with the other.
    background.setAlphaF(0.2);
    // The label in the theme's text colour, kept readable on the light blue
    // tint over the page.
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor surface = theme.scheme ? theme.scheme->surface : QColor(Qt::white);
    // When the user is not yet followed the button is transparent, so the text is measured against
    // the page itself and not against the tint.
    const QColor text = design::readableOn(theme.scheme ? theme.scheme->onSurface : QColor(Qt::black),
                                           m_isFollowing ? background : surface, surface);
    m_followButton->setStyleSheet(m_isFollowing
        ? QStringLiteral("QPushButton { background: rgba(%1,%2,%3,51); color: %4; border-radius: 8px; padding: 6px 14px; }")
              .arg(background.red()).arg(background.green()).arg(background.blue()).arg(text.name())
        : QStringLiteral("QPushButton { background: transparent; color: %2; border: 1px solid %1; border-radius: 8px; "
                         "padding: 6px 14px; }")
              .arg(profile_screen::kBlue.name(), text.name()));
    m_bellButton->setIcon(m_bell ? assets::icon(QStringLiteral("notifications_active"), profile_screen::kOrange)
                                 : assets::icon(QStringLiteral("notifications"), postpieces::greyText(this)));
    m_bellButton->setProperty("active", m_bell);
}

void ProfileUser::redrawPosts()
{
    if (!m_postsColumn)
        return;
    const auto& provider = ProviderList::get<Profile_User_Post>();
    const bool mine = holdsProvider();
    // Without the provider its rows may belong to another user, so the page acts as if it were
    // loading and does not look at them.
    const ListState state = mine ? provider.listState() : ListState::Loading;
    // Despite its name this is true after a failed first load as well: in both cases there are no
    // rows to show, and the note about the end of the list must stay hidden.
    const bool loading = state == ListState::Loading || state == ListState::Failed;
    m_postsLoading->setVisible(state == ListState::Loading);
    if (state == ListState::Failed)
        m_postsFailure->showFailure(provider.loadError());
    m_postsFailure->setVisible(state == ListState::Failed);
    m_postsEmpty->setVisible(state == ListState::Empty);
    m_postsArea->setVisible(state == ListState::Rows);
    m_postsNotice->refresh();
    // A user of thousands of posts opens with a screenful of them; the next
    // page keeps the cards made.
    m_rows->show(m_shown, loading ? QList<Json>() : provider.items(), [this](int index) -> QWidget* {
        return new profile_screen::ProfilePostCard(m_shown.at(index), m_busy, this, m_choices, m_postsArea);
    });
    // Both signs at the foot of the list describe the shared provider, so they need mine;
    // otherwise they would report on another profile's paging.
    m_moreStrip->setVisible(mine && provider.isLoadMoreRunning());
    m_noMore->setVisible(mine && !loading && !provider.hasNextPage() && provider.showNoMoreData());
}

QList<QWidget*> ProfileUser::postCards() const
{
    // The sign-in page has no rows object, so it answers with an empty list.
    return m_rows ? m_rows->cards() : QList<QWidget*>();
}

void registerProfileScreens()
{
    // The page can be made by name once this has run. An argument missing from the map becomes an
    // empty text and not an error, and the page is made without a parent, so whoever asked for it
    // has to take it over.
    screens::registerScreen(QStringLiteral("ProfileUser"), [](const QVariantMap& arguments) -> QWidget* {
        return new ProfileUser(arguments.value(QStringLiteral("user")).toString(),
                               arguments.value(QStringLiteral("fullName")).toString(),
                               arguments.value(QStringLiteral("image")).toString(),
                               arguments.value(QStringLiteral("userName")).toString(),
                               arguments.value(QStringLiteral("mode")).toString());
    });
}

/*
 * Shows the administration's hub: a waiting view while the server checks the session, then rows of
 * buttons chosen by the account's role flags. CheckSeasonlogin() sends the check and sorts its
 * answer into accepted, refused, failed for good or to be retried; setAccepted() and rebuild()
 * then switch the two views. The buttons come from the table in hubBlocks(), filtered by
 * currentRoles(), and lead through openAdminScreen() to the navigator. A refusal clears the stored
 * identity first and the session values in memory after it, then tells the shell. m_checking keeps
 * checks from overlapping, and m_checkOnShow holds a retry back while the page is hidden.
 */
#include "Admin/Admin_Page.h"

#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

Q_LOGGING_CATEGORY(lcAdminHub, "velmora.admin.hub")

namespace admin_page {

// Opens a right-to-left isolate in Unicode text; shownHubLabel() closes it with the pop character,
// and the two must stay paired.
constexpr char16_t kRightToLeftIsolate = 0x2067;

const QString kCheckPath = QStringLiteral("API/Admin_kw/Season/Check_season");
const QString kWaitingAnimation = QStringLiteral("assets/images/Animation/loading-dots-in-yellow.json");

constexpr int kAnimationWidth = 180;
constexpr int kAnimationHeight = 60;
constexpr int kWaitingTextSpace = 20;
constexpr int kColumnMaxWidth = 760;
constexpr int kSideMargin = 8;
constexpr int kDividerWidth = 140;
constexpr int kHeadingIconSize = 18;
constexpr int kActionIconSize = 24;
constexpr int kActionSize = 44;

QString refusedText() { return QStringLiteral("غير مسموح لك بلتحكم بالتطبيق"); }
QString acceptedText() { return QStringLiteral("تم التحقق منك بنجاح , مسموح لك بالتحكم"); }
// The floating message bar's height (at least 48) and its gap above the edge.
constexpr int kMessageRoom = 48 + 10;

// The roles a block is shown to, as a set of bits.
enum Role : unsigned { Owner = 1U, Admin = 2U, Staff = 4U, Employee = 8U };

// Packs the session's flags into one set: owner and staff together give 1 | 4 = 5, no flag gives 0
// and so matches no block. The flags are read at the call, so a result kept across a session
// change would be out of date.
unsigned currentRoles()
{
    const SessionValues& values = session();
    return (values.ownerState ? Owner : 0U) | (values.adminState ? Admin : 0U) | (values.staffState ? Staff : 0U)
        | (values.employeeState ? Employee : 0U);
}

// One entry of the hub. The screen text is the key looked up in the screen registry, the label
// also titles the page shown when that key is not registered, and the arguments are handed to the
// screen when it is made.
struct HubButton {
    QString label;
    QString icon;
    QString screen;
    QVariantMap arguments = {};
};

// Two buttons sharing the width (one alone takes all of it), or a single
// button at its natural width.
struct HubLine {
    bool alone = false;
    QList<HubButton> buttons;
};

// A titled section opens with its heading; title empty: no heading.
struct HubSection {
    QString title;
    QString number;
    QList<HubLine> lines;
};

// A block shows when its roles share at least one bit with the account's: Owner | Admin is 3, so
// an account with Staff alone (4) gets 3 & 4 = 0 and skips the whole block. Sections have no roles
// of their own, so a section for other roles needs a block of its own.
struct HubBlock {
    unsigned roles = 0;
    QList<HubSection> sections;
};

HubLine row(HubButton first)
{
    return HubLine{false, {std::move(first)}};
}

HubLine row(HubButton first, HubButton second)
{
    return HubLine{false, {std::move(first), std::move(second)}};
}

HubLine alone(HubButton button)
{
    return HubLine{true, {std::move(button)}};
}

// The hub's blocks in their order; the section numbers are fixed texts.
const QList<HubBlock>& hubBlocks()
{
    // Built at the first call and kept for the rest of the run, so callers may hold references
    // into it. Order matters: a section without a title draws its rows straight under whatever
    // came before, which differs by role. For an account with Employee alone the untitled block
    // follows the payments section; for Owner or Admin it follows the application manager's
    // section.
    static const QList<HubBlock> blocks = {
        {Owner,
         {{QStringLiteral("تحكم بالفروع الاخرى"), QStringLiteral("1"),
           {row({QStringLiteral("الفروع الاخرى"), QStringLiteral("change_circle"), QStringLiteral("StaffBranchPage")})}}}},
        {Owner | Admin | Employee,
         {{QStringLiteral("قسم الحسابات المالية"), QStringLiteral("1"),
           {row({QStringLiteral("أحصائية الدفع"), QStringLiteral("dashboard"), QStringLiteral("PayDashboard")},
                {QStringLiteral("أدارة الدفع"), QStringLiteral("attach_money"), QStringLiteral("PayManage"),
                 QVariantMap{{QStringLiteral("singleStudent"), false}}})}}}},
        {Owner | Admin | Staff,
         {{QStringLiteral("قسم الحضور والغياب"), QStringLiteral("1"),
           {row({QStringLiteral("الكورس الدراسي"), QStringLiteral("timer"), QStringLiteral("CourseManage")},
                {QStringLiteral("أدارة الحضور"), QStringLiteral("schedule_send"), QStringLiteral("AttendanceManage")})}},
          {QStringLiteral("قسم ملفات الكادر"), QStringLiteral("2"),
           {row({QStringLiteral("أحصائية الرفع"), QStringLiteral("dashboard"), QStringLiteral("DashboardStaff")},
                {QStringLiteral("عرض ملفات المرفوعة"), QStringLiteral("upload"), QStringLiteral("AdsStaff_Manage")})}},
          {QStringLiteral("منصة Ridedidi"), QStringLiteral("3"),
           {row({QStringLiteral("القوالب"), QStringLiteral("temple_buddhist"), QStringLiteral("ManageTemplatesScreen")},
                {QStringLiteral("الاستمارة"), QStringLiteral("edit"), QStringLiteral("RidedidiHomeScreen")}),
            row({QStringLiteral("احصائية نشاط الكادر"), QStringLiteral("emergency"),
                 QStringLiteral("RidedidiDashboardScreen")})}},
          {QStringLiteral("قسم أدارة الدرجات"), QStringLiteral("4"),
           {row({QStringLiteral("أدارة الدرجات"), QStringLiteral("check"), QStringLiteral("ExamsScreen")},
                {QStringLiteral("أحصائية الدرجات"), QStringLiteral("check_circle"), QStringLiteral("examDegreeReport")})}}}},
        {Owner | Admin,
         {{QStringLiteral("قسم مدير التطبيق"), QStringLiteral("3"),
           {alone({QStringLiteral("أدارة ألاعلانات"), QStringLiteral("adb"), QStringLiteral("Ads_Manage")})}}}},
        {Owner | Admin | Employee,
         {{QString(), QString(),
           {row({QStringLiteral("أدارة المراحل"), QStringLiteral("format_indent_decrease"), QStringLiteral("Class_Manage")},
                {QStringLiteral("أدارة بيانات الطلاب"), QStringLiteral("person_add"), QStringLiteral("Student_Manage")})}}}},
        {Owner | Admin,
         {{QString(), QString(),
           {row({QStringLiteral("تحويل الصفوف"), QStringLiteral("shuffle"), QStringLiteral("ClassStudentChange")},
                {QStringLiteral("أدارة بيانات الكادر"), QStringLiteral("supervised_user_circle"),
                 QStringLiteral("Staff_Manage")}),
            row({QStringLiteral("أدارة تقارير الطلاب"), QStringLiteral("report_gmailerrorred"), QStringLiteral("Report_Manage")},
                {QStringLiteral("أدارة درجات الطلاب"), QStringLiteral("verified"), QStringLiteral("Degree_Manage")}),
            row({QStringLiteral("أدارة الوحدات"), QStringLiteral("ac_unit"), QStringLiteral("Unit_Manage")},
                {QStringLiteral("أدارة التقويم"), QStringLiteral("calendar_month"), QStringLiteral("ManageCalender")}),
            alone({QStringLiteral("أدارة المنشورات"), QStringLiteral("post_add"), QStringLiteral("ManagePost")}),
            alone({QStringLiteral("أدارة طلاب المتميزين"), QStringLiteral("star"), QStringLiteral("Top_Student")}),
            row({QStringLiteral("أدارة الفعاليات"), QStringLiteral("volunteer_activism"), QStringLiteral("Activities_Manage")},
                {QStringLiteral("شريط الأخبار"), QStringLiteral("feed"), QStringLiteral("NewsPanel_Manage")}),
            alone({QStringLiteral("أدارة الجلسات"), QStringLiteral("south_east"), QStringLiteral("Season_Manage")})}},
          {QStringLiteral("قسم مدير الموقع"), QStringLiteral("4"),
           {row({QStringLiteral("تواصل معنا"), QStringLiteral("contact_mail"), QStringLiteral("Contact_List")},
                {QStringLiteral("أدارة صور السلايدر"), QStringLiteral("slideshow"), QStringLiteral("Slider_Manage")}),
            row({QStringLiteral("أدارة الصور"), QStringLiteral("image"), QStringLiteral("Photos_Manage")},
                {QStringLiteral("أدارة الفيديوات"), QStringLiteral("movie_filter"), QStringLiteral("Video_Manage")}),
            row({QStringLiteral("أدارة الاخبار"), QStringLiteral("newspaper"), QStringLiteral("News_Manage")},
                {QStringLiteral("أدارة الاحداث"), QStringLiteral("event"), QStringLiteral("Event_Manage")}),
            alone({QStringLiteral("عرض المستخدمين"), QStringLiteral("verified_user"), QStringLiteral("Users_Show")})}}}},
    };
    return blocks;
}

// The answers that refuse the session: the texts "False" and "null", JSON
// null, and an object reporting an error.
bool refuses(const Json& answer)
{
    // Tested first, as a JSON null is neither of the kinds looked into below.
    if (answer.is_null())
        return true;
    // A text is settled here and does not reach the lookup of "error", which is meant for objects.
    if (answer.is_string()) {
        const std::string& text = answer.get_ref<const std::string&>();
        return text == "False" || text == "null";
    }
    // The type is tested before the value is read: {"error": true} refuses, while {"error": false}
    // or an object without the member does not. Reading a boolean from another type would throw.
    const Json* error = json::member(answer, "error");
    return error && error->is_boolean() && error->get<bool>();
}

// What a refusal stores, in order: the identity emptied, then every flag off.
QList<QPair<QString, QString>> refusalWrites()
{
    const QString empty;
    // The store takes texts, so a flag is switched off by writing the session's own text for
    // false, not by removing its key.
    const QString off(sessionkeys::False);
    return {
        {QString(sessionkeys::UserLoginEmail), empty},
        {QString(sessionkeys::UserLoginFullname), empty},
        {QString(sessionkeys::UserLoginImage), empty},
        {QString(sessionkeys::UserLoginId), empty},
        {QString(sessionkeys::LoginState), off},
        {QString(sessionkeys::AdminState), off},
        {QString(sessionkeys::OwnerState), off},
        {QString(sessionkeys::StaffState), off},
        {QString(sessionkeys::EmployeeState), off},
    };
}

// Each write starts once the one before it has been stored; done(false) at
// the first the store refuses.
void writeInOrder(QList<QPair<QString, QString>> writes, qsizetype index, std::function<void(bool ok)> done)
{
    // Also the way out for an empty list, which succeeds at once. With the nine writes of a
    // refusal, indexes 0 to 8 each store one and the call with index 9 reports success.
    if (index >= writes.size()) {
        done(true);
        return;
    }
    // A copy, because the callback below moves the list away in the same call, and a reference
    // into it could be left pointing at nothing.
    const QPair<QString, QString> write = writes.at(index);
    SecureStorage().saveValue(write.first, write.second,
                              [writes = std::move(writes), index, done = std::move(done)](bool ok) mutable {
                                  // Writes stored before the failing one stay stored; nothing is
                                  // rolled back, and a later attempt begins again from the first.
                                  if (!ok) {
                                      done(false);
                                      return;
                                  }
                                  // The list and done move on from callback to callback, so they
                                  // live as long as the chain does without an owner outside it.
                                  // That is also why the lambda is mutable.
                                  writeInOrder(std::move(writes), index + 1, std::move(done));
                              });
}

// The button shows an icon alone, so the tool tip doubles as its accessible name. The constructor
// also passes it on as the label of the screen the button opens.
QToolButton* actionButton(const QString& name, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kActionIconSize, kActionIconSize));
    button->setFixedSize(kActionSize, kActionSize);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The number sign before a section's number.
QPixmap headingIcon(const ThemeData& theme, qreal devicePixelRatio)
{
    return assets::iconPixmap(QStringLiteral("tag"), theme.scheme->primary, kHeadingIconSize, devicePixelRatio);
}

// Colours a divider through its palette, which shows only because buildSections() turns on its
// background filling. Shared by the first build and by applyTheme(), so both give the same colour.
void paintDivider(QWidget* divider, const ThemeData& theme)
{
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, theme.scheme->outlineVariant);
    divider->setPalette(palette);
}

// The stand-in for a screen that is not part of this build: the button
// still leads somewhere, under its own label.
QWidget* placeholderPage(const QString& screen, const QString& label)
{
    auto* frame = new PageFrame(label);
    frame->setObjectName(QStringLiteral("adminPlaceholderPage"));
    // Keeps the requested screen's name on the page, since the title shows just the label.
    frame->setProperty("screenName", screen);
    auto* state = new StateView(frame->bodyWidget());
    state->setObjectName(QStringLiteral("adminPlaceholderState"));
    state->setLayoutDirection(Qt::RightToLeft);
    state->showEmpty(QStringLiteral("هذه الشاشة قيد الإعداد"));
    frame->body()->addWidget(state, 1);
    return frame;
}

// Applies the same table and the same role test as buildSections(), so it agrees with the buttons
// an accepted account gets. It looks neither at the check's result nor at the two app bar actions:
// "Dashboard" and "Admin_Notifications" are not in the table and give false.
bool hubOffers(const QString& screen)
{
    const unsigned roles = currentRoles();
    for (const HubBlock& block : hubBlocks()) {
        if ((block.roles & roles) == 0)
            continue;
        for (const HubSection& section : block.sections) {
            for (const HubLine& line : section.lines) {
                for (const HubButton& button : line.buttons) {
                    if (button.screen == screen)
                        return true;
                }
            }
        }
    }
    return false;
}

} // namespace admin_page

// A hub label as drawn: right to left as the Arabic it is, in a page of
// either direction, with each Latin word one left-to-right unit ("الUnit"
// keeps "Unit" after the article, never before the whole label).
QString Admin_Page::shownHubLabel(const QString& label)
{
    // A run starts with a Latin letter and may go on over spaces, dots, apostrophes and hyphens,
    // so "Unit 2" is one run. A number standing alone is not matched. Static, so the pattern is
    // compiled once.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z][A-Za-z0-9]*(?:[ .'-]+[A-Za-z0-9]+)*"));
    QString shown;
    qsizetype from = 0;
    // from marks the end of the last match, so the text between matches is copied unchanged. For
    // "الUnit" the match covers positions 2 to 5: the article is copied, "Unit" is isolated, from
    // becomes 6 and the tail is empty.
    for (QRegularExpressionMatchIterator it = latin.globalMatch(label); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        shown += label.mid(from, match.capturedStart() - from) + bidi::isolateLtr(match.captured());
        from = match.capturedEnd();
    }
    shown += label.mid(from);
    // The outer isolate is added to a label without Latin words too, so its direction does not
    // depend on the widget that draws it.
    return QChar(admin_page::kRightToLeftIsolate) + shown + QChar(bidi::kPopIsolate);
}

Admin_Page::Admin_Page(Scheduler* scheduler, QWidget* parent)
    : QWidget(parent), m_scheduler(scheduler ? scheduler : &qtScheduler())
{
    using namespace admin_page;
    setObjectName(QStringLiteral("adminPage"));
    const DesignTokens& tokens = AppScope::themeOf(parent ? parent : this).tokens;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_frame = new PageFrame(QStringLiteral("مدير التطبيق"), this);
    m_frame->setObjectName(QStringLiteral("adminFrame"));
    outer->addWidget(m_frame);

    m_notifications = actionButton(QStringLiteral("adminNotificationsAction"), QStringLiteral("أدارة الاشعارات"), m_frame);
    m_dashboard = actionButton(QStringLiteral("adminDashboardAction"), QStringLiteral("لوحة الاحصائيات"), m_frame);
    m_frame->addAction(m_notifications);
    m_frame->addAction(m_dashboard);
    // The tool tip is read at the click and serves as the label, which becomes the page's title if
    // the screen is not registered.
    connect(m_notifications, &QToolButton::clicked, this,
            [this] { openScreen(QStringLiteral("Admin_Notifications"), m_notifications->toolTip()); });
    connect(m_dashboard, &QToolButton::clicked, this,
            [this] { openScreen(QStringLiteral("Dashboard"), m_dashboard->toolTip()); });

    QVBoxLayout* body = m_frame->body();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Holds the waiting view and the sections; rebuild() decides which of the two is current.
    m_body = new QStackedWidget(m_frame->bodyWidget());
    m_body->setObjectName(QStringLiteral("adminBody"));
    // Every text of the hub is Arabic.
    m_body->setLayoutDirection(Qt::RightToLeft);
    body->addWidget(m_body);

    m_waiting = new QWidget(m_body);
    m_waiting->setObjectName(QStringLiteral("adminWaiting"));
    auto* waiting = new QVBoxLayout(m_waiting);
    waiting->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    waiting->setSpacing(0);
    waiting->addStretch(1);
    auto* dots = new LottieWidget(kWaitingAnimation, m_waiting);
    dots->setObjectName(QStringLiteral("adminWaitingAnimation"));
    dots->setFixedSize(kAnimationWidth, kAnimationHeight);
    waiting->addWidget(dots, 0, Qt::AlignHCenter);
    waiting->addSpacing(kWaitingTextSpace);
    QLabel* text = styledLabel(QStringLiteral("جاري التحقق من هويتك قبل التحكم بالتطبيق"),
                               QStringLiteral("adminWaitingText"), tokens.textLabel, QFont::Medium, m_waiting);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    waiting->addWidget(text);
    waiting->addStretch(1);
    m_body->addWidget(m_waiting);

    m_sectionsArea = design::contentScrollArea(m_body, QStringLiteral("adminSections"));
    m_sectionsArea->setWidgetResizable(true);
    m_body->addWidget(m_sectionsArea);

    // The sections follow the role flags whenever the signed-in account changes.
    if (ShellContext* shell = ShellContext::current())
        connect(shell, &ShellContext::sessionChanged, this, &Admin_Page::rebuild);

    // These three come last because they reach into the bar buttons, the stack and both of its
    // pages, which must exist by then.
    applyTheme();
    rebuild();
    CheckSeasonlogin();
}

Admin_Page::~Admin_Page() = default;

void Admin_Page::CheckSeasonlogin()
{
    using namespace admin_page;
    // m_checking stays set until finishCheck() or retryLater(), and so also while a refusal is
    // still being written to the store. A call in that time is dropped, not queued.
    if (m_checking)
        return;
    m_checking = true;
    // Takes the hub back to the waiting view and disables the bar actions, so a repeated check
    // does not leave the earlier result in use.
    setAccepted(false);

    // A read sent as a form post: it changes nothing, so it goes through
    // the reader and ends with the hub.
    net::ReadRequest request;
    request.url = net::apiAddress(kCheckPath);
    request.form = FormBody{{QStringLiteral("code"), session().seasonCodeText()}};
    // The answer is a text, null or an object.
    request.shape = net::Shape::Value;
    // The order of the tests matters: a failing status is taken out first, so that failed() below
    // is left with the cases worth retrying, and the value is looked at only once both have
    // passed.
    net::read(this, std::move(request), [this](net::ReadAnswer& answer) {
        // Another status is told and not tried again; no answer, or one
        // that cannot be read, is tried again.
        if (answer.failingStatus()) {
            showMessage(answer.failure, this);
            // Ends the check with m_accepted still false and no timer set.
            finishCheck();
            return;
        }
        if (answer.failed()) {
            retryLater();
            return;
        }
        if (refuses(answer.value)) {
            refuse();
            return;
        }
        showMessage(acceptedText(), this);
        // Builds the sections from the role flags the session holds now; the answer itself carries
        // none into the page.
        setAccepted(true);
        finishCheck();
    });
}

// Clears the session in two steps, the store first and the values in memory once every write has
// succeeded. Until then m_checking remains set, so no new check can run against a half-cleared
// identity.
void Admin_Page::refuse()
{
    using namespace admin_page;
    showMessage(refusedText(), this);
    // The callback may run after the page has been deleted; the guarded pointer then reads null
    // and the steps that need the page are skipped.
    QPointer<Admin_Page> page(this);
    // The stored identity is cleared even when the hub closes meanwhile.
    writeInOrder(refusalWrites(), 0, [page](bool ok) {
        // The values in memory are left as they were, and the page goes through the whole check
        // again later; another refusal repeats the writes from the start.
        if (!ok) {
            qCWarning(lcAdminHub) << "The refused session could not be cleared from the secure store";
            if (page)
                page->retryLater();
            return;
        }
        // With the role flags off, currentRoles() gives 0, so neither buildSections() nor
        // hubOffers() finds a block for this account any more.
        SessionValues& values = session();
        values.userLoginId.clear();
        values.userLoginEmail.clear();
        values.loginState = false;
        values.adminState = false;
        values.ownerState = false;
        values.staffState = false;
        values.employeeState = false;
        // Comes after all the values are changed, so that whatever follows the notice reads the
        // cleared session.
        noteSessionChange();
        // Just the page's own part depends on the page; the shell is told below in either case, as
        // its state outlives the hub.
        if (page) {
            page->rebuild();
            page->finishCheck();
        }
        // The shell drops its administration button now that no staff flag is set.
        if (ShellContext* shell = ShellContext::current())
            emit shell->sessionChanged();
    });
}

// Ends this check and sets a timer for the next. When it fires, a visible page checks at once; a
// hidden one sets m_checkOnShow, and showEvent() runs the check when the page comes back.
void Admin_Page::retryLater()
{
    // Cleared before the timer is set, or the guard at the top of CheckSeasonlogin() would turn
    // the retry away.
    m_checking = false;
    QPointer<Admin_Page> page(this);
    m_scheduler->singleShot(kRetryMs, this, [page] {
        // Another check may have succeeded while the timer ran; checking again would throw an open
        // hub back to the waiting view.
        if (!page || page->m_accepted)
            return;
        // A hub closed or covered asks the server nothing until it shows.
        if (page->isVisible())
            page->CheckSeasonlogin();
        else
            page->m_checkOnShow = true;
    });
    // Sent right away, not after the retry: listeners hear the end of each attempt, and the hub
    // may still be waiting then.
    emit checkFinished();
}

void Admin_Page::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The exchange reads and clears the flag in one step and stands first in the condition, so the
    // flag is used up even when the page is already accepted. Showing the page again then does not
    // repeat the check.
    if (std::exchange(m_checkOnShow, false) && !m_accepted)
        CheckSeasonlogin();
}

// The end for outcomes that need no further attempt: accepted, refused and cleared, or a failing
// status. retryLater() is its counterpart for the rest.
void Admin_Page::finishCheck()
{
    m_checking = false;
    emit checkFinished();
}

// Rebuilds even when the value stays the same, so that an accepted page picks up changed role
// flags.
void Admin_Page::setAccepted(bool accepted)
{
    m_accepted = accepted;
    rebuild();
}

// Brings the page in line with m_accepted and is also called when the shell reports a session
// change. Before acceptance such a change just shows the waiting view again; afterwards the
// sections are made anew from the current roles. The bar actions follow m_accepted alone, not the
// roles.
void Admin_Page::rebuild()
{
    m_notifications->setEnabled(m_accepted);
    m_dashboard->setEnabled(m_accepted);
    if (m_accepted) {
        buildSections();
        m_body->setCurrentWidget(m_sectionsArea);
    } else {
        m_body->setCurrentWidget(m_waiting);
    }
}

void Admin_Page::buildSections()
{
    using namespace admin_page;
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    // Read once, so that the whole content is built for one set of roles.
    const unsigned roles = currentRoles();

    // Made without a parent and filled completely before setWidget() at the end hands it to the
    // scroll area; until then the old content stays in place.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("adminSectionsContent"));
    auto* centre = new QHBoxLayout(content);
    // Room under the last row for the message bar that floats over the
    // page's foot (the check's own message shows as the hub opens).
    centre->setContentsMargins(kSideMargin, tokens.spaceS, kSideMargin, tokens.spaceL + kMessageRoom);
    auto* columnWidget = new QWidget(content);
    columnWidget->setObjectName(QStringLiteral("adminSectionsColumn"));
    // The column stops growing at 760 pixels; on a wider page the room left over stays empty
    // beside it.
    columnWidget->setMaximumWidth(kColumnMaxWidth);
    centre->addWidget(columnWidget, 1, Qt::AlignTop);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceXs);

    for (const HubBlock& block : hubBlocks()) {
        if ((block.roles & roles) == 0)
            continue;
        for (const HubSection& section : block.sections) {
            // A section without a title adds no heading, and its rows continue the list above
            // them.
            if (!section.title.isEmpty()) {
                auto* heading = new QWidget(columnWidget);
                heading->setObjectName(QStringLiteral("adminSectionHeading"));
                heading->setProperty("sectionNumber", section.number);
                auto* headingColumn = new QVBoxLayout(heading);
                headingColumn->setContentsMargins(0, tokens.spaceM, 0, tokens.spaceXs);
                headingColumn->setSpacing(tokens.spaceXs);
                auto* line = new QHBoxLayout;
                line->setSpacing(tokens.spaceXs);
                // With the matching stretch at the end this centres the heading. The stack's
                // right-to-left direction places the title rightmost, then the sign, then the
                // number.
                line->addStretch(1);
                line->addWidget(styledLabel(section.title, QStringLiteral("adminSectionTitle"), tokens.textLabel,
                                            QFont::Bold, heading));
                auto* sign = new QLabel(heading);
                // applyTheme() finds the signs by this name, and the dividers by theirs, to
                // recolour them; a renamed one would keep the old theme's colour.
                sign->setObjectName(QStringLiteral("adminSectionIcon"));
                sign->setPixmap(headingIcon(theme, devicePixelRatioF()));
                line->addWidget(sign);
                line->addWidget(styledLabel(section.number, QStringLiteral("adminSectionNumber"), tokens.textLabel,
                                            QFont::Bold, heading));
                line->addStretch(1);
                headingColumn->addLayout(line);
                auto* divider = new QWidget(heading);
                divider->setObjectName(QStringLiteral("adminSectionDivider"));
                divider->setFixedSize(kDividerWidth, 1);
                // Needed for paintDivider(): without it the palette's colour would not be painted.
                divider->setAutoFillBackground(true);
                paintDivider(divider, theme);
                headingColumn->addWidget(divider, 0, Qt::AlignHCenter);
                column->addWidget(heading);
            }
            for (const HubLine& hubLine : section.lines) {
                auto* lineWidget = new QWidget(columnWidget);
                lineWidget->setObjectName(hubLine.alone ? QStringLiteral("adminHubAlone") : QStringLiteral("adminHubRow"));
                auto* lineLayout = new QHBoxLayout(lineWidget);
                lineLayout->setContentsMargins(0, 0, 0, 0);
                lineLayout->setSpacing(tokens.spaceS);
                for (const HubButton& entry : hubLine.buttons) {
                    // Just the drawn text carries the direction marks; the click below passes on
                    // the plain label, which can then serve as a page title.
                    auto* button = new AppButton(AppButton::Text, shownHubLabel(entry.label), lineWidget);
                    button->setObjectName(QStringLiteral("adminHubButton"));
                    button->setProperty("screenName", entry.screen);
                    button->setIconName(entry.icon);
                    // A copy for the click handler, which runs long after this loop has moved on.
                    const HubButton target = entry;
                    connect(button, &QPushButton::clicked, this,
                            [this, target] { openScreen(target.screen, target.label, target.arguments); });
                    if (hubLine.alone) {
                        lineLayout->addWidget(button, 0, Qt::AlignHCenter);
                    } else {
                        // Ignored leaves the label's length out of the width, so the equal stretch
                        // gives two buttons the same share however long their texts are, and one
                        // button the whole line.
                        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
                        lineLayout->addWidget(button, 1);
                    }
                }
                column->addWidget(lineWidget);
            }
        }
    }
    // Takes up spare height below the last row, so the rows keep their own heights.
    column->addStretch(1);

    // The old content goes with the area's old widget.
    m_sectionsArea->setWidget(content);
}

void Admin_Page::openScreen(const QString& name, const QString& label, const QVariantMap& arguments)
{
    openAdminScreen(this, name, label, arguments);
}

// Opens a screen from any widget inside a navigator; outside one it does nothing. A registered
// screen is made here, before the push, because making it may give null and then no route must
// appear.
void openAdminScreen(QWidget* context, const QString& name, const QString& label, const QVariantMap& arguments)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        return;
    if (screens::has(name)) {
        // A registered screen may refuse to open (and say why): then nothing is pushed.
        QWidget* screen = screens::make(name, arguments);
        if (!screen)
            return;
        SlideRightRoute route(screen);
        // Set by hand in this branch; the other one passes the name to the route's constructor, so
        // both kinds of route carry it.
        route.name = name;
        navigator->push(route);
        return;
    }
    // The page is made by the route when it calls this function, so name and label are captured by
    // value: the references may be gone by then. The arguments have no use on this page and are
    // left out.
    navigator->push(SlideRightRoute([name, label]() -> QWidget* { return admin_page::placeholderPage(name, label); },
                                    name));
}

void Admin_Page::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A change of parent counts as well, because the theme is looked up from the widget and a page
    // built without a parent may find another theme once it is placed.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTheme();
}

// Recolours what is already there instead of rebuilding it, so the scroll area keeps its content
// when the theme changes.
void Admin_Page::applyTheme()
{
    // Palette changes can arrive while the page is still being built.
    if (!m_dashboard)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    m_notifications->setIcon(assets::icon(QStringLiteral("add_alert"), theme.appBarForeground));
    m_dashboard->setIcon(assets::icon(QStringLiteral("dashboard"), theme.appBarForeground));
    // Before the first acceptance there are no sections, so both searches come back empty and just
    // the bar icons change.
    for (QLabel* sign : findChildren<QLabel*>(QStringLiteral("adminSectionIcon")))
        sign->setPixmap(admin_page::headingIcon(theme, devicePixelRatioF()));
    for (QWidget* divider : findChildren<QWidget*>(QStringLiteral("adminSectionDivider")))
        admin_page::paintDivider(divider, theme);
}

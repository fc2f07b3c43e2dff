/*
 * Lists the courses and lets the signed-in teacher add courses and change or delete their own. The
 * constructor, a pull, a retry, a saved sheet and a finished deletion all lead to load(), whose
 * answer settles the courses, rows and error flags before the cards, the notice and the visible
 * page follow. A generation count drops answers that a newer load has overtaken. The local list is
 * not edited in place: a change shows once the server's list has been read again. Cards are made
 * on demand from m_cardRows and tied to their course by index.
 */
#include "Admin/Attendance/CourseManage.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Attendance/CourseFormSheet.h"
#include "Admin/Attendance/CourseListParts.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/LazyRows.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "utils/lookup_lists.h"

#include <QGraphicsOpacityEffect>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace course_manage {

constexpr int kMaxListWidth = 720;
constexpr int kAddMargin = 16;
// Also decides the free room at the end of the list: 52 + 2 * 16 = 84 pixels, so the last card can
// be scrolled clear of the button.
constexpr int kAddHeight = 52;
// Room under the last card for the floating button.
constexpr int kRoomBelow = kAddHeight + 2 * kAddMargin;
constexpr int kActionIconSide = 22;
const QColor kRed{0xC6, 0x28, 0x28};

QToolButton* actionButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kActionIconSide, kActionIconSide));
    // Larger than the 22 pixel icon, which leaves a wider area to press.
    button->setFixedSize(40, 40);
    return button;
}

// One course with its class and teacher, and the edit and delete buttons,
// usable by the course's own teacher only.
class CourseManageCard : public course_parts::CourseCardFrame {
    Q_OBJECT
public:
    // The frame is told false for every card, so own courses are not raised or outlined in red on
    // this page; ownership shows in the two buttons only. The parent must not be null, as the
    // theme is looked up through it.
    CourseManageCard(const Course& course, bool isOwner, QWidget* parent) : CourseCardFrame(false, parent)
    {
        setObjectName(QStringLiteral("courseManageCard"));
        setProperty("courseId", course.courseId);
        setProperty("isOwner", isOwner);
        const ThemeData& theme = AppScope::themeOf(parent);
        auto* row = new QHBoxLayout(this);
        row->setSpacing(12);
        QVBoxLayout* lines = course_parts::startCourseCard(course, row, this);
        // A class that is not a number reads as none: the look-up's fallback.
        const QString classTitle = getClassTitle(course.classId.value_or(QString()));
        course_parts::addDetailLine(this, lines, QStringLiteral("groups"),
                                    QStringLiteral("الصف: ") + bidi::isolate(classTitle) + QStringLiteral(" • ")
                                        + bidi::isolate(course_parts::teacherText(course)),
                                    QStringLiteral("courseClass"));
        row->addLayout(lines, 1);

        auto* actions = new QVBoxLayout;
        actions->setSpacing(0);
        m_edit = actionButton(QStringLiteral("courseEditButton"), this);
        m_delete = actionButton(QStringLiteral("courseDeleteButton"), this);
        m_edit->setIcon(assets::icon(QStringLiteral("edit"), theme.scheme->primary));
        m_delete->setIcon(assets::icon(QStringLiteral("delete"), kRed));
        m_edit->setToolTip(isOwner ? QStringLiteral("تعديل") : QStringLiteral("غير مسموح"));
        m_delete->setToolTip(isOwner ? QStringLiteral("حذف") : QStringLiteral("غير مسموح"));
        for (QToolButton* button : {m_edit, m_delete}) {
            // A disabled button does not emit clicked. openForm() and deleteCourse() check the
            // owner again, because they can be called without a press.
            button->setEnabled(isOwner);
            if (isOwner) {
                button->setCursor(Qt::PointingHandCursor);
            } else {
                // Faded but in their colours: the buttons are there, not for this user.
                auto* fade = new QGraphicsOpacityEffect(button);
                fade->setOpacity(0.4);
                button->setGraphicsEffect(fade);
            }
            actions->addWidget(button);
        }
        // The signals carry no course. The page ties each card to its index when it connects them
        // in buildCards().
        connect(m_edit, &QToolButton::clicked, this, &CourseManageCard::editRequested);
        connect(m_delete, &QToolButton::clicked, this, &CourseManageCard::deleteRequested);
        row->addLayout(actions);
    }

signals:
    // As this class is defined in a .cpp file, its signals depend on the CourseManage.moc include
    // at the end.
    void editRequested();
    void deleteRequested();

private:
    QToolButton* m_edit = nullptr;
    QToolButton* m_delete = nullptr;
};

} // namespace course_manage

CourseManage::CourseManage(QWidget* parent) : PageFrame(QStringLiteral("إدارة الكورس الدراسي"), parent)
{
    setObjectName(QStringLiteral("courseManage"));
    setLayoutDirection(Qt::RightToLeft);
    titleLabel()->setAlignment(Qt::AlignCenter);
    // Has to come before load(), which uses the stack and the state view at once.
    buildBody();

    // A child of the page itself, in no layout: it floats over the list, and placeAddButton()
    // gives it its place.
    m_add = new AppButton(AppButton::Filled, QStringLiteral("إضافة كورس"), this);
    m_add->setObjectName(QStringLiteral("addCourseButton"));
    m_add->setIconName(QStringLiteral("add"));
    m_add->setKeepsCase(true);
    m_add->setFixedHeight(course_manage::kAddHeight);
    connect(m_add, &QAbstractButton::clicked, this, [this] { openForm(); });
    placeAddButton();

    load();
}

CourseManage::~CourseManage()
{
    // Many courses and their rows are freed off the window's thread as the page closes.
    net::freeAside(std::move(m_courses));
    net::freeAside(std::move(m_rows));
}

bool CourseManage::isOwner(const Course& course)
{
    // Compared at the time of the call, against the session as it is then.
    return course.teacherId == session().userLoginId;
}

void CourseManage::buildBody()
{
    const course_parts::CourseListBody list =
        course_parts::buildCourseList(bodyWidget(), QStringLiteral("courseManageList"), QMargins(8, 8, 8, course_manage::kRoomBelow), course_manage::kMaxListWidth,
                                      [this] { return m_refreshFailed && !m_courses.isEmpty(); }, [this] { reload(); });
    m_states = list.states;
    m_listPage = list.page;
    m_notice = list.notice;
    m_state = list.state;
    m_area = list.area;
    m_column = list.column;
    m_cards = list.cards;
    m_lazyCards = new LazyRows(m_area, m_cards, 0, this);
    connect(m_state, &course_parts::ListState::retryRequested, this, [this] { reload(); });
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        // Kept until an answer is accepted. If a newer load overtakes this one, the callback waits
        // for that load's answer, so the pull does not end early.
        m_refreshDone = std::move(done);
        load();
    });
    body()->addWidget(m_states, 1);
}

void CourseManage::reload()
{
    load();
}

void CourseManage::load()
{
    m_loading = true;
    // A new attempt starts without the old error; the answer sets it again if needed.
    m_loadError.reset();
    // Courses shown stay while they are read again.
    if (m_courses.isEmpty()) {
        m_state->showLoading();
        m_states->setCurrentWidget(m_state);
    }
    // Each load gets its own number. If a pull starts load 4 and a saved sheet starts load 5
    // before it answers, only the answer carrying 5 is used, whichever arrives first.
    const quint64 generation = ++m_generation;
    // The courses are made beside the parse, off the window's thread for a long list.
    attendance::ApiService::coursesList(
        std::nullopt, this, [](const Json& answer) -> std::any { return course_parts::readCourseList(answer); },
        [this, generation](Json& answer, std::any* prepared) {
        // Returns before anything is touched, so m_loading stays true until the newest load has
        // answered.
        if (generation != m_generation)
            return;
        m_loading = false;
        // The pointer form of any_cast gives null for a different type where the reference form
        // would throw. Without a prepared result the answer is read here, on the window's thread.
        auto* made = prepared ? std::any_cast<course_parts::CourseListAnswer>(prepared) : nullptr;
        course_parts::CourseListAnswer read = made ? std::move(*made) : course_parts::readCourseList(answer);
        // Courses read before stay when a reload fails, marked as not refreshed.
        m_refreshFailed = read.error.has_value() && !m_courses.isEmpty();
        m_loadError = m_refreshFailed ? std::nullopt : std::move(read.error);
        if (!m_refreshFailed) {
            // What is replaced goes off the window's thread.
            net::freeAside(std::exchange(m_courses, std::move(read.read.courses)));
            net::freeAside(std::exchange(m_rows, std::move(read.read.rows)));
        }
        // The empty text is set even when courses have arrived. It does no harm, since the page
        // shown is chosen further down, and a list with courses shows m_listPage.
        if (m_loadError)
            m_state->showFailure(QStringLiteral("تعذّر تحميل الكورسات"), QStringLiteral("Could not load the courses"), *m_loadError);
        else
            m_state->showEmpty(QStringLiteral("class"), QStringLiteral("لا توجد كورسات بعد"),
                               QStringLiteral("اضغط على \"إضافة كورس\" للبدء"));
        buildCards();
        // Comes after m_refreshFailed and m_courses are settled, because the test given to the
        // notice reads both.
        m_notice->refresh();
        m_states->setCurrentWidget(m_courses.isEmpty() || m_loadError ? static_cast<QWidget*>(m_state) : m_listPage);
        placeAddButton();
        if (m_refreshDone)
            std::exchange(m_refreshDone, nullptr)();
        // Last, so that a listener finds the courses, the cards and the visible page already up to
        // date.
        emit loadFinished();
    });
}

void CourseManage::buildCards(bool anew)
{
    // Runs later, as the list scrolls, and so captures only the page and no course. The index
    // refers to m_cardRows, the list the cards are made from.
    const auto make = [this](int index) -> QWidget* {
        const Course& course = m_cardRows.at(index);
        auto* card = new course_manage::CourseManageCard(course, isOwner(course), m_column);
        // Looks the course up at the moment of the press, which hands the sheet the current data.
        // The size test covers a list that has become shorter than this card's index.
        connect(card, &course_manage::CourseManageCard::editRequested, this, [this, index] {
            if (index < m_courses.size())
                openForm(m_courses.at(index));
        });
        connect(card, &course_manage::CourseManageCard::deleteRequested, this, [this, index] { deleteCourse(index); });
        return card;
    };
    if (anew) {
        // The list is renewed before reset(), since make reads from it.
        m_cardRows = m_courses;
        m_lazyCards->reset(int(m_cardRows.size()), make);
    } else {
        // Gets the rows behind the present cards as well as the new courses. make indexes
        // m_cardRows, so that list has to match m_courses by the time a card is made.
        m_lazyCards->show(m_cardRows, m_courses, make);
    }
}

void CourseManage::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // The cards take their colours when made: a new theme makes them again.
    if (event->type() == QEvent::PaletteChange && m_cards && !m_loading)
        buildCards(true);
}

CourseFormSheet* CourseManage::openForm(const std::optional<Course>& course)
{
    // Only the course's teacher edits it.
    if (course && !isOwner(*course))
        return nullptr;
    auto* sheet = new CourseFormSheet(this, course);
    // saved() comes only after success; a sheet that is merely closed causes no reload. The sheet
    // deletes itself, so the returned pointer should not be kept.
    connect(sheet, &CourseFormSheet::saved, this, [this] { reload(); });
    sheet->open();
    return sheet;
}

OverlayDialog* CourseManage::deleteCourse(int index)
{
    // The range is tested before at() is reached, which needs a valid index. Null tells the caller
    // that no dialog was opened.
    if (index < 0 || index >= m_courses.size() || !isOwner(m_courses.at(index)))
        return nullptr;
    // A copy, not a reference or the index: the list may be read again while the dialog is open.
    // If course 0 disappears meanwhile, index 2 would mean another course, while the copy still
    // names the one asked about.
    const Course course = m_courses.at(index);
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("courseDeleteDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    auto* sign = new QLabel;
    sign->setObjectName(QStringLiteral("courseDeleteSign"));
    sign->setAlignment(Qt::AlignCenter);
    sign->setPixmap(assets::icon(QStringLiteral("delete"), course_manage::kRed).pixmap(36, 36));
    dialog->setContent(sign);
    dialog->setTitle(QStringLiteral("تأكيد الحذف"), true);
    dialog->setText(QStringLiteral("هل تريد حذف كورس \"") + course.subjectTitle() + QStringLiteral("\" فعلاً؟"));
    AppButton* cancel = dialog->addAction(QStringLiteral("إلغاء"), QStringLiteral("courseDeleteCancel"));
    AppButton* confirm =
        dialog->addAction(QStringLiteral("حذف"), QStringLiteral("courseDeleteConfirm"), AppButton::Filled);
    confirm->setAccent(course_manage::kRed);
    // The buttons only end the dialog with a result. The deletion itself is started in the
    // finished handler, and only for Accepted.
    connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Rejected); });
    connect(confirm, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Accepted); });
    // The server's answer can arrive after the page has been closed. The pointer turns null then,
    // and the handlers return without touching it.
    QPointer<CourseManage> self(this);
    connect(dialog, &OverlayDialog::finished, this, [self, course](int result) {
        if (!self || result != OverlayDialog::Accepted)
            return;
        attendance::ApiService::courseDelete(course.courseId, self, [self](const Json& answer) {
            if (!self)
                return;
            // The card goes once the reload brings a list without the course. A refusal leaves the
            // list as it is and says why.
            if (attendance::isDone(answer)) {
                self->reload();
                attendance_ui::showSnack(self, QStringLiteral("تم حذف الكورس"), true);
            } else {
                attendance_ui::showSnack(self, attendance::changeFailureText(answer, QStringLiteral("فشل الحذف: "),
                                                                                     QStringLiteral("Could not delete: ")), false);
            }
        });
    });
    dialog->open();
    return dialog;
}

void CourseManage::resizeEvent(QResizeEvent* event)
{
    PageFrame::resizeEvent(event);
    // No layout moves the button, so each new size has to place it again.
    placeAddButton();
}

void CourseManage::placeAddButton()
{
    // A resize can arrive before the constructor has made the button.
    if (!m_add)
        return;
    // At least 150 wide: a hint of 120 gives 136 and is raised to 150, a hint of 170 gives 186.
    const QSize size(qMax(m_add->sizeHint().width() + 16, 150), course_manage::kAddHeight);
    const int margin = course_manage::kAddMargin;
    // At the end of the reading direction: the left edge of an Arabic page.
    const int x = layoutDirection() == Qt::RightToLeft ? margin : width() - size.width() - margin;
    // On a page of 800 by 600 a 150 pixel button sits at x 16 from right to left, or 800 - 150 -
    // 16 = 634 from left to right, and at y 600 - 52 - 16 = 532.
    m_add->setGeometry(x, height() - size.height() - margin, size.width(), size.height());
    // Keeps the button above the list, which shares this area and would otherwise be able to cover
    // it.
    m_add->raise();
}

#include "CourseManage.moc"

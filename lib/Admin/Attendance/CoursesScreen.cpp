/*
 * Shows the courses of a chosen weekday as cards under a strip of day chips, and opens the
 * attendance sheet of a tapped card. Each load gets a number, and takeCourses() drops the answers
 * of older ones before it stores the courses, remakes the cards and picks the page to show.
 * m_courses and m_rows run in parallel and are replaced together, since openCourse() uses one
 * index for both. Three days are kept apart, the one selected, the one the courses were read for
 * and the one the cards show; comparing them decides what may stay on screen.
 */
#include "Admin/Attendance/CoursesScreen.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/CourseListParts.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Chip.h"
#include "UI/MyCustomScrollBehavior.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/LazyRows.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTransform>
#include <QVBoxLayout>

namespace courses_screen {

constexpr int kStripHeight = 52;
constexpr int kChipGap = 8;
constexpr int kMaxListWidth = 720;

// One course: the book sign, the subject, the day and times, the teacher
// and a forward arrow. Taps count only when the course may be opened.
class CourseCard : public course_parts::CourseCardFrame {
    Q_OBJECT
public:
    // Whether the card reacts is settled here for its whole life: the cursor, the Tab stop and
    // both event paths follow tappable. Colours are also taken now, from the parent's theme.
    CourseCard(const Course& course, bool own, bool tappable, QWidget* parent)
        : CourseCardFrame(own, parent), m_tappable(tappable)
    {
        setObjectName(QStringLiteral("courseCard"));
        setProperty("courseId", course.courseId);
        setProperty("tappable", tappable);
        if (tappable) {
            setCursor(Qt::PointingHandCursor);
            // Tab reaches the card, but a click does not move the focus to it.
            setFocusPolicy(Qt::TabFocus);
        }
        const ThemeData& theme = AppScope::themeOf(parent);
        auto* row = new QHBoxLayout(this);
        row->setSpacing(12);
        QVBoxLayout* lines = course_parts::startCourseCard(course, row, this);
        course_parts::addDetailLine(this, lines, QStringLiteral("person"), course_parts::teacherText(course),
                                    QStringLiteral("courseTeacher"));
        row->addLayout(lines, 1);

        // The arrow points the way pages go in the reading direction.
        auto* arrow = new QLabel(this);
        // A card without a parent is taken as right-to-left, like the screen itself. The scale of
        // -1 across then flips the picture left to right.
        const bool rtl = parent ? parent->layoutDirection() == Qt::RightToLeft : true;
        const QIcon icon = assets::icon(QStringLiteral("arrow_forward"), theme.scheme->onSurfaceVariant);
        QPixmap pixmap = icon.pixmap(18, 18);
        if (rtl)
            pixmap = pixmap.transformed(QTransform().scale(-1, 1));
        arrow->setPixmap(pixmap);
        row->addWidget(arrow, 0, Qt::AlignVCenter);
    }

    bool isTappable() const { return m_tappable; }

signals:
    // Sent for a left click that ends inside the card, or for Return, Enter or Space; a card that
    // is not tappable never sends it.
    void tapped();

protected:
    // Accepted even when the card does not react, so the press does not pass on to the widget
    // behind. Pressing another button while the left one is held sets m_pressed to false, and so
    // calls the tap off.
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = m_tappable && event->button() == Qt::LeftButton;
        event->accept();
    }
    // Dragging off the card before letting go cancels the tap. m_pressed is cleared before the
    // signal, so whatever the tap starts finds the card at rest.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tap = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (tap)
            emit tapped();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_tappable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                           || event->key() == Qt::Key_Space)) {
            emit tapped();
            return;
        }
        CourseCardFrame::keyPressEvent(event);
    }

private:
    bool m_tappable;
    bool m_pressed = false;
};

} // namespace courses_screen

// The order counts: the chips join the body first and so stand above the list, and load() needs
// the state pages that buildBody() makes.
CoursesScreen::CoursesScreen(QWidget* parent) : PageFrame(QStringLiteral("الحصص الدراسية"), parent)
{
    setObjectName(QStringLiteral("coursesScreen"));
    setLayoutDirection(Qt::RightToLeft);
    titleLabel()->setAlignment(Qt::AlignCenter);
    buildDayFilter();
    buildBody();
    load();
}

// Asked twice: when a card is made, to decide whether it reacts, and again in openCourse() at the
// tap, with the session as it is by then.
bool CoursesScreen::mayOpen(const Course& course)
{
    const SessionValues& values = session();
    return course.teacherId == values.userLoginId || values.adminState || values.ownerState;
}

void CoursesScreen::buildDayFilter()
{
    using namespace courses_screen;
    auto* area = new QScrollArea(bodyWidget());
    area->setObjectName(QStringLiteral("dayStrip"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(kStripHeight + 8);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    MyCustomScrollBehavior::apply(area);
    design::useThinScrollBars(area);
    auto* strip = new QWidget(area);
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(kChipGap);

    auto* group = new QButtonGroup(this);
    // In an exclusive group, a click on the checked chip leaves it checked but still sends
    // clicked, so tapping the current day loads it again.
    group->setExclusive(true);
    // The entry without a day comes first and stands for all days, so there is one chip more than
    // there are day names.
    QList<std::optional<QString>> days{std::nullopt};
    for (const QString& name : course_parts::dayNames())
        days.append(name);
    for (const std::optional<QString>& day : days) {
        auto* chip = new Chip(buttonText(day.value_or(QStringLiteral("الكل"))), strip);
        chip->setObjectName(QStringLiteral("dayChip"));
        // A property holds plain text, so all days is stored as an empty string; refreshChips()
        // reads it back that way.
        chip->setProperty("day", day.value_or(QString()));
        chip->setChecked(day == m_selectedDay);
        group->addButton(chip);
        row->addWidget(chip, 0, Qt::AlignVCenter);
        m_chips.append(chip);
        // The chip of the day shown reloads too.
        connect(chip, &QAbstractButton::clicked, this, [this, day] { selectDay(day); });
    }
    row->addStretch(1);
    area->setWidget(strip);
    refreshChips();
    body()->addWidget(area);
}

void CoursesScreen::buildBody()
{
    // The first function is true while lessons are kept after a failed reload. It reads the
    // members when called, so its answer follows each load.
    const course_parts::CourseListBody list =
        course_parts::buildCourseList(bodyWidget(), QStringLiteral("coursesList"), QMargins(8, 4, 8, 12), courses_screen::kMaxListWidth,
                                      [this] { return m_refreshFailed && !m_courses.isEmpty(); }, [this] { reload(); });
    m_listPage = list.page;
    m_notice = list.notice;
    m_states = list.states;
    m_state = list.state;
    m_area = list.area;
    m_column = list.column;
    m_cards = list.cards;
    m_lazyCards = new LazyRows(m_area, m_cards, 0, this);
    connect(m_state, &course_parts::ListState::retryRequested, this, [this] { reload(); });
    // done is kept until the newest load is answered, which need not be the one this pull started:
    // if a chip is tapped meanwhile, the pull's own answer is dropped and the chip's answer calls
    // done.
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        m_refreshDone = std::move(done);
        load();
    });
    body()->addWidget(m_states, 1);
}

// The day is set first because both calls below read it from the member.
void CoursesScreen::selectDay(const std::optional<QString>& day)
{
    m_selectedDay = day;
    refreshChips();
    load();
}

void CoursesScreen::refreshChips()
{
    for (Chip* chip : std::as_const(m_chips)) {
        const QString value = chip->property("day").toString();
        // With no day selected, the chip with the empty text matches; otherwise only the one whose
        // text equals the selected day.
        chip->setChecked(m_selectedDay ? value == *m_selectedDay : value.isEmpty());
        QFont font = chip->font();
        font.setWeight(chip->isChecked() ? QFont::DemiBold : QFont::Medium);
        chip->setFont(font);
    }
}

CoursesScreen::~CoursesScreen()
{
    // Many lessons' rows are freed off the window's thread as the page closes.
    net::freeAside(std::move(m_rows));
}

void CoursesScreen::reload()
{
    load();
}

// Loads may overlap, as nothing here waits for or cancels an earlier one; m_loading stays true
// until the newest is answered.
void CoursesScreen::load()
{
    m_loading = true;
    m_loadError.reset();
    // The day's lessons shown stay while they are read again.
    if (m_courses.isEmpty() || m_coursesDay != m_selectedDay) {
        // Reached on the first load, after an empty answer and on a change of day. Reloading a day
        // that has lessons skips it and leaves the list in view.
        m_state->showLoading();
        m_states->setCurrentWidget(m_state);
    }
    // If one day's load takes number 5 and a tap on another day takes 6, the late answer carrying
    // 5 no longer equals m_generation and is dropped, whichever arrives first.
    const quint64 generation = ++m_generation;
    // Many lessons are read beside the parse and freed off the window's
    // thread; the reader hands the answers over in their order.
    attendance::ApiService::coursesList(
        m_selectedDay, this, [](const Json& answer) -> std::any { return course_parts::readCourseList(answer); },
        [this, generation](Json& answer, std::any* prepared) {
        // The list is normally read already and only moved out here. any_cast on a pointer gives
        // null for another type instead of throwing, and the answer is then read on the spot.
        auto* made = prepared ? std::any_cast<course_parts::CourseListAnswer>(prepared) : nullptr;
        course_parts::CourseListAnswer read = made ? std::move(*made) : course_parts::readCourseList(answer);
        takeCourses(generation, read);
    });
}

// Takes the contents out of read, which the caller must not use afterwards. Whether old lessons
// may stay is decided before m_courses is replaced, as it depends on what was held until now.
void CoursesScreen::takeCourses(quint64 generation, course_parts::CourseListAnswer& read)
{
    // Only the answer for the day chosen last counts.
    if (generation != m_generation)
        return;
    m_loading = false;
    // The day's lessons read before stay when a reload of the same day
    // fails, marked as not refreshed; another day's never show.
    m_refreshFailed = read.error.has_value() && !m_courses.isEmpty() && m_coursesDay == m_selectedDay;
    // When the old lessons stay, the failure is told by m_refreshFailed alone and loadError()
    // stays empty.
    m_loadError = m_refreshFailed ? std::nullopt : std::move(read.error);
    // Also entered by a failed load with nothing to keep, so that another day's lessons do not
    // remain under the newly selected day.
    if (!m_refreshFailed) {
        m_courses = std::move(read.read.courses);
        net::freeAside(std::exchange(m_rows, std::move(read.read.rows)));
        // The selected day is still the one this answer was asked for: selectDay() starts a load
        // at once, which would have made this answer an old one.
        m_coursesDay = m_selectedDay;
    }
    if (m_loadError)
        m_state->showFailure(QStringLiteral("تعذّر تحميل الحصص"), QStringLiteral("Could not load the day's lessons"), *m_loadError);
    else
        m_state->showEmpty(QStringLiteral("event"), QStringLiteral("لا توجد حصص لهذا اليوم"));
    // Done before the page is switched, so that the list comes into view with its new cards.
    buildCards();
    m_notice->refresh();
    m_states->setCurrentWidget(m_courses.isEmpty() || m_loadError ? static_cast<QWidget*>(m_state) : m_listPage);
    // The member is emptied before the call, so a refresh that done might start can store its own
    // function without losing it.
    if (m_refreshDone)
        std::exchange(m_refreshDone, nullptr)();
    emit loadFinished();
}

// The cards stand for m_cardRows, a list of their own beside m_courses, so that a reload can be
// compared with what is shown.
void CoursesScreen::buildCards(bool anew)
{
    // Cards may be made long after this call, as the list scrolls, so the function looks the
    // course up by index when it runs. The user's id is fixed at the moment of this call.
    const auto make = [this, me = session().userLoginId](int index) -> QWidget* {
        const Course& course = m_cardRows.at(index);
        auto* card = new courses_screen::CourseCard(course, course.teacherId == me, mayOpen(course), m_column);
        connect(card, &courses_screen::CourseCard::tapped, this, [this, index] { openCourse(index); });
        return card;
    };
    // Another day's lessons are another list.
    if (anew || m_cardsDay != m_coursesDay) {
        // Set before reset(), because make reads the courses from m_cardRows.
        m_cardRows = m_courses;
        m_cardsDay = m_coursesDay;
        m_lazyCards->reset(int(m_cardRows.size()), make);
    } else {
        m_lazyCards->show(m_cardRows, m_courses, make);
    }
}

// A palette change can arrive before buildBody() has run, when m_cards is still null.
void CoursesScreen::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // The cards take their colours when made: a new theme makes them again.
    if (event->type() == QEvent::PaletteChange && m_cards && !m_loading)
        buildCards(true);
}

// The index is checked against m_courses, and the sheet is given the row at the same place in
// m_rows rather than the Course read from it.
void CoursesScreen::openCourse(int index)
{
    if (index < 0 || index >= m_courses.size() || !mayOpen(m_courses.at(index)))
        return;
    Navigator* navigator = Navigator::of(this);
    // Leaves before the sheet is made, so that no page is created with nothing to show it.
    if (!navigator)
        return;
    QWidget* sheet = screens::make(QStringLiteral("AttendanceScreen"),
                                   {{QStringLiteral("course"), screens::rowValue(m_rows.at(index))}});
    if (!sheet)
        return;
    // Coming back leaves the list as it is.
    SlideRightRoute route(sheet);
    route.name = QStringLiteral("AttendanceScreen");
    navigator->push(route);
}

#include "CoursesScreen.moc"

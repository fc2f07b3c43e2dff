/*
 * Builds a page of numbered steps (course, student, date range) with a result area under them, and
 * drives it from a handful of optional members. selectCourse() clears what hung on the old course
 * and starts loadRoster(); pickStudent() and chooseStudent() turn the roster into one student;
 * search() asks the service for that student's marks. The methods change the members first and
 * then call refresh(), which sets the field, the button and the error box, and, where the result
 * changed, buildResult(), which remakes the cards. Roster and report requests carry a generation
 * number each, and an answer whose number is no longer current is dropped.
 */
#include "Admin/Attendance/StudentReportTab.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Attendance/ReportWidgets.h"
#include "Admin/Attendance/StudentPickerSheet.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace student_report_tab {

// Added to the clock's present time in loadRoster() to reach tomorrow's date.
constexpr qint64 kDaySeconds = 86400;

// The student field: the chosen name in dark text or a grey hint, a spinner
// at its end while the roster loads, a drop-down arrow otherwise.
class StudentField : public QAbstractButton {
public:
    explicit StudentField(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("reportStudentField"));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(AppScope::themeOf(parent).tokens.controlHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont shown = font();
        shown.setPixelSize(15);
        setFont(shown);
        // The ring is a child without a layout, so it is deleted with the field and placeSpinner()
        // has to position it by hand.
        m_spinner = new ProgressRing(18, this);
        m_spinner->setObjectName(QStringLiteral("reportRosterSpinner"));
        m_spinner->setIndeterminate();
        m_spinner->hide();
    }

    // The hint flag picks the pen colour in paintEvent(), and the ring's visibility decides
    // whether the arrow is drawn, so one call settles the whole look. The ring is placed again
    // here because the layout direction may have changed since the last resize.
    void display(const QString& text, bool hint, bool loading)
    {
        setText(shownText(text));
        m_hint = hint;
        m_spinner->setVisible(loading);
        placeSpinner();
        update();
    }
    bool isHint() const { return m_hint; }

    // The height repeats the minimum set in the constructor and is held by the Fixed policy; the
    // 240 is just a preferred width, as the Expanding policy lets the field grow.
    QSize sizeHint() const override { return {240, AppScope::themeOf(this).tokens.controlHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The box is drawn one pixel inside the widget on each side, which leaves its outline room
        // within the clip.
        design::paintFieldBox(painter, QRectF(rect()).adjusted(1, 1, -1, -1), theme, Qt::transparent, false, hasFocus());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int side = 22;
        // The arrow sits 12 pixels from the trailing edge, the left one in right-to-left layout.
        // In a field 240 wide its x is 12 there and 240 - 12 - 22 = 206 otherwise.
        QRect arrow(rtl ? 12 : width() - 12 - side, (height() - side) / 2, side, side);
        // Ring and arrow share one spot, so the arrow is left out while the ring turns.
        if (!m_spinner->isVisible())
            painter.drawPixmap(arrow, assets::iconPixmap(QStringLiteral("expand_more"), theme.scheme->onSurfaceVariant, side,
                                                         devicePixelRatioF()));
        // The text starts 16 pixels in and stops 8 short of the arrow. At a width of 240 it spans
        // x 16 to 198 left-to-right and 41 to 223 right-to-left, 183 pixels both ways. The room is
        // kept while the ring shows too, so the text does not jump when loading ends.
        QRect area = rect().adjusted(16, 0, -16, 0);
        if (rtl)
            area.setLeft(arrow.right() + 8);
        else
            area.setRight(arrow.left() - 8);
        painter.setPen(m_hint ? theme.scheme->onSurfaceVariant : theme.scheme->onSurface);
        painter.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        painter.drawText(area, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractButton::resizeEvent(event);
        placeSpinner();
    }

private:
    // The margin of 14 and side of 18 put the ring's centre 14 + 9 = 23 pixels from the edge, the
    // same as the arrow's 12 + 11. If one of these sizes changes, the other pair has to follow or
    // the two marks will no longer swap in place.
    void placeSpinner()
    {
        const int side = 18;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_spinner->setGeometry(rtl ? 14 : width() - 14 - side, (height() - side) / 2, side, side);
    }

    ProgressRing* m_spinner = nullptr;
    bool m_hint = true;
};

} // namespace student_report_tab

StudentReportTab::StudentReportTab(QList<Course> courses, QWidget* parent)
    : QWidget(parent), m_courses(std::move(courses))
{
    setObjectName(QStringLiteral("studentReportTab"));
    setLayoutDirection(Qt::RightToLeft);
    QVBoxLayout* column = report_ui::scrollColumn(this, QStringLiteral("studentReportArea"));
    auto* page = column->parentWidget();

    m_courseField = report_ui::courseDropDown(m_courses, page);
    column->addWidget(report_ui::sectionCard(m_courseField, QStringLiteral("class"), QStringLiteral("1. اختر الكورس"), page));
    // Index -1 means that nothing is selected and is ignored, so clearing the drop-down does not
    // touch the chosen course.
    connect(m_courseField, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            selectCourse(index);
    });

    m_studentField = new student_report_tab::StudentField(page);
    column->addWidget(report_ui::sectionCard(m_studentField, QStringLiteral("person"), QStringLiteral("2. اختر الطالب"), page));
    connect(m_studentField, &QAbstractButton::clicked, this, [this] { pickStudent(); });

    // The controls are appended to the column, so this call has to come after the two cards for
    // the steps to stand in order.
    const report_ui::TabControls controls = report_ui::addTabControls(column, QStringLiteral("3. المدة الزمنية"),
                                                                      QStringLiteral("studentReportResult"), 8);
    m_range = controls.range;
    m_search = controls.search;
    m_errorBox = controls.errorBox;
    m_resultView = controls.resultView;
    m_resultLayout = controls.resultLayout;
    connect(m_search, &QAbstractButton::clicked, this, [this] { search(); });
    // The stretch takes the spare height, which keeps the cards together at the top of a tall
    // page.
    column->addStretch(1);
    // Has to come last: refresh() dereferences the student field, the search button and the error
    // box, which are null until the lines above set them.
    refresh();
}

attendance_report::DateRange StudentReportTab::range() const
{
    return m_range->range();
}

// The whole text as display() set it; shortening with an ellipsis happens in painting alone.
QString StudentReportTab::studentFieldText() const
{
    return m_studentField->text();
}

// Reached from the drop-down's signal and from direct callers. An index outside the list changes
// nothing, while choosing the same course again through this call still drops the student and
// reads the roster anew.
void StudentReportTab::selectCourse(int index)
{
    if (index < 0 || index >= m_courses.size())
        return;
    report_ui::showChoice(m_courseField, index);
    m_course = index;
    m_student.reset();
    m_result.reset();
    m_error.reset();
    // A report asked for under the course left is no longer wanted.
    ++m_searchGeneration;
    // The callback of a dropped answer returns before it clears this flag, so it is cleared here;
    // otherwise search() would go on refusing and the button would stay busy.
    m_searching = false;
    // With the result just reset, this empties and hides the result area. The field, the button
    // and the error box follow in the refresh() inside loadRoster().
    buildResult();
    loadRoster();
}

// Runs after a course is chosen and again when a failed roster is pressed. The old roster and
// error go before the request is sent, so the field shows loading at once and no student of
// another course can be picked meanwhile.
void StudentReportTab::loadRoster()
{
    if (!m_course)
        return;
    const int index = *m_course;
    m_roster.clear();
    m_rosterError.reset();
    m_rosterLoading = true;
    refresh();

    // Course A asks as 1, then course B as 2: A's late answer finds 1 != 2 and leaves B's loading
    // state alone. The counter is separate from the search one, so the two kinds of request cannot
    // cancel each other.
    const quint64 generation = ++m_rosterGeneration;
    const QString tomorrow =
        attendance_report::fmtDate(services().clock().now().toLocalTime().addSecs(student_report_tab::kDaySeconds).date());
    attendance::ApiService::courseReport(m_courses.at(index).courseId, QStringLiteral("2000-01-01"), tomorrow, this,
                                         [this, generation](const Json& answer) {
        // Only the roster of the course chosen last counts.
        if (generation != m_rosterGeneration)
            return;
        // A roster that could not be read is told, never an empty class.
        m_rosterError = report_ui::takeAnswer(answer, [](const Json& done) {
            // What is asked is whether the rows can be read, not how many there are. An empty
            // roster is no error and ends as noStudentsText() in the field.
            return attendance_report::dataRows(done).has_value();
        });
        m_roster = m_rosterError ? QList<attendance_report::RosterStudent>() : attendance_report::readRoster(answer);
        m_rosterLoading = false;
        // The loading flag is already down here, since refresh() chooses its text by it, and the
        // signal comes last so that listeners find the roster, the error and the field settled.
        refresh();
        emit rosterLoaded();
    });
}

void StudentReportTab::chooseStudent(const attendance_report::RosterStudent& student)
{
    m_student = student;
    refresh();
}

void StudentReportTab::pickStudent()
{
    // A press does nothing without a course or during loading. A roster that was read but is empty
    // still opens the picker.
    if (!m_course || m_rosterLoading)
        return;
    // The field of a roster that failed reads it again.
    if (m_rosterError) {
        loadRoster();
        return;
    }
    auto* sheet = new StudentPickerSheet(this, m_roster);
    // The pointer turns null if the tab is destroyed, and the handler then does nothing.
    QPointer<StudentReportTab> self(this);
    connect(sheet, &StudentPickerSheet::chosen, this,
            [self](const attendance_report::RosterStudent& student) {
        if (self)
            self->chooseStudent(student);
    });
    sheet->open();
    // Focus goes to the search line after the sheet is opened, so a name can be typed straight
    // away.
    sheet->searchField()->lineEdit()->setFocus();
}

void StudentReportTab::search()
{
    // The conditions are checked here as well as in the button's enabled state, because search()
    // is public and can be called without the button.
    if (!m_student || !m_course || m_searching)
        return;
    m_searching = true;
    m_error.reset();
    m_result.reset();
    buildResult();
    refresh();
    // Raised before sending, so the callback compares against the number of its own request.
    // selectCourse() raises the same counter to disown a report still on its way.
    const quint64 generation = ++m_searchGeneration;
    const attendance_report::DateRange range = m_range->range();
    attendance::ApiService::studentReport(
        m_student->id, attendance_report::fmtDate(range.start), attendance_report::fmtDate(range.end),
        m_courses.at(*m_course).courseId, this, [this, generation](const Json& answer) {
            if (generation != m_searchGeneration)
                return;
            // Stands below the generation check on purpose: a late answer must not end the waiting
            // state of a newer search.
            m_searching = false;
            // A result the page cannot show is told as one of the service's failures.
            m_error = report_ui::takeSummaryAnswer(answer, m_result);
            // m_error and m_result have both been settled by the call above, so the cards and the
            // error box are drawn from the same answer.
            buildResult();
            refresh();
            emit reportFinished();
        });
}

// The order of the branches matters. A chosen student wins over everything; a missing course comes
// before the empty roster, because on a new tab the roster is empty too and would read as a course
// without students; loading comes before it for the same reason, as loadRoster() clears the list
// first.
void StudentReportTab::refresh()
{
    // The header knows the field just as a QAbstractButton, since its class is local to this
    // source. The cast holds because the constructor creates a StudentField and nothing else
    // assigns the member.
    auto* field = static_cast<student_report_tab::StudentField*>(m_studentField);
    if (m_student)
        field->display(m_student->name, false, m_rosterLoading);
    else if (!m_course)
        field->display(QStringLiteral("اختاري الكورس أولاً"), true, false);
    else if (m_rosterLoading)
        field->display(QStringLiteral("جارِ تحميل الطلاب..."), true, true);
    else if (m_rosterError)
        field->display(rosterFailedText(), true, false);
    else if (m_roster.isEmpty())
        field->display(noStudentsText(), true, false);
    else
        field->display(QStringLiteral("اختر الطالب"), true, false);
    m_search->setBusy(m_searching);
    m_search->setEnabled(m_student.has_value() && !m_searching);
    // The report's error goes before the roster's; with neither set, an empty optional is passed.
    m_errorBox->setError(m_error ? m_error : m_rosterError);
}

// Remakes the result area from m_result on each call. The old widgets are cleared before the early
// return, so a call without a result leaves the area empty and hidden.
void StudentReportTab::buildResult()
{
    using namespace report_ui;
    clearLayout(m_resultLayout);
    m_resultView->setVisible(m_result.has_value());
    if (!m_result)
        return;
    // A missing summary or row list becomes an empty one, so the code below needs no further
    // checks.
    const Json summary = attendance_report::summaryOf(*m_result).value_or(Json::object());
    const QList<Json> rows = attendance_report::dataRows(*m_result).value_or(QList<Json>());
    const ThemeData& theme = AppScope::themeOf(this);

    auto* card = new Card(m_resultView);
    card->setObjectName(QStringLiteral("studentSummaryCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    QLabel* name = text(m_student ? m_student->name : QString(), 17, QFont::Bold, card);
    name->setObjectName(QStringLiteral("studentSummaryName"));
    name->setWordWrap(true);
    column->addWidget(name);
    auto* stats = new QHBoxLayout;
    stats->addWidget(stat(QStringLiteral("الإجمالي"), attendance_report::shownValue(summary, "total"),
                          attendance_ui::kUnmarkedColour, card));
    stats->addWidget(stat(QStringLiteral("حضور"), attendance_report::shownValue(summary, "present"),
                          attendance_ui::kPresentColour, card));
    stats->addWidget(stat(QStringLiteral("غياب"), attendance_report::shownValue(summary, "absent"),
                          attendance_ui::kAbsentColour, card));
    // The excused count gets its place just when the summary carries that member, so an answer
    // without it shows three figures instead of four.
    if (json::member(summary, "excused"))
        stats->addWidget(stat(QStringLiteral("مجاز"), attendance_report::shownValue(summary, "excused"),
                              attendance_ui::kExcusedColour, card));
    column->addLayout(stats);
    column->addWidget(new RateBar(attendance_report::rateOf(summary), card));
    // The figure and its percent sign are isolated as one left-to-right run, so the sign keeps its
    // side of the number within the Arabic line.
    QLabel* rate = text(QStringLiteral("نسبة الحضور: ")
                            + bidi::isolateLtr(attendance_report::shownValue(summary, "attendance_rate")
                                               + QStringLiteral("%")),
                        14, QFont::Medium, card);
    rate->setObjectName(QStringLiteral("studentSummaryRate"));
    column->addWidget(rate);
    m_resultLayout->addWidget(card);

    // The summary card above stays even when no row follows it; the notice takes the place of the
    // rows.
    if (rows.isEmpty()) {
        QLabel* none = text(QStringLiteral("لا توجد سجلات ضمن هذه المدة"), 15, QFont::Normal, m_resultView,
                            theme.scheme->onSurfaceVariant);
        none->setObjectName(QStringLiteral("studentReportEmpty"));
        none->setAlignment(Qt::AlignCenter);
        m_resultLayout->addWidget(none);
        showItems(m_resultLayout);
        return;
    }
    for (const Json& row : rows) {
        const QString aType = attendance_report::textOf(row, "a_type");
        const QColor colour = attendance_report::colourForAType(aType);
        auto* line = new Card(m_resultView);
        line->setObjectName(QStringLiteral("studentReportRow"));
        line->setProperty("aType", aType);
        auto* rowLayout = new QHBoxLayout(line);
        rowLayout->setContentsMargins(12, 10, 12, 10);
        rowLayout->setSpacing(12);
        rowLayout->addWidget(badge(QString(), attendance_report::iconForAType(aType), colour, 40, line));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        const Json* subject = json::member(row, "subject_id");
        // A row without a subject hands over a JSON null, so the pointer is not dereferenced when
        // the member is absent.
        QLabel* title = text(getSubjectTitle(subject ? *subject : Json(nullptr)), 15, QFont::DemiBold, line);
        title->setObjectName(QStringLiteral("studentReportSubject"));
        title->setWordWrap(true);
        lines->addWidget(title);
        const QString time = attendance_report::textOf(row, "time");
        // The space is added along with a time, so a row with a date alone has no trailing blank.
        QLabel* when = text(attendance_report::textOf(row, "date") + (time.isEmpty() ? QString() : QStringLiteral(" ") + time),
                            12, QFont::Normal, line, theme.scheme->onSurfaceVariant);
        when->setObjectName(QStringLiteral("studentReportWhen"));
        lines->addWidget(when);
        // The stretch factor gives the spare width to the two text lines and pushes the type to
        // the far end.
        rowLayout->addLayout(lines, 1);
        QLabel* type = text(aType, 14, QFont::Bold, line, colour);
        type->setObjectName(QStringLiteral("studentReportType"));
        rowLayout->addWidget(type);
        m_resultLayout->addWidget(line);
    }
    showItems(m_resultLayout);
}

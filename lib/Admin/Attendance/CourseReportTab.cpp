/*
 * Asks for one course's attendance between two dates and draws the answer as two summary figures
 * over a scrolling list of student cards. Starting a search clears the old rows and error, and the
 * answer then sets either of them anew. Drawing is split in two: buildResult() remakes the result
 * from m_rows, while refresh() sets the button and the error box from the other state, so the
 * members are always changed first and the two called after. m_rows has three cases: unset hides
 * the result, empty shows a line of text, and filled shows the cards.
 */
#include "Admin/Attendance/CourseReportTab.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Attendance/ReportWidgets.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/AppScope.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace course_report_tab {

// In pixels, and shared by the choices, the summary and the rows, so that their edges line up.
constexpr int kMaxWidth = 760;

// A column no wider than a phone's page, centred in parent's layout.
QVBoxLayout* centredColumn(QWidget* parent, QBoxLayout* into, int stretch = 0)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    auto* centred = new QWidget(parent);
    // A layout centres a widget that may not grow to fill its place: a parent 1000 wide leaves 976
    // inside the margins, so the column gets 760 with 108 spare on each side.
    centred->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(centred);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    row->addWidget(centred, 1);
    into->addLayout(row, stretch);
    // The parentWidget() of this layout is the centred widget, and buildResult() uses it as the
    // parent of what it adds.
    return column;
}

} // namespace course_report_tab

// Builds the fixed frame once; only the contents of the summary and rows layouts are remade later.
// The closing buildResult() and refresh() use the widgets made above them, so they must stay last.
// With no rows and no course yet, they hide the result and disable the search button.
CourseReportTab::CourseReportTab(QList<Course> courses, QWidget* parent)
    : QWidget(parent), m_courses(std::move(courses))
{
    using namespace course_report_tab;
    setObjectName(QStringLiteral("courseReportTab"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 12, 0, 0);
    outer->setSpacing(10);
    QVBoxLayout* top = centredColumn(this, outer);

    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("courseReportChoices"));
    auto* choices = new QVBoxLayout(card);
    choices->setContentsMargins(16, 14, 16, 16);
    choices->setSpacing(10);
    choices->addWidget(report_ui::text(QStringLiteral("اختر الكورس"), 14, QFont::DemiBold, card));
    m_courseField = report_ui::courseDropDown(m_courses, card);
    choices->addWidget(m_courseField);
    // The index is -1 when the field shows no choice, and the course chosen before is then kept.
    connect(m_courseField, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            selectCourse(index);
    });
    // No signal of the range is followed here: search() reads the dates from the button at the
    // moment it runs.
    m_range = new report_ui::RangeButton(attendance_report::defaultRange(services().clock().now()), card);
    choices->addWidget(m_range);
    top->addWidget(card);

    m_search = new report_ui::ActionButton(this);
    connect(m_search, &QAbstractButton::clicked, this, [this] { search(); });
    top->addWidget(m_search);
    m_errorBox = new report_ui::ErrorBox(this);
    top->addWidget(m_errorBox);

    // The rows fill the rest of the page and scroll on their own.
    m_resultView = new QWidget(this);
    m_resultView->setObjectName(QStringLiteral("courseReportResult"));
    auto* result = new QVBoxLayout(m_resultView);
    result->setContentsMargins(0, 0, 0, 0);
    result->setSpacing(8);
    QVBoxLayout* summary = centredColumn(m_resultView, result);
    m_summaryLayout = summary;
    QScrollArea* area = design::contentScrollArea(m_resultView, QStringLiteral("courseReportRows"));
    auto* list = new QWidget(area);
    list->setAutoFillBackground(false);
    auto* listOuter = new QVBoxLayout(list);
    listOuter->setContentsMargins(0, 0, 0, 12);
    m_rowsLayout = centredColumn(list, listOuter);
    // Takes the spare height, so that a few cards stay together at the top instead of being spread
    // over the page.
    listOuter->addStretch(1);
    area->setWidget(list);
    result->addWidget(area, 1);
    outer->addWidget(m_resultView, 1);
    // Matters while the result is hidden: it then takes the spare height and keeps the choices at
    // the top. Once the result shows, its stretch of 1 wins over this 0 and it gets all of that
    // height.
    outer->addStretch(0);
    buildResult();
    refresh();
}

attendance_report::DateRange CourseReportTab::range() const
{
    return m_range->range();
}

// An index outside the list changes nothing. m_course is a position in m_courses, which does not
// change after construction, so a stored index stays valid for search().
void CourseReportTab::selectCourse(int index)
{
    if (index < 0 || index >= m_courses.size())
        return;
    report_ui::showChoice(m_courseField, index);
    m_course = index;
    refresh();
}

// One request runs at a time: further calls are ignored until the answer has reset m_searching.
// The rows are dropped before the request goes out, so an error never stands beside the report of
// an earlier search.
void CourseReportTab::search()
{
    if (!m_course || m_searching)
        return;
    m_searching = true;
    m_error.reset();
    m_rows.reset();
    buildResult();
    refresh();
    const attendance_report::DateRange range = m_range->range();
    attendance::ApiService::courseReport(m_courses.at(*m_course).courseId, attendance_report::fmtDate(range.start),
                                         attendance_report::fmtDate(range.end), this, [this](const Json& answer) {
        m_searching = false;
        // The inner function returns false when the answer holds no list of rows. m_rows then
        // stays unset, as search() left it, and the result stays hidden.
        m_error = report_ui::takeAnswer(answer, [this](const Json& done) {
            std::optional<QList<Json>> rows = attendance_report::dataRows(done);
            if (!rows)
                return false;
            // A stable sort keeps students of the same name in the order the answer gave them.
            // buildResult() draws the rows in the order left here.
            std::stable_sort(rows->begin(), rows->end(), [](const Json& a, const Json& b) {
                return attendance_report::codePointLess(attendance_report::textOf(a, "stud_name"),
                                                        attendance_report::textOf(b, "stud_name"));
            });
            m_rows = std::move(*rows);
            return true;
        });
        buildResult();
        refresh();
        // Sent last, so that whoever listens finds the rows, the error and the widgets already
        // matching this answer.
        emit reportFinished();
    });
}

// The button works only with a course chosen and no request running. The rows are not touched
// here, which is why choosing another course leaves the report on screen.
void CourseReportTab::refresh()
{
    m_search->setBusy(m_searching);
    m_search->setEnabled(m_course.has_value() && !m_searching);
    m_errorBox->setError(m_error);
}

// Can be called any number of times, since both layouts are emptied first. Everything after the
// early return may read m_rows without asking again whether it is set.
void CourseReportTab::buildResult()
{
    using namespace report_ui;
    clearLayout(m_summaryLayout);
    clearLayout(m_rowsLayout);
    m_resultView->setVisible(m_rows.has_value());
    if (!m_rows)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    QWidget* summaryParent = m_summaryLayout->parentWidget();
    auto* bar = new QWidget(summaryParent);
    bar->setObjectName(QStringLiteral("courseSummaryBar"));
    bar->setProperty("studentCount", int(m_rows->size()));
    bar->setProperty("meanRate", attendance_report::meanRate(*m_rows));
    auto* stats = new QHBoxLayout(bar);
    stats->setContentsMargins(0, 0, 0, 0);
    stats->setSpacing(10);
    stats->addWidget(miniStat(QStringLiteral("عدد الطلاب"), QString::number(m_rows->size()), QStringLiteral("groups"),
                              attendance_ui::kUnmarkedColour, bar));
    stats->addWidget(miniStat(QStringLiteral("متوسط الحضور"),
                              QString::number(attendance_report::meanRate(*m_rows)) + QStringLiteral("%"),
                              QStringLiteral("insights"), attendance_ui::kPresentColour, bar));
    m_summaryLayout->addWidget(bar);
    showItems(m_summaryLayout);

    QWidget* list = m_rowsLayout->parentWidget();
    // A class without students still gets the summary above, with a count of 0; only the cards
    // give way to this line.
    if (m_rows->isEmpty()) {
        QLabel* none = text(QStringLiteral("لا يوجد طلاب في هذا الكورس"), 15, QFont::Normal, list,
                            theme.scheme->onSurfaceVariant);
        none->setObjectName(QStringLiteral("courseReportEmpty"));
        none->setAlignment(Qt::AlignCenter);
        m_rowsLayout->addWidget(none);
        showItems(m_rowsLayout);
        return;
    }
    for (const Json& row : std::as_const(*m_rows)) {
        // One colour for each student, used for the badge, the property and the large figure, so
        // the three agree.
        const QColor colour = attendance_report::rateColour(attendance_report::rateOf(row));
        const QString name = attendance_report::textOf(row, "stud_name");
        auto* card = new Card(list);
        card->setObjectName(QStringLiteral("courseReportRow"));
        card->setProperty("studentId", attendance_report::textOf(row, "stud_id"));
        // Written as # and six capital digits without the alpha part: a colour named #2e7d32 is
        // stored as #2E7D32.
        card->setProperty("rateColour", colour.name(QColor::HexRgb).toUpper());
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(12);
        line->addWidget(badge(initialOf(name), QString(), colour, 42, card));
        auto* middle = new QVBoxLayout;
        middle->setSpacing(6);
        QLabel* shownName = text(name, 15, QFont::DemiBold, card);
        shownName->setObjectName(QStringLiteral("courseReportName"));
        shownName->setWordWrap(true);
        middle->addWidget(shownName);
        auto* tags = new QHBoxLayout;
        tags->setSpacing(6);
        tags->addWidget(tag(QStringLiteral("حضور ") + attendance_report::shownValue(row, "present_count"),
                            attendance_ui::kPresentColour, card));
        tags->addWidget(tag(QStringLiteral("غياب ") + attendance_report::shownValue(row, "absent_count"),
                            attendance_ui::kAbsentColour, card));
        if (json::member(row, "excused_count"))
            tags->addWidget(tag(QStringLiteral("مجاز ") + attendance_report::shownValue(row, "excused_count"),
                                attendance_ui::kExcusedColour, card));
        // Keeps the tags at their own width at the start of the line, rather than stretched over
        // it.
        tags->addStretch(1);
        middle->addLayout(tags);
        line->addLayout(middle, 1);
        auto* end = new QVBoxLayout;
        end->setSpacing(2);
        // Isolated as left-to-right text, so that the number and its percent sign keep their order
        // on a right-to-left page.
        QLabel* rate = text(bidi::isolateLtr(attendance_report::shownValue(row, "attendance_rate") + QStringLiteral("%")),
                            17, QFont::Bold, card, colour);
        rate->setObjectName(QStringLiteral("courseReportRate"));
        rate->setAlignment(Qt::AlignCenter);
        end->addWidget(rate);
        QLabel* caption = text(QStringLiteral("نسبة الحضور"), 11, QFont::Normal, card, theme.scheme->onSurfaceVariant);
        caption->setAlignment(Qt::AlignCenter);
        end->addWidget(caption);
        line->addLayout(end);
        m_rowsLayout->addWidget(card);
    }
    showItems(m_rowsLayout);
}

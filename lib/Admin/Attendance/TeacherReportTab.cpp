/*
 * Shows one teacher's attendance marks over a date range as a summary card and a collapsible tile
 * for each course, with the marks grouped by date inside. The constructor derives the teachers
 * from the courses; selectTeacher() drops the old answer and search() requests a new one. The
 * answer lands in m_answer, from which buildResult() groups the rows by course and hands each
 * group to a CourseTile, which groups it again by date through dateBlock() and studentLine().
 * refresh() sets the button and the error box from the same members. A generation counter keeps an
 * answer to an abandoned search off the page.
 */
#include "Admin/Attendance/TeacherReportTab.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Attendance/ReportWidgets.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "utils/lookup_lists.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTransform>
#include <QVBoxLayout>

namespace teacher_report_tab {

// These words serve twice: countType() is given them as the type to count, and the named tags
// print them. Changing the wording for display would therefore change what is counted as well.
const QString kPresent = QStringLiteral("حضور");
const QString kAbsent = QStringLiteral("غياب");
const QString kExcused = QStringLiteral("مجاز");

// The pixmap is made for the parent's pixel ratio, while the label keeps the logical size, so the
// icon stays sharp without growing on a dense screen.
QLabel* icon(const QString& name, const QColor& colour, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(assets::iconPixmap(name, colour, side, parent->devicePixelRatioF()));
    label->setFixedSize(side, side);
    return label;
}

// One mark: the type's icon in a tinted circle, the student's name, the
// details under it and the type at the end.
QWidget* studentLine(const Json& row, QWidget* parent)
{
    using namespace report_ui;
    const ThemeData& theme = AppScope::themeOf(parent);
    const QString aType = attendance_report::textOf(row, "a_type");
    const QColor colour = attendance_report::colourForAType(aType);
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("teacherStudentLine"));
    // The property carries the row's type as text, so the line can be told apart without reading
    // its labels.
    line->setProperty("aType", aType);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(10);
    layout->addWidget(badge(QString(), attendance_report::iconForAType(aType), colour, 30, line));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    QLabel* name = text(attendance_report::textOf(row, "stud_name"), 14, QFont::Medium, line);
    name->setObjectName(QStringLiteral("teacherStudentName"));
    name->setWordWrap(true);
    lines->addWidget(name);
    const QString details = attendance_report::detailsOf(row);
    // The second line is made just when there is something to say, so a plain mark leaves no blank
    // gap under the name.
    if (!details.isEmpty()) {
        // Bad behaviour borrows the colour of absence, whatever the mark's own type is; the badge
        // and the type label keep the type's colour.
        const bool bad = attendance_report::isBadBehaviour(row);
        QLabel* shown = text(details, 12, QFont::Normal, line,
                             bad ? attendance_ui::kAbsentColour : theme.scheme->onSurfaceVariant);
        shown->setObjectName(QStringLiteral("teacherStudentDetails"));
        shown->setProperty("bad", bad);
        shown->setWordWrap(true);
        lines->addWidget(shown);
    }
    layout->addLayout(lines, 1);
    // A row without a type still gets its badge and name, but no empty label at the end.
    if (!aType.isEmpty()) {
        QLabel* type = text(aType, 13, QFont::Bold, line, colour);
        type->setObjectName(QStringLiteral("teacherStudentType"));
        layout->addWidget(type);
    }
    return line;
}

// The three counts of rows as tags, after prefix texts (empty: bare counts).
void addCountTags(QHBoxLayout* row, const QList<Json>& rows, bool named, QWidget* parent)
{
    // The list fixes both the order and the kinds counted. A row of another type, or of none,
    // falls into no tag, so the tags may add up to less than the number of rows: of five rows with
    // three present, one absent and one untyped, the tags read 3, 1 and 0.
    const QList<QPair<QString, QColor>> kinds{{kPresent, attendance_ui::kPresentColour},
                                              {kAbsent, attendance_ui::kAbsentColour},
                                              {kExcused, attendance_ui::kExcusedColour}};
    for (const auto& [type, colour] : kinds) {
        const QString count = QString::number(attendance_report::countType(rows, type));
        // A named tag reads as the type, a space and the count; a bare one is the number alone and
        // is told apart by its colour. A count of zero still gets its tag, so the places stay the
        // same from one header to the next.
        QLabel* pill = report_ui::tag(named ? type + QStringLiteral(" ") + count : count, colour, parent);
        pill->setProperty("aType", type);
        pill->setProperty("count", count.toInt());
        row->addWidget(pill);
    }
}

// One lesson date: a shaded header with the weekday, the date and the bare
// counts, then the students' lines.
QWidget* dateBlock(const QString& date, const QList<Json>& rows, QWidget* parent)
{
    const ThemeData& theme = AppScope::themeOf(parent);
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("teacherDateBlock"));
    block->setProperty("date", date);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(2);
    auto* header = new QWidget(block);
    header->setObjectName(QStringLiteral("teacherDateHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The selector names the header itself, so the background and the rounded corners are not
    // inherited by the labels and tags inside it.
    header->setStyleSheet(QStringLiteral("#teacherDateHeader { background: %1; border-radius: 8px; }")
                              .arg(theme.scheme->surfaceVariant.name()));
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(10, 6, 10, 6);
    line->setSpacing(8);
    line->addWidget(icon(QStringLiteral("calendar_month"), theme.scheme->onSurfaceVariant, 18, header));
    // The date is isolated left-to-right because its digit groups could otherwise change places
    // next to the Arabic weekday.
    QLabel* title = report_ui::text(attendance_report::dayName(date) + QStringLiteral(" • ") + bidi::isolateLtr(date), 13,
                                    QFont::DemiBold, header);
    title->setObjectName(QStringLiteral("teacherDateTitle"));
    line->addWidget(title);
    line->addStretch(1);
    // Bare counts of this date's rows, pushed to the end of the header by the stretch before them.
    // The course header shows the named totals over all its dates.
    addCountTags(line, rows, false, header);
    column->addWidget(header);
    for (const Json& row : rows)
        column->addWidget(studentLine(row, block));
    return block;
}

// One course: its subject, day and times and counts; its date blocks open
// under it on a tap on the header.
class CourseTile : public Card {
public:
    // rows must hold at least one row, as first() may not be called on an empty list. The title,
    // the day and the times are read from that first row and stand for the whole course, while the
    // counts and the date blocks use every row.
    CourseTile(const QString& courseId, const QList<Json>& rows, QWidget* parent) : Card(parent)
    {
        setObjectName(QStringLiteral("teacherCourseTile"));
        setProperty("courseId", courseId);
        // This property is the tile's one record of being open: setExpanded() writes it and
        // eventFilter() reads it back to toggle.
        setProperty("expanded", false);
        const ThemeData& theme = AppScope::themeOf(parent);
        const Json& first = rows.first();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(8);

        m_header = new QWidget(this);
        m_header->setObjectName(QStringLiteral("teacherCourseHeader"));
        m_header->setCursor(Qt::PointingHandCursor);
        // A plain QWidget has no clicked signal, so the tile watches the header's events and finds
        // the click in eventFilter().
        m_header->installEventFilter(this);
        auto* headerRow = new QHBoxLayout(m_header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        headerRow->setSpacing(10);
        headerRow->addWidget(icon(QStringLiteral("menu_book"), attendance_ui::kPresentColour, 24, m_header), 0,
                             Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(4);
        const Json* subject = json::member(first, "subject_id");
        QLabel* title = report_ui::text(getSubjectTitle(subject ? *subject : Json(nullptr)), 15, QFont::DemiBold, m_header);
        title->setObjectName(QStringLiteral("teacherCourseTitle"));
        title->setWordWrap(true);
        lines->addWidget(title);
        const QString start = attendance_report::shownValue(first, "date_start", QStringLiteral("—"));
        const QString end = attendance_report::shownValue(first, "date_end", QStringLiteral("—"));
        // Start and end are isolated one by one, not as a pair, so in the right-to-left line the
        // start is still read first and each keeps its own digits in order. A time missing from
        // the row appears as a dash.
        QLabel* when = report_ui::text(attendance_report::textOf(first, "day") + QStringLiteral(" • ")
                                           + bidi::isolateLtr(start) + QStringLiteral(" - ") + bidi::isolateLtr(end),
                                       12, QFont::Normal, m_header, theme.scheme->onSurfaceVariant);
        when->setObjectName(QStringLiteral("teacherCourseWhen"));
        when->setWordWrap(true);
        lines->addWidget(when);
        auto* tags = new QHBoxLayout;
        tags->setSpacing(6);
        // Counted over the whole course: two dates with three and two students present give 5
        // here, and 3 and 2 in their own headers.
        addCountTags(tags, rows, true, m_header);
        tags->addStretch(1);
        lines->addLayout(tags);
        headerRow->addLayout(lines, 1);
        // Left without a picture here; the setExpanded() call at the end of the constructor gives
        // it one.
        m_arrow = new QLabel(m_header);
        headerRow->addWidget(m_arrow, 0, Qt::AlignVCenter);
        column->addWidget(m_header);

        m_body = new QWidget(this);
        m_body->setObjectName(QStringLiteral("teacherCourseBody"));
        auto* blocks = new QVBoxLayout(m_body);
        blocks->setContentsMargins(0, 0, 0, 0);
        blocks->setSpacing(6);
        // The blocks for all dates are built now, even though the tile starts closed, so opening
        // it later is just a change of visibility.
        for (const auto& [date, dateRows] : attendance_report::groupBy(rows, "date"))
            blocks->addWidget(dateBlock(date, dateRows, m_body));
        column->addWidget(m_body);
        // Has to follow the creation of the body and the arrow, since setExpanded() dereferences
        // both.
        setExpanded(false);
    }

    // Keeps three things in step: the property, the visibility of the body and the direction of
    // the arrow. Setting the property alone would leave the tile looking as before.
    void setExpanded(bool expanded)
    {
        setProperty("expanded", expanded);
        m_body->setVisible(expanded);
        const ThemeData& theme = AppScope::themeOf(this);
        // The arrow is drawn afresh, pointing down, on each call and then turned for an open tile,
        // so repeated toggling does not add up rotations. Half a turn also leaves its size
        // unchanged.
        QPixmap arrow = assets::iconPixmap(QStringLiteral("expand_more"), theme.scheme->onSurfaceVariant, 22,
                                           devicePixelRatioF());
        if (expanded)
            arrow = arrow.transformed(QTransform().rotate(180));
        m_arrow->setPixmap(arrow);
    }

protected:
    // Sees the header's events before the header does. A release that a child label ignores
    // travels up to the header and so reaches this filter too, which makes the whole header
    // clickable and not just its bare parts.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
            auto* release = static_cast<QMouseEvent*>(event);
            // Qt sends the release to the widget that took the press, even when the pointer has
            // left it. Checking the position lets the user cancel by dragging off the header
            // before letting go; buttons other than the left one do not toggle.
            if (release->button() == Qt::LeftButton && m_header->rect().contains(release->position().toPoint())) {
                setExpanded(!property("expanded").toBool());
                // Returning true ends the handling of this release, so the header does not process
                // it as well.
                return true;
            }
        }
        return Card::eventFilter(watched, event);
    }

private:
    QWidget* m_header = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_arrow = nullptr;
};

} // namespace teacher_report_tab

TeacherReportTab::TeacherReportTab(QList<Course> courses, QWidget* parent)
    : QWidget(parent), m_teachers(attendance_report::buildTeachers(courses))
{
    setObjectName(QStringLiteral("teacherReportTab"));
    setLayoutDirection(Qt::RightToLeft);
    QVBoxLayout* column = report_ui::scrollColumn(this, QStringLiteral("teacherReportArea"));
    QWidget* page = column->parentWidget();

    m_teacherField = new DropDown(page);
    m_teacherField->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_teacherField->setObjectName(QStringLiteral("reportTeacherField"));
    m_teacherField->setPlaceholderText(QStringLiteral("اختر الأستاذ"));
    // Items go in by the order of m_teachers, so an index in the drop-down is also an index into
    // that list. selectTeacher() relies on this; sorting or filtering one of the two alone would
    // select the wrong teacher.
    for (int index = 0; index < m_teachers.size(); ++index)
        m_teacherField->addItem(m_teachers.at(index).name, m_teachers.at(index).id);
    // The teachers' sign in the theme the list is shown in.
    design::followTheme(m_teacherField, [field = m_teacherField](const ThemeData& theme) {
        // One icon is made in the theme's muted ink and set on every item, since an icon already
        // coloured would not change with the theme by itself.
        const QIcon person = assets::icon(QStringLiteral("person"), design::mutedInk(theme));
        for (int index = 0; index < field->count(); ++index)
            field->setItemIcon(index, person);
    });
    // Index -1 stands for no teacher and lets the placeholder show. It is set before the signal is
    // connected, so the starting state does not pass for a choice.
    m_teacherField->setCurrentIndex(-1);
    m_teacherField->setMinimumContentsLength(8);
    // The width is worked out from the minimum of eight characters instead of the longest entry,
    // so one long name cannot widen the page; the Expanding policy then fills the room there is.
    m_teacherField->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_teacherField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_teacherField, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            selectTeacher(index);
    });
    column->addWidget(report_ui::sectionCard(m_teacherField, QStringLiteral("school"), QStringLiteral("1. اختر الأستاذ"), page));

    const report_ui::TabControls controls = report_ui::addTabControls(column, QStringLiteral("2. المدة الزمنية"),
                                                                      QStringLiteral("teacherReportResult"), 10);
    m_range = controls.range;
    m_search = controls.search;
    m_errorBox = controls.errorBox;
    m_resultView = controls.resultView;
    m_resultLayout = controls.resultLayout;
    connect(m_search, &QAbstractButton::clicked, this, [this] { search(); });
    column->addStretch(1);
    // Without an answer yet, this hides the result area. Both closing calls use the controls
    // stored above, so they have to stay after those assignments.
    buildResult();
    refresh();
}

attendance_report::DateRange TeacherReportTab::range() const
{
    return m_range->range();
}

// Only the choice changes here and nothing is requested; the report waits for search(). An index
// outside the list is ignored, and choosing the same teacher again still clears the answer shown.
void TeacherReportTab::selectTeacher(int index)
{
    if (index < 0 || index >= m_teachers.size())
        return;
    report_ui::showChoice(m_teacherField, index);
    m_teacher = index;
    m_answer.reset();
    m_error.reset();
    // The answer for the teacher left must not show under this one's name.
    ++m_generation;
    // An abandoned search will not clear this flag, because its callback returns at the generation
    // check. Clearing it here lets the user search for the new teacher at once, without waiting
    // for the old answer.
    m_searching = false;
    buildResult();
    refresh();
}

void TeacherReportTab::search()
{
    // Needs a chosen teacher and no search under way, so a second call while one is waiting sends
    // nothing.
    if (!m_teacher || m_searching)
        return;
    m_searching = true;
    m_error.reset();
    m_answer.reset();
    // With m_answer reset, this takes the earlier report off the page for as long as the new one
    // is awaited.
    buildResult();
    refresh();
    // If this search takes number 1, choosing another teacher moves the counter to 2 and the next
    // search takes 3. The answer to the first is then dropped whenever it comes, and the answer to
    // the third is kept.
    const quint64 generation = ++m_generation;
    const attendance_report::DateRange range = m_range->range();
    attendance::ApiService::teacherReport(m_teachers.at(*m_teacher).id, attendance_report::fmtDate(range.start),
                                          attendance_report::fmtDate(range.end), this,
                                          [this, generation](const Json& answer) {
        if (generation != m_generation)
            return;
        m_searching = false;
        m_error = report_ui::takeSummaryAnswer(answer, m_answer);
        // The call above has set m_error and, for an answer that can be shown, filled m_answer, so
        // the page is rebuilt from a finished state. The signal follows the redraw, so a listener
        // finds the new report in place.
        buildResult();
        refresh();
        emit reportFinished();
    });
}

void TeacherReportTab::refresh()
{
    m_search->setBusy(m_searching);
    // Enabled with a teacher chosen and no search running. As this is worked out from the members,
    // each change to m_teacher or m_searching has to be followed by a call to refresh().
    m_search->setEnabled(m_teacher.has_value() && !m_searching);
    m_errorBox->setError(m_error);
}

void TeacherReportTab::buildResult()
{
    using namespace report_ui;
    // Clearing comes before the early return, so the tiles of an earlier answer go even when there
    // is nothing new to show.
    clearLayout(m_resultLayout);
    m_resultView->setVisible(m_answer.has_value());
    if (!m_answer)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    const Json summary = attendance_report::summaryOf(*m_answer).value_or(Json::object());
    const QList<Json> rows = attendance_report::dataRows(*m_answer).value_or(QList<Json>());
    // An answer without rows shows the notice alone and ends here, so the summary card and the
    // tiles below can count on at least one row.
    if (rows.isEmpty()) {
        QLabel* none = text(QStringLiteral("لا توجد سجلات لهذا الأستاذ ضمن هذه المدة"), 15, QFont::Normal, m_resultView,
                            theme.scheme->onSurfaceVariant);
        none->setObjectName(QStringLiteral("teacherReportEmpty"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        m_resultLayout->addWidget(none);
        showItems(m_resultLayout);
        return;
    }
    const QList<QPair<QString, QList<Json>>> groups = attendance_report::groupBy(rows, "cour_id");

    auto* card = new Card(m_resultView);
    card->setObjectName(QStringLiteral("teacherSummaryCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    QLabel* name = text(m_teacher ? m_teachers.at(*m_teacher).name : QString(), 17, QFont::Bold, card);
    name->setObjectName(QStringLiteral("teacherSummaryName"));
    name->setWordWrap(true);
    column->addWidget(name);
    // Counts the courses that have rows in this answer. A course of the teacher without marks in
    // the chosen range is not included.
    QLabel* count = text(QStringLiteral("عدد الكورسات: ") + QString::number(groups.size()), 13, QFont::Normal, card,
                         theme.scheme->onSurfaceVariant);
    count->setObjectName(QStringLiteral("teacherCourseCount"));
    column->addWidget(count);
    auto* stats = new QHBoxLayout;
    // When the summary has no total, the number of rows stands in for it, so twelve rows show as
    // 12. The other figures are given no such fallback here.
    stats->addWidget(stat(QStringLiteral("الإجمالي"),
                          attendance_report::shownValue(summary, "total", QString::number(rows.size())),
                          attendance_ui::kUnmarkedColour, card));
    stats->addWidget(stat(QStringLiteral("حضور"), attendance_report::shownValue(summary, "present"),
                          attendance_ui::kPresentColour, card));
    stats->addWidget(stat(QStringLiteral("غياب"), attendance_report::shownValue(summary, "absent"),
                          attendance_ui::kAbsentColour, card));
    stats->addWidget(stat(QStringLiteral("مجاز"), attendance_report::shownValue(summary, "excused"),
                          attendance_ui::kExcusedColour, card));
    column->addLayout(stats);
    // The bar takes the rate as a number, while the text under it shows the summary's own value
    // with a percent sign; both come from the same summary.
    const double rate = attendance_report::rateOf(summary);
    column->addWidget(new RateBar(rate, card));
    QLabel* rateText = text(QStringLiteral("نسبة الحضور: ")
                                + bidi::isolateLtr(attendance_report::shownValue(summary, "attendance_rate")
                                                   + QStringLiteral("%")),
                            14, QFont::Medium, card);
    rateText->setObjectName(QStringLiteral("teacherSummaryRate"));
    column->addWidget(rateText);
    m_resultLayout->addWidget(card);

    // One closed tile for each course, in the order the groups came, all placed under the summary
    // card. The tiles belong to the result view, from whose layout the next clearLayout() takes
    // them.
    for (const auto& [courseId, courseRows] : groups)
        m_resultLayout->addWidget(new teacher_report_tab::CourseTile(courseId, courseRows, m_resultView));
    showItems(m_resultLayout);
}

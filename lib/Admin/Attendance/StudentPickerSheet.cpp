/*
 * Lists a roster under a search field and reports the one student picked. Every change of the
 * search text runs refill, which throws the lines away and builds new ones from what filter keeps.
 * A tap and choose() end the same way: m_done is set, chosen is emitted and the sheet leaves, so
 * at most one choice is told per sheet. A dismissal leaves without emitting chosen.
 */
#include "Admin/Attendance/StudentPickerSheet.h"

#include "Admin/Attendance/ReportWidgets.h"
#include "UI/AppScope.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace student_picker_sheet {

constexpr int kRadius = 24;
constexpr int kHandleWidth = 40;

// The sheet's ground; its height is set from the window's.
class Panel : public QWidget {
public:
    explicit Panel(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("studentPickerPanel"));
        // Leaves the area outside the painted round corners see-through.
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Only stores the number; it takes effect when the size hint is next read, which is why
    // layoutContent sets it before the base class lays out.
    void setWantedHeight(int height) { m_height = height; }
    QSize sizeHint() const override { return {RisingSheet::kMaxWidth, m_height}; }
    // QWidget would otherwise ask its layout, and the content could then decide the height in
    // place of the wanted one.
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const QColor fill = theme.isDark() ? theme.cardColor.lighter(125) : theme.scheme->surface;
        RisingSheet::paintPanel(this, kRadius, fill, theme.scheme->outline, kHandleWidth);
    }
    // Accepted so that a press on the bare panel ends here and does not travel on to the sheet
    // beneath.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    int m_height = 400;
};

// One student: the initial in a circle, the name and "الرقم: " with the id.
class StudentLine : public QWidget {
public:
    StudentLine(const attendance_report::RosterStudent& student, std::function<void()> tapped, QWidget* parent)
        : QWidget(parent), m_tapped(std::move(tapped))
    {
        setObjectName(QStringLiteral("studentPickerRow"));
        setProperty("studentId", student.id);
        setCursor(Qt::PointingHandCursor);
        const ThemeData& theme = AppScope::themeOf(parent);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(12);
        row->addWidget(report_ui::badge(report_ui::initialOf(student.name), QString(), theme.scheme->primary, 38, this));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        QLabel* name = report_ui::text(student.name, 15, QFont::Medium, this);
        name->setObjectName(QStringLiteral("studentPickerName"));
        lines->addWidget(name);
        QLabel* id = report_ui::text(QStringLiteral("الرقم: ") + bidi::isolateLtr(student.id), 12, QFont::Normal, this,
                                     theme.scheme->onSurfaceVariant);
        id->setObjectName(QStringLiteral("studentPickerId"));
        lines->addWidget(id);
        row->addLayout(lines, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Acts on release, and only inside the line, so a press can be called off by sliding away
        // before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tapped)
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

} // namespace student_picker_sheet

StudentPickerSheet::StudentPickerSheet(QWidget* context, QList<attendance_report::RosterStudent> roster)
    : RisingSheet(context), m_roster(std::move(roster))
{
    using namespace student_picker_sheet;
    setObjectName(QStringLiteral("studentPickerSheet"));
    setLayoutDirection(Qt::RightToLeft);
    auto* panel = new Panel(this);
    setPanel(panel);
    auto* column = new QVBoxLayout(panel);
    // The top margin clears the handle that paintPanel draws, plus 14 of air.
    column->setContentsMargins(16, kHandleTop + kHandleHeight + 14, 16, 12);
    column->setSpacing(10);
    QLabel* title = report_ui::text(QStringLiteral("اختر الطالب"), 18, QFont::Bold, panel);
    title->setObjectName(QStringLiteral("studentPickerTitle"));
    column->addWidget(title);

    m_search = new TextField(panel);
    m_search->setObjectName(QStringLiteral("studentPickerSearch"));
    m_search->setLeadingIcon(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("ابحث بالاسم أو الرقم..."));
    column->addWidget(m_search);
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this] { refill(); });

    m_empty = report_ui::text(QString(), 15, QFont::Normal, panel, AppScope::themeOf(context).scheme->onSurfaceVariant);
    m_empty->setObjectName(QStringLiteral("studentPickerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The message and the list both have stretch 1, but refill shows just one of them at a time,
    // so that one gets all the remaining height.
    column->addWidget(m_empty, 1);

    auto* area = design::contentScrollArea(panel, QStringLiteral("studentPickerList"));
    m_list = new QWidget(area);
    m_list->setAutoFillBackground(false);
    m_lines = new QVBoxLayout(m_list);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(0);
    area->setWidget(m_list);
    column->addWidget(area, 1);
    m_area = area;
    // Comes last because it uses the search field, the message, the list and its layout, all made
    // above.
    refill();
}

// A search of blanks alone keeps the whole roster. " 12 " is trimmed and keeps the ids 12, 120 and
// 312, as a match may stand anywhere.
QList<attendance_report::RosterStudent> StudentPickerSheet::filter(const QList<attendance_report::RosterStudent>& roster,
                                                                   const QString& search)
{
    const QString wanted = search.trimmed();
    if (wanted.isEmpty())
        return roster;
    QList<attendance_report::RosterStudent> kept;
    for (const attendance_report::RosterStudent& student : roster) {
        if (student.name.contains(wanted, Qt::CaseSensitive) || student.id.contains(wanted, Qt::CaseSensitive))
            kept.append(student);
    }
    return kept;
}

void StudentPickerSheet::refill()
{
    report_ui::clearLayout(m_lines);
    // The old lines are only scheduled for deletion, so their pointers must go now or rows() would
    // still hand them out.
    m_rows.clear();
    m_shown = filter(m_roster, m_search->text());
    const ThemeData& theme = AppScope::themeOf(this);
    for (int index = 0; index < m_shown.size(); ++index) {
        // A rule goes above each line but the first: three students give two rules. The rules are
        // not in m_rows, so its indexes match m_shown.
        if (index > 0) {
            auto* rule = new QWidget(m_list);
            rule->setFixedHeight(1);
            rule->setAutoFillBackground(true);
            QPalette palette = rule->palette();
            palette.setColor(QPalette::Window, theme.scheme->outlineVariant);
            rule->setPalette(palette);
            m_lines->addWidget(rule);
            rule->show();
        }
        // A copy for the lambda to hold, since m_shown is replaced on the next refill.
        const attendance_report::RosterStudent student = m_shown.at(index);
        auto* line = new student_picker_sheet::StudentLine(student, [this, student] {
            if (m_done)
                return;
            // Set before the signal, so that a listener which leads back here cannot cause a
            // second choice.
            m_done = true;
            emit chosen(student);
            leave();
        }, m_list);
        m_lines->addWidget(line);
        line->show();
        m_rows.append(line);
    }
    // Takes up the spare height, so a few lines stay together at the top. clearLayout removes it
    // again with the rest.
    m_lines->addStretch(1);
    // An empty roster is told apart from a search without matches. With lines to show the old text
    // may stay, as the label is hidden.
    if (m_roster.isEmpty())
        m_empty->setText(QStringLiteral("لا يوجد طلاب في هذا الكورس"));
    else if (m_shown.isEmpty())
        m_empty->setText(QStringLiteral("لا توجد نتائج"));
    m_empty->setVisible(m_shown.isEmpty());
    m_area->setVisible(!m_shown.isEmpty());
}

QList<QWidget*> StudentPickerSheet::rows() const
{
    return m_rows;
}

// Looks through the listed students alone: an id the search has filtered out gives false, and so
// does any id once a choice was made.
bool StudentPickerSheet::choose(const QString& studentId)
{
    for (const attendance_report::RosterStudent& student : std::as_const(m_shown)) {
        if (student.id == studentId && !m_done) {
            m_done = true;
            emit chosen(student);
            leave();
            return true;
        }
    }
    return false;
}

void StudentPickerSheet::layoutContent()
{
    // The cast holds because the constructor installs a Panel. The height is recomputed on each
    // layout in whole numbers: a sheet 800 high gives 560.
    if (auto* panel = static_cast<student_picker_sheet::Panel*>(this->panel()))
        panel->setWantedHeight(height() * 7 / 10);
    RisingSheet::layoutContent();
}

QList<StudentPickerSheet*> StudentPickerSheet::openSheets(const QWidget* context)
{
    return openLayers<StudentPickerSheet>(context);
}

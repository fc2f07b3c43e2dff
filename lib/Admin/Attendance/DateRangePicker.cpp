/*
 * Edits a day range through one calendar that serves both ends in turn. pick builds the dialog,
 * opens it and passes the outcome to a callback. The two buttons choose the end through
 * setEditingEnd, which points the calendar at that end, while a day chosen in the calendar goes to
 * take, which stores it in m_range. Both finish in refresh, so the button texts and fills follow
 * m_range and m_editingEnd. From the constructor on, m_range stays in order: its end is never
 * before its start.
 */
#include "Admin/Attendance/DateRangePicker.h"

#include "UI/AppScope.h"
#include "UI/Theme/AppTheme.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLocale>
#include <QTextCharFormat>

namespace date_range_picker {

QCalendarWidget* calendar(QWidget* parent, const QString& objectName, const ThemeData& theme)
{
    auto* widget = new QCalendarWidget(parent);
    widget->setObjectName(objectName);
    // Arabic month and day names with the Latin digits the range button shows.
    widget->setLocale(QLocale(QLocale::Arabic, QLocale::Morocco));
    widget->setFirstDayOfWeek(Qt::Saturday);
    widget->setLayoutDirection(Qt::RightToLeft);
    widget->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    widget->setGridVisible(false);
    // Days outside these limits cannot be selected. setEditingEnd later moves the minimum, while
    // the maximum set here stays.
    widget->setDateRange(attendance_report::firstPickableDate(), attendance_report::lastPickableDate());
    widget->setMinimumSize(300, 250);
    const ColorScheme& scheme = *theme.scheme;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, scheme.surface);
    palette.setColor(QPalette::AlternateBase, scheme.surfaceVariant);
    palette.setColor(QPalette::Window, scheme.surface);
    palette.setColor(QPalette::Text, scheme.onSurface);
    palette.setColor(QPalette::WindowText, scheme.onSurface);
    palette.setColor(QPalette::ButtonText, scheme.onSurface);
    palette.setColor(QPalette::Highlight, scheme.primary);
    palette.setColor(QPalette::HighlightedText, scheme.onPrimary);
    palette.setColor(QPalette::Disabled, QPalette::Text, scheme.onSurfaceVariant);
    widget->setPalette(palette);
    QTextCharFormat days;
    days.setForeground(scheme.onSurface);
    // Qt paints Saturday and Sunday red by default; an explicit format gives them the same text
    // colour as the other days.
    for (Qt::DayOfWeek day : {Qt::Friday, Qt::Saturday, Qt::Sunday})
        widget->setWeekdayTextFormat(day, days);
    // The selector uses the object name Qt gives the calendar's internal navigation bar, because
    // that bar has no public accessor.
    widget->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background: %1; }"
                                         "#qt_calendar_navigationbar QToolButton { color: %2; }")
                              .arg(scheme.primary.name(), scheme.onPrimary.name()));
    return widget;
}

// Brings a date into the pickable span: 2019-12-31 becomes 2020-01-01. An invalid date has no
// place in that order, so it is tested first and becomes the first pickable day.
QDate clamp(QDate date)
{
    if (!date.isValid())
        return attendance_report::firstPickableDate();
    return qBound(attendance_report::firstPickableDate(), date, attendance_report::lastPickableDate());
}

} // namespace date_range_picker

DateRangePicker::DateRangePicker(QWidget* context, attendance_report::DateRange initial) : OverlayDialog(context)
{
    namespace picker = date_range_picker;
    setObjectName(QStringLiteral("dateRangePicker"));
    setLayoutDirection(Qt::RightToLeft);
    const ThemeData& theme = AppScope::themeOf(context);
    setTitle(QStringLiteral("اختر المدة الزمنية"));
    m_range.start = picker::clamp(initial.start);
    // Needs the start already clamped. An end that is invalid or too early is raised to it: with a
    // start of 2024-05-10 and no valid end, both ends become 2024-05-10.
    m_range.end = qMax(m_range.start, picker::clamp(initial.end));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* ends = new QHBoxLayout;
    ends->setSpacing(10);
    m_startButton = new AppButton(AppButton::Outlined, QString(), content);
    m_startButton->setObjectName(QStringLiteral("rangeStartButton"));
    m_endButton = new AppButton(AppButton::Outlined, QString(), content);
    m_endButton->setObjectName(QStringLiteral("rangeEndButton"));
    for (AppButton* button : {m_startButton, m_endButton}) {
        button->setKeepsCase(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ends->addWidget(button, 1);
    }
    column->addLayout(ends);
    m_calendar = picker::calendar(content, QStringLiteral("rangeCalendar"), theme);
    column->addWidget(m_calendar);
    setContent(content);

    connect(m_startButton, &QAbstractButton::clicked, this, [this] { setEditingEnd(false); });
    connect(m_endButton, &QAbstractButton::clicked, this, [this] { setEditingEnd(true); });
    // Fires for keyboard moves as well as clicks, so the arrow keys change the current end without
    // leaving it.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { take(m_calendar->selectedDate()); });
    // A first day clicked moves on to the last one.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate) {
        // Qt emits selectionChanged before clicked, so take has already stored the first day when
        // the calendar moves on. Clicking the day that is already selected emits only clicked, and
        // this still moves on.
        if (!m_editingEnd)
            setEditingEnd(true);
    });
    // Gives the buttons their first texts and the calendar its first selection. It uses all three
    // widgets, so it has to follow their creation.
    setEditingEnd(false);

    m_cancel = addAction(QStringLiteral("إلغاء"), QStringLiteral("rangeCancelButton"));
    m_confirm = addAction(QStringLiteral("حفظ"), QStringLiteral("rangeConfirmButton"));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { reject(); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { done(Accepted); });
}

void DateRangePicker::setEditingEnd(bool end)
{
    m_editingEnd = end;
    {
        // Without the blocker, setSelectedDate would emit selectionChanged and run take for a
        // change the user did not make.
        const QSignalBlocker quiet(m_calendar);
        // For a range of 10 to 20 May, editing the last day bars the days before 10 May and
        // selects the 20th; editing the first day opens the calendar back to 2020-01-01.
        m_calendar->setMinimumDate(end ? m_range.start : attendance_report::firstPickableDate());
        m_calendar->setSelectedDate(end ? m_range.end : m_range.start);
    }
    refresh();
}

// Stores a day for the end being edited and keeps the range in order. With 10 to 20 May, a first
// day of 25 May pushes the last day along and gives 25 to 25 May, whereas a first day of 15 May
// leaves the 20th alone.
void DateRangePicker::take(QDate date)
{
    if (!date.isValid())
        return;
    if (m_editingEnd) {
        m_range.end = qMax(date, m_range.start);
    } else {
        m_range.start = date;
        m_range.end = qMax(m_range.end, date);
    }
    refresh();
}

void DateRangePicker::refresh()
{
    // U+2066 and U+2069 isolate the date as left-to-right text. Without them the right-to-left
    // line would show its parts reversed, 2026-03-05 reading as 05-03-2026.
    m_startButton->setText(QStringLiteral("من  ") + QChar(0x2066) + attendance_report::fmtDate(m_range.start)
                           + QChar(0x2069));
    m_endButton->setText(QStringLiteral("إلى  ") + QChar(0x2066) + attendance_report::fmtDate(m_range.end) + QChar(0x2069));
    m_startButton->setKind(m_editingEnd ? AppButton::Outlined : AppButton::Filled);
    m_endButton->setKind(m_editingEnd ? AppButton::Filled : AppButton::Outlined);
}

DateRangePicker* DateRangePicker::pick(QWidget* context, attendance_report::DateRange initial, Done done)
{
    auto* picker = new DateRangePicker(context, initial);
    // Connected before open, so no result can be missed. The picker is also the connection's
    // context, so the lambda cannot run after the picker is destroyed.
    connect(picker, &OverlayDialog::finished, picker, [picker, done = std::move(done)](int result) {
        // Calling an empty std::function throws, so a caller may pass no callback.
        if (!done)
            return;
        if (result == Accepted)
            done(picker->chosenRange());
        else
            done(std::nullopt);
    });
    picker->open();
    picker->m_calendar->setFocus();
    return picker;
}

QList<DateRangePicker*> DateRangePicker::openPickers(const QWidget* context)
{
    return openLayers<DateRangePicker>(context);
}

/*
 * Builds a calendar or a time editor, places it in an overlay dialog with Cancel and OK, and
 * reports the result through the caller's callback. A shared helper turns the dialog's finished
 * signal into one of two handlers, so buttons, keyboard and double click merely close the dialog
 * with a result code. Both pickers return before the user has answered, except when no window
 * exists to show them in; then the callback gets none at once.
 */
#include "Services/Platform/QtDateTimePicker.h"

#include "UI/AppScope.h"
#include "Widget/OverlayDialog.h"
#include "localization/Languages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QTextCharFormat>
#include <QTimeEdit>

#include <memory>

namespace qt_date_time_picker {

// The window the picker covers: the caller's, else the active one.
QWidget* contextOf(QWidget* context)
{
    // Can still be null when the application has no active window; the pickers test for that
    // before building anything.
    return context ? context : QApplication::activeWindow();
}

const Languages& textsOf(QWidget* context)
{
    return context ? AppScope::textsOf(context) : Languages::of();
}

// The dialog with its two actions, in the language's direction; accepted
// runs onAccept, any other end (cancel, the scrim, Escape) onCancel. Each
// runs at most once, whichever way the dialog goes.
OverlayDialog* pickerDialog(QWidget* context, const QString& objectName, std::function<void()> onAccept,
                            std::function<void()> onCancel)
{
    // Both handlers are called unchecked when the dialog finishes, so neither may be an empty
    // function. The callers pass lambdas that test done themselves.
    const Languages& texts = textsOf(context);
    auto* dialog = new OverlayDialog(context);
    dialog->setObjectName(objectName);
    dialog->setLayoutDirection(texts.isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    AppButton* cancel = dialog->addAction(texts.choose(QStringLiteral("Cancel"), QStringLiteral("إلغاء")),
                                          QStringLiteral("pickerCancelButton"));
    AppButton* ok = dialog->addAction(texts.ok(), QStringLiteral("pickerOkButton"));
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->reject(); });
    QObject::connect(ok, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Accepted); });
    // The result code alone picks the handler, so whatever closes the dialog must use Accepted for
    // a choice and another code for the rest.
    QObject::connect(dialog, &OverlayDialog::finished, dialog,
                     [onAccept = std::move(onAccept), onCancel = std::move(onCancel)](int result) {
        if (result == OverlayDialog::Accepted)
            onAccept();
        else
            onCancel();
    });
    // Returned unopened: the caller still has to add the title and content, connect its own
    // signals and call open().
    return dialog;
}

void styleCalendar(QCalendarWidget* calendar, QWidget* context)
{
    const ThemeData& theme = AppScope::themeOf(context);
    const ColorScheme& scheme = *theme.scheme;
    QPalette palette = calendar->palette();
    palette.setColor(QPalette::Base, scheme.surface);
    palette.setColor(QPalette::AlternateBase, scheme.surfaceVariant);
    palette.setColor(QPalette::Window, scheme.surface);
    palette.setColor(QPalette::Text, scheme.onSurface);
    palette.setColor(QPalette::WindowText, scheme.onSurface);
    palette.setColor(QPalette::ButtonText, scheme.onSurface);
    palette.setColor(QPalette::Highlight, scheme.primary);
    palette.setColor(QPalette::HighlightedText, scheme.onPrimary);
    // pickDay reads this role back to draw refused days, so the palette must be set before it
    // marks them.
    palette.setColor(QPalette::Disabled, QPalette::Text, scheme.onSurfaceVariant);
    calendar->setPalette(palette);
    // Week-ends in the theme's text colour rather than Qt's red.
    QTextCharFormat days;
    days.setForeground(scheme.onSurface);
    // Friday is included so that the rest days of either kind of week look like ordinary days.
    for (Qt::DayOfWeek day : {Qt::Friday, Qt::Saturday, Qt::Sunday})
        calendar->setWeekdayTextFormat(day, days);
    QTextCharFormat header;
    header.setForeground(scheme.onSurfaceVariant);
    calendar->setHeaderTextFormat(header);
    // The name is the one Qt gives its internal navigation bar. The bar takes the primary colour
    // here, apart from the surface colour the palette gives the rest of the calendar.
    calendar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background: %1; }"
                                           "#qt_calendar_navigationbar QToolButton { color: %2; }")
                                .arg(scheme.primary.name(), scheme.onPrimary.name()));
}

} // namespace qt_date_time_picker

void QtDateTimePicker::pickDate(QWidget* context, QDate initial, QDate first, QDate last,
                                std::function<void(std::optional<QDate> date)> done)
{
    // The empty help text selects the default title, and the empty predicate lets any day in the
    // range be chosen.
    pickDay(context, initial, first, last, QString(), {}, std::move(done));
}

void QtDateTimePicker::pickDay(QWidget* context, QDate initial, QDate first, QDate last, const QString& help,
                               std::function<bool(QDate day)> selectable,
                               std::function<void(std::optional<QDate> date)> done)
{
    namespace picker = qt_date_time_picker;
    QWidget* host = picker::contextOf(context);
    // The callback is answered here, before pickDay returns, so a caller must be ready for a
    // synchronous answer.
    if (!host) {
        if (done)
            done(std::nullopt);
        return;
    }
    const Languages& texts = picker::textsOf(host);
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("pickerCalendar"));
    if (texts.isEnglish()) {
        calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    } else {
        // Arabic month and day names with the Latin digits the forms show;
        // weeks start on the school's day.
        calendar->setLocale(QLocale(QLocale::Arabic, QLocale::Morocco));
        // Follows setLocale because the calendar derives its week start from the locale, and the
        // locale chosen for its digits has a different first day.
        calendar->setFirstDayOfWeek(QLocale(QLocale::Arabic, QLocale::Iraq).firstDayOfWeek());
    }
    calendar->setLayoutDirection(texts.isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    calendar->setDateRange(first, last);
    // The range is set first so that the calendar can hold the start within it: with 1 to 31
    // March, a start of 5 April selects 31 March.
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    calendar->setMinimumSize(320, 260);
    picker::styleCalendar(calendar, host);

    if (selectable) {
        // Days that cannot be chosen are drawn as disabled ones.
        QTextCharFormat refused;
        // Taken from the calendar's palette after styling, so refused days match the theme's muted
        // text.
        refused.setForeground(calendar->palette().color(QPalette::Disabled, QPalette::Text));
        // Calls the predicate once per day, both ends included: 1 to 3 March makes three calls. A
        // long range with a slow predicate therefore delays the opening. An invalid first day ends
        // the loop at once.
        for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
            if (!selectable(day))
                calendar->setDateTextFormat(day, refused);
        }
    }

    QCalendarWidget* shown = calendar;
    // The handlers hold copies of done and selectable because they run after pickDay has returned
    // and its parameters are gone.
    auto* dialog = picker::pickerDialog(host, QStringLiteral("datePickerDialog"), [done, shown, selectable] {
        if (!done)
            return;
        const QDate day = shown->selectedDate();
        // The day is tested again at the moment of acceptance, so a refused day is reported as
        // none even if the dialog was accepted by another route than the OK button.
        done(!selectable || selectable(day) ? std::optional<QDate>(day) : std::nullopt);
    }, [done] {
        if (done)
            done(std::nullopt);
    });
    dialog->setTitle(!help.isEmpty() ? help
                                     : texts.choose(QStringLiteral("Select date"), QStringLiteral("اختر التاريخ")));
    dialog->setContent(calendar);
    if (selectable) {
        // OK only while the highlighted day may be chosen.
        if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("pickerOkButton"))) {
            // The colour of a refused day does not stop it from being highlighted, so OK has to
            // follow the selection.
            const auto refresh = [ok, shown, selectable] { ok->setEnabled(selectable(shown->selectedDate())); };
            QObject::connect(calendar, &QCalendarWidget::selectionChanged, ok, refresh);
            // The starting day was selected before this connection existed, so its state must be
            // applied by hand.
            refresh();
        }
    }
    // A double click (or Enter) on a day chooses it, when it may be chosen.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, [dialog, selectable](QDate day) {
        // This path bypasses the OK button and its disabled state, so it needs its own test. On a
        // refused day the dialog stays open.
        if (!selectable || selectable(day))
            dialog->done(OverlayDialog::Accepted);
    });
    // Returns at once; the answer comes later through the finished handler.
    dialog->open();
    calendar->setFocus();
}

void QtDateTimePicker::pickTime(QWidget* context, QTime initial, std::function<void(std::optional<QTime> time)> done)
{
    namespace picker = qt_date_time_picker;
    QWidget* host = picker::contextOf(context);
    if (!host) {
        if (done)
            done(std::nullopt);
        return;
    }
    const Languages& texts = picker::textsOf(host);
    auto* editor = new QTimeEdit;
    editor->setObjectName(QStringLiteral("pickerTime"));
    // Digits of a clock read left to right in both languages.
    editor->setLayoutDirection(Qt::LeftToRight);
    editor->setDisplayFormat(QStringLiteral("HH:mm"));
    // Seconds are dropped because the editor does not show them: 14:35:50 starts as 14:35. An
    // invalid time starts at 00:00.
    editor->setTime(initial.isValid() ? QTime(initial.hour(), initial.minute()) : QTime(0, 0));
    editor->setAlignment(Qt::AlignCenter);
    // Stepping past an end continues at the other, so 23 hours goes up to 00.
    editor->setWrapping(true);
    QFont large = editor->font();
    large.setPixelSize(AppScope::themeOf(host).tokens.textHeadline);
    editor->setFont(large);
    editor->setMinimumHeight(56);

    QTimeEdit* shown = editor;
    auto* dialog = picker::pickerDialog(host, QStringLiteral("timePickerDialog"), [done, shown] {
        // Rebuilt from hour and minute so that the answer has zero seconds and milliseconds.
        if (done)
            done(QTime(shown->time().hour(), shown->time().minute()));
    }, [done] {
        if (done)
            done(std::nullopt);
    });
    dialog->setTitle(texts.choose(QStringLiteral("Select time"), QStringLiteral("اختر الوقت")));
    dialog->setContent(editor);
    // The signal fires both for Enter and when the editor loses focus, which is why the handler
    // checks the focus.
    QObject::connect(editor, &QAbstractSpinBox::editingFinished, dialog, [dialog, shown] {
        // Enter in the editor chooses; leaving it by a click does not.
        if (shown->hasFocus())
            dialog->done(OverlayDialog::Accepted);
    });
    dialog->open();
    editor->setFocus();
    // With the hours selected, typed digits replace them straight away.
    editor->setSelectedSection(QDateTimeEdit::HourSection);
}

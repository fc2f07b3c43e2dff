#pragma once
// The platform's date and time selection, asked for asynchronously like the
// file picker so that no modal loop blocks the caller (or a test). The Qt
// implementation lives with the widgets; tests install a fake that answers
// with preset values.

#include <QDate>
#include <QTime>

#include <functional>
#include <optional>

class QWidget;

class DateTimePicker {
public:
    virtual ~DateTimePicker() = default;
    // A day between first and last (both included), opening on initial;
    // done gets the chosen day, or none when the user cancelled. context
    // places the picker over its window and gives it its language.
    virtual void pickDate(QWidget* context, QDate initial, QDate first, QDate last,
                          std::function<void(std::optional<QDate> date)> done) = 0;
    // As pickDate, where only the days selectable accepts can be chosen, under
    // help (the picker's heading) when it is not empty. A picker without such
    // days of its own gives the plain one, a refused day counting as a cancel.
    virtual void pickDay(QWidget* context, QDate initial, QDate first, QDate last, const QString& help,
                         std::function<bool(QDate day)> selectable,
                         std::function<void(std::optional<QDate> date)> done)
    {
        Q_UNUSED(help);
        pickDate(context, initial, first, last,
                 [selectable = std::move(selectable), done = std::move(done)](std::optional<QDate> date) {
            if (date && selectable && !selectable(*date))
                date.reset();
            done(date);
        });
    }
    // A time of day (hours and minutes), opening on initial; done gets the
    // chosen time, or none when the user cancelled.
    virtual void pickTime(QWidget* context, QTime initial, std::function<void(std::optional<QTime> time)> done) = 0;
};

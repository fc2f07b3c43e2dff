#pragma once
// The date and time pickers of the desktop: a dialog drawn inside the
// application's window (a month calendar, or an hours and minutes editor)
// that opens without a modal loop and answers once, when it closes.

#include "Services/Platform/DateTimePicker.h"

class QtDateTimePicker final : public DateTimePicker {
public:
    void pickDate(QWidget* context, QDate initial, QDate first, QDate last,
                  std::function<void(std::optional<QDate> date)> done) override;
    void pickDay(QWidget* context, QDate initial, QDate first, QDate last, const QString& help,
                 std::function<bool(QDate day)> selectable,
                 std::function<void(std::optional<QDate> date)> done) override;
    void pickTime(QWidget* context, QTime initial, std::function<void(std::optional<QTime> time)> done) override;
};

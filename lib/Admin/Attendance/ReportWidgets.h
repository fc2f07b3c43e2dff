#pragma once
// The pieces the three attendance report tabs share: the numbered section
// card, the stat, the tag, the tinted mini stat, the range button with its
// picker, the action button with its busy look, the error box, the round
// badge and the green rate bar.

#include "Admin/Attendance/ReportFormat.h"
#include "Services/Network/Json.h"
#include "UI/Design/AppButton.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

class DropDown;
class ProgressRing;
class QVBoxLayout;

namespace report_ui {

// A card with a small icon and the title above control.
QWidget* sectionCard(QWidget* control, const QString& iconName, const QString& title, QWidget* parent);
// A large bold value in colour above a small grey label.
QWidget* stat(const QString& label, const QString& value, const QColor& colour, QWidget* parent);
// A small pill: text in colour on a light tint of it.
QLabel* tag(const QString& text, const QColor& colour, QWidget* parent);
// A tinted box holding the icon, the bold value and the label, in colour.
QWidget* miniStat(const QString& label, const QString& value, const QString& iconName, const QColor& colour,
                  QWidget* parent);
// A circle in a light tint of colour holding text (or the icon when
// iconName is set) in colour.
QLabel* badge(const QString& text, const QString& iconName, const QColor& colour, int diameter, QWidget* parent);
// The first character of name, "?" when it is empty.
QString initialOf(const QString& name);
// A text in a font of pixels and weight, in colour (none: the theme's text).
QLabel* text(const QString& content, int pixels, QFont::Weight weight, QWidget* parent, const QColor& colour = {});

// The green bar filled to rate / 100.
class RateBar : public QWidget {
    Q_OBJECT
public:
    RateBar(double rate, QWidget* parent);
    double share() const { return m_share; }
    QSize sizeHint() const override { return {120, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share;
};

// "start   →   end": opens the range picker; a confirmed range replaces
// the shown one, a cancel changes nothing.
class RangeButton : public AppButton {
    Q_OBJECT
public:
    RangeButton(attendance_report::DateRange range, QWidget* parent);

    attendance_report::DateRange range() const { return m_range; }
    void setRange(attendance_report::DateRange range);
    // Opens the picker on the shown range (what a press does).
    void pickRange();

signals:
    void rangeChanged(attendance_report::DateRange range);

private:
    attendance_report::DateRange m_range;
};

// "عرض التقرير" with a search icon; busy: "جارِ البحث..." with a spinner.
class ActionButton : public AppButton {
    Q_OBJECT
public:
    explicit ActionButton(QWidget* parent);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    ProgressRing* spinner() const { return m_spinner; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    bool m_busy = false;
    ProgressRing* m_spinner = nullptr;
};

// "خطأ: " and the error in red on a light red tint; hidden without one.
class ErrorBox : public QLabel {
    Q_OBJECT
public:
    explicit ErrorBox(QWidget* parent);
    void setError(const std::optional<QString>& error);
};

// A tab's content: one column inside a scroll area filling tab, no wider
// than a phone's page and centred.
QVBoxLayout* scrollColumn(QWidget* tab, const QString& areaName);
// A course drop-down with the hint "اختر الكورس": one entry per course,
// "subject • day".
DropDown* courseDropDown(const QList<Course>& courses, QWidget* parent);

// What follows a tab's choices in its column: the range card titled
// rangeTitle, the action button, the error box and the result view (named
// resultName, its column spaced by resultSpacing), each added to column.
struct TabControls {
    RangeButton* range = nullptr;
    ActionButton* search = nullptr;
    ErrorBox* errorBox = nullptr;
    QWidget* resultView = nullptr;
    QVBoxLayout* resultLayout = nullptr;
};
TabControls addTabControls(QVBoxLayout* column, const QString& rangeTitle, const QString& resultName, int resultSpacing);

// The failure a report answer tells: the service's state when it was not
// "done" (an empty text when it gave none: an answer not read),
// "unexpected_format" when it was but take could not read it, none when take
// kept it.
std::optional<QString> takeAnswer(const Json& answer, const std::function<bool(const Json&)>& take);
// takeAnswer for a report of rows under a summary: a readable answer is
// kept whole in into.
std::optional<QString> takeSummaryAnswer(const Json& answer, std::optional<Json>& into);

// Shows index in field without telling its listeners again.
void showChoice(DropDown* field, int index);

// Shows the widgets of layout now rather than on the next turn of the event
// loop (widgets added to a page already shown wait for it otherwise).
void showItems(QLayout* layout);

// Deletes every item of layout and the widgets in it.
void clearLayout(QLayout* layout);

} // namespace report_ui

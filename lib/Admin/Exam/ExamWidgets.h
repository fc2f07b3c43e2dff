#pragma once
// The pieces the exam screens share: their own toast, the filled field look
// of every text and choice field, the small pill label and the empty state.

#include "Services/Network/AdminAnswer.h"

#include <QAbstractButton>

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class DropDown;
class QLabel;
class TextField;

namespace exam_ui {

inline const QColor kToastSuccess{0x43, 0xA0, 0x47};
inline const QColor kToastFailure{0xE5, 0x39, 0x35};
inline const QColor kDangerRed{0xE5, 0x39, 0x35};
inline const QColor kErrorBorder{0xEF, 0x53, 0x50};

// Hides the toast shown on screen and shows message in a floating bar 12
// from the edges (corner radius 10): green when success is true, red when
// false, the standard snack colour when none. The bar is a child of screen
// named "examToast".
void showToast(QWidget* screen, const QString& message, std::optional<bool> success = std::nullopt);
// Tells a write's answer in a toast: the server's message on a success
// (green) or a refusal (red), the failure in the user's words (red), and an
// outcome that is not known (the change may have been saved, and where to
// check) in the standard colour.
void showAnswer(QWidget* screen, const net::AdminAnswer& answer);
// The toast's colour for an answer: as showAnswer chooses it.
std::optional<bool> answerStyle(const net::AdminAnswer& answer);
// The text of the toast shown on screen now (a null text without one), and
// its success value.
QString toastText(const QWidget* screen);
std::optional<bool> toastSuccess(const QWidget* screen);

// A text field in the exam screens' look: filled (grey at 8 %), label,
// optional hint, a leading icon of 20, no border at rest, the primary colour
// when focused, red while showing an error.
TextField* inputField(const QString& label, const QString& iconName, const QString& hint = {},
                      QWidget* parent = nullptr);
// A drop-down in the same look, with its label and leading icon; the picker
// is a child of the returned box (find it as the box's DropDown child).
QWidget* pickerField(DropDown* picker, const QString& label, const QString& iconName, QWidget* parent = nullptr);
// Shows or clears the error line under a field made by pickerField.
void setPickerError(QWidget* field, const QString& error);

// A small rounded label (radius 6): icon 13 and text 12 semi-bold in colour on
// colour at 10 %; on a dark background white on white at 18 %.
class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString& iconName, const QString& text, const QColor& colour, bool onDark = false,
         QWidget* parent = nullptr);
    QString text() const;
    QColor colour() const { return m_colour; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_iconName;
    QString m_text;
    // The text's measured width, once for each font (-1: to measure).
    mutable int m_textWidth = -1;
    QColor m_colour;
    bool m_onDark;
};

// Centred: a grey icon of 56, the bold title, an optional grey line and,
// with both a label and an action, a filled button with a plus icon.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString& iconName, const QString& title, const QString& line = {},
               const QString& buttonLabel = {}, std::function<void()> action = {}, QWidget* parent = nullptr);
    QString title() const;
    QString line() const;
    // Replaces the line of a state made with one.
    void setLine(const QString& line);
    AppButton* button() const { return m_button; }

    // A failure's state: its title (Arabic, English) and its button, a
    // retry, in the page's language, also after a switch.
    void wordAsFailure(const QString& arabicTitle, const QString& englishTitle);
    // The line of a state made with one says the failure's words after a
    // lead, in the page's language, also after a switch.
    void tellFailure(const QString& arabicLead, const QString& englishLead, const QString& words);

    // A list that could not be read, with a retry (the refresh icon) that
    // reads it anew once the page's guard lets it.
    static EmptyState* failure(const QString& arabicTitle, const QString& englishTitle, const QString& line,
                               std::function<void()> reload, QWidget* parent);

private:
    QLabel* m_title = nullptr;
    QLabel* m_line = nullptr;
    AppButton* m_button = nullptr;
};

// A filter or preset chip of an exam type (value empty for "all"): selected,
// its label bold in colour on colour at 15 % with a border of that colour;
// otherwise normal weight with a border in the line colour. No check mark.
class TypeChip : public QAbstractButton {
    Q_OBJECT
public:
    TypeChip(const QString& label, const QString& value, const QColor& colour, QWidget* parent = nullptr);
    QString value() const { return m_value; }
    QColor colour() const { return m_colour; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    QString m_value;
    QColor m_colour;
    bool m_selected = false;
};

} // namespace exam_ui

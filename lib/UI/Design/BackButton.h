#pragma once
// The back button of an app bar. Its arrow points to the start of the line
// in the page's language: left in a left-to-right page, right in Arabic.

#include <QToolButton>

class BackButton : public QToolButton {
    Q_OBJECT
public:
    explicit BackButton(QWidget* parent = nullptr);

    // True when the arrow points right (a right-to-left page).
    bool pointsRight() const { return m_pointsRight; }
    void setColor(const QColor& color);
    // Whether the focus frame is drawn: focused, and reached by keyboard.
    bool showsFocusFrame() const { return hasFocus() && m_keyboardFocus; }

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QColor m_color;
    bool m_pointsRight = false;
    // The focus frame shows only when the keyboard brought the focus here,
    // not when a page that just opened handed it on.
    bool m_keyboardFocus = false;
};

#pragma once
// A user's text cut to two lines with a Read More / Read Less switch below
// it (shown for short texts too). The text is justified and laid out right
// to left when it holds Arabic, left to right otherwise, whatever the
// screen's language. Each press flips the state and then reports it, so a
// list can keep the state of each row.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class ExpandableText : public QWidget {
    Q_OBJECT
public:
    using Changed = std::function<void(bool expanded)>;

    // expanded: the starting state (later changes are the control's own).
    ExpandableText(const QString& text, bool expanded, Changed onChanged = {}, QWidget* parent = nullptr);

    static constexpr int kCollapsedLines = 2;
    // The most characters laid out while folded: more than two lines of
    // the widest window hold.
    static constexpr qsizetype kFoldedTextLimit = 1000;

    bool isExpanded() const { return m_expanded; }
    // Another text in its own state, as a new control would show it (the
    // change is not reported).
    void setText(const QString& text, bool expanded);
    void toggle();
    QString text() const;
    QLabel* label() const { return m_label; }
    QPushButton* button() const { return m_button; }

signals:
    void expandedChanged(bool expanded);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showText(const QString& text);
    void apply();

    bool m_expanded;
    Changed m_onChanged;
    QString m_text;
    QLabel* m_label;
    QPushButton* m_button;
};

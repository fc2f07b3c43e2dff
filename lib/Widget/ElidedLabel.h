#pragma once
// One line of text cut with an ellipsis when it does not fit; it never asks
// for more width than it is given.

#include <QWidget>

class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    // The text as drawn at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // What one line can show of the text: measure this, never text().
    const QString& line() const { return m_line; }
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    // What one line can show of m_text: all that is measured and drawn.
    QString m_line;
    // The line's advance, measured once per text and font (-1: not yet).
    mutable int m_advance = -1;
    // The last width drawn and its elided line.
    mutable int m_shownWidth = -1;
    mutable QString m_shown;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignVCenter | Qt::AlignLeading;
};

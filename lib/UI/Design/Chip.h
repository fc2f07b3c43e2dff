#pragma once
// A chip: a small rounded, checkable label used for filters and choices
// (a class, a kind of file). Selected chips are filled. Its text is a button's
// text: "&" marks the shortcut, so outside text goes through buttonText().

#include <QAbstractButton>

class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, QWidget* parent = nullptr);

    QColor backgroundColor() const;
    QColor foregroundColor() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

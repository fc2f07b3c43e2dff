#pragma once
// A drop-down list in the text field's outlined box: the chosen text at the
// start of the line and the chevron at its end, both mirrored in a
// right-to-left page, as is the list it opens.

#include <QComboBox>

class DropDown : public QComboBox {
    Q_OBJECT
public:
    explicit DropDown(QWidget* parent = nullptr);

    // Where the chevron is drawn, in the widget's coordinates.
    QRect chevronRect() const;
    // Where the chosen text is drawn.
    QRect textRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showPopup() override;
};

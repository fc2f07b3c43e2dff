#pragma once
// A card: the theme's card colour with rounded corners and, in the light
// theme, a soft shadow under it. Content goes into its layout.

#include <QWidget>

class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr);

    // The colour the card paints behind its content (opaque).
    QColor background() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

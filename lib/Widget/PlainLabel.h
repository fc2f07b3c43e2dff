#pragma once
// Labels for text from the server or the user (titles, names, messages,
// comments): shown literally. QLabel's default guesses rich text, so markup
// in such a text could restyle it, hide part of it or show a link that is not
// what it reads as. With it, the few lines that size and colour such labels.

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>

#include <initializer_list>

inline QLabel* plainLabel(const QString& text, QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// font at a pixel size and weight, for labels sized by the design's scale
// rather than the platform's point sizes.
inline QFont withPixelSize(QFont font, int pixels, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A plain-text label named objectName in a font of pixels and weight.
inline QLabel* styledLabel(const QString& text, const QString& objectName, int pixels, QFont::Weight weight,
                           QWidget* parent = nullptr)
{
    QLabel* label = plainLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(withPixelSize(label->font(), pixels, weight));
    return label;
}

// Sets the colour widget draws its text in, in each of roles: WindowText for
// a label; edits and buttons draw some of their text through Text or ButtonText.
inline void setTextColour(QWidget* widget, const QColor& colour,
                          std::initializer_list<QPalette::ColorRole> roles = {QPalette::WindowText})
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles)
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

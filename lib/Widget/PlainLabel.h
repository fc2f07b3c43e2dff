#pragma once
// Labels for text from the server or the user (titles, names, messages,
// comments): shown literally. QLabel's default guesses rich text, so markup
// in such a text could restyle it, hide part of it or show a link that is not
// what it reads as.

#include <QLabel>
#include <QString>

inline QLabel* plainLabel(const QString& text, QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}


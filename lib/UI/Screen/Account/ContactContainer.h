#pragma once
// A coloured button that opens a link outside the application (browser,
// dialler, mail): the colour, deepened where the white label needs it
// (contrast 4.5:1), behind a white label, with 5 pixels
// above and below. Only http, https, tel and mailto links are opened; a
// link that cannot be opened is left without a message.

#include <QColor>
#include <QString>
#include <QWidget>

class QPushButton;

class ContactContainer : public QWidget {
    Q_OBJECT
public:
    // width: a fixed width, or a negative value to fill the space given.
    ContactContainer(const QString& label, const QString& link, const QColor& color, qreal width = -1,
                     QWidget* parent = nullptr);

    QPushButton* button() const { return m_button; }
    const QString& link() const { return m_link; }
    // Opens the link; false when it was refused or nothing took it.
    bool open();

private:
    QString m_link;
    QPushButton* m_button;
};

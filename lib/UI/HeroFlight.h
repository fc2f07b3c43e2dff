#pragma once
// The picture flight between a list card and the details page it opens: both
// pictures carry the same tag ("news_" + id, "event_" + id). When the page is
// pushed, a snapshot of the card's picture flies over the window from the
// card's place to the picture's place on the new page while the page slides
// in (the page's picture stays hidden until the snapshot lands). Popping the
// page flies nothing back.

#include <QPixmap>
#include <QPointer>
#include <QString>

class QWidget;

namespace hero {

// Marks widget as the picture of tag (a property read when a flight starts).
void setTag(QWidget* widget, const QString& tag);
QString tagOf(const QWidget* widget);
// The visible widget of tag under root, or null.
QWidget* find(QWidget* root, const QString& tag);

// Flies from source (on screen now) to the widget of the same tag inside
// page once page has been laid out; durationMs is the route's. Does nothing
// when either end is missing. The flying snapshot lives on the window.
void fly(QWidget* source, QWidget* page, int durationMs);

// The flights running now (tests).
int runningFlights();

} // namespace hero

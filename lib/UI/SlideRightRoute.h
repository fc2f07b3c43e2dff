#pragma once
// The shared page route: the page slides up from the bottom edge into place
// in 150 ms and back down in 300 ms on the standard ease curve. It is opaque,
// keeps the page below alive, and has no barrier. (Whatever its name says,
// the motion is upwards.)

#include "UI/PageTransition.h"

#include <QString>

#include <functional>

class QWidget;

struct SlideRightRoute {
    using Builder = std::function<QWidget*()>;

    // A page made by the caller; the navigator takes ownership.
    explicit SlideRightRoute(QWidget* page);
    // A page made when pushed; a builder that throws shows the error display.
    explicit SlideRightRoute(Builder builder, QString name = {});
    // A page the caller has made already (to see whether it opens at all),
    // and how to make it again later (on a language switch).
    static SlideRightRoute madeAgainBy(QWidget* page, Builder again, QString name = {});

    Builder builder;
    // Whether builder makes a fresh page on every call (false for a page
    // made by the caller).
    bool makesFresh = true;
    QString name;  // the route's name, for named routes and failure reports
    int forwardMs = pagetransition::kForwardMs;
    int reverseMs = pagetransition::kReverseMs;
};

// The router's page: the same transition, keyed by the matched location so a
// page that stays in the router's stack is kept.
struct RouterPage {
    QString key;
    SlideRightRoute route;
};

// The router's equivalent of SlideRightRoute for a page of the given key.
RouterPage customTransitionPage(const QString& key, SlideRightRoute::Builder builder);

/*
 * Builds routes from a page that exists already, from a builder, or from both, where the existing
 * page is used once and the builder afterwards.
 */
#include "UI/SlideRightRoute.h"

#include <QPointer>
#include <QWidget>

SlideRightRoute::SlideRightRoute(QWidget* page)
    : builder([guarded = QPointer<QWidget>(page)]() -> QWidget* { return guarded.data(); }), makesFresh(false)
{
}

SlideRightRoute::SlideRightRoute(Builder builder, QString name)
    : builder(std::move(builder)), name(std::move(name))
{
}

SlideRightRoute SlideRightRoute::madeAgainBy(QWidget* page, Builder again, QString name)
{
    // The first call hands over the page made already; later calls make new ones.
    return SlideRightRoute([first = QPointer<QWidget>(page), again = std::move(again)]() mutable -> QWidget* {
        // The exchange empties the guard; a page destroyed before the first call reads as null, so
        // again is used straight away.
        if (QWidget* made = std::exchange(first, nullptr))
            return made;
        return again ? again() : nullptr;
    }, std::move(name));
}

RouterPage customTransitionPage(const QString& key, SlideRightRoute::Builder builder)
{
    return RouterPage{key, SlideRightRoute(std::move(builder), key)};
}

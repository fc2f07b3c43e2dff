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

RouterPage customTransitionPage(const QString& key, SlideRightRoute::Builder builder)
{
    return RouterPage{key, SlideRightRoute(std::move(builder), key)};
}

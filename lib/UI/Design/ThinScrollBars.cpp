/*
 * Gives scroll areas slim bars tinted from their own text colour and renews the tint when the
 * area's palette changes. useThinScrollBars styles both bars and leaves a follower on the area,
 * which calls styleBars again after a PaletteChange. contentScrollArea builds a frameless,
 * see-through area with these bars already in place.
 */
#include "UI/Design/ThinScrollBars.h"

#include "UI/MyCustomScrollBehavior.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QString thinBarsRgba(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The handle takes the text colour at an alpha of 70 out of 255, and 130 under the mouse, so it
// contrasts with the ground wherever the text does.
void styleBars(QAbstractScrollArea* area)
{
    const QColor text = area->palette().color(QPalette::WindowText);
    const QString handle = thinBarsRgba(text, 70);
    const QString hover = thinBarsRgba(text, 130);
    const QString sheet = QStringLiteral(
        "QScrollBar:vertical { width: 10px; background: transparent; margin: 2px 2px 2px 0; }"
        "QScrollBar:horizontal { height: 10px; background: transparent; margin: 0 2px 2px 2px; }"
        "QScrollBar::handle { background: %1; border-radius: 3px; }"
        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
        "QScrollBar::handle:vertical { min-height: 36px; margin: 0 1px; }"
        "QScrollBar::handle:horizontal { min-width: 36px; margin: 1px 0; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                              .arg(handle, hover);
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        // Setting a style sheet makes the widget restyle itself, so an equal one is skipped.
        if (bar && bar->styleSheet() != sheet)
            bar->setStyleSheet(sheet);
    }
}

// Restyles the bars when the theme hands the area a new palette.
class ThinBarsFollower : public QObject {
public:
    // Owned by the area, and so deleted with it.
    explicit ThinBarsFollower(QAbstractScrollArea* area) : QObject(area), m_area(area) { area->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_area && event->type() == QEvent::PaletteChange)
            styleBars(m_area);
        return false;
    }

private:
    QPointer<QAbstractScrollArea> m_area;
};

} // namespace

namespace design {

// The property marks an area already served; a second call would otherwise add another follower.
void useThinScrollBars(QAbstractScrollArea* area)
{
    if (!area || area->property("thinScrollBars").toBool())
        return;
    area->setProperty("thinScrollBars", true);
    styleBars(area);
    new ThinBarsFollower(area);
}

QScrollArea* contentScrollArea(QWidget* parent, const QString& objectName)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(objectName);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Content is resized to the viewport's width, so it has to fit: a part that sticks out
    // sideways gets no bar to reach it.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    MyCustomScrollBehavior::apply(area);
    useThinScrollBars(area);
    return area;
}

} // namespace design

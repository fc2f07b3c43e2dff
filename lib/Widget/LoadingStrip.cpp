/*
 * Builds a strip of fixed height and fits the animation into it once, in the constructor.
 */
#include "Widget/LoadingStrip.h"

#include "Widget/LottieWidget.h"

#include <QHBoxLayout>

LoadingStrip::LoadingStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingStrip"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* dots = new LottieWidget(QStringLiteral("assets/images/Animation/loading-dots-in-yellow.json"), this);
    dots->setObjectName(QStringLiteral("loadingStripDots"));
    // The animation at its own proportions, as tall as the strip allows.
    const QSize natural = dots->sizeHint();
    // A natural 200x100 becomes 130x65; a very wide one is held to 260 across and is then lower
    // than the strip. An animation that failed to load hints 0x0 and gets a 65x65 square.
    const QSize shown = natural.isEmpty() ? QSize(kHeight, kHeight)
                                          : natural.scaled(QSize(4 * kHeight, kHeight), Qt::KeepAspectRatio);
    dots->setFixedSize(shown);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dots, 0, Qt::AlignCenter);
}

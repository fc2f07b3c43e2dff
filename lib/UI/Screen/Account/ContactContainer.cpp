/*
 * Wraps a single styled button in a column and hands the stored link to the external opener on a
 * click. The constructor derives both button colours from the given one and settles how the width
 * behaves.
 */
#include "UI/Screen/Account/ContactContainer.h"

#include "Services/Platform/UrlOpener.h"
#include "UI/Theme/DesignTokens.h"

#include <QPushButton>
#include <QVBoxLayout>

ContactContainer::ContactContainer(const QString& label, const QString& link, const QColor& color, qreal width,
                                   QWidget* parent)
    : QWidget(parent)
    , m_link(link)
{
    setObjectName(QStringLiteral("contactContainer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 5, 0, 5);
    m_button = new QPushButton(label, this);
    m_button->setObjectName(QStringLiteral("contactButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setMinimumHeight(40);
    // Opaque and deep enough for the white label (a translucent fill let the
    // page through and left it at 2.3:1 on orange).
    const QColor background = design::fillFor(color);
    // 115 divides the brightness by 1.15, so the bottom edge is a slightly darker tone of the
    // fill.
    const QColor shadow = background.darker(115);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                                           "border-bottom: 2px solid %2; padding: 6px 12px; }")
                                .arg(background.name(), shadow.name()));
    // A click drops the result of open(); only a direct caller sees it.
    connect(m_button, &QPushButton::clicked, this, &ContactContainer::open);
    column->addWidget(m_button);
    // Zero counts as a fixed width, and 120.5 is rounded to 121.
    if (width >= 0)
        setFixedWidth(qRound(width));
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool ContactContainer::open()
{
    return openExternalLink(m_link);
}

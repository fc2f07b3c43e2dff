#include "UI/Screen/Account/ContactContainer.h"

#include "Services/Platform/UrlOpener.h"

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
    QColor background = color;
    background.setAlphaF(0.7);
    QColor shadow = color;
    shadow.setAlphaF(0.8);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                                           "border-bottom: 2px solid %2; padding: 6px 12px; }")
                                .arg(background.name(QColor::HexArgb), shadow.name(QColor::HexArgb)));
    connect(m_button, &QPushButton::clicked, this, &ContactContainer::open);
    column->addWidget(m_button);
    if (width >= 0)
        setFixedWidth(qRound(width));
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool ContactContainer::open()
{
    return openExternalLink(m_link);
}

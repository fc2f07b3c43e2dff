#include "Widget/EmptyPage.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

EmptyPage::EmptyPage(const QString& pageName, bool withBar, QWidget* parent)
    : QWidget(parent), m_pageName(pageName)
{
    setObjectName(QStringLiteral("emptyPage"));
    setProperty("pageName", pageName);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (withBar) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("emptyPageBar"));
        bar->setFixedHeight(56);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(8, 0, 16, 0);
        auto* back = new QToolButton(bar);
        m_back = back;
        back->setObjectName(QStringLiteral("backButton"));
        back->setAutoRaise(true);
        back->setIconSize(QSize(20, 20));
        pointBack();
        connect(back, &QToolButton::clicked, this, [this] {
            if (Navigator* navigator = Navigator::of(this))
                navigator->maybePop();
        });
        row->addWidget(back);
        auto* title = new QLabel(pageName, bar);
        title->setObjectName(QStringLiteral("emptyPageTitle"));
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 1.3);
        title->setFont(font);
        row->addWidget(title, 1);
        column->addWidget(bar);
    }
    column->addStretch(1);
}

void EmptyPage::pointBack()
{
    if (m_back)
        m_back->setArrowType(layoutDirection() == Qt::RightToLeft ? Qt::RightArrow : Qt::LeftArrow);
}

void EmptyPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        pointBack();
}

/*
 * Builds the screen shown for a failed page and registers a factory for it with the Navigator,
 * which passes in the failure's details. The content sits in a box that no layout of the page
 * manages, so the resize handler places it by hand. The button leaves through the Navigator found
 * above the screen.
 */
#include "UI/CustomError.h"

#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CustomError::CustomError(FailureDetails details, QWidget* parent)
    : QWidget(parent), m_details(std::move(details))
{
    setObjectName(QStringLiteral("customError"));
    setAutoFillBackground(true);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("errorBox"));
    auto* column = new QVBoxLayout(m_box);
    column->setContentsMargins(16, 16, 16, 16);
    column->addStretch(1);

    // An empty context shows the word "null", so the line is never blank.
    auto* where = plainLabel(m_details.context.isEmpty() ? QStringLiteral("null") : m_details.context, m_box);
    where->setObjectName(QStringLiteral("failureContextLabel"));
    where->setWordWrap(true);
    where->setAlignment(Qt::AlignCenter);
    column->addWidget(where);

    auto* animation = new LottieWidget(QStringLiteral("assets/images/Animation/error-404.json"), m_box);
    animation->setMinimumSize(160, 160);
    column->addWidget(animation, 1);

    auto* restartButton = new QPushButton(QStringLiteral("أعادة تشغيل التطبيق"), m_box);
    restartButton->setObjectName(QStringLiteral("restartButton"));
    restartButton->setProperty("buttonRole", QStringLiteral("text"));
    restartButton->setCursor(Qt::PointingHandCursor);
    connect(restartButton, &QPushButton::clicked, this, &CustomError::restart);
    column->addWidget(restartButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void CustomError::install()
{
    // The screen is made without a parent; the receiver of the pointer has to place it.
    Navigator::setFailureDisplay([](const FailureDetails& details) { return new CustomError(details); });
}

void CustomError::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A box 90 % of the window's width and height, centred.
    const QSize windowSize = window()->size();
    // Capped at the page's own size, which may be smaller than the window: a 1000 x 700 page in a
    // 1000 x 800 window gets a 900 x 700 box at (50, 0), not one 720 high.
    const QSize boxSize(qMin(width(), qRound(windowSize.width() * 0.9)), qMin(height(), qRound(windowSize.height() * 0.9)));
    m_box->setGeometry(QRect(QPoint((width() - boxSize.width()) / 2, (height() - boxSize.height()) / 2), boxSize));
}

void CustomError::restart()
{
    // Without a Navigator above, the click does nothing.
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamedAndRemoveAll(QStringLiteral("/"));
}

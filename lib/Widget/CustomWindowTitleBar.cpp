/*
 * Draws a window's title bar in the theme's primary colour, with an icon, a name and three
 * buttons, and passes clicks and drags on to the WindowManager. The text and icon colour is
 * derived from that same primary, so a palette change both recolours the children and repaints the
 * background. Without a window manager the bar still shows, but its buttons and dragging do
 * nothing.
 */
#include "Widget/CustomWindowTitleBar.h"

#include "Services/Platform/WindowManager.h"
#include "UI/AppScope.h"
#include "UI/Theme/DesignTokens.h"
#include "UI/Assets.h"
#include "Widget/ElidedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

CustomWindowTitleBar::CustomWindowTitleBar(WindowManager* windowManager, const QString& schoolName, QWidget* parent)
    : QWidget(parent), m_windowManager(windowManager)
{
    setObjectName(QStringLiteral("customWindowTitleBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("titleBarIcon"));
    const QString iconAsset = QStringLiteral("assets/images/icon.png");
    const QSize natural = assets::pixelSize(iconAsset);
    if (natural.isValid()) {
        // Drawn at a tenth of its pixel size, decoded at that size.
        const QSize shown = natural / 10;
        QPixmap icon = assets::pixmap(iconAsset, shown, devicePixelRatioF());
        // With the ratio set back to 1 the label treats the pixmap as plain pixels and scales them
        // into its fixed logical size, whatever the screen's ratio.
        icon.setDevicePixelRatio(1.0);
        m_icon->setPixmap(icon);
        m_icon->setFixedSize(shown);
        m_icon->setScaledContents(true);
    }
    row->addWidget(m_icon);
    row->addSpacing(10);

    m_name = new ElidedLabel(schoolName, this);
    m_name->setObjectName(QStringLiteral("titleBarName"));
    QFont nameFont = m_name->font();
    nameFont.setPixelSize(17);
    m_name->setFont(nameFont);
    // The stretch gives the name all spare width, which pushes the buttons to the right edge.
    row->addWidget(m_name, 1);

    m_minimize = makeButton(QStringLiteral("minimize"), QStringLiteral("minimizeButton"));
    m_maximize = makeButton(QStringLiteral("maximize"), QStringLiteral("maximizeButton"));
    m_close = makeButton(QStringLiteral("close"), QStringLiteral("closeButton"));
    row->addWidget(m_minimize);
    row->addWidget(m_maximize);
    row->addWidget(m_close);

    // Has to come after the label and buttons are made, since it colours them; until then the
    // buttons have no icon.
    refreshForeground();

    connect(m_minimize, &QToolButton::clicked, this, [this] {
        if (m_windowManager)
            m_windowManager->minimize();
    });
    connect(m_maximize, &QToolButton::clicked, this, &CustomWindowTitleBar::toggleMaximized);
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_windowManager)
            m_windowManager->close();
    });
}

QToolButton* CustomWindowTitleBar::makeButton(const QString& icon, const QString& objectName)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    // Kept on the button so that refreshForeground() can build the same icon again in another
    // colour.
    button->setProperty("iconName", icon);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    // A radius of 20 is half the fixed 40 px side, so the hover background is a circle.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: transparent; }"
                                         " QToolButton:hover { background: rgba(255,255,255,0.15); }"));
    return button;
}

// Asks the window manager for the state at each click instead of remembering it, so the button
// stays right when the window was maximized or restored some other way.
void CustomWindowTitleBar::toggleMaximized()
{
    if (!m_windowManager)
        return;
    if (m_windowManager->isMaximized())
        m_windowManager->unmaximize();
    else
        m_windowManager->maximize();
}

QColor CustomWindowTitleBar::foreground() const
{
    // White where it is readable on the primary colour (the light theme); the
    // dark theme's light primary takes a dark foreground.
    return design::onColor(AppScope::themeOf(this).scheme->primary, Qt::white);
}

// The colour is part of the icon image, so a new colour needs new icons, not just a repaint.
void CustomWindowTitleBar::refreshForeground()
{
    if (!m_name)
        return;
    const QColor color = foreground();
    m_name->setColor(color);
    for (QToolButton* button : {m_minimize, m_maximize, m_close}) {
        if (button)
            button->setIcon(assets::icon(button->property("iconName").toString(), color));
    }
}

void CustomWindowTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppScope::themeOf(this).scheme->primary);
}

// A left press on the bar hands the move to the window manager at once and is accepted, so it goes
// no further up. The tool buttons take their own presses, so clicking them starts no drag. Other
// mouse buttons get the default handling.
void CustomWindowTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_windowManager) {
        m_windowManager->startDragging();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CustomWindowTitleBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshForeground();
        // The background is read from the theme only while painting, so it needs a repaint of its
        // own besides the new icons.
        update();
    }
}

/*
 * Builds the shell's top bar as one row of logo card, title and three tool buttons, with a badge
 * laid over the bell outside the layout. Session flags and theme colours come in through refresh
 * and the unread number through setCount; both end in placeBadge, since no layout positions the
 * badge. A tapped button pushes its page on the Navigator found from the bar, and the callbacks
 * passed with a push reload the counts through the ShellContext. The bar holds that context by
 * reference, so the context has to outlive it.
 */
#include "Widget/appBarWidget.h"

#include "Services/AppServices.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Navigator.h"
#include "UI/ShellContext.h"
#include "UI/ShellRules.h"
#include "Widget/AnimatedSchoolTitle.h"
#include "Widget/CountBadge.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Fixed colours for the bell and the account icon; unlike the admin icon, these two do not follow
// the theme.
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kBlueGrey(0x60, 0x7D, 0x8B);

} // namespace

FlipLogoCard::FlipLogoCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("logoCard"));
    setFixedSize(48, 48);
    setCursor(Qt::PointingHandCursor);
}

void FlipLogoCard::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The flag turns over before the animation starts, so isFlipped already tells the new side
    // while m_angle is still moving. The first tap runs from 0 to 180, the next from 180 to 0.
    const qreal from = m_flipped ? 180 : 0;
    m_flipped = !m_flipped;
    const qreal to = m_flipped ? 180 : 0;
    const int duration = animation::scaled(kFlipMs);
    // With no time to animate, the card jumps straight to its end angle.
    if (duration <= 0) {
        m_angle = to;
        update();
        return;
    }
    auto* flip = new QVariantAnimation(this);
    flip->setStartValue(from);
    flip->setEndValue(to);
    flip->setDuration(duration);
    connect(flip, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
    // The animation deletes itself once it stops; as a child of the card it also goes with the
    // card if that is destroyed midway.
    flip->start(QAbstractAnimation::DeleteWhenStopped);
}

void FlipLogoCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A vertical flip seen edge-on: the card's height follows the cosine.
    const qreal squash = std::abs(std::cos(m_angle * M_PI / 180.0));
    // Moving the origin to the centre and back makes the card shrink towards its middle line. At
    // 60 degrees the cosine is 0.5 and the card is half as high; at 90 the floor of 0.02 keeps
    // about one of its 48 pixels. The scale is never negative, so the logo is upright at 180 too.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(1.0, std::max(squash, 0.02));
    painter.translate(-width() / 2.0, -height() / 2.0);
    const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path;
    path.addRoundedRect(card, 8, 8);
    const ThemeData& theme = AppScope::themeOf(this);
    // A card colour that is not fully opaque would let the bar show through, so the scheme's
    // surface variant takes its place.
    painter.fillPath(path, theme.cardColor.alpha() == 255 ? theme.cardColor : theme.scheme->surfaceVariant);
    const QString logoAsset = QStringLiteral("assets/images/icon2.png");
    // The logo at an eighth of its pixel size, decoded at that size.
    const QSizeF shown = QSizeF(assets::pixelSize(logoAsset)) / 8.0;
    const QPixmap logo = assets::pixmap(logoAsset, shown, devicePixelRatioF());
    if (!logo.isNull()) {
        // The target is in logical pixels and the source is the pixmap's full pixel rectangle, so
        // a denser pixmap is drawn sharper but no larger.
        const QRectF target(card.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
        painter.drawPixmap(target, logo, QRectF(logo.rect()));
    }
}

appBarWidget::appBarWidget(ShellContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("appBarWidget"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);

    m_logo = new FlipLogoCard(this);
    row->addWidget(m_logo);
    m_title = new AnimatedSchoolTitle(schoolTitleSteps(context.branding()), this);
    // The stretch gives the title the free width, which keeps the buttons at the end of the row.
    row->addWidget(m_title, 1);

    m_admin = makeButton(QStringLiteral("adminButton"));
    m_bell = makeButton(QStringLiteral("bellButton"));
    m_account = makeButton(QStringLiteral("accountButton"));
    row->addWidget(m_admin);
    row->addWidget(m_bell);
    row->addWidget(m_account);

    // A child of the bell, so it moves and hides with the button. It has to exist before the
    // refresh below, which places it.
    m_badge = new CountBadge(m_bell);

    connect(m_admin, &QToolButton::clicked, this, &appBarWidget::openAdmin);
    connect(m_bell, &QToolButton::clicked, this, &appBarWidget::openNotifications);
    connect(m_account, &QToolButton::clicked, this, &appBarWidget::openAccount);
    refresh();
}

QToolButton* appBarWidget::makeButton(const QString& objectName)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(26, 26));
    button->setFixedSize(44, 44);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The number is also kept here because openNotifications reads it. The badge gets it before
// placeBadge asks for its size hint.
void appBarWidget::setCount(int count)
{
    m_count = count;
    m_badge->setCount(count);
    placeBadge();
}

void appBarWidget::refresh()
{
    const ThemeData& theme = AppScope::themeOf(this);
    const shell::AppBarActions actions = shell::appBarActions(session());
    QColor iconColor = theme.iconColor;
    // The theme keeps the icon's opacity apart from its colour, so the two are joined in the alpha
    // channel here.
    iconColor.setAlphaF(float(theme.iconOpacity));
    m_admin->setVisible(actions.admin);
    m_admin->setIcon(assets::icon(QStringLiteral("manage_accounts"), iconColor));
    m_bell->setVisible(actions.bell);
    m_bell->setIcon(assets::icon(QStringLiteral("notifications"), kOrange));
    m_account->setVisible(actions.account);
    m_account->setIcon(assets::icon(QStringLiteral("account_circle"), actions.accountHighlighted ? kAmber : kBlueGrey));
    m_title->setColor(theme.appBarForeground);
    placeBadge();
    update();
}

void appBarWidget::placeBadge()
{
    // At the bell's upper end.
    const QSize size = m_badge->sizeHint();
    const bool rtl = m_bell->layoutDirection() == Qt::RightToLeft;
    // On the 44 wide bell a badge 18 wide starts at x 26, or at 0 when the layout runs right to
    // left.
    m_badge->setGeometry(rtl ? 0 : m_bell->width() - size.width(), 0, size.width(), size.height());
    m_badge->raise();
}

void appBarWidget::openAdmin()
{
    if (Navigator* navigator = Navigator::of(this)) {
        // The page maker captures the context and not the bar, so it does not depend on the bar
        // still being there.
        ShellContext* context = &m_context;
        navigator->push(SlideRightRoute([context] { return context->makeAdminPage(); }, QStringLiteral("Admin_Page")));
    }
}

void appBarWidget::openNotifications()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    ShellContext* context = &m_context;
    // With unread notifications, the counts are reloaded once the list closes.
    const bool refreshAfter = m_count != 0;
    // Whether to reload is settled at the tap: with 3 unread the counts are reloaded on closing,
    // even if setCount brought the number to 0 in the meantime.
    navigator->push(
        SlideRightRoute([context] { return context->makeNotificationsPage(QStringLiteral("school")); },
                        QStringLiteral("Notifications")),
        [context, refreshAfter](const QVariant&) {
            if (refreshAfter)
                context->loadSchoolCounts();
        });
}

void appBarWidget::openAccount()
{
    if (Navigator* navigator = Navigator::of(this)) {
        ShellContext* context = &m_context;
        // Sign-in, a student switch or log-out may happen there: the shell
        // shows the new account's buttons and counts when it closes.
        navigator->push(SlideRightRoute([context] { return context->makeAccountPage(); }, QStringLiteral("Account")),
                        [context](const QVariant&) {
                            emit context->sessionChanged();
                            context->loadSchoolCounts();
                        });
    }
}

void appBarWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppScope::themeOf(this).appBarBackground);
}

void appBarWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void appBarWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A palette change calls for new icon colours and a direction change moves the badge to the
    // other corner; refresh does both.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
}

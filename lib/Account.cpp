/*
 * Builds the account page and the overlay for changing students, both fed from the session values.
 * Account::rebuild() throws the scroll content away and makes it anew through the header, action,
 * link and contact builders, and then renews the widget floating above the scroll area. The
 * asynchronous steps (picking, uploading and switching) follow one pattern: change m_pickedImage,
 * m_uploading or m_switching, call rebuild(), and rebuild again when the answer comes. Their
 * callbacks hold the page through a QPointer, because it may be gone by then. Drawing helpers and
 * small painted buttons come first, and the page puts them together.
 */
#include "Account.h"

#include "Forms/AccountActions.h"
#include "Services/AppServices.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/SnackBar_Message.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/Screen/Account/ContactContainer.h"
#include "UI/Screen/Account/buildPopupMenuButton.h"
#include "UI/ShellRules.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LottieWidget.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/StudentFabMenu.h"
#include "localization/Languages.h"
#include "login/new_login.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace account_page {

const QColor kTeal(0x00, 0x79, 0x6B);
const QColor kPaleTeal(0xB2, 0xDF, 0xDB);
const QColor kDarkBlueGrey(0x1A, 0x2A, 0x3A);
const QColor kLogOutRed(0xB2, 0x43, 0x44);
const QColor kBlueGrey(0x45, 0x5A, 0x64);
const QColor kFacebook(0x3B, 0x59, 0x98);
const QColor kWebSite(0x00, 0x96, 0x88);
const QColor kPhone1(0xEF, 0x6C, 0x00);
const QColor kPhone2(0x6A, 0x1B, 0x9A);
const char* const kLoadingDots = "assets/images/Animation/loading-dots-in-yellow.json";
const char* const kAvatarAsset = "assets/images/img_avatar1.png";
constexpr int kStudentAvatar = 110;
constexpr int kStaffAvatar = 120;
constexpr int kGuestAvatar = 110;
// Full lengths, before animation::scaled() is applied in fadeIn() and riseIn().
constexpr int kStudentFadeMs = 600;
constexpr int kOtherFadeMs = 700;
constexpr int kNameRise = 20;
// Diameter and ring width are full-size measures that StudentSwitcher shrinks by one common factor
// in a narrow window. The button size is used unscaled.
constexpr int kSwitcherDiameter = 540;
constexpr int kSwitcherRingWidth = 150;
constexpr int kSwitcherButton = 64;
constexpr int kSwitcherOpenMs = 800;

// A soft shadow under a rounded box: a few widening layers of black.
void paintSoftShadow(QPainter& painter, const QRectF& box, qreal radius, qreal opacity, qreal down, qreal blur)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const int layers = 4;
    for (int i = layers; i >= 1; --i) {
        // The layers run from widest to narrowest. With blur 10 the spreads are 5, 3.75, 2.5 and
        // 1.25 pixels.
        const qreal spread = blur * i / (2.0 * layers);
        QColor shade(0, 0, 0);
        // Each layer carries a quarter of the opacity. The middle lies under all four and comes
        // close to the full value, while the outer rim lies under one, which gives the soft edge.
        shade.setAlphaF(float(opacity / layers));
        painter.setBrush(shade);
        // The corner radius grows with the spread, so the curves of the layers stay parallel to
        // those of the box.
        painter.drawRoundedRect(box.translated(0, down).adjusted(-spread, -spread, spread, spread), radius + spread,
                                radius + spread);
    }
    painter.restore();
}

// Works on its own copy, so the shared colour constants can be passed in and stay as they are.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Fades widget in over ms; nothing when animations are off.
void fadeIn(QWidget* widget, int ms)
{
    // A scaled length of zero or less means no animation. Returning before the effect is installed
    // leaves the widget plainly visible, not stuck at opacity 0.
    const int duration = animation::scaled(ms);
    if (duration <= 0)
        return;
    // The widget takes ownership of the effect in setGraphicsEffect(). A widget holds one effect
    // at a time, so this replaces an effect set earlier.
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto* fade = new QVariantAnimation(widget);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(duration);
    // The effect is the context object: if it is deleted before the animation ends, the connection
    // goes with it and the captured pointer is not used again.
    QObject::connect(fade, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant& value) { effect->setOpacity(value.toReal()); });
    // Clearing the effect deletes it and lets the widget paint directly again, without the detour
    // through an effect.
    QObject::connect(fade, &QVariantAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Lets the block rise rise pixels into place while it fades in.
void riseIn(QWidget* block, int ms, int rise)
{
    const int duration = animation::scaled(ms);
    // The movement is done through the layout's margins, so a block without a layout gets neither
    // the slide nor the fade.
    if (duration <= 0 || !block->layout())
        return;
    fadeIn(block, ms);
    QLayout* layout = block->layout();
    // The resting margins are kept once, and each step is computed from them. Adding to the
    // current margins would pile the offsets up.
    const QMargins base = layout->contentsMargins();
    auto* slide = new QVariantAnimation(block);
    slide->setStartValue(rise);
    slide->setEndValue(0);
    slide->setDuration(duration);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(slide, &QVariantAnimation::valueChanged, block, [layout, base](const QVariant& value) {
        // What the top gains, the bottom gives up as far as it can, since margins are held at 0 or
        // more. With base margins of 10 and a rise of 4 the height stays the same. With base
        // margins of 0 and a rise of 20 the block starts 20 pixels taller and shrinks as it
        // settles.
        layout->setContentsMargins(base.left(), base.top() + value.toInt(), base.right(), qMax(0, base.bottom() - value.toInt()));
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// The asset avatar, round, size pixels across.
QLabel* assetAvatar(int size, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFixedSize(size, size);
    // The size is in logical pixels. The parent's pixel ratio is passed along for sharpness on
    // dense screens, with 1.0 when there is no parent.
    const QPixmap picture = assets::pixmap(QString::fromLatin1(kAvatarAsset), QSizeF(size, size),
                                           parent ? parent->devicePixelRatioF() : 1.0);
    // If the asset cannot be loaded the label stays empty but keeps its fixed size, so the layout
    // around it does not move.
    if (!picture.isNull())
        label->setPixmap(picture);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A centred row holding one widget.
QHBoxLayout* centred(QWidget* widget)
{
    // The row is made without a parent. The caller has to add it to another layout, which then
    // owns it; the equal stretches on both sides keep the widget in the middle.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}

// The student's avatar: the picture (or the loading dots during an upload)
// in a circle on a pale teal ground, with a camera mark at its lower right.
class AvatarButton : public QAbstractButton {
public:
    // Whether the dots or the picture are shown is settled here for the life of the button. A
    // change of upload state reaches the screen because Account::rebuild() makes a new button.
    AvatarButton(const QString& url, bool uploading, QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("changePictureButton"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kStudentAvatar, kStudentAvatar);
        if (uploading) {
            auto* dots = new LottieWidget(QString::fromLatin1(kLoadingDots), this);
            dots->setObjectName(QStringLiteral("avatarUploading"));
            // Ten pixels in from each side: a square of 90 inside the 110 pixel button.
            dots->setGeometry(rect().adjusted(10, 10, -10, -10));
            // The children cover the button. Without this attribute they would receive the
            // presses, and the button would not emit clicked() for them.
            dots->setAttribute(Qt::WA_TransparentForMouseEvents);
        } else {
            CachedNetworkImage* picture = buildCachedNetworkImage(url, this);
            picture->setObjectName(QStringLiteral("studentAvatar"));
            picture->setPlaceholderAsset(QString());
            // Half the side as corner radius turns the square picture into a circle.
            picture->setCornerRadius(kStudentAvatar / 2.0);
            picture->setGeometry(rect());
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        auto* camera = new QLabel(this);
        camera->setObjectName(QStringLiteral("cameraMark"));
        const int mark = 30;
        camera->setFixedSize(mark, mark);
        camera->setAlignment(Qt::AlignCenter);
        camera->setPixmap(assets::iconPixmap(QStringLiteral("photo_camera"), Qt::white, 18, devicePixelRatioF()));
        camera->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; border: 2px solid white;")
                                  .arg(kTeal.name())
                                  .arg(mark / 2));
        // Two pixels from the right and bottom edges: 110 - 30 - 2 puts the mark at 78, 78. It is
        // created after the picture or the dots, and so lies above them.
        camera->move(width() - mark - 2, height() - mark - 2);
        camera->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPaleTeal);
        // The half-pixel inset keeps the smoothed edge of the circle inside the widget, where it
        // is not cut off.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

// The address bar of the contact section: a pin and the address line.
class AddressBar : public QAbstractButton {
public:
    AddressBar(const QString& address, QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("addressBar"));
        // The address may come from the server: one line needs no more than a label shows.
        setText(shownText(address));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // The height is at least 48: 24 for the icon's line and 24 of padding, more with a tall
        // font. The width of 200 is just a wish, as the size policy lets the bar expand.
        const QFontMetrics metrics(font());
        return {200, qMax(24, metrics.height()) + 24};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? theme.scheme->surfaceVariant.darker(105) : theme.scheme->surfaceVariant);
        painter.drawRoundedRect(box, 12, 12);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int icon = 22;
        // Positions are worked out left to right and mirrored by visualRect(). In a bar 400 wide
        // the icon starts at 12, or at 366 when the layout runs right to left.
        const QRect iconRect = QStyle::visualRect(layoutDirection(), rect(),
                                                  QRect(12, (height() - icon) / 2, icon, icon));
        painter.drawPixmap(iconRect, assets::iconPixmap(QStringLiteral("location_on"), kLogOutRed, icon, devicePixelRatioF()));
        // The text begins at 42, after margin, icon and gap, and stops 12 pixels before the far
        // edge. Mirrored like the icon, it stays clear of it in both directions.
        const QRect textRect = QStyle::visualRect(layoutDirection(), rect(),
                                                  QRect(12 + icon + 8, 0, width() - (12 + icon + 8) - 12, height()));
        painter.setPen(theme.scheme->onSurfaceVariant);
        QTextOption option(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
        option.setTextDirection(layoutDirection());
        option.setWrapMode(QTextOption::NoWrap);
        // Measured with the same font and width that the drawing uses, so a long address ends in
        // an ellipsis and stays on the single line that NoWrap allows.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, shown, option);
    }
};

} // namespace account_page


namespace account {

// ---------------------------------------------------------------- InfoChip

InfoChip::InfoChip(const QString& label, const QString& value, const QString& icon, bool highlighted, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("infoChip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 12, 10, 12);
    column->setSpacing(4);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("infoChipIcon"));
    m_iconLabel->setFixedSize(18, 18);
    column->addWidget(m_iconLabel, 0, Qt::AlignHCenter);
    m_label = plainLabel(label, this);
    m_label->setObjectName(QStringLiteral("infoChipLabel"));
    m_label->setFont(withPixelSize(font(), 11));
    m_label->setAlignment(Qt::AlignCenter);
    column->addWidget(m_label);
    m_value = plainLabel(value, this);
    m_value->setObjectName(QStringLiteral("infoChipValue"));
    m_value->setFont(withPixelSize(font(), 16, QFont::ExtraBold));
    m_value->setAlignment(Qt::AlignCenter);
    column->addWidget(m_value);
    // Comes last because it writes to all three labels, which must exist by then.
    applyColors();
}

QString InfoChip::label() const
{
    return m_label->text();
}

QString InfoChip::value() const
{
    return m_value->text();
}

// Sets the icon and both text colours for one of three looks. Highlighting is tested first and
// wins over the dark theme, because paintEvent() gives a highlighted chip the same teal ground in
// either theme. The icon is a ready-coloured pixmap, so it has to be made again whenever the
// colours change.
void InfoChip::applyColors()
{
    const ThemeData& theme = AppScope::themeOf(this);
    QColor icon = account_page::kTeal;
    QColor label = design::readableOn(QColor(0x75, 0x75, 0x75), Qt::white, Qt::white, 4.8);
    QColor value = theme.isDark() ? theme.scheme->onSurface : account_page::kDarkBlueGrey;
    if (m_highlighted) {
        icon = account_page::withAlpha(Qt::white, 0.7);
        label = design::readableOn(icon, account_page::kTeal, Qt::white, 4.8);
        value = Qt::white;
    } else if (theme.isDark()) {
        icon = theme.scheme->primary;
        label = theme.scheme->onSurfaceVariant;
    }
    m_iconLabel->setPixmap(assets::iconPixmap(m_icon, icon, 18, devicePixelRatioF()));
    setTextColour(m_label, label, {QPalette::WindowText, QPalette::Text});
    setTextColour(m_value, value, {QPalette::WindowText, QPalette::Text});
}

void InfoChip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The theme is looked up from the widget's place in the tree, so a new parent can mean other
    // colours just as a palette change can. The background needs nothing here, since paintEvent()
    // asks for the theme each time.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColors();
}

void InfoChip::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is drawn smaller than the widget to leave room for the shadow, with more space below
    // because the shadow is moved 3 pixels down.
    const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -6);
    account_page::paintSoftShadow(painter, box, 16, 0.07, 3, 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_highlighted ? account_page::kTeal : (theme.isDark() ? theme.cardColor : QColor(Qt::white)));
    painter.drawRoundedRect(box, 16, 16);
}

// ------------------------------------------------------------ ActionButton

ActionButton::ActionButton(const QString& label, const QString& icon, const QColor& color, std::function<void()> onPressed,
                           QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_color(color)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFont(withPixelSize(font(), 13, QFont::DemiBold));
    setFocusPolicy(Qt::StrongFocus);
    // Calling an empty std::function throws, so a button made without an action is left
    // unconnected and its click does nothing by itself.
    if (onPressed)
        connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
}

QSize ActionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // From left to right: padding 10, icon 16, gap 8, the text, padding 10. A label 50 pixels wide
    // asks for 94. paintEvent() uses the same measures, so change both together.
    return {10 + 16 + 8 + metrics.horizontalAdvance(text()) + 10, qMax(16, metrics.height()) + 22};
}

QSize ActionButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // Counts the width of an ellipsis in place of the label, so a narrow layout may squeeze the
    // button down and paintEvent() shortens the text.
    return {10 + 16 + 8 + metrics.horizontalAdvance(QStringLiteral("…")) + 10, qMax(16, metrics.height()) + 22};
}

void ActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    if (isDown())
        fill = fill.darker(115);
    // Applied after the darkening, so that a disabled button shows its final colour at half
    // strength.
    if (!isEnabled())
        fill.setAlphaF(0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    if (hasFocus()) {
        painter.setPen(QPen(account_page::withAlpha(Qt::white, 0.8), 2));
        painter.setBrush(Qt::NoBrush);
        // The focus ring lies 3 pixels inside the button, and its radius is 3 less than the
        // button's 12, so both outlines run parallel.
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 9, 9);
    }

    // Icon then label, account_page::centred together, in the button's direction.
    const QFontMetrics metrics(font());
    const int icon = 16;
    const int gap = 8;
    // The 20 is the padding of 10 on both sides. In a very narrow button the result goes below
    // zero, so it is raised to 0 before the text is shortened.
    const int room = width() - 20 - icon - gap;
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, qMax(0, room));
    const int total = icon + gap + metrics.horizontalAdvance(shown);
    // Icon, gap and shown text are centred as one block. In a button 200 wide with 50 pixels of
    // text the block is 74, so the icon starts at 63 and the text at 87.
    const int start = (width() - total) / 2;
    const QRect iconRect = QStyle::visualRect(layoutDirection(), rect(), QRect(start, (height() - icon) / 2, icon, icon));
    painter.drawPixmap(iconRect, assets::iconPixmap(m_icon, Qt::white, icon, devicePixelRatioF()));
    // Mirrored separately from the icon, which swaps their order in a right-to-left layout while
    // the block stays centred. The extra pixel gives the text a little slack.
    const QRect textRect = QStyle::visualRect(layoutDirection(), rect(),
                                              QRect(start + icon + gap, 0, total - icon - gap + 1, height()));
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignHCenter, shown);
}

// ----------------------------------------------------------- QuickLinkCard

QuickLinkCard::QuickLinkCard(const QString& label, const QString& icon, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setText(label);
    // The card may shorten its label when space is tight; the tooltip still gives it in full.
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(withPixelSize(font(), 11, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

QSize QuickLinkCard::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The sum runs down the card: 14 above the icon, 22 for it, a gap of 6, the text line and 14
    // below. The last 8 are the 1 and 7 pixels that paintEvent() leaves outside the box for the
    // shadow.
    return {qMax(80, metrics.horizontalAdvance(text()) + 16), 14 + 22 + 6 + metrics.height() + 14 + 8};
}

QSize QuickLinkCard::minimumSizeHint() const
{
    // The width may fall to 48, with the label shortened to fit, but the height is not given up
    // because icon and text are stacked.
    return {48, sizeHint().height()};
}

void QuickLinkCard::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(3, 1, -3, -7);
    account_page::paintSoftShadow(painter, box, 14, 0.06, 3, 8);
    QColor card = theme.isDark() ? theme.cardColor : QColor(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(card);
    painter.drawRoundedRect(box, 14, 14);
    if (isDown() || underMouse()) {
        // The ripple's resting tint, clipped to the corners.
        painter.setBrush(account_page::withAlpha(account_page::kTeal, isDown() ? 0.14 : 0.06));
        painter.drawRoundedRect(box, 14, 14);
    }
    if (hasFocus()) {
        painter.setPen(QPen(account_page::withAlpha(account_page::kTeal, 0.8), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 12, 12);
    }
    const int icon = 22;
    const QRect iconRect(int(box.center().x()) - icon / 2, int(box.top()) + 14, icon, icon);
    painter.drawPixmap(iconRect, assets::iconPixmap(m_icon, theme.isDark() ? theme.scheme->primary : account_page::kTeal, icon,
                                                    devicePixelRatioF()));
    const QFontMetrics metrics(font());
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height. An icon
    // from 15 to 36 therefore puts the text at 42. The line gets 2 pixels more than the font's
    // height.
    const QRectF textRect(box.left() + 6, iconRect.bottom() + 6, box.width() - 12, metrics.height() + 2);
    painter.setFont(font());
    painter.setPen(theme.isDark() ? theme.scheme->onSurface : account_page::kDarkBlueGrey);
    QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(textRect, metrics.elidedText(text(), Qt::ElideRight, int(textRect.width())), option);
}

// --------------------------------------------------------- student switcher

std::array<StudentFabItem, 3> studentFabItems(const SessionValues& values,
                                              const std::function<void(const QString& slot)>& onSwitch)
{
    std::array<StudentFabItem, 3> items;
    // Slot 1 is the student now in use: marked active, but without an action, as there is nothing
    // to switch to.
    items[0] = StudentFabItem{1, values.userLoginFullname, true, {}};
    // The reference capture is fine for this helper, which is not used after the function returns.
    // The action stored in the item lives longer and therefore takes its own copies of the
    // callback and the slot number.
    const auto slot = [&onSwitch](int number, bool stored, const QString& name) {
        // A slot without a stored student gets an Arabic label with its number in place of a name,
        // and stays inactive and without action. With number 2 and stored false the label ends in
        // 2, and pressing it can lead nowhere.
        StudentFabItem item{number, stored ? name : QStringLiteral("الطالب رقم %1").arg(number), stored, {}};
        if (stored && onSwitch) {
            const QString suffix = QString::number(number);
            item.onPressed = [onSwitch, suffix] { onSwitch(suffix); };
        }
        return item;
    };
    items[1] = slot(2, values.student2, values.userLoginFullname2);
    items[2] = slot(3, values.student3, values.userLoginFullname3);
    return items;
}

StudentSwitcher::StudentSwitcher(QWidget* context, std::array<StudentFabItem, 3> items)
    : QWidget(overlayHostFor(context)), m_items(std::move(items))
{
    setObjectName(QStringLiteral("studentSwitcher"));
    setFocusPolicy(Qt::StrongFocus);
    // The overlay is a child of the host and not of the context widget, so the direction is taken
    // from the language of the context's scope.
    if (const AppScope* scope = AppScope::of(context))
        setLayoutDirection(scope->languageCode() == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    QWidget* host = parentWidget();
    // Covers the whole host. Without a host the rectangle is empty, and the lower limit in the
    // next step still gives the ring a usable size.
    setGeometry(host ? host->rect() : QRect());

    // The ring keeps its measures while the window has room for them.
    const int room = qMax(240, width() - 16);
    // One factor for diameter and ring width, never above 1. A host 400 wide leaves 384, giving a
    // factor of about 0.71, a diameter of 384 and a ring width of 107. A host 1000 wide keeps the
    // full 540 and 150.
    const qreal scale = qMin(1.0, qreal(room) / account_page::kSwitcherDiameter);
    StudentFabStyle style;
    style.ringDiameter = qRound(account_page::kSwitcherDiameter * scale);
    style.ringWidth = qRound(account_page::kSwitcherRingWidth * scale);
    style.buttonSize = account_page::kSwitcherButton;
    style.animationMs = account_page::kSwitcherOpenMs;
    style.color = account_page::kTeal;
    style.ringOpacity = 0.8;
    style.buttonOpacity = 0.5;
    style.closedIcon = QStringLiteral("menu");
    style.enabledSlotsActive = true;
    m_menu = new StudentFabMenu(this, style, this);
    std::array<shell::StudentFabItem, 3> shown;
    for (size_t i = 0; i < 3; ++i) {
        const StudentFabItem& item = m_items[i];
        // The menu receives its own item type, with a flag telling whether the slot has an action.
        // The actions themselves stay in m_items and are looked up when the menu reports a choice.
        shown[i] = shell::StudentFabItem{item.slot, item.label, 0, item.active, bool(item.onPressed)};
    }
    m_menu->setItems(shown);
    connect(m_menu, &StudentFabMenu::switchRequested, this, [this](const QString& slot) {
        // The slot arrives as text counted from 1, so "2" means index 1. Text that is no number
        // converts to 0, gives index -1 and is turned away by the check below.
        const int index = slot.toInt() - 1;
        if (index < 0 || index > 2 || !m_items[size_t(index)].onPressed)
            return;
        // The action is copied out before closing starts, so it does not depend on this object's
        // state afterwards. Closing first takes the overlay from sight before the action changes
        // the page.
        const std::function<void()> action = m_items[size_t(index)].onPressed;
        close();
        action();
    });
    // When the menu folds up by itself the overlay goes too; an empty dimmed layer would otherwise
    // keep covering the host.
    connect(m_menu, &StudentFabMenu::openChanged, this, [this](bool open) {
        if (!open)
            close();
    });
    // The overlay is in no layout, so watching the host is how it learns of a new size.
    if (host)
        host->installEventFilter(this);
    place();
    show();
    raise();
    m_menu->button()->raise();
    // With the focus here, Escape and Back arrive in keyPressEvent().
    setFocus(Qt::PopupFocusReason);
    // Opened last, when the items are set, the signals connected and the button is in its place.
    m_menu->setOpen(true);
}

StudentSwitcher::~StudentSwitcher() = default;

// Reached from a choice, from the menu folding up and from the keyboard, sometimes from two of
// them in one go. The flag makes closed() go out once. Deletion is left to the event loop, because
// the caller may still be running inside this object or its menu.
void StudentSwitcher::close()
{
    if (m_closing)
        return;
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

// Centres the button 40 pixels above the lower edge: with a button of 64 in a host of 1000 by 700
// it goes to 468, 596. The menu is placed afterwards, once the button has its new position.
void StudentSwitcher::place()
{
    const int size = m_menu->button()->width();
    m_menu->button()->move((width() - size) / 2, height() - size - 40);
    m_menu->place();
}

void StudentSwitcher::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Black at 110 of 255, which dims the host and leaves it recognisable.
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void StudentSwitcher::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool StudentSwitcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The geometry is set first because place() reads the overlay's own width and height. The
        // ring keeps the style worked out in the constructor.
        setGeometry(parentWidget()->rect());
        place();
    }
    // The event is passed on and not swallowed, so the host still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace account

// ------------------------------------------------------------------ Account

Account::Account(QWidget* parent)
    : PageFrame(QString(), parent)
{
    setObjectName(QStringLiteral("accountPage"));
    // No style sheet: it would keep the button in the palette it had when
    // styled (light) whatever the theme, and the application's style already
    // leaves out the arrow under the menu's dots.
    m_menuButton = buildPopupMenuButton(this);
    addAction(m_menuButton);
    m_area = new QScrollArea(bodyWidget());
    m_area->setObjectName(QStringLiteral("accountScroll"));
    m_area->setWidgetResizable(true);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The slim themed bar of the content pages, not the stock one with arrows.
    design::useThinScrollBars(m_area);
    body()->addWidget(m_area);
    // Needs the menu button and the scroll area, so it comes after both. The page may not be in
    // its final place yet; event() takes care of a different language or theme later.
    rebuild();
}

Account::~Account() = default;

// Sums up what the built content depends on in language and brightness, for example "ar/dark".
// Without a scope the session's language stands in. Something new that calls for a rebuild on a
// scope change has to become part of this key.
QString Account::lookKey() const
{
    const AppScope* scope = AppScope::of(this);
    const QString language = scope ? scope->languageCode() : session().lang;
    return language + (AppScope::themeOf(this).isDark() ? QStringLiteral("/dark") : QStringLiteral("/light"));
}

bool Account::event(QEvent* event)
{
    const bool handled = PageFrame::event(event);
    // The scope is found through the widget tree, so it is looked for again after a change of
    // parent and on showing. The callback compares keys, so a change that leaves language and
    // brightness alone does not rebuild the page.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        AppScope::follow(this, m_scope, [this] {
            if (lookKey() != m_builtLook)
                rebuild();
        });
    }
    return handled;
}

void Account::tell(const QString& text)
{
    showMessage(text, this);
}

// The single way in which changed state reaches the screen: callers set their fields first and
// then call this. Pointers to widgets inside the content do not outlast it, so code must not keep
// them across a call.
void Account::rebuild()
{
    const SessionValues& values = session();
    const Languages& texts = AppScope::textsOf(this);
    const account::PageLayout layout = account::pageLayout(values);
    setTitle(layout.managerTitle ? texts.applicationManager() : texts.setting());
    // The menu's dots in the app bar's colour, which is not white in every theme.
    m_menuButton->setIcon(assets::icon(QStringLiteral("more_vert"), AppScope::themeOf(this).appBarForeground));
    // Stored for the comparison in event(). Without it each notice from the scope would look like
    // a change.
    m_builtLook = lookKey();

    // Read before the old content is taken out, because an empty scroll area has no range and the
    // position would be lost.
    const int scrolled = m_area->verticalScrollBar()->value();
    if (m_content) {
        // A press inside the old content may have started this: it goes from
        // sight and from the tree now and is deleted afterwards.
        QWidget* old = m_area->takeWidget();
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("accountContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(16);
    // The builders append to the column, so the order of these calls is the order on the page from
    // top to bottom.
    buildHeader(column);
    buildActions(column);
    buildQuickLinks(column);
    buildContact(column);
    column->addStretch(1);
    // Set once the layout is filled. The scroll area takes ownership of the content here.
    m_area->setWidget(content);
    m_content = content;
    // Set after the builders have run: they play the entrance animations while it is false, so
    // later rebuilds appear without them.
    m_entered = true;
    QScrollBar* bar = m_area->verticalScrollBar();
    // The scroll range is known once the new content has been laid out, and setting the value now
    // could cut it down to a range that is too small. The zero timer waits for the event loop.
    // Shorter content limits the value to its own end, and the bar as context drops the call if it
    // is deleted first.
    QTimer::singleShot(0, bar, [bar, scrolled] { bar->setValue(scrolled); });
    rebuildFloating();
}

void Account::buildHeader(QVBoxLayout* column)
{
    const account::PageLayout layout = account::pageLayout(session());
    // The three tests are independent of each other, so headers are stacked in this order if the
    // layout asks for more than one.
    if (layout.studentHeader)
        buildStudentHeader(column);
    if (layout.staffHeader)
        buildStaffHeader(column);
    if (layout.guestHeader)
        buildGuestHeader(column);
}

void Account::buildStudentHeader(QVBoxLayout* column)
{
    const SessionValues& values = session();
    const Languages& texts = AppScope::textsOf(this);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("studentHeader"));
    auto* inner = new QVBoxLayout(header);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(8);

    auto* avatar = new account_page::AvatarButton(account::studentAvatarUrl(values.userLoginImage), m_uploading, header);
    connect(avatar, &QAbstractButton::clicked, this, &Account::chooseImage);
    inner->addLayout(account_page::centred(avatar));

    // Name and handle get a widget with its own layout because riseIn() moves a block through its
    // layout margins.
    auto* names = new QWidget(header);
    names->setObjectName(QStringLiteral("studentNames"));
    auto* nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(2);
    // Isolated so that a name in the other script does not change the order of the text around it.
    QLabel* name = plainLabel(bidi::isolate(values.userLoginFullname), names);
    name->setObjectName(QStringLiteral("studentName"));
    name->setFont(withPixelSize(font(), 18, QFont::Bold));
    name->setAlignment(Qt::AlignCenter);
    nameColumn->addWidget(name);
    // Held left to right, so the @ stays in front of the handle on a right-to-left page too.
    QLabel* handle = plainLabel(bidi::isolateLtr(QStringLiteral("@") + values.userLoginEmail), names);
    handle->setObjectName(QStringLiteral("studentHandle"));
    handle->setAlignment(Qt::AlignCenter);
    setTextColour(handle, AppScope::themeOf(this).scheme->onSurfaceVariant, {QPalette::WindowText, QPalette::Text});
    nameColumn->addWidget(handle);
    inner->addWidget(names);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(12);
    auto* age = new account::InfoChip(texts.studentAge(), account::ageText(values), QStringLiteral("cake"), false, header);
    age->setObjectName(QStringLiteral("studentAgeChip"));
    // The true argument makes this the highlighted chip, set off in teal from the age chip beside
    // it.
    auto* level = new account::InfoChip(texts.studentLevel(), account::levelText(values.userLevel), QStringLiteral("school"),
                                        true, header);
    level->setObjectName(QStringLiteral("studentLevelChip"));
    chips->addWidget(age, 1);
    chips->addWidget(level, 1);
    inner->addLayout(chips);
    column->addWidget(header);

    if (!m_entered) {
        account_page::fadeIn(avatar, account_page::kStudentFadeMs);
        account_page::riseIn(names, account_page::kStudentFadeMs, account_page::kNameRise);
    }
}

void Account::buildStaffHeader(QVBoxLayout* column)
{
    const SessionValues& values = session();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("staffHeader"));
    auto* inner = new QVBoxLayout(header);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(8);
    QWidget* avatar = nullptr;
    if (const std::optional<QString> url = account::staffAvatarUrl(values.userLoginImage)) {
        CachedNetworkImage* picture = buildCachedNetworkImage(*url, header);
        picture->setObjectName(QStringLiteral("staffAvatar"));
        picture->setPlaceholderAsset(QString::fromLatin1(account_page::kAvatarAsset));
        picture->setCornerRadius(account_page::kStaffAvatar / 2.0);
        picture->setFixedSize(account_page::kStaffAvatar, account_page::kStaffAvatar);
        avatar = picture;
    } else {
        // No picture of the account: the shared avatar, not "uploads/staff/null".
        avatar = account_page::assetAvatar(account_page::kStaffAvatar, QStringLiteral("staffAvatar"), header);
    }
    inner->addLayout(account_page::centred(avatar));
    // The session can hold the word "null" as text in place of a name. The label is then left out,
    // so the word does not appear on the page.
    if (values.userLoginFullname != QLatin1String("null")) {
        QLabel* name = plainLabel(bidi::isolate(values.userLoginFullname), header);
        name->setObjectName(QStringLiteral("staffName"));
        name->setFont(withPixelSize(font(), 18, QFont::Bold));
        name->setAlignment(Qt::AlignCenter);
        inner->addWidget(name);
    }
    column->addWidget(header);
    if (!m_entered)
        account_page::fadeIn(avatar, account_page::kOtherFadeMs);
}

void Account::buildGuestHeader(QVBoxLayout* column)
{
    const Languages& texts = AppScope::textsOf(this);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("guestHeader"));
    auto* inner = new QVBoxLayout(header);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(12);
    QLabel* avatar = account_page::assetAvatar(account_page::kGuestAvatar, QStringLiteral("guestAvatar"), header);
    inner->addLayout(account_page::centred(avatar));
    QLabel* hint = plainLabel(texts.studentLoginHint(), header);
    hint->setObjectName(QStringLiteral("studentLoginHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    inner->addWidget(hint);
    auto* login = new AppButton(AppButton::Filled, texts.login(), header);
    login->setObjectName(QStringLiteral("loginButton"));
    login->setCursor(Qt::PointingHandCursor);
    login->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Goes straight to the login page, without the check for a free slot that newLogin() makes
    // first.
    connect(login, &QAbstractButton::clicked, this, &Account::pushLogin);
    inner->addWidget(login);
    column->addWidget(header);
    if (!m_entered)
        account_page::fadeIn(avatar, account_page::kOtherFadeMs);
}

void Account::buildActions(QVBoxLayout* column)
{
    const account::PageLayout layout = account::pageLayout(session());
    if (!layout.logOutButton)
        return;
    const Languages& texts = AppScope::textsOf(this);
    // Row and buttons are made without parents; adding the row to the column at the end hands them
    // to the content widget, which deletes them with the rest on the next rebuild.
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* logOut = new account::ActionButton(texts.logOut(), QStringLiteral("logout"), account_page::kLogOutRed,
                                             [this] { showLogoutDialog(); });
    logOut->setObjectName(QStringLiteral("logOutButton"));
    row->addWidget(logOut, 1);
    if (layout.studentButtons) {
        // The ring takes the shuffle button's place while a switch runs, so the overlay cannot be
        // opened from here again until the answer has come.
        if (m_switching) {
            auto* ring = new ProgressRing(24);
            ring->setObjectName(QStringLiteral("switchingRing"));
            ring->setColor(account_page::kTeal);
            row->addWidget(ring, 0, Qt::AlignVCenter);
        } else {
            auto* shuffle = new account::ActionButton(texts.shuffle(), QStringLiteral("shuffle"), account_page::kTeal,
                                                      [this] { showStudentSwitcher(); });
            shuffle->setObjectName(QStringLiteral("shuffleButton"));
            row->addWidget(shuffle, 0);
        }
        // The local variable has the same name as the method and hides it inside the lambda, so
        // the call needs this-> to reach the method.
        auto* newLogin = new account::ActionButton(texts.newLogin(), QStringLiteral("person_add"), account_page::kBlueGrey,
                                                   [this] { this->newLogin(); });
        newLogin->setObjectName(QStringLiteral("newLoginButton"));
        row->addWidget(newLogin, 1);
    }
    column->addLayout(row);
}

void Account::buildQuickLinks(QVBoxLayout* column)
{
    const Languages& texts = AppScope::textsOf(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Each entry gives the caption, the icon, the name handed to openPage() and the object name.
    // Captions follow the current language because the table is filled anew on each rebuild.
    const struct {
        QString label;
        const char* icon;
        const char* page;
        const char* name;
    } links[] = {{texts.help(), "help", "Help", "helpLink"},
                 {texts.policyAndPrivacy(), "policy", "Policies", "policiesLink"},
                 {texts.about(), "info", "About_App", "aboutLink"}};
    for (const auto& link : links) {
        // Turned into a string that the lambda copies, since the click comes long after this loop
        // has ended.
        const QString page = QString::fromLatin1(link.page);
        auto* card = new account::QuickLinkCard(link.label, QString::fromLatin1(link.icon), [this, page] { openPage(page); });
        card->setObjectName(QString::fromLatin1(link.name));
        row->addWidget(card, 1);
    }
    column->addLayout(row);
}

void Account::buildContact(QVBoxLayout* column)
{
    const Languages& texts = AppScope::textsOf(this);
    const AppSettings& settings = appSettings();
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("contactSection"));
    auto* inner = new QVBoxLayout(section);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(4);
    // The order decides the places in the grid below. Both phone numbers become tel: links, and
    // their captions share one translated word followed by 1 or 2.
    const struct {
        QString label;
        QString link;
        QColor color;
        const char* name;
    } buttons[] = {
        {texts.facebook(), settings.schoolFacebookUrl, account_page::kFacebook, "facebookContact"},
        {texts.webSite(), settings.apiBaseUrl, account_page::kWebSite, "webSiteContact"},
        {texts.phoneNumber() + QStringLiteral(" 1"), QStringLiteral("tel:") + settings.contactPhone1, account_page::kPhone1, "phone1Contact"},
        {texts.phoneNumber() + QStringLiteral(" 2"), QStringLiteral("tel:") + settings.contactPhone2, account_page::kPhone2, "phone2Contact"},
    };
    // Two rows of two: first is 0 for the Facebook and web site entries and 2 for the phones. A
    // fifth entry would not be shown without changing this limit.
    for (int first = 0; first < 4; first += 2) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        for (int i = first; i < first + 2; ++i) {
            auto* button = new ContactContainer(buttons[i].label, buttons[i].link, buttons[i].color, -1, section);
            button->setObjectName(QString::fromLatin1(buttons[i].name));
            row->addWidget(button, 1);
        }
        inner->addLayout(row);
    }
    // The language is chosen as in lookKey(), so the address changes together with the other
    // texts.
    auto* address = new account_page::AddressBar(account::addressLine(session(), AppScope::of(this) ? AppScope::of(this)->languageCode()
                                                                                       : session().lang),
                                   section);
    // Opens the contact address of the service; the text shown in the bar plays no part in it. The
    // lambda uses nothing of the page and so captures nothing.
    connect(address, &QAbstractButton::clicked, this,
            [] { openExternalLink(net::apiAddress(QStringLiteral("contact"))); });
    inner->addSpacing(6);
    inner->addWidget(address);
    column->addWidget(section);
}

// This widget belongs to the body and not to the scroll content, so it stays put while the page
// scrolls and has to be replaced separately. It may be the very button whose click led here, which
// is why it is hidden and detached now and deleted later.
void Account::rebuildFloating()
{
    if (m_floating) {
        m_floating->hide();
        m_floating->setParent(nullptr);
        m_floating->deleteLater();
        m_floating = nullptr;
    }
    // A picked picture comes first, even during an upload, when its button is shown disabled. The
    // animation appears when an upload runs with nothing picked, for example after the picker was
    // opened again meanwhile and cancelled.
    if (m_pickedImage) {
        auto* update = new AppButton(AppButton::Filled, QStringLiteral("تحديث الصورة"), bodyWidget());
        update->setObjectName(QStringLiteral("updatePictureButton"));
        update->setIconName(QStringLiteral("upload"));
        update->setCursor(Qt::PointingHandCursor);
        // Shown through the upload, which it cannot start twice.
        update->setEnabled(!m_uploading);
        connect(update, &QAbstractButton::clicked, this, &Account::uploadImage);
        m_floating = update;
    } else if (m_uploading) {
        auto* loading = new LottieWidget(QString::fromLatin1(account_page::kLoadingDots), bodyWidget());
        loading->setObjectName(QStringLiteral("uploadingAnimation"));
        loading->setFixedSize(120, 60);
        m_floating = loading;
    }
    if (m_floating) {
        m_floating->adjustSize();
        m_floating->show();
        // Raised above the scroll area, which fills the same body.
        m_floating->raise();
        placeFloating();
    }
}

void Account::placeFloating()
{
    if (!m_floating)
        return;
    // The larger of hint and minimum counts. The animation's fixed size of 120 by 60 sets its
    // minimum, so a smaller hint cannot shrink it. In a body 800 wide it then starts at 340.
    const QSize size = m_floating->sizeHint().expandedTo(m_floating->minimumSize());
    m_floating->setGeometry((bodyWidget()->width() - size.width()) / 2, 12, size.width(), size.height());
}

// The floating widget is in no layout, so nothing else would centre it again after a change of
// width.
void Account::resizeEvent(QResizeEvent* event)
{
    PageFrame::resizeEvent(event);
    placeFloating();
}

void Account::chooseImage()
{
    // A platform without a file picker gives null, and the click then has no effect.
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    const Languages& texts = AppScope::textsOf(this);
    QPointer<Account> self(this);
    picker->pickFile(texts.choose(QStringLiteral("Choose a picture"), QStringLiteral("اختر صورة")),
                     {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)")},
                     [self](std::optional<QString> path) {
        if (!self)
            return;
        // Cancelling, or an empty path, also clears an earlier choice, and the update button goes
        // with it. Choosing a file does not start the upload; it brings up the button, and the
        // avatar goes on showing the stored picture.
        self->m_pickedImage = path && !path->isEmpty() ? path : std::nullopt;
        self->rebuild();
    });
}

void Account::uploadImage()
{
    // Ensures that there is a path to read below and that one upload runs at a time.
    if (!m_pickedImage || m_uploading)
        return;
    m_uploading = true;
    // The flag is set before this call, so the new header shows the dots and the update button
    // comes back disabled.
    rebuild();
    QPointer<Account> self(this);
    account::uploadImage(*m_pickedImage, this, [self](const account::UploadResult& result) {
        if (!self)
            return;
        self->m_uploading = false;
        // After a failure the choice is kept, and the rebuild offers the same picture for another
        // try. After success it is dropped and the button disappears.
        if (result.ok())
            self->m_pickedImage.reset();
        self->rebuild();
        if (const std::optional<QString> message = account::uploadMessage(result, AppScope::textsOf(self)))
            self->tell(*message);
        // Sent at the very end, when the fields and the page already match the result, so
        // listeners find a settled state.
        if (result.ok())
            emit self->accountChanged();
    });
}

void Account::onStudent2Pressed()
{
    switchTo(QStringLiteral("2"));
}

void Account::onStudent3Pressed()
{
    switchTo(QStringLiteral("3"));
}

void Account::switchTo(const QString& slot)
{
    // A second request is dropped, not queued, until the running one has answered.
    if (m_switching)
        return;
    m_switching = true;
    rebuild();
    QPointer<Account> self(this);
    account::switchStudent(slot, [self](bool ok) {
        if (!self)
            return;
        self->m_switching = false;
        // The header is built from the session as it stands after the attempt, and the success
        // message below takes its name from there as well. A failure still needs the rebuild to
        // turn the ring back into the button.
        self->rebuild();
        const Languages& texts = AppScope::textsOf(self);
        self->tell(ok ? account::switchedMessage(texts, session().userLoginFullname) : account::switchFailedMessage(texts));
        if (ok)
            emit self->accountChanged();
    });
}

account::StudentSwitcher* Account::showStudentSwitcher()
{
    // The overlay hangs on the host and can outlast this page, so its actions check that the page
    // still exists.
    QPointer<Account> self(this);
    auto items = account::studentFabItems(session(), [self](const QString& slot) {
        if (self)
            self->switchTo(slot);
    });
    // The overlay shows itself and deletes itself in close(). The returned pointer is for
    // immediate use; the caller must not delete it or hold on to it unguarded.
    return new account::StudentSwitcher(this, std::move(items));
}

void Account::newLogin()
{
    QPointer<Account> self(this);
    // The login page opens after the check has reported a free slot. Otherwise the user reads that
    // three students are the limit, and the session is not touched here.
    account::checkNewLoginAllowed([self](bool slotFree) {
        if (!self)
            return;
        if (slotFree)
            self->pushLogin();
        else
            self->tell(AppScope::textsOf(self).maxThreeStudents());
    });
}

void Account::pushLogin()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    QPointer<Account> self(this);
    // The result is ignored: the page is rebuilt and accountChanged() sent whatever the login page
    // hands back. Listeners must cope with a signal after which nothing is different.
    navigator->push(SlideRightRoute([]() -> QWidget* { return new Login; }, QStringLiteral("Login")), [self](const QVariant&) {
        if (!self)
            return;
        self->rebuild();
        emit self->accountChanged();
    });
}

void Account::openPage(const QString& name)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // A name that yields no page gives null, and nothing is pushed. The navigator is checked
    // first, so no page is created that nobody would own.
    if (QWidget* page = screens::make(name))
        navigator->push(SlideRightRoute(page));
}

OverlayDialog* Account::showLogoutDialog()
{
    const Languages& texts = AppScope::textsOf(this);
    const ThemeData& theme = AppScope::themeOf(this);
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("logoutDialog"));
    dialog->setTitle(texts.logoutOfApp(), true);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("logoutContent"));
    content->setMinimumHeight(140);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* question = plainLabel(texts.signOutQuestion(), content);
    question->setWordWrap(true);
    column->addWidget(question);
    // Says who is signed out: the students' wording only where students are
    // signed in; a staff account is told its own account goes.
    const SessionValues& values = session();
    // Four cases follow. Staff alone gives the staff sentence, students alone the students'
    // sentence, and both together give the two on separate lines. With neither, the students'
    // sentence is used, so the text is not left blank.
    const bool students = !account::loggedInStudents(values).isEmpty();
    QString who;
    if (values.anyStaff())
        who = texts.choose(QStringLiteral("Your staff account will be signed out of this computer."),
                           QStringLiteral("سيتم تسجيل خروج حساب الإدارة من هذا الحاسوب."));
    if (students || !values.anyStaff())
        who = who.isEmpty() ? texts.allStudentsLoggedOut() : who + u'\n' + texts.allStudentsLoggedOut();
    QLabel* all = plainLabel(who, content);
    all->setObjectName(QStringLiteral("logoutWhoText"));
    all->setWordWrap(true);
    setTextColour(all, theme.scheme->onSurfaceVariant, {QPalette::WindowText, QPalette::Text});
    column->addWidget(all);
    auto* rule = new QFrame(content);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    column->addWidget(rule);
    // One row for each signed-in student, with the slot number in front as in "#2 " and the level
    // at the far end. Without students the loop adds nothing, and the dialog ends with the rule.
    for (const account::StudentRow& student : account::loggedInStudents(session())) {
        auto* line = new QWidget(content);
        line->setObjectName(QStringLiteral("logoutStudentRow"));
        line->setProperty("slot", student.slot);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        // The line runs in the dialog's direction whatever script the name is in.
        QLabel* name = plainLabel(bidi::inDirection(QStringLiteral("#%1 ").arg(student.slot) + bidi::isolate(student.name),
                                                    dialog->layoutDirection() == Qt::RightToLeft),
                                  line);
        name->setObjectName(QStringLiteral("logoutStudentName"));
        row->addWidget(name, 1);
        QLabel* level = plainLabel(bidi::isolate(student.level), line);
        level->setObjectName(QStringLiteral("logoutStudentLevel"));
        setTextColour(level, theme.scheme->onSurfaceVariant, {QPalette::WindowText, QPalette::Text});
        row->addWidget(level, 0);
        column->addWidget(line);
    }
    column->addStretch(1);
    // The content was made without a parent and is handed to the dialog here, complete with its
    // rows.
    dialog->setContent(content);

    AppButton* no = dialog->addAction(texts.no(), QStringLiteral("logoutNoButton"));
    connect(no, &QAbstractButton::clicked, dialog, &OverlayDialog::reject);
    AppButton* yes = dialog->addAction(texts.yes(), QStringLiteral("logoutYesButton"), AppButton::Filled);
    yes->setAccent(account_page::kLogOutRed);
    QPointer<Account> self(this);
    QPointer<OverlayDialog> held(dialog);
    // The dialog is the context, so the connection ends with it. Page and dialog are both held
    // through guarded pointers, since the sign-out answers later and either may be gone by then.
    connect(yes, &QAbstractButton::clicked, dialog, [self, held, yes] {
        if (!self)
            return;
        // Disabled before the sign-out starts, so a second click cannot start another one.
        yes->setEnabled(false);
        self->rebuild();
        account::logOutAll([self, held](bool storeCleared) {
            if (!self)
                return;
            self->rebuild();
            // The user may have closed the dialog while the sign-out was running. The page is
            // brought up to date all the same, and the dialog is finished if it is still there.
            if (held)
                held->done(OverlayDialog::Accepted);
            // An incomplete clearing of the store adds a message but does not stop the rest: the
            // dialog closes and accountChanged() is sent in both cases.
            if (!storeCleared)
                self->tell(account::logOutIncompleteMessage(AppScope::textsOf(self)));
            emit self->accountChanged();
        });
    });
    // Returns without waiting for an answer, so callers get the dialog while it is open and the
    // decision arrives through the two buttons.
    dialog->open();
    return dialog;
}

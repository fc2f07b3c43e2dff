/*
 * Builds the school's contact page: a banner with chat and call buttons, three sections of
 * tappable cards and an address pill, stacked in one scrolled column. The cards are made once from
 * the settings when the page is constructed; each keeps its own link and hands it back to the
 * page, which opens it or shows a short message. Sizing runs from the top down through functions
 * that can either measure a width or also place the children, so both answers come from the same
 * arithmetic. Cards fade, scale and glow by themselves, but their shadows are painted by the
 * column beneath them, which repaints whenever a card signals a change. Colours and texts are
 * applied at the end of construction and again through the callback registered when the page is
 * shown, and every new text must be followed by a relayout, since heights depend on it.
 */
#include "Home/SocialMedia.h"

#include "Services/AppServices.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/OpacityFade.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QClipboard>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace socialmedia {

namespace {

// These texts are fixed in Arabic and do not pass through Languages, so a change of language
// leaves them as they are. The banner's title, the social labels and the address line are the
// texts that retranslate() renews.
const QString kCannotOpen = QStringLiteral("تعذّر فتح الرابط على هذا الجهاز");
const QString kCopied = QStringLiteral("تم نسخ الرقم");
const QString kCopyTip = QStringLiteral("نسخ الرقم");
const QString kDirectCall = QStringLiteral("اتصال مباشر");
const QString kOpenInMaps = QStringLiteral("افتح في خرائط Google");
const QString kSubtitle = QStringLiteral("نسعد بتواصلك معنا عبر أي من القنوات التالية");
const QString kWhatsappAction = QStringLiteral("راسلنا عبر واتساب");
const QString kCallAction = QStringLiteral("اتصل الآن");
const QString kSocialTitle = QStringLiteral("تواصل اجتماعي");
const QString kPhonesTitle = QStringLiteral("اتصل بنا");
const QString kBranchesTitle = QStringLiteral("مواقع الفروع");

// The two ends of the gradients on the phone and branch tiles. The banner uses them as well, but
// passes them through design::fillFor first because white text lies on it.
const QColor kAccentDark{0x00, 0x69, 0x5C};
const QColor kAccentLight{0x4D, 0xB6, 0xAC};
const QColor kWhatsappGreen{0x25, 0xD3, 0x66};

// Times are in milliseconds before animation::scaled is applied, lengths in logical pixels.
// kHeroRise is how far below its resting place the banner's content starts, and kHeroMaxContent
// caps its width on wide pages.
constexpr int kHeroEntranceMs = 650;
constexpr int kHeroRise = 26;
constexpr int kHeroMaxContent = 720;
constexpr int kHeroBadge = 84;
constexpr int kPillHeight = 48;
constexpr int kToastFadeMs = 250;

// CSS-style cubic curves: "ease" and "ease-out".
QEasingCurve cubicCurve(qreal x1, qreal y1, qreal x2, qreal y2)
{
    // A segment takes two control points and an end point, and the curve starts at (0, 0) by
    // itself. The end must be (1, 1), otherwise an animation using the curve would not finish on
    // its end value.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}
const QEasingCurve& easeCurve()
{
    // Built at the first call and then shared. AdaptiveGrid::place() asks for it once per card on
    // each frame of the entrance, so building it anew there would be wasteful.
    static const QEasingCurve curve = cubicCurve(0.25, 0.1, 0.25, 1.0);
    return curve;
}
const QEasingCurve& easeOutCurve()
{
    static const QEasingCurve curve = cubicCurve(0.0, 0.0, 0.58, 1.0);
    return curve;
}

// Mixes each channel, alpha included, so a solid border can turn into a translucent accent. t = 0
// gives from and t = 1 gives to; a channel going from 225 to 0 is qRound(112.5) = 113 halfway. t
// has to stay within 0 to 1, or a channel could leave the range QColor accepts.
QColor blend(const QColor& from, const QColor& to, qreal t)
{
    const auto mix = [t](int a, int b) { return qRound(a + (b - a) * t); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                  mix(from.alpha(), to.alpha()));
}

// A horizontal rectangle mirrored for the direction inside a row width wide.
QRect visual(Qt::LayoutDirection direction, int width, const QRect& logical)
{
    // Only x changes, so the height of 1 given to the outer rectangle has no effect. In a row 100
    // wide, a rectangle at x = 10 and 20 wide stays there left to right and moves to x = 70 right
    // to left.
    return QStyle::visualRect(direction, QRect(0, 0, width, 1), logical);
}

// A blurred shadow of a rounded rectangle: layers growing outwards whose
// alphas add up to the colour's, a linear ramp across the blur width.
void paintSoftShadow(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal blur, qreal dy)
{
    // A card at the start of its entrance has a fully transparent shadow colour, so this return
    // spares drawing all of its layers.
    if (colour.alpha() == 0 || rect.isEmpty())
        return;
    // About one layer for every two pixels of blur, with at least four so that a small blur still
    // fades in steps: a blur of 12 gives 6 layers, a blur of 5 gives 4 instead of 3.
    const int steps = std::max(4, int(std::ceil(blur / 2)));
    // n stacked layers of alpha a let (1 - a)^n of the ground through, so a is solved from the
    // alpha wanted in the middle. For alpha 0.20 and 11 layers it is 1 - 0.8^(1/11), about 0.02
    // each; simply dividing would leave the middle slightly too light.
    const double layer = 1 - std::pow(1 - colour.alphaF(), 1.0 / steps);
    QColor fill = colour;
    fill.setAlphaF(float(layer));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF base = rect.translated(0, dy);
    for (int i = 1; i <= steps; ++i) {
        // The outline grows from just inside the rectangle to half the blur outside it. With blur
        // 12 and 6 layers, grow is -4, -2, 0, 2, 4, 6: the middle lies under all six layers, the
        // outer rim under the last one alone.
        const qreal grow = -blur / 2 + blur * i / steps;
        // The corner radius follows the growth so the corners stay concentric. A shrunken layer
        // with a small radius would go below zero, hence the floor.
        const qreal r = std::max<qreal>(0, radius + grow);
        painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), r, r);
    }
    painter.restore();
}

// The rounded tile behind a card's icon: a diagonal gradient of the colour.
class IconTile : public QWidget {
public:
    IconTile(int size, const QString& icon, const QColor& from, const QColor& to, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_from(from), m_to(to)
    {
        // The size is fixed because paintEvent derives the corner and the icon from the width
        // alone, which supposes a square.
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(QRectF(rect()).topLeft(), QRectF(rect()).bottomRight());
        gradient.setColorAt(0, m_from);
        gradient.setColorAt(1, m_to);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        // Proportions of the tile rather than pixels: a 44 pixel tile gets a corner of about 14
        // and an icon of 23, a 48 pixel tile about 15 and 25.
        const qreal radius = width() * 0.32;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        const int iconSize = qRound(width() * 0.52);
        const QPixmap pixmap = assets::iconPixmap(m_icon, Qt::white, iconSize, devicePixelRatioF());
        painter.drawPixmap(QRect(QPoint((width() - iconSize) / 2, (height() - iconSize) / 2), QSize(iconSize, iconSize)),
                           pixmap);
    }

private:
    QString m_icon;
    QColor m_from;
    QColor m_to;
};

QLabel* iconLabel(const QString& name, const QColor& colour, int size, QWidget* parent)
{
    // Makes an icon that recolourIcon() can tint again later. The two belong together: this one
    // leaves the icon's name and a fixed square size on the label, and the other reads both back.
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setPixmap(assets::iconPixmap(name, colour, size, label->devicePixelRatioF()));
    // A pixmap cannot tell which icon it came from, so the name stays with the label. Without this
    // property recolourIcon() would ask for an icon with an empty name.
    label->setProperty("iconName", name);
    return label;
}

void recolourIcon(QLabel* label, const QColor& colour)
{
    // The label's width serves as the icon size, which holds because iconLabel() fixed the label
    // to a square of that size.
    label->setPixmap(assets::iconPixmap(label->property("iconName").toString(), colour, label->width(),
                                        label->devicePixelRatioF()));
}

// The round badge at a branch card's end: a directions sign on accentSoft.
class RoundBadge : public QWidget {
public:
    RoundBadge(int size, const QString& icon, QWidget* parent) : QWidget(parent), m_icon(icon)
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The badge has no colours of its own until this is called. BranchCard calls it through
    // restyleContent() at the end of its constructor and again at each change of palette.
    void setColours(const QColor& fill, const QColor& ink)
    {
        m_fill = fill;
        m_ink = ink;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawEllipse(QRectF(rect()));
        const int iconSize = width() / 2;
        painter.drawPixmap(QRect(QPoint((width() - iconSize) / 2, (height() - iconSize) / 2), QSize(iconSize, iconSize)),
                           assets::iconPixmap(m_icon, m_ink, iconSize, devicePixelRatioF()));
    }

private:
    QString m_icon;
    QColor m_fill;
    QColor m_ink;
};

// The telephone card's copy button: a compact round button with a tooltip.
class CopyButton : public QAbstractButton {
public:
    explicit CopyButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("copyNumberButton"));
        setToolTip(kCopyTip);
        // The button has no text, so without this name a screen reader would have nothing to
        // announce.
        setAccessibleName(kCopyTip);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Makes Qt repaint the button when the pointer enters or leaves. paintEvent looks at
        // underMouse(), so without it the round highlight could appear or stay at the wrong time.
        setAttribute(Qt::WA_Hover);
        setFixedSize(40, 40);
    }
    void setColours(const QColor& ink, const QColor& hover)
    {
        m_ink = ink;
        m_hover = hover;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keyboard focus lights the same circle as the pointer does, since the button draws no
        // separate focus frame.
        if (underMouse() || isDown() || hasFocus()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_hover);
            painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
        constexpr int iconSize = 18;
        painter.drawPixmap(QRect(QPoint((width() - iconSize) / 2, (height() - iconSize) / 2), QSize(iconSize, iconSize)),
                           assets::iconPixmap(QStringLiteral("content_copy"), m_ink, iconSize, devicePixelRatioF()));
    }

private:
    QColor m_ink;
    QColor m_hover;
};

// The banner's pill buttons: filled white or outlined white.
class PillButton : public QAbstractButton {
public:
    PillButton(const QString& text, const QString& icon, const QColor& iconColour, bool filled, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_iconColour(iconColour), m_filled(filled)
    {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The lit fill in paintEvent depends on underMouse(), so entering and leaving have to
        // cause a repaint.
        setAttribute(Qt::WA_Hover);
        setFont(withPixelSize(font(), 15, QFont::Bold));
    }

    // Padding, icon, gap, text, slack and padding, in that order: a text 100 wide gives 22 + 20 +
    // 8 + 100 + 4 + 22 = 176. paintEvent takes the same numbers apart again, so a change here has
    // to be made there too.
    QSize sizeHint() const override
    {
        // A little slack: shaped Arabic can measure a pixel wider when drawn.
        return {22 + 20 + 8 + QFontMetrics(font()).horizontalAdvance(text()) + 4 + 22, kPillHeight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override
    {
        // The hint is measured with the button's font, so a new font makes the size held by the
        // parent stale.
        if (event->type() == QEvent::FontChange)
            updateGeometry();
        QAbstractButton::changeEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is 1.5 wide and centred on its path, so 0.75 of it falls outside. The inset
        // of 1 keeps it from being cut at the widget's edge.
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        const qreal radius = area.height() / 2;
        const bool lit = underMouse() || hasFocus();
        if (m_filled) {
            painter.setPen(Qt::NoPen);
            // Pressed wins over lit, and lit wins over plain. A pressed button is normally under
            // the pointer as well, so testing lit first would hide the press.
            painter.setBrush(isDown() ? QColor(0xE0, 0xF2, 0xF1) : lit ? QColor(0xF1, 0xFA, 0xF9) : QColor(Qt::white));
        } else {
            painter.setPen(QPen(ColorX::op(Qt::white, 0.9), 1.5));
            painter.setBrush(ColorX::op(Qt::white, isDown() ? 0.22 : lit ? 0.12 : 0.0));
        }
        painter.drawRoundedRect(area, radius, radius);

        const QColor ink = m_filled ? kAccentDark : QColor(Qt::white);
        const QFontMetrics metrics(font());
        // At the hinted width both sides agree: for a text 100 wide, 104 against 176 - 44 - 28 =
        // 104. When Hero gives the button less room the second one wins, and the text is shortened
        // with an ellipsis.
        const int textWidth = std::min(metrics.horizontalAdvance(text()) + 4, width() - 22 * 2 - 28);
        const int contentWidth = 20 + 8 + textWidth;
        // Icon and text are centred as one group and then mirrored together, so the icon leads the
        // text in both directions. In the example of 176 the group is 132 wide and starts at 22.
        const int start = (width() - contentWidth) / 2;
        const QRect iconRect = visual(layoutDirection(), width(), QRect(start, (height() - 20) / 2, 20, 20));
        const QRect textRect = visual(layoutDirection(), width(), QRect(start + 28, 0, textWidth, height()));
        painter.drawPixmap(iconRect, assets::iconPixmap(m_icon, m_filled ? m_iconColour : QColor(Qt::white), 20,
                                                        devicePixelRatioF()));
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignHCenter,
                         metrics.elidedText(text(), Qt::ElideRight, textWidth));
    }

private:
    QString m_icon;
    QColor m_iconColour;
    bool m_filled;
};

// The round badge of the banner, with the support-agent sign.
class HeroBadge : public QWidget {
public:
    explicit HeroBadge(QWidget* parent) : QWidget(parent) { setFixedSize(kHeroBadge, kHeroBadge); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ColorX::op(Qt::white, 0.32), 1.5));
        painter.setBrush(ColorX::op(Qt::white, 0.16));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        constexpr int iconSize = 42;
        painter.drawPixmap(QRect(QPoint((width() - iconSize) / 2, (height() - iconSize) / 2), QSize(iconSize, iconSize)),
                           assets::iconPixmap(QStringLiteral("support_agent"), Qt::white, iconSize, devicePixelRatioF()));
    }
};

// The texts and signs inside a card leave the pointer to the card (its
// hover, press and tap), all but its own buttons.
void passPointerToCard(QWidget* content)
{
    // The search is recursive but finds only widgets that already exist, so a card calls this
    // after its whole content is built. The content widget itself is not in the list; being a
    // plain QWidget it ignores presses, and Qt passes them on to the card behind it.
    for (QWidget* widget : content->findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(widget))
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// Measures from the font and the text instead of asking a label, because Hero::arrange() also
// needs heights for widths and fonts its labels do not have at that moment. The very tall
// rectangle keeps the height from limiting the result, and the width is at least 1.
int wrappedHeight(const QFont& font, int width, const QString& text)
{
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap | Qt::AlignHCenter, text)
        .height();
}

} // namespace

// ---------------------------------------------------------------- data

QString BranchItem::uri() const
{
    return branchMapUri(lat, lng);
}

QList<SocialItem> socialItems()
{
    // The order here is the order of the cards, and the key ties an item to its label in
    // getLabel() and to whatsappUrl(). An address left empty in the settings still makes a card; a
    // tap on it ends in the page's message that the link cannot be opened.
    const AppSettings& settings = appSettings();
    return {
        {QStringLiteral("brand_facebook"), QStringLiteral("facebook"), settings.schoolFacebookUrl, QColor(0x18, 0x77, 0xF2)},
        {QStringLiteral("brand_whatsapp"), QStringLiteral("whatsapp"), settings.contactHub.whatsappUrl, kWhatsappGreen},
        {QStringLiteral("brand_instagram"), QStringLiteral("instagram"), settings.contactHub.instagramUrl,
         QColor(0xE1, 0x30, 0x6C)},
        {QStringLiteral("public"), QStringLiteral("website"), settings.schoolWebsiteUrl, QColor(0x00, 0x96, 0x88)},
    };
}

QList<PhoneItem> phoneItems()
{
    // display is what the card shows and copies, tel is what a tap opens. With no phones
    // configured the list is empty, and the section shows its header over a grid of height 0.
    QList<PhoneItem> phones;
    for (const ContactPhone& phone : appSettings().contactHub.phones)
        phones.append({phone.display, phone.tel});
    return phones;
}

QList<BranchItem> branchItems()
{
    QList<BranchItem> branches;
    for (const BranchPlace& place : appSettings().contactHub.branches)
        branches.append({place.name, place.lat, place.lng});
    return branches;
}

QString whatsappUrl()
{
    // Looked up by key and not by position, so the social items can be reordered freely. The
    // banner's button calls this at the tap, so it uses the settings of that moment, while the
    // cards keep the links they were built with.
    const QList<SocialItem> items = socialItems();
    const auto it = std::find_if(items.begin(), items.end(),
                                 [](const SocialItem& item) { return item.key == QLatin1String("whatsapp"); });
    return it == items.end() ? QString() : it->url;
}

QString callUrl()
{
    return appSettings().contactHub.callUrl;
}

// Latitude comes first, then longitude: 1.5 and -2.25 end the address with 1.5,-2.25.
// QString::number writes a dot and western digits whatever the locale, which an address needs even
// when the page is in Arabic.
QString branchMapUri(double lat, double lng)
{
    // Plain decimals: 'f' with the shortest precision never switches to an exponent.
    return QStringLiteral("https://www.google.com/maps/search/?api=1&query=")
           + QString::number(lat, 'f', QLocale::FloatingPointShortest) + QLatin1Char(',')
           + QString::number(lng, 'f', QLocale::FloatingPointShortest);
}

QString getLabel(const Languages& texts, const QString& key)
{
    // An unknown key is returned as it is, so an item added to socialItems() without a branch here
    // shows its key as the label instead of an empty card.
    if (key == QLatin1String("facebook"))
        return texts.facebook();
    if (key == QLatin1String("whatsapp"))
        return texts.whatsapp();
    if (key == QLatin1String("instagram"))
        return texts.instagram();
    if (key == QLatin1String("website"))
        return texts.webSite();
    return key;
}

QString locationText(const Languages& texts)
{
    // The two halves are chosen separately, so one may be missing in a language. If both are, the
    // result is empty, and LocationBadge::setText() hides the pill on that.
    const AppSettings& settings = appSettings();
    const QString country = texts.choose(settings.country.en, settings.country.ar);
    const QString address = texts.choose(settings.branchAddressLine.en, settings.branchAddressLine.ar);
    // A missing half leaves no dangling separator.
    if (country.isEmpty() || address.isEmpty())
        return country + address;
    return country + QStringLiteral(" / ") + address;
}

// Finds how many tiles of at least minTileWidth fit, then lowers the count until the rows come out
// full. For 4 items of at least 160 with spacing 12, a width of 700 gives 4 columns; a width of
// 600 would give 3, but 4 does not divide by 3, so it becomes 2. An odd count with at most two
// columns ends in a single column.
int gridColumns(qreal width, qreal minTileWidth, int maxColumns, int itemCount, qreal spacing)
{
    // n tiles have n - 1 gaps, so one extra gap is added to the width and each tile is counted
    // with one: (600 + 12) / 172 = 3.56, so 3 fit.
    const qreal per = minTileWidth + spacing;
    int columns = per > 0 ? int(std::floor((width + spacing) / per)) : 1;
    // std::clamp needs its lower bound not above its upper one, so a maximum below 1 is raised
    // first.
    columns = std::clamp(columns, 1, std::max(1, maxColumns));
    // More columns than items would leave empty places at the row's end. With no items the result
    // is still 1, since callers divide by it.
    columns = std::min(columns, std::max(1, itemCount));
    // Full rows only: four tiles never lie in three columns.
    while (columns > 1 && itemCount % columns != 0)
        --columns;
    return columns;
}

qreal gridTileWidth(qreal width, int columns, qreal spacing)
{
    // What remains after the gaps is shared equally and left unrounded: 600 wide with 2 columns
    // and a gap of 12 gives 588 / 2 = 294. The floor of 0 covers widths smaller than the gaps
    // alone.
    columns = std::max(1, columns);
    return std::max<qreal>(0, (width - (columns - 1) * spacing) / columns);
}

// ---------------------------------------------------------------- palette

Palette Palette::light()
{
    // The muted grey deepened as far as small captions need on the page's
    // tint (the darker of the two grounds it is drawn on).
    const QColor page(0xF3, 0xF7, 0xF7);
    // The values are given by position, here and in dark(): page ground, card surface, border,
    // text, muted text, soft accent. Two swapped colours would still compile and just colour the
    // page wrongly.
    return {page, QColor(Qt::white), QColor(0xE1, 0xEB, 0xEB), QColor(0x17, 0x26, 0x2B),
            design::readableOn(QColor(0x6E, 0x83, 0x88), page, Qt::white, 4.8), QColor(0xE0, 0xF2, 0xF1)};
}

Palette Palette::dark()
{
    return {QColor(0x0E, 0x15, 0x17), QColor(0x16, 0x21, 0x24), QColor(0x26, 0x36, 0x3B),
            QColor(0xE8, 0xF1, 0xF2), QColor(0x8F, 0xA6, 0xAB), QColor(0x1B, 0x3A, 0x37)};
}

Palette Palette::of(bool dark)
{
    return dark ? Palette::dark() : Palette::light();
}

Palette Palette::of(const QWidget* context)
{
    // The theme is the one found from the given widget, so the answer belongs to the moment of the
    // call. A change of theme needs a new call, which restyle() makes.
    return of(AppScope::themeOf(context).isDark());
}

QColor ColorX::op(const QColor& colour, double fraction)
{
    QColor result = colour;
    // std::lround rounds halves away from zero.
    result.setAlpha(int(std::clamp<long>(std::lround(fraction * 255), 0, 255)));
    return result;
}

// ---------------------------------------------------------------- tap card

// Draws the card scaled about its centre and faded, from its rendering.
class CardEffect : public QGraphicsEffect {
public:
    explicit CardEffect(QObject* parent) : QGraphicsEffect(parent) {}
    void setState(qreal scale, qreal opacity)
    {
        m_scale = scale;
        m_opacity = opacity;
        // At full size and full opacity the effect is switched off, so a resting card is painted
        // directly instead of through an intermediate pixmap. The effect is needed just during a
        // press or the entrance.
        setEnabled(!qFuzzyCompare(scale, 1.0) || !qFuzzyCompare(opacity, 1.0));
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        // offset receives the pixmap's place in the card's coordinates and must be used when
        // drawing, or the picture could be shifted. No padding is asked for, because the shadow is
        // painted elsewhere and nothing lies outside the card.
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return;
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Multiplied with the painter's own opacity, so a fade set further out is kept.
        painter->setOpacity(painter->opacity() * m_opacity);
        // Moving the centre to the origin, scaling and moving back keeps the centre still. For a
        // card 100 wide at scale 0.97, the left edge goes from 0 to 50 - 48.5 = 1.5, and the right
        // edge comes in by as much.
        painter->translate(centre);
        painter->scale(m_scale, m_scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_scale = 1;
    qreal m_opacity = 1;
};

TapCard::TapCard(QWidget* child, std::function<void()> onTap, const QColor& accent, const QMargins& padding,
                 int radius, QWidget* parent)
    : QAbstractButton(parent), m_child(child), m_padding(padding), m_accent(accent), m_radius(radius)
{
    // The subclasses pass a fresh, parentless QWidget as child and fill it in their own
    // constructors. Adding it to the layout gives it to the card. A null child is accepted and
    // leaves the card empty.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    if (m_child)
        layout->addWidget(m_child);
    // Has to come after the layout is made, since applyPadding() does nothing without one.
    applyPadding();

    // A widget can carry one graphics effect, so the fade of the entrance and the scale of the
    // press share this one and meet in updateEffect(). The card owns it from setGraphicsEffect on.
    m_effect = new CardEffect(this);
    m_effect->setEnabled(false);
    setGraphicsEffect(m_effect);

    m_hoverAnimation = new QVariantAnimation(this);
    m_hoverAnimation->setEasingCurve(easeOutCurve());
    // Hover changes two things painted by two widgets: update() redraws the border here, and the
    // signal makes the canvas redraw the shadow. Leaving out either would let them drift apart.
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverProgress = value.toReal();
        update();
        emit shadowChanged();
    });
    m_scaleAnimation = new QVariantAnimation(this);
    m_scaleAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toReal();
        updateEffect();
    });

    // m_pressed is kept apart from the button's own isDown() because it also starts the scale
    // animation, and it changes with these two signals.
    connect(this, &QAbstractButton::pressed, this, [this] { setPressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { setPressed(false); });
    // An empty function stays unconnected, since calling an empty std::function throws.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

QColor TapCard::borderColor() const
{
    // Goes from the palette's border at rest to the accent at 55 percent when fully hovered,
    // following the animated progress and not the hover flag.
    return blend(m_palette.border, ColorX::op(m_accent, 0.55), m_hoverProgress);
}

QColor TapCard::shadowColor() const
{
    // Alpha rises from 0.08 to 0.20 with the hover; halfway it is 0.14, stored as 36 of 255.
    // Offset and blur below use the same progress, so the card seems to lift as one: halfway they
    // are 6 and 17.
    return ColorX::op(m_accent, 0.08 + (0.20 - 0.08) * m_hoverProgress);
}

qreal TapCard::shadowOffset() const
{
    return 4 + (8 - 4) * m_hoverProgress;
}

qreal TapCard::shadowBlur() const
{
    return 12 + (22 - 12) * m_hoverProgress;
}

void TapCard::setCardPalette(const Palette& palette)
{
    // Stored before restyleContent() runs, which takes its colours from the card's palette. That
    // call reaches the subclass here, but would not during TapCard's constructor, which is why
    // each card also calls restyleContent() at the end of its own.
    m_palette = palette;
    restyleContent();
    update();
    emit shadowChanged();
}

void TapCard::setEntranceOpacity(qreal opacity)
{
    // AdaptiveGrid::place() sets this on every card at each resize, mostly with the value it
    // already has. Returning early saves a repaint of the canvas each time.
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    updateEffect();
}

void TapCard::paintShadow(QPainter& painter, const QRectF& cardRect) const
{
    // cardRect is in the coordinates of the widget that owns the painter, not in the card's. It is
    // scaled about its centre just as CardEffect scales the card, so a pressed card and its shadow
    // shrink together.
    const QPointF centre = cardRect.center();
    const QRectF scaled(centre.x() - cardRect.width() * m_scale / 2, centre.y() - cardRect.height() * m_scale / 2,
                        cardRect.width() * m_scale, cardRect.height() * m_scale);
    QColor colour = shadowColor();
    // The shadow fades in with its card. The effect cannot do this, because the shadow is not part
    // of the card's own picture.
    colour.setAlphaF(float(colour.alphaF() * m_opacity));
    paintSoftShadow(painter, scaled, m_radius * m_scale, colour, shadowBlur(), shadowOffset());
}

void TapCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path; the inset of half a pixel puts the whole line
    // inside the widget and on full pixels.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Keyboard focus shows as a nearly solid accent border and takes the place of the hover
    // colour.
    painter.setPen(QPen(hasFocus() ? ColorX::op(m_accent, 0.9) : borderColor(), 1));
    painter.setBrush(m_palette.surface);
    painter.drawRoundedRect(area, m_radius, m_radius);
    if (m_pressed) {
        // The press highlight, inside the corners.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ColorX::op(m_accent, 0.08));
        painter.drawRoundedRect(area, m_radius, m_radius);
    }
}

void TapCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void TapCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void TapCard::changeEvent(QEvent* event)
{
    // The cards can be given their direction after they are built, and a layout's margins name
    // real sides, so they have to be swapped by hand.
    if (event->type() == QEvent::LayoutDirectionChange)
        applyPadding();
    QAbstractButton::changeEvent(event);
}

void TapCard::applyPadding()
{
    // The padding is written for left to right. PhoneCard's 12 before the tile and 4 after the
    // copy button become 4 on the left and 12 on the right in a right-to-left layout.
    const QMargins padding = layoutDirection() == Qt::RightToLeft
                                 ? QMargins(m_padding.right(), m_padding.top(), m_padding.left(), m_padding.bottom())
                                 : m_padding;
    // Margins that are already right are not set again, which avoids a needless new layout.
    if (layout() && layout()->contentsMargins() != padding)
        layout()->setContentsMargins(padding);
}

void TapCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    // The running animation is stopped and the next one starts at the current progress, so a
    // pointer that leaves halfway makes the card sink from where it is and not jump first.
    m_hoverAnimation->stop();
    const qreal target = hovered ? 1.0 : 0.0;
    const int duration = animation::scaled(kHoverMs);
    // When animations are scaled away there is no valueChanged to rely on, so the end state is set
    // here along with the same repaint and signal.
    if (duration <= 0) {
        m_hoverProgress = target;
        update();
        emit shadowChanged();
        return;
    }
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(target);
    m_hoverAnimation->setDuration(duration);
    m_hoverAnimation->start();
}

void TapCard::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    // The highlight appears at once, while the scale takes its time. The scale starts from its
    // present value, so a quick tap turns around smoothly.
    update();
    m_scaleAnimation->stop();
    const qreal target = pressed ? kPressedScale : 1.0;
    const int duration = animation::scaled(kPressMs);
    if (duration <= 0) {
        m_scale = target;
        updateEffect();
        return;
    }
    m_scaleAnimation->setStartValue(m_scale);
    m_scaleAnimation->setEndValue(target);
    m_scaleAnimation->setDuration(duration);
    m_scaleAnimation->start();
}

void TapCard::updateEffect()
{
    // Scale and opacity are passed together because the effect needs both to decide whether it can
    // be switched off. The signal follows because paintShadow() uses the same two values.
    m_effect->setState(m_scale, m_opacity);
    emit shadowChanged();
}

// ---------------------------------------------------------------- two-line text

// A text of up to maxLines lines, the last cut with an ellipsis.
class ClampedText : public QWidget {
public:
    ClampedText(const QString& text, int maxLines, QWidget* parent) : QWidget(parent), m_text(text), m_maxLines(maxLines)
    {
        // Height for width has to be announced in the size policy too, otherwise the layouts
        // around this text would not ask for the height of a second line.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QString text() const { return m_text; }
    void setColor(const QColor& colour)
    {
        m_colour = colour;
        update();
    }
    // The lines as drawn at width.
    QStringList lines(int width) const
    {
        // Wraps the first maxLines - 1 lines and puts all remaining text in the last one, cut if
        // it is too long. With two lines, one is wrapped and the rest is elided; with one line the
        // loop does not run and the whole text is elided. Measuring and painting both use this, so
        // they agree on the number of lines.
        QStringList result;
        QTextLayout layout(m_text, font());
        QTextOption option;
        // Breaks between words where possible and inside a word that is wider than the line, so a
        // long name cannot run out of the card.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        int consumed = 0;
        while (result.size() < m_maxLines - 1) {
            // An invalid line means that the text is used up, so short texts stop before the
            // limit.
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(1, width));
            result.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
            // Remembers where the wrapped part ends, since the remainder is taken from the
            // original text.
            consumed = line.textStart() + line.textLength();
        }
        layout.endLayout();
        const QString rest = m_text.mid(consumed).trimmed();
        if (!rest.isEmpty())
            result.append(QFontMetrics(font()).elidedText(rest, Qt::ElideRight, std::max(1, width)));
        return result;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // At least one line high, so a card keeps its shape even if there is no line to show.
        return int(std::max<qsizetype>(1, lines(width).size())) * QFontMetrics(font()).lineSpacing();
    }
    QSize sizeHint() const override
    {
        return {QFontMetrics(font()).horizontalAdvance(m_text), QFontMetrics(font()).lineSpacing()};
    }
    // No minimum width: the text can be squeezed and wraps or elides, instead of holding the card
    // and its grid wide.
    QSize minimumSizeHint() const override { return {0, QFontMetrics(font()).lineSpacing()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Until setColor() has been called the colour is invalid, and the text falls back to the
        // widget's own palette.
        painter.setPen(m_colour.isValid() ? m_colour : palette().color(QPalette::WindowText));
        painter.setFont(font());
        const int lineHeight = QFontMetrics(font()).lineSpacing();
        const QStringList shown = lines(width());
        // The lines are centred as a block in the height available. If there is too little room
        // they start at the top, so the first line stays readable.
        const int top = std::max(0, (height() - int(shown.size()) * lineHeight) / 2);
        for (int i = 0; i < shown.size(); ++i) {
            painter.drawText(QRect(0, top + i * lineHeight, width(), lineHeight),
                             int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignVCenter)),
                             shown.at(i));
        }
    }

private:
    QString m_text;
    int m_maxLines;
    QColor m_colour;
};

// ---------------------------------------------------------------- cards

SocialCard::SocialCard(const SocialItem& item, const QString& label, std::function<void(const QString&)> open,
                       QWidget* parent)
    : TapCard(new QWidget, [open, url = item.url] { open(url); }, item.color, QMargins(12, 12, 12, 12), kCardRadius,
              parent),
      m_item(item)
{
    setObjectName(QStringLiteral("socialCard"));
    setAccessibleName(label);
    auto* row = new QHBoxLayout(child());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The gradient runs from the item's colour to the same colour at 78 percent, so one brand
    // colour is enough for the tile.
    row->addWidget(new IconTile(44, item.icon, item.color, ColorX::op(item.color, 0.78), child()));
    m_label = new ElidedLabel(label, child());
    m_label->setObjectName(QStringLiteral("socialLabel"));
    m_label->setFont(withPixelSize(font(), 14, QFont::Bold));
    // The stretch gives the label all the free width and pushes the arrow to the card's end. A
    // long label is elided instead of moving it.
    row->addWidget(m_label, 1);
    m_arrow = iconLabel(QStringLiteral("arrow_outward"), cardPalette().muted, 18, child());
    row->addWidget(m_arrow);
    passPointerToCard(child());
    // Comes last because it colours the label and the arrow, which have to exist. The palette is
    // still the card's initial one; the page passes the real one later through Section.
    restyleContent();
}

QString SocialCard::label() const
{
    return m_label->text();
}

void SocialCard::setLabel(const QString& label)
{
    // The accessible name follows the visible label, or a screen reader would go on reading the
    // old language.
    m_label->setText(label);
    setAccessibleName(label);
}

void SocialCard::restyleContent()
{
    m_label->setColor(cardPalette().text);
    recolourIcon(m_arrow, cardPalette().muted);
}

// A tap on the card opens the dialling form of the number, while the copy button hands on the
// displayed form. Both links are captured by value, so the card does not depend on the list it was
// built from.
PhoneCard::PhoneCard(const PhoneItem& item, std::function<void(const QString&)> open,
                     std::function<void(const QString&)> copied, QWidget* parent)
    : TapCard(new QWidget, [open, tel = item.tel] { open(tel); }, kAccent, QMargins(12, 10, 4, 10), kCardRadius, parent),
      m_item(item), m_copied(std::move(copied))
{
    setObjectName(QStringLiteral("phoneCard"));
    setAccessibleName(item.display);
    auto* row = new QHBoxLayout(child());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new IconTile(44, QStringLiteral("call"), kAccent, kAccentLight, child()));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_caption = new ElidedLabel(kDirectCall, child());
    m_caption->setFont(withPixelSize(font(), 12, QFont::Medium));
    texts->addWidget(m_caption);
    m_number = new ElidedLabel(item.display, child());
    m_number->setObjectName(QStringLiteral("phoneNumber"));
    QFont numberFont = withPixelSize(font(), 15, QFont::Bold);
    numberFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_number->setFont(numberFont);
    // A number reads left to right in every language.
    m_number->setLayoutDirection(Qt::LeftToRight);
    texts->addWidget(m_number);
    row->addLayout(texts, 1);
    auto* copyButton = new CopyButton(child());
    // Held as a plain button because CopyButton is known in this source alone. restyleContent()
    // casts it back, which is right as long as this is the one place that assigns it.
    m_copy = copyButton;
    // A press on this button is taken by the button and does not reach the card, so copying does
    // not start a call as well.
    connect(m_copy, &QAbstractButton::clicked, this, &PhoneCard::copy);
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
    passPointerToCard(child());
    alignNumber();
    restyleContent();
}

void PhoneCard::copy()
{
    // The clipboard gets the number as displayed, not the form used for dialling. The callback
    // runs even if there was no clipboard object; the page uses it to show the message.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_item.display);
    if (m_copied)
        m_copied(m_item.display);
}

void PhoneCard::restyleContent()
{
    m_caption->setColor(cardPalette().muted);
    m_number->setColor(cardPalette().text);
    static_cast<CopyButton*>(m_copy)->setColours(cardPalette().muted, cardPalette().accentSoft);
}

void PhoneCard::changeEvent(QEvent* event)
{
    // The base class has its own work on the same event, swapping the padding, so the event is
    // passed on in every case.
    if (event->type() == QEvent::LayoutDirectionChange)
        alignNumber();
    TapCard::changeEvent(event);
}

void PhoneCard::alignNumber()
{
    // Left to right inside, but on the start side of the card.
    const Qt::Alignment side = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    // The label is fixed left to right, so a relative alignment would follow the label and stay on
    // the left. The side is taken from the card instead, and AlignAbsolute stops Qt from mirroring
    // it again.
    m_number->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
}

// The map address is made once from the coordinates and kept in the tap handler, so each card
// opens its own branch however the list is treated later.
BranchCard::BranchCard(const BranchItem& item, std::function<void(const QString&)> open, QWidget* parent)
    : TapCard(new QWidget, [open, uri = item.uri()] { open(uri); }, kAccent, QMargins(14, 14, 14, 14), kCardRadius,
              parent),
      m_item(item)
{
    setObjectName(QStringLiteral("branchCard"));
    setAccessibleName(item.name);
    auto* row = new QHBoxLayout(child());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new IconTile(48, QStringLiteral("location_on"), kAccentDark, kAccentLight, child()),
                   0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Branch names may take two lines, which makes the height of this card depend on its width.
    // AdaptiveGrid::rowHeights() asks for that and gives the neighbours in the row the same
    // height.
    m_name = new ClampedText(item.name, 2, child());
    m_name->setObjectName(QStringLiteral("branchName"));
    m_name->setFont(withPixelSize(font(), 15, QFont::Bold));
    texts->addWidget(m_name);
    auto* hintRow = new QHBoxLayout;
    hintRow->setSpacing(4);
    m_mapIcon = iconLabel(QStringLiteral("map"), cardPalette().muted, 14, child());
    hintRow->addWidget(m_mapIcon);
    m_hint = new ElidedLabel(kOpenInMaps, child());
    m_hint->setFont(withPixelSize(font(), 12, QFont::Medium));
    hintRow->addWidget(m_hint, 1);
    texts->addLayout(hintRow);
    row->addLayout(texts, 1);
    auto* directions = new RoundBadge(40, QStringLiteral("directions"), child());
    // Kept as a plain widget for the same reason as the copy button of PhoneCard, and cast back in
    // restyleContent().
    m_directions = directions;
    row->addWidget(m_directions, 0, Qt::AlignVCenter);
    passPointerToCard(child());
    restyleContent();
}

QWidget* BranchCard::nameLabel() const
{
    return m_name;
}

QStringList BranchCard::shownNameLines() const
{
    // Uses the same function as painting, at the present width, so it gives exactly the lines on
    // screen, the ellipsis included.
    return m_name->lines(m_name->width());
}

void BranchCard::restyleContent()
{
    m_name->setColor(cardPalette().text);
    m_hint->setColor(cardPalette().muted);
    recolourIcon(m_mapIcon, cardPalette().muted);
    static_cast<RoundBadge*>(m_directions)->setColours(cardPalette().accentSoft, kAccent);
}

// ---------------------------------------------------------------- grid

AdaptiveGrid::AdaptiveGrid(int itemCount, qreal minTileWidth, int maxColumns, qreal spacing,
                           const ItemBuilder& itemBuilder, QWidget* parent)
    : QWidget(parent), m_minTileWidth(minTileWidth), m_maxColumns(maxColumns), m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The builder runs here, during construction, with the grid as parent. An index for which it
    // returns null is left out, and the cards after it move up.
    for (int i = 0; i < itemCount; ++i) {
        if (TapCard* item = itemBuilder(i, this))
            m_items.append(item);
    }
    m_entrance = new QVariantAnimation(this);
    // One animation drives all cards. Its value is a time on a common timeline, from which place()
    // works out how far each card has come.
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_entranceTime = value.toReal();
        place();
    });
    connect(m_entrance, &QVariantAnimation::finished, this, [this] {
        // A negative time means that no entrance is running and place() puts each card at its
        // final position. The last call settles them there.
        m_entranceTime = -1;
        place();
    });
}

QList<int> AdaptiveGrid::rowHeights(int width) const
{
    // Each row is as high as its tallest card. With two columns and heights 68, 80, 68, 68 the
    // result is 80, 68: the first card of a row adds a 0, which each card of that row then raises.
    QList<int> heights;
    const int columns = gridColumns(width, m_minTileWidth, m_maxColumns, itemCount(), m_spacing);
    const int tile = qRound(gridTileWidth(width, columns, m_spacing));
    for (int i = 0; i < m_items.size(); ++i) {
        const TapCard* item = m_items.at(i);
        // Cards with wrapping text answer for the tile's width; the others have one height
        // whatever the width.
        const int height = item->hasHeightForWidth() ? item->heightForWidth(tile) : item->sizeHint().height();
        if (i % columns == 0)
            heights.append(0);
        heights.last() = std::max(heights.last(), height);
    }
    return heights;
}

int AdaptiveGrid::heightForWidth(int width) const
{
    // Gaps lie between the rows alone, one fewer than there are rows. Without cards there are no
    // rows, and the height is 0.
    const QList<int> heights = rowHeights(width);
    int total = 0;
    for (int height : heights)
        total += height;
    return total + qRound(m_spacing * std::max<qsizetype>(0, heights.size() - 1));
}

QSize AdaptiveGrid::sizeHint() const
{
    // The width at which every column allowed has its minimum size, or fewer columns when there
    // are fewer cards. For 4 tiles of 160 and a gap of 12 it is 640 + 36 = 676.
    const int width = qRound(m_minTileWidth * std::min(m_maxColumns, std::max(1, itemCount()))
                             + m_spacing * (std::min(m_maxColumns, std::max(1, itemCount())) - 1));
    return {width, heightForWidth(width)};
}

QSize AdaptiveGrid::minimumSizeHint() const
{
    // Lets the page become narrower than the hint; the grid answers with fewer columns and smaller
    // tiles instead of forcing a sideways scroll.
    return {0, 0};
}

void AdaptiveGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void AdaptiveGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The entrance belongs to the first time the grid is shown. Coming back to the page finds the
    // cards in place.
    if (m_entered)
        return;
    m_entered = true;
    const int total = animation::scaled(kEntranceMs + kStaggerMs * std::max(0, itemCount() - 1));
    if (total <= 0 || m_items.isEmpty())
        return;
    m_entranceTime = 0;
    m_entrance->setStartValue(0.0);
    // The end value is in unscaled milliseconds, while the duration is scaled. So a changed
    // animation speed runs the same timeline faster or slower, and the delay between cards keeps
    // its proportion.
    m_entrance->setEndValue(qreal(kEntranceMs + kStaggerMs * std::max(0, itemCount() - 1)));
    m_entrance->setDuration(total);
    // Puts the cards at time 0, transparent and lowered, before the first frame; otherwise they
    // could flash at their final place.
    place();
    m_entrance->start();
}

void AdaptiveGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
    QWidget::changeEvent(event);
}

void AdaptiveGrid::place()
{
    const int columns = this->columns();
    const qreal tile = tileWidth();
    // Taken for the same width as the columns above, so each row number computed below has its
    // entry in the list.
    const QList<int> heights = rowHeights(width());
    qreal top = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        // On the first card of each later row, the height of the row before and one gap are added.
        // The unrounded sum is kept, so rounding does not pile up from row to row.
        if (column == 0 && row > 0)
            top += heights.at(row - 1) + m_spacing;
        // Both edges are rounded from exact positions and the width is their difference. For 4
        // columns in 701 with a gap of 12 a tile is 166.25: the first covers 0 to 166, the last
        // 535 to 701, so the row ends exactly at the edge. Adding up rounded widths could miss it.
        const int left = qRound(column * (tile + m_spacing));
        const int right = qRound(column * (tile + m_spacing) + tile);
        qreal progress = 1;
        // Card i starts i * kStaggerMs after the first and takes kEntranceMs. The clamp holds it
        // at 0 before its turn and at 1 after it.
        if (m_entranceTime >= 0)
            progress = easeCurve().valueForProgress(std::clamp((m_entranceTime - i * kStaggerMs) / kEntranceMs, 0.0, 1.0));
        const int rise = qRound((1 - progress) * kRise);
        TapCard* item = m_items.at(i);
        // The rise is added to the place alone and does not enter the grid's height, so the page
        // does not move while the cards come up.
        item->setGeometry(visual(layoutDirection(), width(), QRect(left, qRound(top) + rise, right - left, heights.at(row))));
        item->setEntranceOpacity(progress);
    }
}

// ---------------------------------------------------------------- section

Section::Section(const QString& icon, const QString& title, AdaptiveGrid* child, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_title(title), m_child(child)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(title);
    // The grid is made without a parent and belongs to the section from here on.
    m_child->setParent(this);
}

void Section::setSectionPalette(const Palette& palette)
{
    m_palette = palette;
    // The cards are reached through the grid, so one call colours the header and everything under
    // it.
    for (TapCard* item : m_child->items())
        item->setCardPalette(palette);
    update();
}

int Section::heightForWidth(int width) const
{
    return kHeaderHeight + kHeaderGap + m_child->heightForWidth(width);
}

QSize Section::sizeHint() const
{
    const int width = m_child->sizeHint().width();
    return {width, heightForWidth(width)};
}

void Section::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // There is no layout object here: header and grid have fixed places, and this has to use the
    // same sum as heightForWidth(), or the last row would be cut or leave a gap.
    m_child->setGeometry(0, kHeaderHeight + kHeaderGap, width(), m_child->heightForWidth(width()));
}

void Section::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Qt::LayoutDirection direction = layoutDirection();
    // The header is laid out left to right and each piece is mirrored by itself, so the tile comes
    // first on the right in Arabic.
    const QRect tile = visual(direction, width(), QRect(0, 0, kHeaderHeight, kHeaderHeight));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_palette.accentSoft);
    painter.drawRoundedRect(QRectF(tile), 10, 10);
    constexpr int iconSize = 20;
    painter.drawPixmap(QRect(tile.x() + (kHeaderHeight - iconSize) / 2, (kHeaderHeight - iconSize) / 2, iconSize, iconSize),
                       assets::iconPixmap(m_icon, kAccent, iconSize, devicePixelRatioF()));

    const QFont titleFont = withPixelSize(font(), 16, QFont::ExtraBold);
    const QFontMetrics metrics(titleFont);
    const int textStart = kHeaderHeight + 10;
    // Keeps back the gap of 12 after the title and at least 24 for the rule, so a long title is
    // shortened before the line disappears. The floor covers sections narrower than that.
    const int available = std::max(0, width() - textStart - 12 - 24);
    const QString shown = metrics.elidedText(m_title, Qt::ElideRight, available);
    // Measured on the shortened text, since the rule starts right after what is really drawn.
    const int textWidth = metrics.horizontalAdvance(shown);
    painter.setFont(titleFont);
    painter.setPen(m_palette.text);
    painter.drawText(visual(direction, width(), QRect(textStart, 0, textWidth, kHeaderHeight)),
                     Qt::AlignVCenter | Qt::AlignHCenter, shown);
    const int ruleStart = textStart + textWidth + 12;
    // In a very narrow section the rule would start outside, so it is left out.
    if (ruleStart < width())
        painter.fillRect(visual(direction, width(), QRect(ruleStart, kHeaderHeight / 2, width() - ruleStart, 1)),
                         m_palette.border);
}

// ---------------------------------------------------------------- circle

Circle::Circle(int size, const QColor& color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The outline is given in the parent's coordinates and stored that way, so it need not be given
// again just because the circle moves.
void Circle::setClip(const QPainterPath& parentShape)
{
    m_clip = parentShape;
    update();
}

void Circle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A child widget is clipped to the parent's rectangle, not to its rounded corners, so the
    // circle cuts itself. The path is shifted by the circle's position into its own coordinates;
    // an empty path means no cut.
    if (!m_clip.isEmpty())
        painter.setClipPath(m_clip.translated(-QPointF(pos())));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

// ---------------------------------------------------------------- banner

class Hero : public QWidget {
public:
    Hero(std::function<void()> chat, std::function<void()> call, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("contactHero"));
        // Made before the content so that they lie under it. Their order and sizes have to match
        // the list of places in arrange().
        m_circles = {new Circle(190, ColorX::op(Qt::white, 0.08), this), new Circle(220, ColorX::op(Qt::white, 0.06), this),
                     new Circle(46, ColorX::op(Qt::white, 0.07), this)};
        // Everything that fades and rises sits in this one widget, so the entrance moves it as a
        // whole while the gradient and the circles stand still.
        m_content = new QWidget(this);
        m_content->setObjectName(QStringLiteral("heroContent"));
        m_badge = new HeroBadge(m_content);
        m_title = new QLabel(m_content);
        m_title->setObjectName(QStringLiteral("heroTitle"));
        m_title->setAlignment(Qt::AlignCenter);
        m_title->setWordWrap(true);
        setTextColour(m_title, Qt::white, {QPalette::WindowText, QPalette::Text});
        m_subtitle = new QLabel(kSubtitle, m_content);
        m_subtitle->setObjectName(QStringLiteral("heroSubtitle"));
        m_subtitle->setAlignment(Qt::AlignCenter);
        m_subtitle->setWordWrap(true);
        m_subtitle->setFont(subtitleFont());
        setTextColour(m_subtitle, Qt::white, {QPalette::WindowText, QPalette::Text});
        m_chat = new PillButton(kWhatsappAction, QStringLiteral("brand_whatsapp"), kWhatsappGreen, true, m_content);
        m_chat->setObjectName(QStringLiteral("whatsappButton"));
        connect(m_chat, &QAbstractButton::clicked, this, std::move(chat));
        m_call = new PillButton(kCallAction, QStringLiteral("call"), Qt::white, false, m_content);
        m_call->setObjectName(QStringLiteral("callButton"));
        connect(m_call, &QAbstractButton::clicked, this, std::move(call));
        // setWide() returns when nothing changes, and the banner starts as wide. Without this call
        // a page that is wide from the beginning would not get its title font.
        applyWide();

        m_entrance = new QVariantAnimation(this);
        m_entrance->setStartValue(0.0);
        m_entrance->setEndValue(1.0);
        m_entrance->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            setProgress(value.toReal());
        });
    }

    // The title's height counts in the banner's, so the caller has to lay the canvas out
    // afterwards, as retranslate() does.
    void setTitle(const QString& title) { m_title->setText(title); }
    QString title() const { return m_title->text(); }
    void setWide(bool wide)
    {
        if (m_wide == wide)
            return;
        m_wide = wide;
        applyWide();
    }
    bool isWide() const { return m_wide; }
    qreal radius() const { return m_wide ? 44 : 34; }

    // The banner's outline: square top, rounded bottom corners.
    QPainterPath shape(const QRectF& area) const
    {
        // The corner is at most half the shorter side, so the two arcs cannot overlap on a very
        // small banner.
        const qreal r = std::min<qreal>(radius(), std::min(area.width(), area.height()) / 2);
        QPainterPath path;
        path.moveTo(area.topLeft());
        path.lineTo(area.topRight());
        path.lineTo(area.right(), area.bottom() - r);
        // Angles count counter-clockwise from three o'clock. Starting at 0 and turning by -90
        // leads from the right edge down to the bottom; the second arc starts at 270 and leads
        // from the bottom up to the left edge.
        path.arcTo(QRectF(area.right() - 2 * r, area.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        path.lineTo(area.left() + r, area.bottom());
        path.arcTo(QRectF(area.left(), area.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
        path.closeSubpath();
        return path;
    }

    // Measures without moving anything. wide is passed in because the canvas asks before it has
    // told the banner about a new breakpoint.
    int heightFor(int width, bool wide) const { return arrange(width, wide, false); }

    void startEntrance()
    {
        // Called each time the page is shown, but it plays once.
        if (m_entered)
            return;
        m_entered = true;
        const int duration = animation::scaled(kHeroEntranceMs);
        // Without an animation nothing needs setting: the progress starts at 1, which is the
        // finished state.
        if (duration <= 0)
            return;
        m_fade = new QGraphicsOpacityEffect(m_content);
        m_content->setGraphicsEffect(m_fade);
        // Hides and lowers the content before the first frame, and needs m_fade to be set already.
        setProgress(0);
        m_entrance->setDuration(duration);
        connect(m_entrance, &QVariantAnimation::finished, this, [this] {
            // Removing the effect deletes it, so the pointer is cleared right after. The content
            // is then painted directly again, without the cost of an opacity effect.
            m_content->setGraphicsEffect(nullptr);
            m_fade = nullptr;
        });
        m_entrance->start();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The circles and the outline depend on the real height, so each new size lays the
        // children out again.
        arrange(width(), m_wide, true);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange)
            arrange(width(), m_wide, true);
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        // The gradient keeps its direction in both languages; only the children are mirrored.
        QLinearGradient gradient(area.topRight(), area.bottomLeft());
        // Every stop deep enough for the white texts on it.
        gradient.setColorAt(0, design::fillFor(kAccentDark));
        gradient.setColorAt(0.55, design::fillFor(kAccent));
        gradient.setColorAt(1, design::fillFor(kAccentLight));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawPath(shape(area));
    }

private:
    QFont titleFont(bool wide) const { return withPixelSize(font(), wide ? 32 : 26, QFont::ExtraBold); }
    QFont subtitleFont() const { return withPixelSize(font(), 15, QFont::Medium); }

    void applyWide()
    {
        m_title->setFont(titleFont(m_wide));
        // The wide form has a larger title and taller margins, so the height has to be asked for
        // again.
        updateGeometry();
    }

    void setProgress(qreal progress)
    {
        m_progress = progress;
        // There is an effect only while the entrance runs. The rise is not set here; arrange()
        // takes it from m_progress.
        if (m_fade)
            m_fade->setOpacity(progress);
        arrange(width(), m_wide, true);
    }

    // Lays the banner out for width (when apply) and gives its height.
    int arrange(int width, bool wide, bool apply) const
    {
        // One function for measuring and placing, so the two cannot disagree. The method is const
        // although it moves the children, which works because it changes the widgets pointed to
        // and not the pointers.
        const int top = wide ? 52 : 34;
        const int bottom = wide ? 58 : 40;
        // At least 20 is kept free on both sides, and the width is capped: a banner 400 wide gives
        // 360, one 1000 wide gives 720.
        const int contentWidth = std::max(0, std::min(width - 2 * 20, kHeroMaxContent));
        // Measured with the font for the form asked about, not the label's present one, since a
        // measuring call may come before setWide().
        const int titleHeight = wrappedHeight(titleFont(wide), contentWidth, m_title->text());
        const int subtitleHeight = wrappedHeight(subtitleFont(), contentWidth, m_subtitle->text());
        const int chatWidth = std::min(m_chat->sizeHint().width(), contentWidth);
        const int callWidth = std::min(m_call->sizeHint().width(), contentWidth);
        // The buttons share a row if both fit with a gap of 12: 180 + 12 + 150 = 342 fits into
        // 360. Otherwise they stand one above the other and take 2 * 48 + 12 = 108.
        const bool oneRow = chatWidth + 12 + callWidth <= contentWidth;
        const int buttonsHeight = oneRow ? kPillHeight : 2 * kPillHeight + 12;

        int y = 0;
        const int badgeTop = y;
        y += kHeroBadge + 16;
        const int titleTop = y;
        y += titleHeight + 8;
        const int subtitleTop = y;
        y += subtitleHeight + 24;
        const int buttonsTop = y;
        y += buttonsHeight;
        const int contentHeight = y;
        // For the narrow form with one row of buttons this adds up to 254 plus the heights of
        // title and subtitle. The rise is left out, so the banner keeps its height during the
        // entrance.
        const int total = top + contentHeight + bottom;
        if (!apply)
            return total;

        const Qt::LayoutDirection direction = layoutDirection();
        const int rise = qRound((1 - m_progress) * kHeroRise);
        m_content->setGeometry((width - contentWidth) / 2, top + rise, contentWidth, contentHeight);
        m_badge->move((contentWidth - kHeroBadge) / 2, badgeTop);
        m_title->setGeometry(0, titleTop, contentWidth, titleHeight);
        m_subtitle->setGeometry(0, subtitleTop, contentWidth, subtitleHeight);
        if (oneRow) {
            const int start = (contentWidth - chatWidth - 12 - callWidth) / 2;
            // Mirrored inside the content, so the chat button comes first in the reading
            // direction. The stacked buttons below are centred and need no mirroring.
            m_chat->setGeometry(visual(direction, contentWidth, QRect(start, buttonsTop, chatWidth, kPillHeight)));
            m_call->setGeometry(
                visual(direction, contentWidth, QRect(start + chatWidth + 12, buttonsTop, callWidth, kPillHeight)));
        } else {
            m_chat->setGeometry((contentWidth - chatWidth) / 2, buttonsTop, chatWidth, kPillHeight);
            m_call->setGeometry((contentWidth - callWidth) / 2, buttonsTop + kPillHeight + 12, callWidth, kPillHeight);
        }

        // Decoration, partly outside: top end, bottom start, upper start.
        const int height = this->height();
        // Same order and sizes as m_circles. The first reaches 60 past the end edge, the second 90
        // below the bottom and 80 past the start, the third 14 past the start; what lies outside
        // the outline is cut by setClip().
        const QList<QRect> logical = {QRect(width - 190 + 60, -70, 190, 190), QRect(-80, height - 220 + 90, 220, 220),
                                      QRect(-14, 38, 46, 46)};
        const QPainterPath outline = shape(QRectF(0, 0, width, height));
        for (int i = 0; i < m_circles.size(); ++i) {
            m_circles.at(i)->setGeometry(visual(direction, width, logical.at(i)));
            m_circles.at(i)->setClip(outline);
        }
        return total;
    }

    QList<Circle*> m_circles;
    QWidget* m_content = nullptr;
    HeroBadge* m_badge = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    PillButton* m_chat = nullptr;
    PillButton* m_call = nullptr;
    QVariantAnimation* m_entrance = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    // 1 is the resting state, so a banner laid out before or without its entrance is complete.
    qreal m_progress = 1;
    bool m_wide = true;
    bool m_entered = false;
};

// ---------------------------------------------------------------- location badge

class LocationBadge : public QWidget {
public:
    explicit LocationBadge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("locationBadge"));
        setFont(withPixelSize(font(), 13, QFont::DemiBold));
    }
    // Hiding matters beyond the look: ContentCanvas::arrange() leaves out the row of a hidden
    // badge, so the canvas needs a relayout after this call. Without a parent the visibility is
    // left alone, since showing a parentless widget would open it as a window.
    void setText(const QString& text)
    {
        m_text = text;
        setAccessibleName(text);
        // No address configured: no empty pill.
        if (parentWidget())
            setVisible(!text.isEmpty());
        updateGeometry();
        update();
    }
    void setBadgePalette(const Palette& palette)
    {
        m_palette = palette;
        update();
    }
    // Padding, icon, gap, text and padding: a text 120 wide gives 184. The height is that of the
    // icon or the text, whichever is larger, plus 10 above and below, so 40 for a font 17 high.
    // paintEvent places its parts with the same numbers.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {18 + 20 + 8 + metrics.horizontalAdvance(m_text) + 18, std::max(20, metrics.height()) + 2 * 10};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Half the height makes full round ends, up to the limit of 30: a badge 40 high has a
        // radius of 19.5.
        const qreal radius = std::min<qreal>(30, area.height() / 2);
        painter.setPen(QPen(m_palette.border, 1));
        painter.setBrush(m_palette.surface);
        painter.drawRoundedRect(area, radius, radius);
        const Qt::LayoutDirection direction = layoutDirection();
        painter.drawPixmap(visual(direction, width(), QRect(18, (height() - 20) / 2, 20, 20)),
                           assets::iconPixmap(QStringLiteral("location_on"), kAccent, 20, devicePixelRatioF()));
        const QFontMetrics metrics(font());
        // The canvas may give less than the hint on a narrow page; the text is then shortened and
        // the icon keeps its room.
        const int textWidth = std::max(0, width() - 18 - 20 - 8 - 18);
        painter.setFont(font());
        painter.setPen(m_palette.muted);
        painter.drawText(visual(direction, width(), QRect(18 + 20 + 8, 0, textWidth, height())),
                         int(QStyle::visualAlignment(direction, Qt::AlignLeading | Qt::AlignVCenter)),
                         metrics.elidedText(m_text, Qt::ElideRight, textWidth));
    }

private:
    QString m_text;
    Palette m_palette = Palette::light();
};

// ---------------------------------------------------------------- short message

class Toast : public QWidget {
public:
    Toast(const QString& text, const QString& icon, const QColor& background, QWidget* parent)
        : QWidget(parent), m_background(background)
    {
        setObjectName(QStringLiteral("contactToast"));
        // Has no effect on the drawing here; it keeps the icon's name readable on the message, as
        // iconLabel() does on its label.
        setProperty("iconName", icon);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(12);
        row->addWidget(iconLabel(icon, Qt::white, 20, this), 0, Qt::AlignVCenter);
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("contactToastText"));
        // Keeps the label from guessing at rich text, so the message appears exactly as written.
        label->setTextFormat(Qt::PlainText);
        // Wrapping makes the height depend on the width, which SocialMedia::toast() asks for
        // before it places the message.
        label->setWordWrap(true);
        label->setFont(withPixelSize(font(), 14, QFont::DemiBold));
        setTextColour(label, Qt::white, {QPalette::WindowText, QPalette::Text});
        row->addWidget(label, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }

private:
    QColor m_background;
};

// ---------------------------------------------------------------- content

// The scrolled column: the banner, the three sections and the badge. It
// paints the cards' and the banner's shadows under them, so a shadow is not
// cut at the edge of the grid or section holding its card.
class ContentCanvas : public QWidget {
public:
    ContentCanvas(SocialMedia* page, Hero* hero, const QList<Section*>& sections, LocationBadge* badge)
        : m_page(page), m_hero(hero), m_sections(sections), m_badge(badge)
    {
        setObjectName(QStringLiteral("contactContent"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Banner, sections and badge arrive without a parent and belong to the canvas from here
        // on.
        m_hero->setParent(this);
        for (Section* section : m_sections) {
            section->setParent(this);
            // The cards are collected once, because the grids do not gain or lose cards after
            // construction. Each change of a shadow repaints the canvas, since the shadow reaches
            // beyond the card's own area.
            for (TapCard* card : section->child()->items()) {
                m_cards.append(card);
                connect(card, &TapCard::shadowChanged, this, [this] { update(); });
            }
        }
        m_badge->setParent(this);
    }

    void setCanvasPalette(const Palette& palette)
    {
        m_palette = palette;
        update();
    }
    bool isTwoColumn() const { return breakWidth() >= SocialMedia::kTwoColumnWidth; }
    // Needed when something other than the size has changed, such as a text, a hidden badge or the
    // page's breakpoint. No resize event may follow then, so the children are placed here
    // directly, and updateGeometry() tells the scroll area about the new height.
    void relayout()
    {
        updateGeometry();
        arrange(width(), true);
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    // 400 is just a nominal width for a first hint; the real height comes from heightForWidth().
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        arrange(width(), true);
        update();
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange)
            arrange(width(), true);
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), m_palette.background);
        const QRectF hero(m_hero->geometry());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // Limits the banner's shadow to the area from its middle downwards, so nothing of it shows
        // beside or above the upper half.
        painter.setClipRect(QRectF(0, hero.center().y(), width(), height()));
        const qreal r = m_hero->radius();
        // Drawn 12 narrower on both sides and 10 lower, so the shadow shows mainly under the lower
        // edge.
        paintSoftShadow(painter, hero.adjusted(12, 0, -12, 0), r, ColorX::op(kAccent, 0.28), 30, 10);
        painter.restore();
        for (const TapCard* card : std::as_const(m_cards)) {
            // A hidden card must not leave its shadow behind. Asking relative to the canvas keeps
            // the answer independent of whether the page itself is on screen.
            if (!card->isVisibleTo(this))
                continue;
            // A card sits in a grid inside a section, so its position has to be carried over into
            // the canvas's coordinates.
            card->paintShadow(painter, QRectF(QPointF(card->mapTo(this, QPoint(0, 0))), QSizeF(card->size())));
        }
    }

private:
    int breakWidth() const { return m_page && m_page->width() > 0 ? m_page->width() : width(); }

    // Places the children for width (when apply) and gives the height.
    int arrange(int width, bool apply) const
    {
        // The breakpoints go by the page and the sizes by the width passed in, as the scrolled
        // column can be narrower than the page. A page without a width yet falls back to the
        // column's.
        const int page = m_page && m_page->width() > 0 ? m_page->width() : width;
        const bool wide = page >= SocialMedia::kWideWidth;
        const int pad = wide ? 28 : 16;
        // A measuring call must not change the banner. When placing, this has to come before the
        // banner's setGeometry, because its resize event lays it out with the form stored by then.
        if (apply)
            m_hero->setWide(wide);
        const int heroHeight = m_hero->heightFor(width, wide);
        int y = heroHeight + 28;
        // The column keeps the side padding and stops growing at its maximum; after that the
        // margins grow and x0 keeps it centred.
        const int column = std::max(0, std::min(width - 2 * pad, SocialMedia::kMaxContentWidth));
        const int x0 = (width - column) / 2;
        const Qt::LayoutDirection direction = layoutDirection();
        // All places below are written left to right. This helper mirrors them and does nothing
        // during measuring, so both passes run through the same sums.
        const auto place = [&](QWidget* widget, int x, int top, int w, int h) {
            if (apply)
                widget->setGeometry(visual(direction, width, QRect(x, top, w, h)));
        };
        if (apply)
            m_hero->setGeometry(0, 0, width, heroHeight);

        Section* social = m_sections.at(0);
        Section* phones = m_sections.at(1);
        Section* branches = m_sections.at(2);
        if (page >= SocialMedia::kTwoColumnWidth) {
            const int available = std::max(0, column - SocialMedia::kColumnGap);
            // Social and phones share 11 of 20 parts, the branches take the rest: 1000 becomes 550
            // and 450. The second is found by subtraction so that rounding loses no pixel, as in
            // 1001, which becomes 551 and 450.
            const int first = qRound(available * 11.0 / 20.0);
            const int second = available - first;
            const int socialHeight = social->heightForWidth(first);
            const int phonesHeight = phones->heightForWidth(first);
            const int branchesHeight = branches->heightForWidth(second);
            place(social, x0, y, first, socialHeight);
            place(phones, x0, y + socialHeight + SocialMedia::kSectionGap, first, phonesHeight);
            place(branches, x0 + first + SocialMedia::kColumnGap, y, second, branchesHeight);
            // The next row starts under the taller of the two columns. With 200 and 150 on one
            // side and a gap of 20 that is 370, unless the branches are higher.
            y += std::max(socialHeight + SocialMedia::kSectionGap + phonesHeight, branchesHeight);
        } else {
            for (Section* section : m_sections) {
                // The gap goes before each section except the first, so none is left over after
                // the last.
                if (section != social)
                    y += SocialMedia::kSectionGap;
                const int height = section->heightForWidth(column);
                place(section, x0, y, column, height);
                y += height;
            }
        }
        // isHidden() tells whether the badge was hidden on purpose. isVisible() would also be
        // false while the page has not been shown yet, and the badge's row would be missing from
        // the first layout.
        if (m_badge->isHidden())
            return y + 28;
        y += SocialMedia::kSectionGap;
        const QSize badge = m_badge->sizeHint();
        // A long address does not widen the column; the badge takes what there is and shortens its
        // text.
        const int badgeWidth = std::min(badge.width(), column);
        place(m_badge, x0 + (column - badgeWidth) / 2, y, badgeWidth, badge.height());
        y += badge.height() + 28;
        return y;
    }

    SocialMedia* m_page;
    Hero* m_hero;
    QList<Section*> m_sections;
    LocationBadge* m_badge;
    QList<TapCard*> m_cards;
    Palette m_palette = Palette::light();
};

} // namespace socialmedia

// ---------------------------------------------------------------- page

SocialMedia::SocialMedia(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("socialMedia"));
    // The cards receive this as a copy and report back to the page, so opening links and reporting
    // failure stay in one place.
    const auto open = [this](const QString& link) { openUri(link); };
    const auto copied = [this](const QString&) {
        // Not after the page has been left.
        if (isVisible())
            toast(socialmedia::kCopied, QStringLiteral("check_circle"));
    };
    // The card builders below capture this by reference. They run inside the constructor of
    // AdaptiveGrid and are not kept by it, and later languages arrive through retranslate().
    const Languages& texts = AppScope::textsOf(this);

    // Both links are looked up at the tap and not now, unlike those of the cards.
    m_hero = new socialmedia::Hero([this] { openUri(socialmedia::whatsappUrl()); }, [this] { openUri(socialmedia::callUrl()); }, nullptr);

    // Up to four tiles of at least 160. As there are four items, gridColumns() gives 4, 2 or 1
    // columns, not 3.
    const QList<socialmedia::SocialItem> social = socialmedia::socialItems();
    m_social = new socialmedia::Section(QStringLiteral("share"), socialmedia::kSocialTitle,
                           new socialmedia::AdaptiveGrid(int(social.size()), 160, 4, socialmedia::kGridSpacing,
                                            [social, open, &texts](int i, QWidget* parent) -> socialmedia::TapCard* {
                                                return new socialmedia::SocialCard(social.at(i), socialmedia::getLabel(texts, social.at(i).key),
                                                                      open, parent);
                                            }));
    m_social->setObjectName(QStringLiteral("socialSection"));

    // A number needs more room than a social label, so the tiles are at least 210 wide and at most
    // two stand side by side.
    const QList<socialmedia::PhoneItem> phones = socialmedia::phoneItems();
    m_phones = new socialmedia::Section(QStringLiteral("call"), socialmedia::kPhonesTitle,
                           new socialmedia::AdaptiveGrid(int(phones.size()), 210, 2, socialmedia::kGridSpacing,
                                            [phones, open, copied](int i, QWidget* parent) -> socialmedia::TapCard* {
                                                return new socialmedia::PhoneCard(phones.at(i), open, copied, parent);
                                            }));
    m_phones->setObjectName(QStringLiteral("phoneSection"));

    // Branch cards hold a name of up to two lines and a badge, so their minimum is 300, again with
    // two columns at most.
    const QList<socialmedia::BranchItem> branches = socialmedia::branchItems();
    m_branches = new socialmedia::Section(QStringLiteral("map"), socialmedia::kBranchesTitle,
                             new socialmedia::AdaptiveGrid(int(branches.size()), 300, 2, socialmedia::kGridSpacing,
                                              [branches, open](int i, QWidget* parent) -> socialmedia::TapCard* {
                                                  return new socialmedia::BranchCard(branches.at(i), open, parent);
                                              }));
    m_branches->setObjectName(QStringLiteral("branchSection"));

    m_badge = new socialmedia::LocationBadge(nullptr);
    // The order of the sections matters: ContentCanvas::arrange() takes them by index as social,
    // phones and branches.
    m_canvas = new socialmedia::ContentCanvas(this, m_hero, {m_social, m_phones, m_branches}, m_badge);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_area = design::contentScrollArea(this, QStringLiteral("contactScroll"));
    m_area->setWidget(m_canvas);
    layout->addWidget(m_area);

    // The cards still have their initial colours and the banner has no title yet. The texts come
    // second because retranslate() ends with the layout that measures them.
    restyle();
    retranslate();
}

SocialMedia::~SocialMedia() = default;

QWidget* SocialMedia::hero() const
{
    return m_hero;
}

QWidget* SocialMedia::locationBadge() const
{
    return m_badge;
}

QWidget* SocialMedia::currentToast() const
{
    // Null when no message is shown, and already null once a message has begun to fade out.
    return m_toast.data();
}

bool SocialMedia::isTwoColumn() const
{
    return m_canvas->isTwoColumn();
}

void SocialMedia::openUri(const QString& link)
{
    // openExternalLink parses the link and refuses what cannot be opened.
    const bool opened = !link.trimmed().isEmpty() && openExternalLink(link);
    // An empty or blank link is treated like one that could not be opened. If the page has been
    // left meanwhile, no message is put up.
    if (!opened && isVisible())
        toast(socialmedia::kCannotOpen, QStringLiteral("error"));
}

void SocialMedia::toast(const QString& text, const QString& icon)
{
    // The shared bar and this page's previous message both give way.
    if (MessageHost* host = MessageHost::of(this))
        host->hideCurrent();
    // Hidden at once, because deletion waits for the event loop and the old message would
    // otherwise show behind the new one.
    if (m_toast) {
        m_toast->hide();
        m_toast->deleteLater();
    }
    // The message has to stand out from the page, so its dark ground is a little lighter when the
    // page itself is dark.
    const QColor background = m_palette == socialmedia::Palette::dark() ? QColor(0x2A, 0x3C, 0x41) : QColor(0x1F, 0x2F, 0x33);
    auto* bar = new socialmedia::Toast(text, icon, background, this);
    m_toast = bar;
    const int width = std::max(0, this->width() - 2 * 16);
    // A wrapped text answers with its height for the width; a result that is not positive means
    // there is none, and the hint is used. A single short line still gets 48.
    const int height = std::max(48, bar->heightForWidth(width) > 0 ? bar->heightForWidth(width) : bar->sizeHint().height());
    bar->setGeometry(16, this->height() - 16 - height, width, height);
    bar->show();
    // The message is a child of the page beside the scroll area, so it is lifted above it.
    bar->raise();
    fadeOpacity(bar, 0.0, 1.0, socialmedia::kToastFadeMs);
    // A new message may delete this one before its time is over, so the delayed steps hold a
    // pointer that turns null and test it first.
    const QPointer<socialmedia::Toast> held = bar;
    qtScheduler().singleShot(kToastMs, bar, [this, held] {
        if (!held)
            return;
        fadeOpacity(held, 1.0, 0.0, socialmedia::kToastFadeMs, [held] {
            if (held)
                held->deleteLater();
        });
        // Cleared only if it still points to this message, so a newer one is not forgotten. From
        // here on a resize no longer moves the fading bar.
        if (m_toast == held)
            m_toast = nullptr;
    });
}

void SocialMedia::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The constructor styled the page once; this callback applies colours and texts again when the
    // scope reports a change, as both depend on it.
    AppScope::follow(this, m_scope, [this] {
        restyle();
        retranslate();
    });
    m_hero->startEntrance();
}

void SocialMedia::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The breakpoints follow the page's width, which the column does not see.
    m_canvas->relayout();
    // The message is not part of a layout, so it is moved by hand to stay at the bottom. It keeps
    // its height; only width and position are adapted.
    if (m_toast) {
        const int width = std::max(0, this->width() - 2 * 16);
        const int height = m_toast->height();
        m_toast->setGeometry(16, this->height() - 16 - height, width, height);
    }
}

void SocialMedia::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_palette.background);
}

void SocialMedia::restyle()
{
    // Stored first, because canvas, sections, badge and the page's own painting all take their
    // colours from this one value.
    m_palette = socialmedia::Palette::of(this);
    m_canvas->setCanvasPalette(m_palette);
    for (socialmedia::Section* section : {m_social, m_phones, m_branches})
        section->setSectionPalette(m_palette);
    m_badge->setBadgePalette(m_palette);
    update();
}

void SocialMedia::retranslate()
{
    const Languages& texts = AppScope::textsOf(this);
    m_hero->setTitle(texts.contactUs());
    // Of the cards, just the social ones have labels from Languages. Phones and branches show
    // texts from the settings or fixed ones, so they are left alone.
    for (socialmedia::TapCard* card : m_social->child()->items()) {
        if (auto* social = qobject_cast<socialmedia::SocialCard*>(card))
            social->setLabel(socialmedia::getLabel(texts, social->item().key));
    }
    // Has to come before the relayout, since an empty or longer address changes whether the badge
    // has a row and how wide it is.
    m_badge->setText(socialmedia::locationText(texts));
    m_canvas->relayout();
}

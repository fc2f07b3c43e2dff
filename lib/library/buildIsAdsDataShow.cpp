#include "library/buildIsAdsDataShow.h"

#include "Admin/AdminCards.h"
#include "Home/HomeRecords.h"
#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"
#include "Services/ArabicTextCheck.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/NoMoreData.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/ScrollBarAdaptor.h"
#include "Widget/VirtualColumn.h"
#include "library/AdsItem.h"
#include "library/AdsOpening.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCache>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace ads_cards {

// The column: 14 at the sides, 8 above and below the cards, 12 under each.
constexpr int kSide = 14;
constexpr int kColumnPad = 8;
constexpr int kCardGap = 12;
// The foot: the loading mark 56 high with 12 above and below, then 24.
constexpr int kLoadingHeight = 56;
constexpr int kLoadingPad = 12;
constexpr int kEndSpace = 24;
const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";

// The card: its shadow reaches outside the frame, so the widget is larger
// than the frame by these (within the column's gaps).
constexpr int kShadowSide = 10;
constexpr int kShadowTop = 6;
constexpr int kShadowBottom = kCardGap;
constexpr int kRadius = 16;
constexpr int kStripe = 4;
constexpr int kInset = 14;
constexpr int kHeaderHeight = 40;
constexpr int kBodyTop = 12;
constexpr int kBodyBottom = 14;
constexpr int kDescriptionGap = 5;
constexpr int kFooterHeight = 50;
constexpr int kChipGap = 8;
constexpr int kClassChipMax = 220;
constexpr qreal kTitleSize = 14.5;
constexpr qreal kTitleLineHeight = 1.4;
constexpr qreal kDescriptionSize = 13;
constexpr qreal kDescriptionLineHeight = 1.6;

// Press feedback and entrance.
constexpr int kPressMs = 120;
constexpr qreal kPressedScale = 0.975;
constexpr int kEntranceMs = 320;
constexpr int kEntranceOffset = 40;
constexpr int kEntranceStaggerMs = 60;
// A press that moves further than this is a drag, not a tap.
constexpr int kTapSlop = 12;

const QColor kGrey(0x80, 0x80, 0x80);

QColor alpha(QColor colour, qreal a)
{
    colour.setAlphaF(a);
    return colour;
}

// Type sizes in logical pixels, fractional ones included.
QFont sized(const QFont& base, qreal pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(pixels * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

// The type size of a font made by sized(), in logical pixels.
qreal typePixels(const QFont& font)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
}

QFont titleFont(const QFont& base) { return sized(base, kTitleSize, QFont::Bold); }
QFont descriptionFont(const QFont& base) { return sized(base, kDescriptionSize); }

// By the first strong letter, as the text's own paragraph: an English
// sentence naming an Arabic class stays left to right, as its title.
Qt::LayoutDirection directionOf(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// Plain text in a document with a line height, an alignment and a direction
// of its own; the same set-up measures and shows, so both agree.
void fillDocument(QTextDocument& document, const QString& text, const QFont& font, qreal lineHeight,
                  Qt::Alignment alignment, Qt::LayoutDirection direction)
{
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option(alignment);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    // Cut as a label cuts it: laying out a text of megabytes would hold the
    // window, and measuring and showing cut it alike.
    document.setPlainText(shownText(text));
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(alignment);
    format.setLayoutDirection(direction);
    // A line box of lineHeight times the type size (never below the font's
    // own line spacing, so tall Arabic marks keep their room).
    format.setLineHeight(lineHeight * typePixels(font), QTextBlockFormat::MinimumHeight);
    cursor.mergeBlockFormat(format);
}

// A card's text as it shows, converting no more of a text of megabytes.
QString cardText(const Json& row, std::string_view key)
{
    return shownText(admin_cards::shownTextOf(row, key));
}

int textHeight(const QString& text, const QFont& font, qreal lineHeight, Qt::Alignment alignment, int width)
{
    // The column measures a card's texts before it makes the card, which
    // places them at the same width: a long text is laid out for both once.
    static QCache<QString, int> measured(64);
    const QString key = QStringLiteral("%1/%2/%3/%4/").arg(font.key()).arg(lineHeight).arg(int(alignment)).arg(width) + text;
    if (const int* height = measured.object(key))
        return *height;
    QTextDocument document;
    fillDocument(document, text, font, lineHeight, alignment, directionOf(text));
    document.setTextWidth(std::max(1, width));
    const int height = qCeil(document.size().height());
    measured.insert(key, new int(height));
    return height;
}

// The texts of a card: selectable, never rich text.
class SelectableText : public QTextEdit {
    Q_OBJECT
public:
    explicit SelectableText(QWidget* parent) : QTextEdit(parent)
    {
        setReadOnly(true);
        setAcceptRichText(false);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setFocusPolicy(Qt::ClickFocus);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        viewport()->setCursor(Qt::PointingHandCursor);
    }

    void setContent(const QString& text, const QFont& font, qreal lineHeight, Qt::Alignment alignment)
    {
        setFont(font);
        fillDocument(*document(), text, font, lineHeight, alignment, directionOf(text));
        setProperty("rightToLeft", directionOf(text) == Qt::RightToLeft);
    }

    void setColour(const QColor& colour)
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Text, colour);
        palette.setColor(QPalette::Base, Qt::transparent);
        setPalette(palette);
    }

protected:
    // The list scrolls, not the text.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// A small rounded label: an optional icon and a text.
class ChipLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    explicit ChipLabel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    QString text() const { return m_text; }
    void setContent(const QString& icon, const QString& text, const QFont& font, int iconSize)
    {
        m_icon = icon;
        m_text = shownText(text);
        m_font = font;
        m_iconSize = iconSize;
        updateGeometry();
        update();
    }
    void setColours(const QColor& foreground, const QColor& background)
    {
        m_foreground = foreground;
        m_background = background;
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(m_font);
        const int icon = m_icon.isEmpty() ? 0 : m_iconSize + 4;
        const int height = qCeil(std::max<qreal>(m_iconSize, metrics.height())) + 6;
        // Fractional advances round up, with a pixel to spare for the eliding.
        return {8 + icon + qCeil(metrics.horizontalAdvance(m_text)) + 1 + 8, height};
    }
    QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), 48), sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawRoundedRect(box, 8, 8);
        QRect content = rect().adjusted(8, 0, -8, 0);
        if (!m_icon.isEmpty()) {
            const QRect iconRect(content.left(), (height() - m_iconSize) / 2, m_iconSize, m_iconSize);
            const QRect placed = QStyle::visualRect(layoutDirection(), rect(), iconRect);
            painter.drawPixmap(placed, assets::iconPixmap(m_icon, m_foreground, m_iconSize, devicePixelRatioF()));
            content.setLeft(content.left() + m_iconSize + 4);
        }
        painter.setFont(m_font);
        // The kind's hue, as far deepened or lightened as the chip on the
        // card needs.
        const ThemeData& theme = AppScope::themeOf(this);
        // The card is translucent over the page in the dark theme.
        const QColor card = design::over(theme.cardColor, theme.pageBackground);
        painter.setPen(design::readableOn(m_foreground, m_background, card, 4.8));
        const QRect textRect = QStyle::visualRect(layoutDirection(), rect(), content);
        const QString shown = QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, textRect.width() + 1);
        painter.drawText(textRect, int(Qt::AlignVCenter | Qt::AlignLeading) | Qt::TextSingleLine, shown);
    }

private:
    QString m_icon;
    QString m_text;
    QFont m_font;
    int m_iconSize = 13;
    QColor m_foreground;
    QColor m_background;
};

// The footer's button: a pill in the accent colour with the action and an
// outward arrow, both white.
class ActionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ActionButton(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    void setAccent(const QColor& accent)
    {
        m_accent = accent;
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(labelFont());
        return {14 + qCeil(metrics.horizontalAdvance(text())) + 1 + 6 + 13 + 12,
                std::max(30, qCeil(metrics.height()) + 12)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_accent;
        if (isDown())
            fill = fill.darker(115);
        else if (underMouse())
            fill = fill.lighter(112);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(box, std::min(20.0, box.height() / 2), std::min(20.0, box.height() / 2));
        if (hasFocus()) {
            painter.setPen(QPen(alpha(Qt::white, 0.8), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), box.height() / 2 - 2, box.height() / 2 - 2);
        }
        const QFont font = labelFont();
        const QFontMetricsF metrics(font);
        const QRect textRect(14, 0, qCeil(metrics.horizontalAdvance(text())) + 1, height());
        const QRect arrowRect(textRect.right() + 6, (height() - 13) / 2, 13, 13);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QStyle::visualRect(layoutDirection(), rect(), textRect), Qt::AlignCenter, text());
        QPixmap arrow = assets::iconPixmap(QStringLiteral("arrow_outward"), Qt::white, 13, devicePixelRatioF());
        // Outward is towards the end of the line.
        if (layoutDirection() == Qt::RightToLeft)
            arrow = QPixmap::fromImage(arrow.toImage().mirrored(true, false));
        painter.drawPixmap(QStyle::visualRect(layoutDirection(), rect(), arrowRect), arrow);
    }

private:
    QFont labelFont() const { return sized(font(), 11.5, QFont::DemiBold); }

    QColor m_accent;
};

// Scales, moves and fades a card as one picture (texts and chips included)
// while it is pressed or entering; idle, it draws the card directly.
class CardMotion : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit CardMotion(QObject* parent) : QGraphicsEffect(parent) { setEnabled(false); }

    void set(qreal scale, qreal dx, qreal opacity)
    {
        m_scale = scale;
        m_dx = dx;
        m_opacity = opacity;
        setEnabled(!qFuzzyCompare(scale, 1.0) || !qFuzzyIsNull(dx) || !qFuzzyCompare(opacity, 1.0));
        update();
    }

    QRectF boundingRectFor(const QRectF& rect) const override
    {
        return rect.adjusted(-kEntranceOffset, 0, kEntranceOffset, 0);
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (picture.isNull())
            return;
        const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setOpacity(painter->opacity() * m_opacity);
        QTransform transform;
        transform.translate(source.center().x() + m_dx, source.center().y());
        transform.scale(m_scale, m_scale);
        transform.translate(-source.center().x(), -source.center().y());
        painter->setTransform(transform, true);
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    qreal m_scale = 1.0;
    qreal m_dx = 0.0;
    qreal m_opacity = 1.0;
};

// A blurred rounded rectangle: the soft shadow of a frame.
QImage shadowImage(QSize frame, int blur, const QColor& colour)
{
    const int pad = blur;
    QImage image(frame + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(pad, pad, frame.width(), frame.height()), kRadius, kRadius);
    }
    // Three box passes each way come close to a Gaussian blur of the radius.
    const int radius = std::max(1, blur / 3);
    const int width = image.width();
    const int height = image.height();
    QList<QRgb> line(std::max(width, height));
    QRgb* pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int pass = 0; pass < 3; ++pass) {
        for (int direction = 0; direction < 2; ++direction) {
            const bool horizontal = direction == 0;
            const int length = horizontal ? width : height;
            const int lines = horizontal ? height : width;
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> QRgb& { return horizontal ? pixels[l * stride + i] : pixels[i * stride + l]; };
                for (int i = 0; i < length; ++i)
                    line[i] = at(i);
                int sum[4] = {0, 0, 0, 0};
                const int window = 2 * radius + 1;
                for (int i = -radius - 1; i < length; ++i) {
                    const int in = i + radius;
                    const int out = i - radius - 1;
                    if (in >= 0 && in < length) {
                        const QRgb p = line[in];
                        sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p);
                    }
                    if (out >= 0 && out < length) {
                        const QRgb p = line[out];
                        sum[0] -= qAlpha(p), sum[1] -= qRed(p), sum[2] -= qGreen(p), sum[3] -= qBlue(p);
                    }
                    if (i >= 0)
                        at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
                }
            }
        }
    }
    return image;
}

// The band at the top of a card: the type chip, the class chip when asked
// for, and the time at the far end.
class CardHeader : public QWidget {
    Q_OBJECT
public:
    CardHeader(const Json& row, const adsitem::FileStyle& style, bool showClassTitle, QWidget* parent)
        : QWidget(parent), m_style(style)
    {
        setObjectName(QStringLiteral("adsCardHeader"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(kStripe + kInset - 2, 0, kInset - 2, 0);
        line->setSpacing(0);
        m_type = new ChipLabel(this);
        m_type->setObjectName(QStringLiteral("adsTypeChip"));
        m_type->setContent(style.icon, style.label, sized(font(), 11, QFont::DemiBold), 13);
        line->addWidget(m_type, 0, Qt::AlignVCenter);
        if (showClassTitle) {
            line->addSpacing(kChipGap);
            m_class = new ChipLabel(this);
            m_class->setObjectName(QStringLiteral("adsClassChip"));
            m_class->setContent(QString(), cardText(row, "title"), sized(font(), 11), 0);
            m_class->setMaximumWidth(kClassChipMax);
            line->addWidget(m_class, 0, Qt::AlignVCenter);
            // A class without a name shows no empty pill.
            m_class->setVisible(!m_class->text().isEmpty());
        }
        line->addStretch(1);
        m_time = new QLabel(this);
        m_time->setObjectName(QStringLiteral("adsCardTime"));
        m_time->setTextFormat(Qt::PlainText);
        m_time->setFont(sized(font(), 11));
        relative_time::follow(m_time, row, "ads_date");
        line->addWidget(m_time, 0, Qt::AlignVCenter);
    }

    void restyle(const ThemeData& theme)
    {
        const bool dark = theme.isDark();
        // The pale backgrounds of the table would glare on a dark card: the
        // accent carries the band there, lightened so the chip stays legible.
        const QColor accent = dark ? m_style.accent.lighter(170) : m_style.accent;
        m_type->setColours(accent, alpha(accent, dark ? 0.18 : 0.12));
        const QColor grey = theme.scheme->onSurfaceVariant;
        if (m_class)
            m_class->setColours(grey, alpha(grey, 0.12));
        QPalette palette = m_time->palette();
        palette.setColor(QPalette::WindowText, alpha(grey, 0.9));
        m_time->setPalette(palette);
    }

private:
    adsitem::FileStyle m_style;
    ChipLabel* m_type = nullptr;
    ChipLabel* m_class = nullptr;
    QLabel* m_time = nullptr;
};

// Under the texts of a card with a file: the size chip at the start, the
// action at the end.
class CardFooter : public QWidget {
    Q_OBJECT
public:
    CardFooter(const Json& row, const adsitem::FileStyle& style, QWidget* parent) : QWidget(parent), m_style(style)
    {
        setObjectName(QStringLiteral("adsCardFooter"));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(kStripe + kInset, 1, kInset, 0);
        line->setSpacing(0);
        m_size = new ChipLabel(this);
        m_size->setObjectName(QStringLiteral("adsSizeChip"));
        m_size->setContent(QString(), adsitem::sizeLabel(row, AppScope::textsOf(parent)), sized(font(), 11), 0);
        line->addWidget(m_size, 0, Qt::AlignVCenter);
        line->addStretch(1);
        m_action = new ActionButton(this);
        m_action->setObjectName(QStringLiteral("adsCardAction"));
        m_action->setText(style.actionLabel);
        line->addWidget(m_action, 0, Qt::AlignVCenter);
        connect(m_action, &QAbstractButton::clicked, this, &CardFooter::actionRequested);
    }

    void restyle(const ThemeData& theme)
    {
        const QColor grey = theme.scheme->onSurfaceVariant;
        m_size->setColours(grey, alpha(grey, 0.08));
        const QColor accent = theme.isDark() ? m_style.accent.lighter(125) : m_style.accent;
        // Deep enough for the white label, a little above the rule so that
        // its small anti-aliased strokes still reach it.
        QColor fill = design::fillFor(accent);
        for (int step = 0; step < 10 && design::contrastRatio(Qt::white, fill) < 5.0; ++step)
            fill = fill.darker(105);
        m_action->setAccent(fill);
    }

signals:
    void actionRequested();

private:
    adsitem::FileStyle m_style;
    ChipLabel* m_size = nullptr;
    ActionButton* m_action = nullptr;
};

// One announcement. A tap (pressed and released on the card without
// sliding away) opens its attachment; so does the footer's button.
// The soft shadow of a frame of any size whose top left is at, drawn from
// the blurred shadow of a small one: rows and columns further than the
// corner and the blur's reach from the edges are all alike, so its middle
// row and column stretch between its ends. Every card of a colour shares
// the one picture: none is blurred again for a card of a long text, nor for
// each card made as the list scrolls.
void drawShadow(QPainter& painter, QPoint at, QSize frame, int blur, const QColor& colour)
{
    const int end = kRadius + 3 * blur;
    const int side = 2 * end + 1 - 2 * blur;
    static QHash<QPair<int, QRgb>, QImage> pictures;
    const QPair<int, QRgb> key(blur, colour.rgba());
    auto it = pictures.constFind(key);
    if (it == pictures.cend())
        it = pictures.insert(key, shadowImage(QSize(side, side), blur, colour));
    const QImage& shadow = it.value();
    const QRect target(at - QPoint(blur, blur), frame + QSize(2 * blur, 2 * blur));
    // The ends of the picture, and its middle stretched, along one side.
    const auto bands = [end](int start, int length, int pictureLength) {
        const int first = std::min(end, length / 2);
        const int last = length - first;
        return std::array<std::pair<QPair<int, int>, QPair<int, int>>, 3>{{
            {{start, first}, {0, first}},
            {{start + first, last - first}, {end, 1}},
            {{start + last, length - last}, {pictureLength - (length - last), length - last}},
        }};
    };
    for (const auto& [x, sourceX] : bands(target.left(), target.width(), shadow.width())) {
        for (const auto& [y, sourceY] : bands(target.top(), target.height(), shadow.height())) {
            if (x.second > 0 && y.second > 0)
                painter.drawImage(QRect(x.first, y.first, x.second, y.second), shadow,
                                  QRect(sourceX.first, sourceY.first, sourceX.second, sourceY.second));
        }
    }
}

class AdsCard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool pressed READ isPressed)
    Q_PROPERTY(qreal entranceProgress READ entranceProgress)
public:
    AdsCard(Json row, bool showClassTitle, QWidget* parent)
        : QWidget(parent), m_row(std::move(row)), m_showClassTitle(showClassTitle)
    {
        setObjectName(QStringLiteral("adsCard"));
        setFocusPolicy(Qt::TabFocus);
        m_type = adsitem::fileType(m_row);
        m_style = adsitem::styleForType(m_type, AppScope::textsOf(parent));
        setProperty("fileType", m_type);
        m_titleText = cardText(m_row, "ads_title");
        m_descriptionText = cardText(m_row, "ads_desc");
        setProperty("adsTitle", m_titleText);
        setAccessibleName(m_style.label + QStringLiteral(": ") + m_titleText);

        m_header = new CardHeader(m_row, m_style, showClassTitle, this);
        m_title = new SelectableText(this);
        m_title->setObjectName(QStringLiteral("adsCardTitle"));
        m_title->setContent(m_titleText, titleFont(font()), kTitleLineHeight, Qt::AlignLeading);
        m_title->viewport()->installEventFilter(this);
        if (!m_descriptionText.isEmpty()) {
            m_description = new SelectableText(this);
            m_description->setObjectName(QStringLiteral("adsCardDescription"));
            m_description->setContent(m_descriptionText, descriptionFont(font()), kDescriptionLineHeight,
                                      Qt::AlignJustify);
            m_description->viewport()->installEventFilter(this);
        }
        if (adsitem::hasFooter(m_row)) {
            m_footer = new CardFooter(m_row, m_style, this);
            connect(m_footer, &CardFooter::actionRequested, this, [this] { emit openRequested(m_row); });
        }

        m_motion = new CardMotion(this);
        setGraphicsEffect(m_motion);
        m_press = new QVariantAnimation(this);
        m_press->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_pressT = value.toReal();
            applyMotion();
            update();
        });
    }

    const Json& row() const { return m_row; }
    bool showsClassTitle() const { return m_showClassTitle; }
    bool isPressed() const { return m_pressed; }
    int generation() const { return m_generation; }
    void setGeneration(int generation) { m_generation = generation; }

    // What a card's height depends on: its texts as shown and whether it
    // has a footer.
    struct Shape {
        QString title;
        QString description;
        bool footer = false;
    };
    static Shape shapeOf(const Json& row)
    {
        return {cardText(row, "ads_title"), cardText(row, "ads_desc"), adsitem::hasFooter(row)};
    }
    // The heights of the texts of shape in a frame width.
    static std::pair<int, int> textHeights(const Shape& shape, int frameWidth, const QFont& base)
    {
        const int textWidth = frameWidth - kStripe - 2 * kInset;
        return {shape.title.isEmpty()
                    ? 0
                    : textHeight(shape.title, titleFont(base), kTitleLineHeight, Qt::AlignLeading, textWidth),
                shape.description.isEmpty() ? 0
                                            : textHeight(shape.description, descriptionFont(base),
                                                         kDescriptionLineHeight, Qt::AlignJustify, textWidth)};
    }
    // The card's full height for a frame width: header, texts, footer.
    static int frameHeightFor(const Shape& shape, int frameWidth, const QFont& base)
    {
        const auto [title, description] = textHeights(shape, frameWidth, base);
        // An announcement without a title starts with its text.
        int height = kHeaderHeight + kBodyTop + title;
        if (!shape.description.isEmpty())
            height += (shape.title.isEmpty() ? 0 : kDescriptionGap) + description;
        height += kBodyBottom;
        if (shape.footer)
            height += kFooterHeight;
        return height;
    }

    // Slides in from the end side while fading in, after delayMs.
    void enter(int delayMs)
    {
        const int duration = animation::scaled(kEntranceMs);
        if (duration <= 0)
            return;
        m_enterT = 0.0;
        applyMotion();
        auto* entrance = new QVariantAnimation(this);
        entrance->setStartValue(0.0);
        entrance->setEndValue(1.0);
        entrance->setDuration(duration);
        entrance->setEasingCurve(QEasingCurve::InOutCubic);
        connect(entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_enterT = value.toReal();
            applyMotion();
        });
        QTimer::singleShot(animation::scaled(delayMs), entrance,
                           [entrance] { entrance->start(QAbstractAnimation::DeleteWhenStopped); });
    }
    qreal entranceProgress() const { return m_enterT; }

    void restyle()
    {
        const ThemeData& theme = AppScope::themeOf(this);
        m_header->restyle(theme);
        if (m_footer)
            m_footer->restyle(theme);
        m_title->setColour(theme.scheme->onSurface);
        if (m_description)
            m_description->setColour(alpha(theme.scheme->onSurfaceVariant, 0.95));
        update();
    }

signals:
    void openRequested(const Json& row);

protected:
    QRect frame() const { return rect().adjusted(kShadowSide, kShadowTop, -kShadowSide, -kShadowBottom); }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placeChildren();
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            placeChildren();
    }

    void placeChildren()
    {
        const QRect box = frame();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_header->setGeometry(box.left(), box.top(), box.width(), kHeaderHeight);
        const int textWidth = box.width() - kStripe - 2 * kInset;
        // The stripe runs along the starting edge.
        const int textLeft = rtl ? box.left() + kInset : box.left() + kStripe + kInset;
        int y = box.top() + kHeaderHeight + kBodyTop;
        // Laid out once per width: a resize that keeps it (a move, a taller
        // column) lays out nothing.
        if (box.width() != m_textsWidth || font() != m_textsFont) {
            m_textsWidth = box.width();
            m_textsFont = font();
            m_textHeights = textHeights({m_titleText, m_descriptionText, false}, box.width(), font());
        }
        m_title->setGeometry(textLeft, y, textWidth, m_textHeights.first);
        m_title->setVisible(!m_titleText.isEmpty());
        y += m_textHeights.first;
        if (m_description) {
            y += m_titleText.isEmpty() ? 0 : kDescriptionGap;
            m_description->setGeometry(textLeft, y, textWidth, m_textHeights.second);
        }
        if (m_footer)
            m_footer->setGeometry(box.left(), box.bottom() + 1 - kFooterHeight, box.width(), kFooterHeight);
    }

    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const bool dark = theme.isDark();
        const QRect box = frame();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);

        // The shadow in the accent colour, stronger while pressed.
        if (!dark) {
            painter.save();
            painter.setOpacity(1.0 - m_pressT);
            drawShadow(painter, QPoint(box.left(), box.top() + 4), box.size(), 10, alpha(m_style.accent, 0.06));
            painter.restore();
        }
        if (m_pressT > 0) {
            painter.save();
            painter.setOpacity(m_pressT);
            drawShadow(painter, QPoint(box.left(), box.top() + 4), box.size(), 16,
                       alpha(m_style.accent, dark ? 0.1 : 0.12));
            painter.restore();
        }

        QPainterPath card;
        card.addRoundedRect(QRectF(box), kRadius, kRadius);
        painter.fillPath(card, theme.scheme->surface);
        painter.save();
        painter.setClipPath(card);
        // The header band and its line.
        const QColor band = dark ? alpha(m_style.accent.lighter(150), 0.10) : alpha(m_style.background, 0.45);
        painter.fillRect(QRect(box.left(), box.top(), box.width(), kHeaderHeight), band);
        const QColor hairline = alpha(kGrey, dark ? 0.28 : 0.18);
        painter.fillRect(QRectF(box.left(), box.top() + kHeaderHeight - 0.5, box.width(), 0.8), hairline);
        if (m_footer)
            painter.fillRect(QRectF(box.left(), m_footer->y(), box.width(), 0.8), hairline);
        // The stripe along the starting edge.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QColor accent = dark ? m_style.accent.lighter(140) : m_style.accent;
        painter.fillRect(QRect(rtl ? box.right() + 1 - kStripe : box.left(), box.top(), kStripe, box.height()), accent);
        painter.restore();

        // The border: grey at 15 %, 1.5 in the accent at 50 % while pressed.
        const qreal width = 0.8 + (1.5 - 0.8) * m_pressT;
        QColor border = alpha(kGrey, dark ? 0.3 : 0.15);
        if (m_pressT > 0) {
            const QColor pressed = alpha(accent, 0.5);
            border = QColor::fromRgbF(border.redF() + (pressed.redF() - border.redF()) * m_pressT,
                                      border.greenF() + (pressed.greenF() - border.greenF()) * m_pressT,
                                      border.blueF() + (pressed.blueF() - border.blueF()) * m_pressT,
                                      border.alphaF() + (pressed.alphaF() - border.alphaF()) * m_pressT);
        }
        painter.setPen(QPen(border, width));
        painter.setBrush(Qt::NoBrush);
        const qreal half = width / 2;
        painter.drawRoundedRect(QRectF(box).adjusted(half, half, -half, -half), kRadius - half, kRadius - half);
        if (hasFocus()) {
            painter.setPen(QPen(theme.scheme->primary, 2));
            painter.drawRoundedRect(QRectF(box).adjusted(-2, -2, 2, 2), kRadius + 2, kRadius + 2);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && frame().contains(event->position().toPoint())) {
            beginPress(event->position().toPoint());
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_pressed)
            movePress(event->position().toPoint());
        QWidget::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_pressed && event->button() == Qt::LeftButton) {
            endPress(event->position().toPoint());
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            emit openRequested(m_row);
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        setPressed(false);
    }

    // The texts select on a drag and still take part in a tap.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* view = qobject_cast<QWidget*>(watched);
        if (view) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (mouse->button() == Qt::LeftButton)
                    beginPress(view->mapTo(this, mouse->position().toPoint()));
                break;
            case QEvent::MouseMove:
                if (m_pressed)
                    movePress(view->mapTo(this, mouse->position().toPoint()));
                break;
            case QEvent::MouseButtonRelease:
                if (m_pressed && mouse->button() == Qt::LeftButton)
                    endPress(view->mapTo(this, mouse->position().toPoint()));
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void beginPress(QPoint at)
    {
        m_pressAt = at;
        setPressed(true);
    }
    void movePress(QPoint at)
    {
        // Slid away: a drag (a scroll, a selection), not a tap.
        if (!frame().contains(at) || (at - m_pressAt).manhattanLength() > kTapSlop)
            setPressed(false);
    }
    void endPress(QPoint at)
    {
        const bool inside = frame().contains(at) && (at - m_pressAt).manhattanLength() <= kTapSlop;
        setPressed(false);
        if (inside)
            emit openRequested(m_row);
    }

    void setPressed(bool pressed)
    {
        if (m_pressed == pressed)
            return;
        m_pressed = pressed;
        m_press->stop();
        const int duration = animation::scaled(kPressMs);
        if (duration <= 0) {
            m_pressT = pressed ? 1.0 : 0.0;
            applyMotion();
            update();
            return;
        }
        m_press->setStartValue(m_pressT);
        m_press->setEndValue(pressed ? 1.0 : 0.0);
        m_press->setDuration(duration);
        m_press->start();
    }

    void applyMotion()
    {
        const qreal scale = 1.0 - (1.0 - kPressedScale) * m_pressT;
        // From the end side: the right in a left-to-right list, the left
        // otherwise.
        const qreal side = layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0;
        m_motion->set(scale, side * kEntranceOffset * (1.0 - m_enterT), m_enterT);
    }

    Json m_row;
    bool m_showClassTitle = false;
    QString m_titleText;
    QString m_descriptionText;
    int m_textsWidth = -1;
    QFont m_textsFont;
    std::pair<int, int> m_textHeights;
    QString m_type;
    adsitem::FileStyle m_style;
    CardHeader* m_header = nullptr;
    SelectableText* m_title = nullptr;
    SelectableText* m_description = nullptr;
    CardFooter* m_footer = nullptr;
    CardMotion* m_motion = nullptr;
    QVariantAnimation* m_press = nullptr;
    bool m_pressed = false;
    QPoint m_pressAt;
    qreal m_pressT = 0.0;
    qreal m_enterT = 1.0;
    int m_generation = 0;
};

// The loading mark under the cards while a further page loads.
class LoadingMark : public QWidget {
    Q_OBJECT
public:
    explicit LoadingMark(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("adsLoadingMore"));
        auto* dots = new LottieWidget(QString::fromLatin1(kLoadingAnimation), this);
        dots->setObjectName(QStringLiteral("adsLoadingMoreDots"));
        const QSize natural = dots->sizeHint();
        dots->setFixedSize(natural.isEmpty() ? QSize(kLoadingHeight, kLoadingHeight)
                                             : natural.scaled(QSize(4 * kLoadingHeight, kLoadingHeight),
                                                              Qt::KeepAspectRatio));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, kLoadingPad, 0, kLoadingPad);
        layout->addWidget(dots, 0, Qt::AlignCenter);
        setFixedHeight(kLoadingPad + kLoadingHeight + kLoadingPad);
    }
};

// The scrolled content: the cards that are near the viewport, then the foot.
class CardColumn : public VirtualColumn {
    Q_OBJECT
public:
    CardColumn(PagedListProvider& provider, QScrollArea* area, bool showClassTitle, bool showBanner)
        : VirtualColumn(provider, area, Follow::Rows), m_provider(&provider), m_showClassTitle(showClassTitle),
          m_showBanner(showBanner)
    {
        setObjectName(QStringLiteral("adsCardColumn"));
        m_loading = new LoadingMark(this);
        m_loading->hide();
    }

    QWidget* loadingMark() const { return m_loading; }
    NoMoreData* banner() const { return m_banner; }
    bool showsClassTitle() const { return m_showClassTitle; }

    // The provider's flags changed: the foot follows.
    void refreshFoot()
    {
        if (!m_provider)
            return;
        m_loading->setVisible(m_provider->isLoadMoreRunning());
        const bool ended = m_showBanner && !m_provider->hasNextPage() && m_provider->showNoMoreData();
        if (ended && !m_banner) {
            m_banner = new NoMoreData(this);
            m_banner->show();
        } else if (!ended && m_banner) {
            m_banner->hide();
            m_banner->deleteLater();
            m_banner = nullptr;
        }
        sync();
    }

    // Language or theme: every card is made again.
    void remake()
    {
        ++m_generation;
        m_heights.clear();
        m_measuredWidth = -1;
        sync();
    }

signals:
    void openRequested(QWidget* card, const Json& row);

protected:
    // The rows measured so far: the column holds a screenful and more, and
    // grows as the view nears its end.
    int entryCount() const override { return std::min(rowCount(), m_limit); }

    std::pair<int, int> entriesWithin(int top, int bottom) const override
    {
        measure();
        const auto first = std::upper_bound(m_bottoms.cbegin(), m_bottoms.cend(), top);
        const auto last = std::lower_bound(m_tops.cbegin(), m_tops.cend(), bottom);
        return {int(first - m_bottoms.cbegin()) - 1, int(last - m_tops.cbegin())};
    }

    QRect entryGeometry(int index, const QWidget*) const override
    {
        measure();
        const int top = m_tops.value(index);
        const int height = m_bottoms.value(index) - top;
        return {kSide - kShadowSide, top - kShadowTop, frameWidth() + 2 * kShadowSide,
                height + kShadowTop + kShadowBottom};
    }

    QWidget* makeEntry(int index) override
    {
        auto* card = new AdsCard(m_provider->items()[index], m_showClassTitle, this);
        card->setGeneration(m_generation);
        card->restyle();
        connect(card, &AdsCard::openRequested, this, [this, card](const Json& row) { emit openRequested(card, row); });
        return card;
    }

    bool isStale(int index, const QWidget* entry) const override
    {
        const auto* card = static_cast<const AdsCard*>(entry);
        return card->generation() != m_generation || card->row() != m_provider->items()[index];
    }

    int contentHeight() const override
    {
        measure();
        int height = (m_bottoms.isEmpty() ? 0 : m_bottoms.last()) + kColumnPad;
        if (m_loading->isVisibleTo(this))
            height += m_loading->height();
        if (m_banner)
            height += m_banner->sizeHint().height();
        return height + kEndSpace;
    }

    void layOutOnce() override
    {
        VirtualColumn::layOutOnce();
        growSoon();
        int y = (m_bottoms.isEmpty() ? 0 : m_bottoms.last()) + kColumnPad;
        if (m_loading->isVisibleTo(this)) {
            m_loading->setGeometry(0, y, width(), m_loading->height());
            y += m_loading->height();
        }
        if (m_banner)
            m_banner->setGeometry(0, y, width(), m_banner->sizeHint().height());
        startEntrance();
    }

    void showEvent(QShowEvent* event) override
    {
        VirtualColumn::showEvent(event);
        relayout();
    }

private:
    int frameWidth() const { return std::max(120, area()->viewport()->width() - 2 * kSide); }

    int rowCount() const { return m_provider ? int(m_provider->items().size()) : 0; }

    // Tops and bottoms of the frames of the rows the column holds; a row's
    // height is kept per row text and width, so only new or changed rows are
    // measured. Measuring every row of an answer of tens of thousands would
    // hold the window for seconds.
    void measure() const
    {
        const int width = frameWidth();
        const QList<Json> rows = m_provider ? m_provider->items() : QList<Json>();
        if (width != m_measuredWidth) {
            m_heights.clear();
            m_measuredWidth = width;
            m_tops.clear();
            m_bottoms.clear();
        }
        // The same rows share their data with the copy kept here.
        if (rows.constData() != m_measuredRows.constData() || rows.size() != m_measuredRows.size()) {
            m_tops.clear();
            m_bottoms.clear();
        }
        m_measuredRows = rows;
        const qsizetype wanted = std::min<qsizetype>(rows.size(), m_limit);
        m_tops.resize(std::min(m_tops.size(), wanted));
        m_bottoms.resize(m_tops.size());
        int y = m_bottoms.isEmpty() ? kColumnPad : m_bottoms.last() + kCardGap;
        for (qsizetype i = m_tops.size(); i < wanted; ++i) {
            // Keyed by what shows, not by the whole row: a row of a text of
            // megabytes is not written out whole for a key.
            const AdsCard::Shape shape = AdsCard::shapeOf(rows[i]);
            const QString key = shape.title + QChar(0) + shape.description + QChar(shape.footer ? u'1' : u'0');
            auto it = m_heights.constFind(key);
            if (it == m_heights.cend())
                it = m_heights.insert(key, AdsCard::frameHeightFor(shape, width, font()));
            m_tops.append(y);
            m_bottoms.append(y + it.value());
            y = m_bottoms.last() + kCardGap;
        }
    }

    // More rows once the view nears the last one held, measured for at most
    // the budget of a turn; laid out and looked at again at the next turn.
    void growSoon()
    {
        if (m_growQueued || m_limit >= rowCount())
            return;
        m_growQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_growQueued = false;
            grow();
        }, Qt::QueuedConnection);
    }

    void grow()
    {
        const int count = rowCount();
        if (m_limit >= count || !isVisible())
            return;
        measure();
        const int viewBottom = area()->verticalScrollBar()->value() + area()->viewport()->height();
        if (!m_bottoms.isEmpty() && m_bottoms.last() > viewBottom + LazyRows::kAhead)
            return;
        QElapsedTimer spent;
        spent.start();
        do {
            ++m_limit;
            measure();
        } while (m_limit < count && spent.elapsed() < LazyRows::kBudgetMs);
        sync();
    }

    // Only the cards on screen when the list is first drawn enter, one
    // after the other; later cards appear at once.
    void startEntrance()
    {
        if (m_entered || !isVisible() || area()->viewport()->height() <= 0 || entryCount() == 0)
            return;
        m_entered = true;
        const int top = area()->verticalScrollBar()->value();
        const QRect view(0, top, width(), area()->viewport()->height());
        for (int index = 0; index < entryCount(); ++index) {
            QWidget* entry = entryAt(index);
            if (entry && entry->geometry().intersects(view))
                static_cast<AdsCard*>(entry)->enter(index * kEntranceStaggerMs);
        }
    }

    QPointer<PagedListProvider> m_provider;
    bool m_showClassTitle = false;
    bool m_showBanner = true;
    bool m_entered = false;
    int m_generation = 0;
    // The rows the column holds (measured), at most; more as it scrolls.
    int m_limit = LazyRows::kFirstCards * 2;
    bool m_growQueued = false;
    LoadingMark* m_loading = nullptr;
    QPointer<NoMoreData> m_banner;
    mutable int m_measuredWidth = -1;
    mutable QHash<QString, int> m_heights;
    mutable QList<Json> m_measuredRows;
    mutable QList<int> m_tops;
    mutable QList<int> m_bottoms;
};

} // namespace ads_cards

AdsCardList::AdsCardList(PagedListProvider& provider, ScrollController* controller, const QString& listType,
                         bool showBanner, QWidget* parent)
    : QWidget(parent), m_provider(&provider), m_listType(listType), m_showBanner(showBanner)
{
    setObjectName(QStringLiteral("adsCardList"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_area = design::contentScrollArea(this, QStringLiteral("adsCardArea"));
    m_column = new ads_cards::CardColumn(provider, m_area, adsitem::showsClassTitle(listType), showBanner);
    m_area->setWidget(m_column);
    m_column->setAutoFillBackground(false);
    outer->addWidget(m_area);
    if (controller) {
        ScrollBarAdaptor::attach(m_area, controller);
        // loadMore runs on the move without telling anybody: its loading
        // mark shows once it has.
        connect(controller, &ScrollController::positionChanged, this, [this] { refresh(); }, Qt::QueuedConnection);
    }
    connect(&provider, &PagedListProvider::changed, this, [this] { refresh(); });
    connect(m_column, &ads_cards::CardColumn::openRequested, this,
            [](QWidget* card, const Json& row) { openItem(card, row); });
    m_styleKey = styleKey();
    refresh();
}

AdsCardList::~AdsCardList() = default;

bool AdsCardList::showsClassTitle() const
{
    return m_column->showsClassTitle();
}

QWidget* AdsCardList::loadingMark() const
{
    return m_column->loadingMark();
}

NoMoreData* AdsCardList::banner() const
{
    return m_column->banner();
}

void AdsCardList::refresh()
{
    m_column->refreshFoot();
}

bool AdsCardList::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        // The relative times and the colours follow the language and theme.
        AppScope::follow(this, m_scope, [this] {
            const QString key = styleKey();
            if (key == m_styleKey)
                return;
            m_styleKey = key;
            m_column->remake();
        });
    }
    return handled;
}

QString AdsCardList::styleKey() const
{
    const AppScope* scope = AppScope::of(this);
    if (!scope)
        return {};
    return scope->languageCode() + (scope->theme().isDark() ? QStringLiteral("/dark/") : QStringLiteral("/light/"))
        + scope->resolvedFontFamily();
}

void AdsCardList::openItem(QWidget* from, const Json& row)
{
    adsitem::showTarget(from, adsitem::openTarget(row));
}

AdsCardList* buildIsAdsDataShow(PagedListProvider& provider, ScrollController* controller, const QString& listType,
                                bool showBanner, QWidget* parent)
{
    return new AdsCardList(provider, controller, listType, showBanner, parent);
}

#include "buildIsAdsDataShow.moc"

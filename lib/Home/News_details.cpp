/*
 * Shows one news item as a full page: the item's picture, blurred, fills the background, and over
 * it scroll the sharp picture, a card with the headline and both descriptions, and a box of
 * comments. The bar lies on top of the scrolled content and is painted by the page itself from a
 * blurred snapshot of what is under it. Whatever changes that strip (scrolling, resizing, a loaded
 * picture, the theme) calls scheduleFrost(), and frost() then takes the snapshot once for all of
 * them. Painted widgets ask lookOf() for their colours at each paint, while retext() renews the
 * palettes and the translated texts.
 */
#include "Home/News_details.h"

#include "Home/HomeRecords.h"
#include "Services/TimeDate/convertToAgo.h"
#include "Services/Viewer/GalleryWidget.h"
#include "Services/Viewer/PhotoBackground.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/HeroFlight.h"
#include "UI/MyCustomScrollBehavior.h"
#include "UI/Navigator.h"
#include "UI/PageTransition.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>

namespace news_details {

constexpr qreal kBackdropBlur = 18;
constexpr qreal kBarBlur = 12;
constexpr int kSide = 18;
// The scroll area covers the whole page and passes under the bar, so the first picture starts this
// far down.
constexpr int kTopSpace = 90;
constexpr int kBottomSpace = 30;
constexpr int kPictureRadius = 22;
constexpr int kCardRadius = 24;
constexpr int kCardPadding = 22;
constexpr int kCardSpacing = 16;
// Pixels a text block slides sideways during its entrance; the sign given to setEntranceFrom()
// picks the side.
constexpr int kEntranceOffset = 60;

const QColor kTeal(0x4D, 0xB6, 0xAC);

// Alpha runs from 0 (clear) to 1 (opaque).
QColor white(qreal alpha)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(alpha));
    return colour;
}

QColor black(qreal alpha)
{
    QColor colour(Qt::black);
    colour.setAlphaF(float(alpha));
    return colour;
}

// The page's colours in the theme: the blurred picture under a light veil
// with dark texts in the light theme, under a dark veil with light texts in
// the dark one. The veils are strong enough that the texts keep 4.5:1 over
// a bright or a dark picture.
struct Look {
    // Has to be opaque: the backdrop, the solid panel and the bar's snapshot all use it as their
    // bottom layer.
    QColor page;         // under the picture
    QColor veil;         // over the blurred picture
    QColor headline;
    QColor body;
    QColor panelFill;
    QColor panelBorder;
    QColor line;         // the dividers
    QColor ink;          // chips, the back arrow, the bar's title, messages
    QColor chipFill;
    QColor chipBorder;
    QColor barVeil;
};

// The colours are worked out on every call and kept nowhere, so a paint after a theme switch picks
// up the new ones without any notice. Both results are filled by position: a field added to or
// moved in Look needs the same change in both lists, or the colours shift silently, since most
// neighbours have the same type.
Look lookOf(const QWidget* widget)
{
    const ThemeData& theme = AppScope::themeOf(widget);
    if (theme.isDark())
        return {Qt::black, black(0.72), QColor(0xB2, 0xDF, 0xDB), white(0.95), white(0.10), white(0.18),
                white(0.3), white(0.9), white(0.15), white(0.25), black(0.3)};
    // A theme may come without a scheme; fixed colours then stand in for the text and headline
    // colours.
    const QColor onSurface = theme.scheme ? theme.scheme->onSurface : QColor(0x19, 0x1C, 0x20);
    const QColor primary = theme.scheme ? theme.scheme->primary : QColor(0x3A, 0x5F, 0x8A);
    return {theme.pageBackground.isValid() ? theme.pageBackground : QColor(Qt::white), white(0.8), primary, onSurface,
            white(0.6), black(0.08), black(0.2), onSurface, black(0.06), black(0.12), white(0.55)};
}

const char* const kPlaceholder = "assets/images/loading.jpg";

// The picture filling the page, blurred, under black at 45 %.
class Backdrop : public QWidget {
public:
    // The placeholder is the first source, so there is something to blur before the item's own
    // picture has loaded.
    explicit Backdrop(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("newsDetailsBackdrop"));
        // Qt does not clear the background for this widget, so paintEvent() has to cover every
        // pixel itself; its first fill with the page colour does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_source = assets::pixmap(QString::fromLatin1(kPlaceholder));
    }

    // A null picture is ignored and the one before it stays.
    void setPicture(const QPixmap& picture)
    {
        if (picture.isNull())
            return;
        m_source = picture;
        // An empty image never has the widget's size, so the next paint blurs the new picture.
        m_blurred = QImage();
        update();
    }
    bool hasPicture() const { return !m_source.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Look look = lookOf(this);
        painter.fillRect(rect(), look.page);
        // Blurring is costly, so the result is kept and made again only after a change of size or
        // picture. The veil is not part of it and is painted afresh, which lets a theme switch
        // reuse the blurred image.
        if (m_blurred.size() != size() && !m_source.isNull())
            m_blurred = PhotoBackground::blurredCover(m_source, size(), kBackdropBlur);
        if (!m_blurred.isNull())
            painter.drawImage(0, 0, m_blurred);
        painter.fillRect(rect(), look.veil);
    }

private:
    QPixmap m_source;
    QImage m_blurred;
};

// Headline and texts: a block of justified (or centred) text whose height
// follows its width, fading and sliding into place once.
class TextBlock : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    // headline: the headline's colour, otherwise the body's; both follow the theme.
    TextBlock(const QString& text, const QFont& font, bool headline, Qt::Alignment alignment,
              Qt::LayoutDirection direction, qreal lineHeight, QWidget* parent)
        : QWidget(parent), m_text(shownText(text, kPageTextLimit)), m_headline(headline)
    {
        // Mouse events pass through to the panel behind, as the text has nothing to click or
        // select.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setLayoutDirection(direction);
        // Without the default margin, the document's height is the text's height and its edges
        // line up with the widget's.
        m_document.setDocumentMargin(0);
        m_document.setDefaultFont(font);
        QTextOption option(alignment);
        // The direction is set rather than detected from the letters: an Arabic description that
        // begins with a Latin name still runs from right to left.
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_document.setDefaultTextOption(option);
        m_document.setPlainText(m_text);
        // The block format must follow setPlainText(), since it is merged into the paragraphs that
        // exist at that moment. Selecting the whole document reaches all of them, not just the
        // first.
        QTextCursor cursor(&m_document);
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(alignment);
        format.setLayoutDirection(direction);
        // The factor becomes a percentage: 1.7 gives 170 % of the natural line height. Zero leaves
        // the font's own spacing, as the headline has it.
        if (lineHeight > 0)
            format.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
        cursor.mergeBlockFormat(format);
    }

    QString text() const { return m_text; }
    Qt::LayoutDirection direction() const { return layoutDirection(); }
    // 0 before the entrance, 1 in place.
    qreal progress() const { return m_progress; }
    // A positive offset starts the text to the right of its place, a negative one to the left. It
    // is not mirrored by the layout direction.
    void setEntranceFrom(int offset) { m_from = offset; }
    // Only repaints: the block has its full height from the start, so nothing below it moves while
    // the text fades in.
    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    // Lays the text out at the asked width and returns the height, rounded up so that the last
    // line is not cut. An empty text takes no height, so an item without one of its descriptions
    // leaves no blank block.
    int heightForWidth(int width) const override
    {
        if (m_text.isEmpty())
            return 0;
        m_document.setTextWidth(width);
        return qCeil(m_document.size().height());
    }
    QSize sizeHint() const override { return {200, heightForWidth(width() > 0 ? width() : 200)}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_progress <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setOpacity(m_progress);
        // At progress 0.25 with an offset of 60 the text stands 45 pixels to the right at a
        // quarter of its opacity; at 1 it is in place.
        painter.translate((1.0 - m_progress) * m_from, 0);
        // The layout may have last asked for the height at some other width, which leaves the
        // shared document wrapped for that one, so the real width is set again before drawing.
        m_document.setTextWidth(width());
        QAbstractTextDocumentLayout::PaintContext context;
        const Look look = lookOf(this);
        // The document holds no text colour of its own and takes this one, so a theme switch needs
        // a repaint but no change to the document.
        context.palette.setColor(QPalette::Text, m_headline ? look.headline : look.body);
        m_document.documentLayout()->draw(&painter, context);
    }

private:
    QString m_text;
    bool m_headline;
    // Mutable because measuring in the const heightForWidth() has to change the document's text
    // width.
    mutable QTextDocument m_document;
    qreal m_progress = 1.0;
    int m_from = kEntranceOffset;
};

// A hair line fading in, a teal dot, the line fading out.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("newsDetailsDivider"));
        // Exactly the diameter of the dot, which has a radius of 3.
        setFixedHeight(6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal middle = width() / 2.0;
        const qreal y = height() / 2.0;
        // The dot's radius plus 10 pixels of air. In a width of 300 the middle is 150, so the
        // lines run from 0 to 137 and from 163 to 300.
        const qreal gap = 3 + 10;
        const QColor line = lookOf(this).line;
        // The line's own colour at zero alpha, so that only the opacity changes along the gradient
        // and not the hue.
        QColor clear = line;
        clear.setAlpha(0);
        QLinearGradient in(0, 0, middle - gap, 0);
        in.setColorAt(0, clear);
        in.setColorAt(1, line);
        painter.fillRect(QRectF(0, y - 0.4, middle - gap, 0.8), in);
        QLinearGradient out(middle + gap, 0, width(), 0);
        out.setColorAt(0, line);
        out.setColorAt(1, clear);
        painter.fillRect(QRectF(middle + gap, y - 0.4, width() - middle - gap, 0.8), out);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kTeal);
        painter.drawEllipse(QPointF(middle, y), 3, 3);
    }
};

// A frosted panel: white at a low alpha with a lighter border on the dark
// page, white at a higher one with a faint dark border on the light page.
class FrostedPanel : public QWidget {
public:
    explicit FrostedPanel(QWidget* parent) : QWidget(parent) {}

    // The panel hides the picture behind it (the page's colour under its
    // fill): people's comments read on a plain surface, not over a faint
    // copy of the picture.
    void setSolid(bool solid)
    {
        m_solid = solid;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look = lookOf(this);
        // The half pixel inset puts the centre of the one pixel border in the middle of a pixel
        // row, which keeps the straight edges sharp and inside the widget.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The opaque page colour goes down first and the usual translucent fill over it, so a
        // solid panel has the same kind of tint as the others without the picture showing through.
        if (m_solid) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.page);
            painter.drawRoundedRect(shape, kCardRadius, kCardRadius);
        }
        painter.setPen(QPen(look.panelBorder, 1));
        painter.setBrush(look.panelFill);
        painter.drawRoundedRect(shape, kCardRadius, kCardRadius);
    }

private:
    bool m_solid = false;
};

// The full-screen mark on the picture: an icon in a circle of black at 40 %.
class FullScreenMark : public QAbstractButton {
public:
    explicit FullScreenMark(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("newsDetailsFullScreen"));
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        // Reached with the Tab key but not focused by a click, so the white ring drawn for focus
        // does not stay behind after the mouse was used.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(hasFocus() ? QPen(Qt::white, 1.5) : Qt::NoPen);
        painter.setBrush(black(0.4));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.drawPixmap(QRect(8, 8, 20, 20),
                           assets::iconPixmap(QStringLiteral("fullscreen"), Qt::white, 20, devicePixelRatioF()));
    }
};

// The picture block: the picture across the width, its height following.
class PictureBlock : public QWidget {
public:
    PictureBlock(CachedNetworkImage* picture, QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        setObjectName(QStringLiteral("newsDetailsPictureBlock"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // The picture arrives without a parent; from here the block owns it and deletes it.
        picture->setParent(this);
        m_mark = new FullScreenMark(this);
    }

    FullScreenMark* mark() const { return m_mark; }

    bool hasHeightForWidth() const override { return true; }
    // Five eighths of the width, held between 180 and 460: a width of 400 gives 250, a width of
    // 200 would give 125 and is raised to 180, and 1000 would give 625 and is cut to 460.
    int heightForWidth(int width) const override { return std::clamp(width * 5 / 8, 180, 460); }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_picture->setGeometry(rect());
        // 12 from the right and 10 from the bottom in either direction.
        m_mark->move(width() - 12 - m_mark->width(), height() - 10 - m_mark->height());
        m_mark->raise();
    }

private:
    CachedNetworkImage* m_picture;
    FullScreenMark* m_mark;
};

// The relative time in a rounded chip of the bar: a clock and the text.
class TimeChip : public QWidget {
public:
    TimeChip(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("newsDetailsTimeChip"));
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // An empty time hides the chip, so the bar's layout gives it no room instead of showing an
        // empty pill.
        setVisible(!text.isEmpty());
    }
    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        // An unchanged text stops here, so a tick that gives the same wording causes no new layout
        // or paint.
        if (text == m_text)
            return;
        m_text = text;
        setAccessibleName(text);
        setVisible(!text.isEmpty());
        // The width depends on the text and the size policy is fixed, so the bar has to ask for
        // the size hint again.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        // Padding, icon, gap, text and padding: a text 40 pixels wide makes a chip of 78.
        // paintEvent() splits the width by the same numbers, so they have to change together.
        return {10 + 13 + 5 + QFontMetrics(chipFont()).horizontalAdvance(m_text) + 10, 26};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const Look look = lookOf(this);
        painter.setPen(QPen(look.chipBorder, 1));
        painter.setBrush(look.chipFill);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const QColor ink = look.ink;
        // Painting is not mirrored by Qt, so both directions are worked out by hand. In a chip 78
        // wide the icon is at 10 and the text at 28 from left to right; from right to left the
        // icon is at 55 and the text at 10.
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const int iconLeft = rightToLeft ? width() - 10 - 13 : 10;
        painter.drawPixmap(QRect(iconLeft, (height() - 13) / 2, 13, 13),
                           assets::iconPixmap(QStringLiteral("schedule"), ink, 13, devicePixelRatioF()));
        painter.setFont(chipFont());
        painter.setPen(ink);
        const QRect textBox = rightToLeft ? QRect(10, 0, width() - 10 - 13 - 5 - 10, height())
                                          : QRect(10 + 13 + 5, 0, width() - 10 - 13 - 5 - 10, height());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, m_text);
    }

private:
    // Shared by sizeHint() and paintEvent(), so the text is measured in the font it is drawn with.
    QFont chipFont() const
    {
        QFont font = this->font();
        font.setPixelSize(11);
        return font;
    }

    QString m_text;
};

// The back button: an arrow pointing to the start of the line, white in a
// circle of white at 15 % (lighter under the mouse).
class RoundBack : public QAbstractButton {
public:
    explicit RoundBack(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("newsDetailsBack"));
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt repaint the button when the mouse enters or leaves, without which the lighter
        // fill would not follow the mouse.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look = lookOf(this);
        painter.setPen(hasFocus() ? QPen(look.ink, 1.5) : Qt::NoPen);
        QColor fill = look.chipFill;
        if (underMouse())
            fill.setAlphaF(std::min(1.0f, fill.alphaF() * 1.7f));
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        const QString arrow = layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward")
                                                                   : QStringLiteral("arrow_back");
        painter.drawPixmap(QRect(10, 10, 20, 20), assets::iconPixmap(arrow, look.ink, 20, devicePixelRatioF()));
    }
};


// The staggered entrance of position i: the delay before it starts.
int entranceDelay(int position, int durationMs)
{
    // Whole milliseconds, as the division drops the rest: with 575 the step is 95, so position 1
    // waits 95 and position 2 waits 190. Position 0 starts at once.
    return position * (durationMs / 6);
}

} // namespace news_details


// Builds all widgets once from the given texts, which stay as passed. It may run before the page
// has a parent, so the title and colours set here are provisional and event() has them set again
// when the page enters a window.
News_details::News_details(const QString& id, const QString& title, const QString& descriptionEn,
                           const QString& descriptionAr, const QString& timeAgo, const QString& imageUrl,
                           QWidget* parent)
    : QWidget(parent), m_id(id), m_title(title), m_descriptionEn(descriptionEn), m_descriptionAr(descriptionAr),
      m_timeAgo(timeAgo), m_imageUrl(imageUrl)
{
    setObjectName(QStringLiteral("newsDetails"));
    setAutoFillBackground(true);

    m_frame = new PageFrame(AppScope::textsOf(parent ? parent : this).newsDetails(), this);
    m_frame->setAutoFillBackground(false);
    m_frame->bodyWidget()->hide();
    // The bar stays on top without its body below it.
    if (auto* frameColumn = qobject_cast<QBoxLayout*>(m_frame->layout()))
        frameColumn->addStretch(1);
    QWidget* bar = m_frame->appBar();
    bar->setAutoFillBackground(false);
    // The filter takes over the bar's painting; see eventFilter().
    bar->installEventFilter(this);

    // The bar: a round white back button, the title centred in white, the
    // time chip at the end.
    m_frame->backButton()->hide();
    auto* back = new news_details::RoundBack(bar);
    if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout()))
        row->insertWidget(0, back);
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->maybePop();
    });
    QLabel* titleLabel = m_frame->titleLabel();
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);
    m_frame->addAction(new news_details::TimeChip(timeAgo, bar));
    // The page has no creation date until followAge() gives it one; until then the chip keeps the
    // text passed in. A hidden page skips the tick. The chip is found by its object name here and
    // in followAge(), so that name must stay the same in all places.
    relative_time::onTick(this, [this] {
        if (!m_created.isValid() || !isVisible())
            return;
        m_timeAgo = convertToAgo(m_created);
        if (auto* chip = findChild<news_details::TimeChip*>(QStringLiteral("newsDetailsTimeChip")))
            chip->setText(m_timeAgo);
    });

    // Backdrop and scroll area are in no layout: resizeEvent() gives them their size, and the
    // calls to lower() and raise() below fix the order as backdrop, scrolled content, bar.
    m_backdrop = new news_details::Backdrop(m_frame);
    m_area = new QScrollArea(m_frame);
    m_area->setObjectName(QStringLiteral("newsDetailsArea"));
    m_area->setFrameShape(QFrame::NoFrame);
    // The column takes the viewport's width, which the pictures and texts need to work out their
    // heights.
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setAutoFillBackground(false);
    m_area->viewport()->setAutoFillBackground(false);
    // A slim light bar on the dark picture rather than the theme's trough.
    m_area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 60px 2px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 90); border-radius: 2px; min-height: 32px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    MyCustomScrollBehavior::apply(m_area);
    design::useThinScrollBars(m_area);
    m_backdrop->lower();
    bar->raise();

    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("newsDetailsColumn"));
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(news_details::kSide, news_details::kTopSpace, news_details::kSide,
                               news_details::kBottomSpace);
    column->setSpacing(0);

    m_picture = buildCachedNetworkImage(imageUrl);
    m_picture->setObjectName(QStringLiteral("newsDetailsPicture"));
    m_picture->setCornerRadius(news_details::kPictureRadius);
    m_picture->setOverlayGradient({{0.0, QColor(0, 0, 0, 0)}, {1.0, QColor(0, 0, 0, 38)}});
    m_picture->setCursor(Qt::PointingHandCursor);
    hero::setTag(m_picture, QStringLiteral("news_") + id);
    auto* pictureBlock = new news_details::PictureBlock(m_picture, m_column);
    m_picture->installEventFilter(this);
    connect(pictureBlock->mark(), &QAbstractButton::clicked, this, &News_details::openViewer);
    // The backdrop reuses the image already loaded for the sharp picture. Without a usable image
    // it keeps what it has, but the bar is still refreshed because the strip under it may have
    // changed.
    const auto takePicture = [this] {
        if (!m_picture->image().isNull())
            m_backdrop->setPicture(QPixmap::fromImage(m_picture->image()));
        scheduleFrost();
    };
    connect(m_picture, &CachedNetworkImage::ready, this, takePicture);
    // A picture that was ready before the connection will not report it again, so that case is
    // handled by hand. The snapshot this asks for is only queued and runs after the constructor is
    // done.
    if (m_picture->state() == CachedNetworkImage::State::Ready)
        takePicture();
    column->addWidget(pictureBlock);
    column->addSpacing(20);

    auto* card = new news_details::FrostedPanel(m_column);
    card->setObjectName(QStringLiteral("newsDetailsCard"));
    auto* cardColumn = new QVBoxLayout(card);
    const int padding = news_details::kCardPadding;
    cardColumn->setContentsMargins(padding, padding, padding, padding);
    cardColumn->setSpacing(news_details::kCardSpacing);
    QFont headlineFont = font();
    headlineFont.setPixelSize(20);
    headlineFont.setWeight(QFont::ExtraBold);
    QFont bodyFont = font();
    bodyFont.setPixelSize(15);
    // The headline's direction comes from the title's own letters, unlike the two descriptions,
    // whose languages are known.
    m_headline = new news_details::TextBlock(title, headlineFont, true, Qt::AlignHCenter,
                                             title.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, 0, card);
    m_headline->setObjectName(QStringLiteral("newsDetailsHeadline"));
    m_english = new news_details::TextBlock(descriptionEn, bodyFont, false, Qt::AlignJustify,
                                            Qt::LeftToRight, 1.7, card);
    m_english->setObjectName(QStringLiteral("newsDetailsEnglish"));
    // The English text comes in from the left; the Arabic one keeps the default offset and comes
    // from the right.
    m_english->setEntranceFrom(-news_details::kEntranceOffset);
    m_arabic = new news_details::TextBlock(descriptionAr, bodyFont, false, Qt::AlignJustify,
                                           Qt::RightToLeft, 1.75, card);
    m_arabic->setObjectName(QStringLiteral("newsDetailsArabic"));
    cardColumn->addWidget(m_headline);
    cardColumn->addWidget(new news_details::Divider(card));
    cardColumn->addWidget(m_english);
    cardColumn->addWidget(new news_details::Divider(card));
    cardColumn->addWidget(m_arabic);
    column->addWidget(card);
    column->addSpacing(16);

    auto* comments = new news_details::FrostedPanel(m_column);
    comments->setObjectName(QStringLiteral("newsCommentsBox"));
    comments->setSolid(true);
    comments->setFixedHeight(kCommentsHeight);
    auto* commentsColumn = new QVBoxLayout(comments);
    commentsColumn->setContentsMargins(8, 8, 8, 8);
    const QVariantMap commentsArguments{{QStringLiteral("id"), id},
                                        {QStringLiteral("type"), QStringLiteral("News")},
                                        {QStringLiteral("author"), QStringLiteral("0")}};
    QWidget* commentsScreen = screens::make(QStringLiteral("Comments"), commentsArguments);
    // Without a comments screen a plain message takes its place. Its text is set in retext(),
    // which finds it by this object name, so it follows the language.
    if (!commentsScreen) {
        auto* standIn = new StateView;
        standIn->setObjectName(QStringLiteral("newsCommentsStandIn"));
        commentsScreen = standIn;
    }
    commentsScreen->setParent(comments);
    commentsColumn->addWidget(commentsScreen);
    m_commentsBox = comments;
    column->addWidget(comments);

    m_area->setWidget(m_column);
    // setWidget makes it opaque; the blurred picture shows through.
    m_column->setAutoFillBackground(false);
    // Scrolling moves other content under the bar, so its blurred strip has to be taken again.
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &News_details::scheduleFrost);

    // Hidden until the entrance plays (at once when animations are off).
    for (news_details::TextBlock* block : {m_headline, m_english, m_arabic})
        block->setProgress(animation::enabled() ? 0.0 : 1.0);
    // Comes last because it reaches into the bar, the title and the comments box, which must all
    // exist by now.
    retext();
}

// Sets the chip at once and lets later ticks keep it current. An invalid date leaves the given
// text in place and makes the ticks do nothing.
void News_details::followAge(const QDateTime& created)
{
    m_created = created;
    if (!created.isValid())
        return;
    m_timeAgo = convertToAgo(created);
    if (auto* chip = findChild<news_details::TimeChip*>(QStringLiteral("newsDetailsTimeChip")))
        chip->setText(m_timeAgo);
}

News_details::~News_details() = default;

QWidget* News_details::picture() const
{
    return m_picture;
}

// Does nothing without a context or a navigator above it. The picture may be null; the page then
// opens with the route's own transition and no flight.
void News_details::open(QWidget* context, const Json& row, QWidget* picture)
{
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        return;
    // Made from the row on every build: a language switch makes the page
    // again with its time in the new language.
    SlideRightRoute route(
        [row]() -> QWidget* {
            auto* page = new News_details(home::displayText(row, "id"), home::displayText(row, "title"),
                                          home::displayText(row, "description_en"),
                                          home::displayText(row, "description_ar"),
                                          home::relativeTime(row, "creationdate"), home::newsImageUrl(row));
            // A missing or unreadable date becomes an invalid one, which followAge() accepts and
            // ignores.
            page->followAge(home::parseDate(home::displayText(row, "creationdate")).value_or(QDateTime()));
            return page;
        },
        QStringLiteral("News_details"));
    // Read before the route is moved into the navigator, as a moved-from object should not be
    // relied on.
    const int duration = route.forwardMs;
    navigator->push(std::move(route));
    // Only after the push is the new page the top one, which the flight needs as its target.
    if (picture)
        hero::fly(picture, navigator->topPage(), duration);
}

// Runs at the end of the constructor and again whenever the followed scope reports a change. The
// item's own headline and descriptions are not touched, since both languages are on the page
// anyway.
void News_details::retext()
{
    m_frame->setTitle(AppScope::textsOf(this).newsDetails());
    const news_details::Look look = news_details::lookOf(this);
    QPalette page = palette();
    page.setColor(QPalette::Window, look.page);
    setPalette(page);
    QLabel* titleLabel = m_frame->titleLabel();
    QPalette titlePalette = titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, look.ink);
    titleLabel->setPalette(titlePalette);
    // The comments read on the frosted box in the page's ink, their add
    // button too (the theme's own button colour would vanish on it).
    if (QWidget* comments = m_commentsBox->findChild<QWidget*>(QStringLiteral("comments"))) {
        QPalette texts = comments->palette();
        texts.setColor(QPalette::WindowText, look.ink);
        comments->setPalette(texts);
        if (auto* add = comments->findChild<AppButton*>(QStringLiteral("commentsAdd"))) {
            add->setSurfaceInk(look.ink);
            add->setIcon(assets::icon(QStringLiteral("comment"), look.ink));
        }
    }
    if (auto* standIn = m_commentsBox->findChild<StateView*>(QStringLiteral("newsCommentsStandIn"))) {
        standIn->showEmpty(AppScope::textsOf(this).notAvailableNow());
        QPalette message = standIn->messageLabel()->palette();
        message.setColor(QPalette::WindowText, look.ink);
        standIn->messageLabel()->setPalette(message);
    }
    // The widgets that paint themselves look their colours up while painting, so a repaint is all
    // they need.
    update();
}

// Serves both the full-screen mark and a click on the picture. The address is copied into the
// builder, which may run after this page is gone.
void News_details::openViewer()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([url = m_imageUrl]() -> QWidget* { return new GalleryWidget(url, QStringLiteral("1")); },
                                        QStringLiteral("GalleryWidget")));
}

bool News_details::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // open() makes the page without a parent, so the theme and language around it can be found
    // only once it is placed or shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] {
            retext();
            // The bar's frost holds the page under it in the theme it was taken in.
            scheduleFrost();
        });
    return handled;
}

bool News_details::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the bar from painting itself; its child widgets still paint on top.
    // Until the first snapshot exists, only the veil is drawn.
    if (watched == m_frame->appBar() && event->type() == QEvent::Paint) {
        // Frosted: what lies under the bar, blurred, under black at 30 %; no
        // line or shadow below it.
        QWidget* bar = m_frame->appBar();
        QPainter painter(bar);
        if (!m_barFrost.isNull())
            painter.drawPixmap(0, 0, m_barFrost);
        painter.fillRect(bar->rect(), news_details::lookOf(this).barVeil);
        return true;
    }
    // The press ends here, so it does not travel on to the widgets behind the picture.
    if (watched == m_picture && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        return true;
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // As with a button, letting go outside the picture cancels the click.
        if (mouse->button() == Qt::LeftButton && m_picture->rect().contains(mouse->position().toPoint())) {
            // After the release is done with the picture.
            QTimer::singleShot(0, this, &News_details::openViewer);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void News_details::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // All three cover the page from its top left corner, so the page's rectangle also holds for
    // the two that are children of the frame.
    m_frame->setGeometry(rect());
    m_backdrop->setGeometry(rect());
    m_area->setGeometry(rect());
    m_frame->appBar()->raise();
    scheduleFrost();
}

void News_details::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleFrost();
    // The entrance plays on the first show only; coming back to the page finds the texts in place.
    if (!m_entered) {
        m_entered = true;
        startEntrance();
    }
}

// At normal speed the headline starts at once, the English text after 95 ms and the Arabic one
// after 190 ms. With a scaled duration of zero, a block is put in place directly, without an
// animation.
void News_details::startEntrance()
{
    const int durations[] = {550, 575, 575};
    news_details::TextBlock* blocks[] = {m_headline, m_english, m_arabic};
    for (int position = 0; position < 3; ++position) {
        news_details::TextBlock* block = blocks[position];
        const int duration = animation::scaled(durations[position]);
        if (duration <= 0) {
            block->setProgress(1.0);
            continue;
        }
        auto* entrance = new QVariantAnimation(block);
        entrance->setStartValue(0.0);
        entrance->setEndValue(1.0);
        entrance->setDuration(duration);
        entrance->setEasingCurve(pagetransition::ease());
        connect(entrance, &QVariantAnimation::valueChanged, block,
                [block](const QVariant& value) { block->setProgress(value.toReal()); });
        // A text may fade in partly under the bar, so the snapshot is taken again when the block
        // has reached its final look.
        connect(entrance, &QVariantAnimation::finished, this, &News_details::scheduleFrost);
        // The animation itself is the timer's context and belongs to the block: if the page is
        // closed during the delay, both are gone and the start is never called. Once stopped, it
        // deletes itself.
        QTimer::singleShot(animation::scaled(news_details::entranceDelay(position, durations[position])), entrance,
                           [entrance] { entrance->start(QAbstractAnimation::DeleteWhenStopped); });
    }
}

// Gathers requests: ten scroll steps before the event loop turns give one snapshot. The zero delay
// also lets the current resize or scroll handler finish first.
void News_details::scheduleFrost()
{
    if (m_frostPending)
        return;
    m_frostPending = true;
    QTimer::singleShot(0, this, &News_details::frost);
}

void News_details::frost()
{
    // Cleared before the early return below; otherwise one call on a hidden page would block all
    // later requests. showEvent() asks again when the page appears.
    m_frostPending = false;
    QWidget* bar = m_frame->appBar();
    if (!isVisible() || bar->width() <= 0 || bar->height() <= 0)
        return;
    const QRect area(QPoint(0, 0), bar->size());
    QPixmap under(area.size());
    // The two render calls draw no window background, so the pixmap needs an opaque base of its
    // own.
    under.fill(news_details::lookOf(this).page);
    // Backdrop and viewport are rendered one by one rather than the page as a whole, which keeps
    // the bar's own title and buttons out of its blur.
    m_backdrop->render(&under, QPoint(0, 0), QRegion(area), QWidget::DrawChildren);
    // The viewport sits beside the scroll bar, which is on the left in Arabic.
    const QPoint viewportAt = m_area->viewport()->mapTo(this, QPoint(0, 0));
    // The bar's area is moved into the viewport's coordinates: with the viewport 8 pixels from the
    // left edge, page x 0 is viewport x -8.
    m_area->viewport()->render(&under, viewportAt, QRegion(area.translated(-viewportAt)), QWidget::DrawChildren);
    m_barFrost = QPixmap::fromImage(PhotoBackground::blurredCover(under, area.size(), news_details::kBarBlur));
    // Leads back to eventFilter(), which draws the new snapshot under the veil.
    bar->update();
}

#include "News_details.moc"

#include "Home/buildAds.h"

#include "Admin/AdminCards.h"
#include "Home/HomeRecords.h"
#include "Providers/Explore_Provider.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Platform/UrlOpener.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/LongTextView.h"
#include "UI/Design/StateView.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/Shimmer.h"
#include "localization/Languages.h"

#include <QPointer>
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace explore_ads {

constexpr int kBlockRadius = 16;
constexpr int kStripe = 4;
constexpr int kInside = 14;
constexpr int kGapBelow = 10;
constexpr int kSideSpace = 14;
constexpr int kEndSpace = 8;
// A block shows this many lines of an announcement's title and of its text.
constexpr int kTitleLines = 2;
constexpr int kDescLines = 6;
// The width a text is first cut to, until its label has its own.
constexpr int kFirstTextWidth = 360;
// A block's text is this much narrower than the blocks: the column's sides
// and the block's own, its stripe included.
constexpr int kTextInsets = 2 * kSideSpace + kStripe + 2 * kInside;
constexpr int kRichTextMargins = 8;

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QFont sized(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QColor cardColour(const ThemeData& theme)
{
    return design::over(theme.cardColor, theme.pageBackground);
}

QColor textColour(const ThemeData& theme)
{
    return theme.scheme ? theme.scheme->onSurface : QColor(0x19, 0x1C, 0x20);
}

// Secondary texts: the grey of the design where it stays readable on the card.
QColor greyOn(const QColor& card, const QColor& grey)
{
    // A little above the rule, so that small anti-aliased text still reaches it.
    return design::readableOn(grey, card, Qt::white, 5.5);
}

// A card with the accent stripe along its left edge in both languages,
// clipped to the card's corners.
void paintStripedCard(QPainter& painter, const QRectF& area, const QColor& card, const QColor& accent)
{
    QPainterPath path;
    path.addRoundedRect(area, kBlockRadius, kBlockRadius);
    painter.fillPath(path, card);
    painter.save();
    painter.setClipPath(path);
    painter.fillRect(QRectF(area.left(), area.top(), kStripe, area.height()), accent);
    painter.restore();
}

// A blurred shadow, approximated by a few widening translucent layers.
void paintSoftShadow(QPainter& painter, const QRectF& card, qreal radius, const QColor& colour, qreal down,
                     qreal blur)
{
    constexpr int kLayers = 6;
    QColor layer = colour;
    layer.setAlphaF(colour.alphaF() * 1.5 / kLayers);
    for (int i = 0; i < kLayers; ++i) {
        const qreal grow = -blur / 4 + blur * 0.75 * i / (kLayers - 1);
        QPainterPath path;
        path.addRoundedRect(card.translated(0, down).adjusted(-grow, -grow, grow, grow), radius + grow,
                            radius + grow);
        painter.fillPath(path, layer);
    }
}

struct BlockLook {
    QString title;
    QString icon;
};

BlockLook lookOf(home::AdsKind kind, const Languages& texts)
{
    switch (kind) {
    case home::AdsKind::Homework:
        return {texts.homework(), QStringLiteral("assignment")};
    case home::AdsKind::All:
        return {texts.flashMessages(), QStringLiteral("campaign")};
    case home::AdsKind::Class:
        return {texts.alertClass(), QStringLiteral("class")};
    case home::AdsKind::Student:
        return {texts.popUpsStudent(), QStringLiteral("person")};
    }
    return {};
}

// The announcements of a block's kind, pushed over the page of context: the
// student area's screen when it is registered, else the shell's page for
// the route; nothing outside the shell.
void openList(QWidget* context, const home::AdsBlock& block)
{
    Navigator* navigator = Navigator::of(context);
    if (navigator == nullptr)
        return;
    const bool homework = block.kind == home::AdsKind::Homework;
    const QString type = block.screenType;
    // Made again the same way on a language switch.
    navigator->pushMade([homework, type, shell = QPointer<ShellContext>(ShellContext::current())]() -> QWidget* {
        QWidget* page = nullptr;
        if (homework) {
            page = screens::make(QStringLiteral("AdsHomework"), {{QStringLiteral("embedded"), false}});
            if (page == nullptr && shell != nullptr)
                page = shell->makeRoutePage(RoutePage::Homework, {});
        } else {
            page = screens::make(QStringLiteral("AdsShow"),
                                 {{QStringLiteral("type"), type}, {QStringLiteral("embedded"), false}});
            if (page == nullptr && shell != nullptr)
                page = shell->makeRoutePage(RoutePage::Ads, {{QStringLiteral("type"), type}});
        }
        return page;
    });
}

// The icon in its tinted square.
class IconTile final : public QWidget {
public:
    IconTile(const QString& icon, const QColor& accent, QWidget* parent) : QWidget(parent), m_icon(icon), m_accent(accent)
    {
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(path, withAlpha(m_accent, 0.12));
        const QPixmap pixmap = assets::iconPixmap(m_icon, m_accent, 16, devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - 16) / 2.0, (height() - 16) / 2.0), pixmap);
    }

private:
    QString m_icon;
    QColor m_accent;
};

// The header's forward arrow: the icon alone, pointing the reading way.
class OpenArrow final : public QAbstractButton {
public:
    OpenArrow(const QColor& accent, QWidget* parent) : QAbstractButton(parent), m_colour(withAlpha(accent, 0.7))
    {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QString icon = layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_back")
                                                                  : QStringLiteral("arrow_forward");
        const QPixmap pixmap = assets::iconPixmap(icon, m_colour, 14, devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - 14) / 2.0, (height() - 14) / 2.0), pixmap);
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(m_colour, 1));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
    }

private:
    QColor m_colour;
};

// A 1-unit line fading from the accent at its start to nothing.
class FadeLine final : public QWidget {
public:
    FadeLine(const QColor& accent, QWidget* parent) : QWidget(parent), m_accent(accent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QLinearGradient gradient(rtl ? width() : 0, 0, rtl ? 0 : width(), 0);
        gradient.setColorAt(0, withAlpha(m_accent, 0.4));
        gradient.setColorAt(1, withAlpha(m_accent, 0.0));
        painter.fillRect(rect(), gradient);
    }

private:
    QColor m_accent;
};

// text cut to at most lines lines of width, as a wrapped label breaks it
// (its line breaks kept), ending in an ellipsis when more would follow.
QString withinWrappedLines(const QString& text, const QFont& font, int width, int lines,
                           Qt::LayoutDirection direction)
{
    // Only as much as the lines can hold is looked at (text is a prefix):
    // a line of width holds about width / average characters, and surely
    // no more than twice as many (or the widest line's).
    const int average = std::max(1, QFontMetrics(font).averageCharWidth());
    const qsizetype perLine = std::clamp<qsizetype>(2 * width / average, 40, admin_cards::kLineTextLimit);
    QString broken = shownText(text, lines * perLine);
    broken.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    broken.replace(u'\n', QChar::LineSeparator);
    broken.replace(u'\r', QChar::LineSeparator);
    QString cut = admin_cards::withinLines(broken, font, width, lines, direction);
    // The last line is the rest of the text run together: it ends at the
    // first line break in it, the lines after it left out.
    qsizetype same = 0;
    while (same < cut.size() && same < broken.size() && cut.at(same) == broken.at(same))
        ++same;
    for (qsizetype at = same; at < broken.size() && broken.at(at).isSpace(); ++at) {
        if (broken.at(at) == QChar::LineSeparator) {
            cut.truncate(same);
            while (!cut.isEmpty() && cut.back().isSpace())
                cut.chop(1);
            cut += QChar(0x2026);
            break;
        }
    }
    cut.replace(QChar::LineSeparator, u'\n');
    return cut;
}

// A wrapped label showing the first lines of a text that its width holds,
// cut again at each of its widths: a wrapped label lays out all it holds
// at every height it is asked for, however little of a long text a block
// shows. Its lines are laid out once for the width they were cut for, and
// that height is its answer at every width until they are cut again (the
// widths a layout tries on its way to the label's own would each lay the
// text out anew, a rich text reshaping every line each time).
class LinesLabel : public QLabel {
public:
    using Format = std::function<QString(const QString& shown)>;

    // margin: how much narrower than the label its lines run.
    LinesLabel(int lines, int margin, QWidget* parent) : QLabel(parent), m_lines(lines), m_margin(margin)
    {
        setWordWrap(true);
    }

    // Shows text (a prefix of it is enough) as format makes its shown
    // lines; cut hears whether more of it follows them.
    // firstWidth: the width it is cut to until the label has one of its own.
    void setLines(const QString& text, Qt::LayoutDirection direction, int firstWidth, Format format,
                  std::function<void(bool)> cut = {})
    {
        // Its line breaks as the shown lines keep them, to tell a cut.
        m_text = text;
        m_text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_text.replace(u'\r', u'\n');
        m_direction = direction;
        m_format = std::move(format);
        m_cut = std::move(cut);
        fit(testAttribute(Qt::WA_Resized) ? width() : firstWidth);
    }

    bool isCut() const { return m_isCut; }

    // Without laying the text out at widths of its own choosing, as a
    // wrapped label does: the layout gives the width, heightForWidth the
    // height.
    QSize sizeHint() const override
    {
        // At the width its lines were cut for: the one its layout gives it.
        const int width = m_fittedWidth > 0 ? m_fittedWidth : kFirstTextWidth;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()}; }

    int heightForWidth(int width) const override
    {
        // Until a width of its own cuts its lines, the width asked for.
        if (m_fittedHeight < 0)
            m_fittedHeight = QLabel::heightForWidth(m_fittedWidth > 0 ? m_fittedWidth : width);
        return m_fittedHeight;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Cut again once the layout has settled: the widths a label passes
        // through on its way there (a page being placed, a column being
        // filled) would each cut it for nothing, and the last would stay.
        if (width() == m_fittedWidth || m_refitQueued)
            return;
        m_refitQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refitQueued = false;
            if (width() != m_fittedWidth)
                fit(width());
        });
    }

    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            m_fittedHeight = -1;
        if (event->type() == QEvent::FontChange && m_format) {
            m_fittedWidth = -1;
            fit(width());
        }
    }

private:
    void fit(int width)
    {
        m_fittedWidth = width;
        const QString shown = withinWrappedLines(m_text, font(), std::max(1, width - m_margin), m_lines, m_direction);
        m_isCut = shown != m_text;
        m_fittedHeight = -1;
        setText(m_format ? m_format(shown) : shown);
        if (m_cut)
            m_cut(m_isCut);
    }

    int m_lines;
    int m_margin;
    QString m_text;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    Format m_format;
    std::function<void(bool)> m_cut;
    int m_fittedWidth = -1;
    bool m_refitQueued = false;
    bool m_isCut = false;
    // The height of the lines at m_fittedWidth, -1 until asked for.
    mutable int m_fittedHeight = -1;
};

// The announcement's text with its links. A tap on a link opens the link and
// nothing else; any other tap goes on to the block.
class LinkText final : public LinesLabel {
public:
    LinkText(int lines, int margin, QWidget* parent) : LinesLabel(lines, margin, parent)
    {
        setTextFormat(Qt::RichText);
        setOpenExternalLinks(false);
        setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(this, &QLabel::linkActivated, this, [this](const QString& link) {
            m_linkHit = true;
            openExternalLink(link);
        });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        LinesLabel::mousePressEvent(event);
        // The block sees the press too, so a tap beside the links opens it.
        event->ignore();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_linkHit = false;
        LinesLabel::mouseReleaseEvent(event);
        event->setAccepted(m_linkHit);
    }

private:
    bool m_linkHit = false;
};

// One chip of the attachment line: an icon and a text on a faint fill.
class AttachmentChip final : public QWidget {
public:
    AttachmentChip(const QString& icon, const QString& text, const QColor& colour, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_text(text), m_colour(colour)
    {
        setFont(sized(font(), 11, QFont::DemiBold));
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {kPad + 12 + kGap + metrics.horizontalAdvance(m_text) + kPad, std::max(12, metrics.height()) + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(withAlpha(m_colour, 0.25), 1));
        painter.setBrush(withAlpha(m_colour, 0.08));
        painter.drawRoundedRect(area, 8, 8);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int iconX = rtl ? width() - kPad - 12 : kPad;
        painter.drawPixmap(QPointF(iconX, (height() - 12) / 2.0),
                           assets::iconPixmap(m_icon, m_colour, 12, devicePixelRatioF()));
        const QRect textArea = rtl ? QRect(kPad, 0, width() - 2 * kPad - 12 - kGap, height())
                                   : QRect(kPad + 12 + kGap, 0, width() - 2 * kPad - 12 - kGap, height());
        // The hue as far deepened (or lightened, in the dark theme) as its
        // tinted fill on the card needs.
        const ThemeData& theme = AppScope::themeOf(this);
        // The card is translucent over the page in the dark theme.
        const QColor card = design::over(theme.cardColor, theme.pageBackground);
        const QColor fill = design::over(withAlpha(m_colour, 0.08), card);
        painter.setPen(design::readableOn(m_colour, fill, card, 4.8));
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignHCenter, m_text);
    }

private:
    static constexpr int kPad = 8;
    static constexpr int kGap = 4;
    QString m_icon;
    QString m_text;
    QColor m_colour;
};

QWidget* fileChips(const Json& row, const QColor& accent, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const bool youtube = home::displayText(row, "file_type") == QLatin1String("youtube");
    auto* type = new AttachmentChip(youtube ? QStringLiteral("play_arrow") : QStringLiteral("attach_file"),
                                    home::adsTypeChip(row), accent, line);
    type->setObjectName(QStringLiteral("adsTypeChip"));
    auto* size = new AttachmentChip(QStringLiteral("data_usage"), home::adsSizeChip(row), QColor(0x75, 0x75, 0x75),
                                    line);
    size->setObjectName(QStringLiteral("adsSizeChip"));
    layout->addWidget(type);
    layout->addWidget(size);
    layout->addStretch(1);
    return line;
}

QWidget* blockHeader(const QString& title, const QString& icon, const QColor& accent,
                     std::function<void()> open, QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new IconTile(icon, accent, header));
    QLabel* label = plainLabel(home::latinUpper(title), header);
    label->setObjectName(QStringLiteral("adsHeaderTitle"));
    QFont font = sized(label->font(), 13, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    label->setFont(font);
    const ThemeData& theme = AppScope::themeOf(parent);
    setTextColour(label, design::readableOn(accent, theme.cardColor, theme.pageBackground, 4.8),
                  {QPalette::WindowText, QPalette::Text});
    layout->addWidget(label, 1);
    auto* arrow = new OpenArrow(accent, header);
    arrow->setObjectName(QStringLiteral("adsOpen"));
    arrow->setAccessibleName(title);
    QObject::connect(arrow, &QAbstractButton::clicked, header, [open = std::move(open)] { open(); });
    layout->addWidget(arrow);
    return header;
}

QWidget* blockBody(const Json& row, const QColor& accent, bool alwaysRightToLeft, const ThemeData& theme,
                   int textWidth, QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new FadeLine(accent, body));
    layout->addSpacing(10);

    const QColor card = cardColour(theme);
    const QString titleText = home::displayPrefix(row, "ads_title", kTitleLines * admin_cards::kLineTextLimit);
    const Qt::LayoutDirection titleDirection = home::adsTitleDirection(titleText, alwaysRightToLeft);
    const bool titleRtl = titleDirection == Qt::RightToLeft;
    // A plain label lays a text out by its first letter; a mark sets the
    // paragraph's direction where that letter disagrees.
    const QString shownTitle = titleText.isRightToLeft() == titleRtl ? titleText : bidi::inDirection(titleText, titleRtl);
    auto* title = new LinesLabel(kTitleLines, 0, body);
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("adsTitle"));
    title->setFont(sized(title->font(), 14, QFont::Bold));
    title->setLayoutDirection(titleDirection);
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setTextColour(title, textColour(theme), {QPalette::WindowText, QPalette::Text});
    title->setLines(shownTitle, titleDirection, textWidth, {});
    layout->addWidget(title);
    layout->addSpacing(4);

    QLabel* time = plainLabel(QString(), body);
    relative_time::follow(time, row, "ads_date");
    time->setObjectName(QStringLiteral("adsTime"));
    time->setFont(sized(time->font(), 11));
    setTextColour(time, greyOn(card, QColor(0x75, 0x75, 0x75)), {QPalette::WindowText, QPalette::Text});
    layout->addWidget(time);
    layout->addSpacing(8);

    const QString descText = home::displayPrefix(row, "ads_desc", kDescLines * admin_cards::kLineTextLimit);
    // The rich text's lines run inside its document's margins.
    auto* desc = new LinkText(kDescLines, kRichTextMargins, body);
    desc->setObjectName(QStringLiteral("adsDesc"));
    desc->setFont(sized(desc->font(), 13));
    // By its first strong letter: an English text naming an Arabic class
    // stays left to right.
    const Qt::LayoutDirection descDirection = descText.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    desc->setLayoutDirection(descDirection);
    desc->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    setTextColour(desc, greyOn(card, QColor(0x4A, 0x4F, 0x57)), {QPalette::WindowText, QPalette::Text});
    layout->addWidget(desc);
    // The block shows the first lines of the text; the rest is read whole
    // from the button under them, there while the text is cut.
    Json whole = Json::object();
    if (const Json* stored = json::member(row, "ads_desc"))
        whole["ads_desc"] = *stored;
    long_text::addWholeTextButton(layout, shownText(titleText, admin_cards::kLineTextLimit), true,
                                  [whole = std::move(whole)] { return home::displayText(whole, "ads_desc"); });
    QWidget* readWhole = layout->itemAt(layout->count() - 1)->widget();
    desc->setLines(descText, descDirection, textWidth, [accent](const QString& shown) {
        QString html = QStringLiteral("<div style=\"line-height:160%;\">");
        html += home::linkifyShownText(shown, accent);
        html += QStringLiteral("</div>");
        return html;
    }, [readWhole](bool cut) { readWhole->setVisible(cut); });

    if (home::adsHasAttachment(row)) {
        layout->addSpacing(10);
        layout->addWidget(fileChips(row, accent, body));
    }
    return body;
}

QWidget* blockEmpty(const QColor& accent, QWidget* parent)
{
    QLabel* label = plainLabel(QStringLiteral("لا توجد إعلانات في هذا القسم"), parent);
    label->setObjectName(QStringLiteral("adsEmpty"));
    label->setFont(sized(label->font(), 11));
    label->setContentsMargins(0, 10, 0, 0);
    setTextColour(label, withAlpha(accent, 0.5), {QPalette::WindowText, QPalette::Text});
    return label;
}

// One block: header, then the announcement or the empty line. With an
// announcement the whole block opens the list.
class AdsBlock final : public QWidget {
public:
    // textWidth: the width its texts will have, as far as it is known.
    AdsBlock(home::AdsBlock block, const BlockLook& look, const ThemeData& theme, int textWidth, QWidget* parent)
        : QWidget(parent), m_block(std::move(block)), m_card(cardColour(theme))
    {
        setObjectName(QStringLiteral("adsBlock_") + m_block.key);
        setAccessibleName(look.title);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kStripe + kInside, kInside, kInside, kInside);
        layout->setSpacing(0);
        layout->addWidget(blockHeader(look.title, look.icon, m_block.accent, [this] { open(); }, this));
        if (m_block.row) {
            layout->addWidget(
                blockBody(*m_block.row, m_block.accent, m_block.alwaysRightToLeft, theme, textWidth, this));
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::TabFocus);
        } else {
            layout->addWidget(blockEmpty(m_block.accent, this));
        }
    }

    QColor accent() const { return m_block.accent; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintStripedCard(painter, QRectF(rect()), m_card, m_block.accent);
        if (hasFocus()) {
            painter.setPen(QPen(withAlpha(m_block.accent, 0.6), 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kBlockRadius, kBlockRadius);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = m_block.row.has_value() && event->button() == Qt::LeftButton;
        event->setAccepted(m_pressed);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        event->setAccepted(tap);
        if (tap)
            open();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_block.row && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                            || event->key() == Qt::Key_Space)) {
            open();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    void open() { openList(this, m_block); }

    home::AdsBlock m_block;
    QColor m_card;
    bool m_pressed = false;
};

// The column of blocks, with their coloured shadows painted behind them.
class BlockColumn final : public QWidget {
public:
    explicit BlockColumn(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kSideSpace, kEndSpace, kSideSpace, kEndSpace + kGapBelow);
        layout->setSpacing(kGapBelow);
    }

    void add(QWidget* block)
    {
        static_cast<QVBoxLayout*>(layout())->addWidget(block);
        if (auto* ads = dynamic_cast<AdsBlock*>(block))
            m_blocks.append(ads);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_blocks.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const AdsBlock* block : std::as_const(m_blocks))
            paintSoftShadow(painter, QRectF(block->geometry()), kBlockRadius, withAlpha(block->accent(), 0.10), 4, 12);
    }

private:
    QList<AdsBlock*> m_blocks;
};

// No announcements at all.
QWidget* emptyAds(const ThemeData& theme, QWidget* parent)
{
    class EmptyCard final : public QWidget {
    public:
        EmptyCard(const ThemeData& theme, QWidget* parent)
            : QWidget(parent), m_card(cardColour(theme)),
              m_border(theme.scheme ? theme.scheme->outlineVariant : QColor(0xE0, 0xE0, 0xE0))
        {
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(m_border, 1));
            painter.setBrush(m_card);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBlockRadius, kBlockRadius);
        }

    private:
        QColor m_card;
        QColor m_border;
    };

    auto* card = new EmptyCard(theme, parent);
    card->setObjectName(QStringLiteral("adsNone"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 24, 20, 24);
    layout->setSpacing(10);
    const QColor grey = greyOn(cardColour(theme), QColor(0x75, 0x75, 0x75));
    auto* icon = new QLabel(card);
    icon->setPixmap(assets::iconPixmap(QStringLiteral("notifications_off"), grey, 40, card->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    QLabel* text = plainLabel(QStringLiteral("لاتوجد اعلانات حالية"), card);
    text->setObjectName(QStringLiteral("adsNoneText"));
    text->setFont(sized(text->font(), 14));
    text->setAlignment(Qt::AlignCenter);
    setTextColour(text, grey, {QPalette::WindowText, QPalette::Text});
    layout->addWidget(text);
    return card;
}

// A placeholder block: the card with its stripe and three bars under a shine.
class ShimmerBlock final : public QWidget {
public:
    ShimmerBlock(const QColor& accent, const ThemeData& theme, QWidget* parent)
        : QWidget(parent), m_accent(accent), m_card(cardColour(theme))
    {
        const QColor base = theme.isDark() ? QColor(0x3A, 0x3D, 0x44) : QColor(0xE8, 0xE0, 0xD5);
        const QColor shine = theme.isDark() ? QColor(0x4A, 0x4E, 0x56) : QColor(0xFA, 0xF7, 0xF3);
        m_shimmer = new Shimmer(base, shine, this);
        setFixedHeight(2 * 16 + kBarsHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintStripedCard(painter, QRectF(rect()), m_card, m_accent);
    }

    void resizeEvent(QResizeEvent*) override
    {
        const QRect inner = rect().adjusted(kStripe + 16, 16, -16, -16);
        m_shimmer->setGeometry(inner);
        const qreal w = inner.width();
        m_shimmer->setShapes({{QRectF(0, 0, std::min<qreal>(90, w), 10), 4},
                              {QRectF(0, 20, w, 8), 4},
                              {QRectF(0, 38, std::min<qreal>(200, w), 8), 4}});
    }

private:
    static constexpr int kBarsHeight = 46;
    QColor m_accent;
    QColor m_card;
    Shimmer* m_shimmer = nullptr;
};

} // namespace explore_ads

AdsBlocks::AdsBlocks(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void AdsBlocks::setData(bool isAdsLoading, const Json& ads, bool failed)
{
    const bool changed = !m_built || isAdsLoading != m_loading || failed != m_failed || (!isAdsLoading && ads != m_ads);
    m_loading = isAdsLoading;
    m_failed = failed;
    m_ads = ads;
    if (changed)
        rebuild();
}

void AdsBlocks::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Texts and colours come from the scope the blocks are shown in; follow
    // its language and theme.
    AppScope* scope = AppScope::of(this);
    if (scope != m_scope) {
        disconnect(m_scopeChanged);
        m_scope = scope;
        if (scope != nullptr)
            m_scopeChanged = connect(scope, &AppScope::changed, this, [this] { rebuild(); });
    }
    if (m_built && scope != m_builtScope)
        rebuild();
}

void AdsBlocks::rebuild()
{
    using namespace explore_ads;
    m_built = true;
    m_builtScope = AppScope::of(this);
    if (m_content != nullptr) {
        layout()->removeWidget(m_content);
        delete m_content;
        m_content = nullptr;
    }
    const ThemeData& theme = AppScope::themeOf(this);
    auto* column = new BlockColumn(this);
    if (m_failed && m_ads.is_null()) {
        column->setObjectName(QStringLiteral("adsFailure"));
        // Queued: the retry may rebuild the blocks, this view among them.
        column->add(makeFailureView(column, QStringLiteral("adsFailureView"), [this] {
            QMetaObject::invokeMethod(this, [this] { emit retryRequested(); }, Qt::QueuedConnection);
        }, [] { return ProviderList::get<Explore_Provider>().adsFailure(); }));
    } else if (m_loading) {
        column->setObjectName(QStringLiteral("adsShimmer"));
        for (const QColor& accent : {QColor(0xE8, 0x82, 0x5A), QColor(0x4A, 0x90, 0xB8), QColor(0x6A, 0xB1, 0x87)})
            column->add(new ShimmerBlock(accent, theme, column));
    } else if (home::adsAnswerEmpty(m_ads)) {
        column->setObjectName(QStringLiteral("adsEmptyCard"));
        column->add(emptyAds(theme, column));
    } else {
        column->setObjectName(QStringLiteral("adsCard"));
        const Languages& texts = AppScope::textsOf(this);
        // Laid out already when the announcements come: the texts are cut
        // once, to the width they get.
        const int textWidth = testAttribute(Qt::WA_Resized) ? std::max(1, width() - kTextInsets) : kFirstTextWidth;
        for (const home::AdsBlock& block : home::adsBlocks(m_ads))
            column->add(new AdsBlock(block, lookOf(block.kind, texts), theme, textWidth, column));
    }
    m_content = column;
    layout()->addWidget(column);
    if (isVisible())
        column->show();
}

AdsBlocks* buildAds(bool isAdsLoading, const Json& ads, QWidget* parent)
{
    auto* blocks = new AdsBlocks(parent);
    blocks->setData(isAdsLoading, ads);
    return blocks;
}

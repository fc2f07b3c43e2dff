/*
 * Builds an announcement card from one JSON row and the bottom sheet that asks before a deletion.
 * The card's constructor reads the row once, lays out head, chips, views line and action row, and
 * leaves colours and most icons to applyTheme, which runs at its end and again on palette changes.
 * Clicks go through the callbacks in Actions, each tested for being set when it fires. The sheet
 * follows the same pattern: build, then theme, with its confirm button closing the sheet before
 * the stored action runs. Both draw their wrapped text with TwoLineText and take their red from
 * the same hues.
 */
#include "Admin/AdCard.h"

#include "Admin/AdminCards.h"
#include "Home/HomeRecords.h"
#include "Services/Data/convertSizefile.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Theme/BidiText.h"
#include "Widget/ElidedLabel.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "library/AdsItem.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace ad_card {

constexpr int kRadius = 16;
constexpr int kKindBox = 44;
constexpr int kChipHeight = 26;
constexpr int kActionHeight = 48;
constexpr int kSheetRadius = 24;
constexpr int kSheetHandle = 40;
constexpr int kSignCircle = 64;
const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";

// One ink per action button; remove also serves the deletion sheet through redOf.
struct Hues {
    QColor open, show, edit, remove;
};

// Orange, orange, teal and red, a shade lighter over a dark page.
Hues designedHuesOf(const ThemeData& theme)
{
    if (theme.isDark())
        return {QColor(0xFF, 0xB7, 0x4D), QColor(0xFF, 0xB7, 0x4D), QColor(0x4D, 0xB6, 0xAC), QColor(0xFF, 0x8A, 0x80)};
    return {QColor(0xEF, 0x6C, 0x00), QColor(0xEF, 0x6C, 0x00), QColor(0x00, 0x79, 0x6B), QColor(0xD3, 0x2F, 0x2F)};
}

// The hues, each deepened (lightened over the dark page) only as far as text
// on the cards needs; a little above the rule, so that the anti-aliased
// strokes of small text still reach it.
Hues huesOf(const ThemeData& theme)
{
    Hues hues = designedHuesOf(theme);
    // Iterates over pointers to the four members so that each is replaced in place in the local
    // copy.
    for (QColor* hue : {&hues.open, &hues.show, &hues.edit, &hues.remove})
        *hue = design::readableOn(*hue, theme.cardColor, theme.pageBackground, 4.8);
    return hues;
}

// The card's delete button and the confirmation sheet both get their red here, so a change to the
// remove hue reaches both.
QColor redOf(const ThemeData& theme)
{
    return huesOf(theme).remove;
}

// Text that wraps onto at most maxLines lines, the last cut with an
// ellipsis; as high as the lines it shows.
class TwoLineText : public QWidget {
public:
    TwoLineText(const QString& text, int maxLines, Qt::Alignment alignment, QWidget* parent)
        : QWidget(parent), m_text(text), m_maxLines(maxLines), m_alignment(alignment)
    {
        // The height depends on the width through wrapping, so the policy flag is set along with
        // the hasHeightForWidth override, and a layout asks heightForWidth instead of settling for
        // sizeHint.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QString text() const { return m_text; }
    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }

    // The lines as drawn at width.
    QStringList linesAt(int width) const
    {
        // Lays the text out afresh on each call and keeps no cache; heightForWidth and paintEvent
        // both come here, so the measured height and the drawn lines agree for the same width and
        // font.
        QStringList lines;
        const QFontMetrics metrics(font());
        // A few lines never need more than a few widest lines hold: the rest is not laid out.
        QString rest = shownText(m_text, std::min(kShownTextLimit, qsizetype(m_maxLines) * admin_cards::kLineTextLimit));
        // QTextLayout does not break lines at a newline character, so each becomes an ordinary
        // space. The swap is one character for one, so the positions the layout reports still
        // index into rest.
        rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextLayout layout(rest, font());
        QTextOption option;
        // Breaks at words where it can, and inside a word that is wider than the line, such as a
        // long link, so that nothing runs past the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(textDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line must get its width before its length means anything. The width is kept at 1
            // or more because a widget may be measured before it has been given any size.
            line.setLineWidth(std::max(1, width));
            // With m_maxLines 2, the first pass finds an empty list and stores a wrapped line; the
            // second finds size 1, equal to 2 - 1, so the whole remainder is elided into that line
            // and the loop ends. A remainder that fits comes back without an ellipsis.
            if (lines.size() == m_maxLines - 1) {
                // The last line takes what is left, cut to fit.
                lines.append(metrics.elidedText(rest.mid(line.textStart()), Qt::ElideRight, std::max(1, width)));
                break;
            }
            // A wrapped line keeps the space at which it was broken; trimming it stops that space
            // from shifting lines that are centred or aligned to their end.
            lines.append(rest.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return lines;
    }

    // The text's own direction: an English description reads left to right
    // inside an Arabic card.
    Qt::LayoutDirection textDirection() const
    {
        return m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Counts at least one line, so an empty text still takes up a line's height.
        const int count = std::max<int>(1, int(linesAt(width).size()));
        // The 4 extra pixels frame the lines: painting starts at 1, which leaves 3 below the last
        // line.
        return count * QFontMetrics(font()).lineSpacing() + 4;
    }
    // A hint for a nominal 240 pixel width; the real height comes from heightForWidth once the
    // layout knows the width.
    QSize sizeHint() const override { return {120, heightForWidth(240)}; }
    QSize minimumSizeHint() const override { return {20, QFontMetrics(font()).lineSpacing() + 4}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Until setColour has been called m_colour is invalid, and the palette's text colour
        // stands in.
        painter.setPen(m_colour.isValid() ? m_colour : palette().color(QPalette::WindowText));
        // Lines start on the card's reading side whatever their own direction.
        const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), m_alignment);
        // Alignment and reading order are settled apart. In a right-to-left card, AlignLeading has
        // already become AlignRight, while an English text still forces left-to-right order, so
        // its lines sit at the right edge but read correctly.
        const int force = textDirection() == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
        painter.setLayoutDirection(textDirection());
        const int spacing = QFontMetrics(font()).lineSpacing();
        int top = 1;
        for (const QString& line : linesAt(width())) {
            const QRect box(0, top, width(), spacing);
            // AlignAbsolute keeps drawText from mirroring the alignment a second time, since the
            // painter's direction is now the text's and not the card's.
            painter.drawText(box, int(aligned | Qt::AlignVCenter | Qt::AlignAbsolute) | Qt::TextSingleLine | force, line);
            top += spacing;
        }
    }

    // Callers set the font after construction, which alters both the wrapping and the line height,
    // so the layout has to be told to ask for the size again.
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
            updateGeometry();
    }

private:
    QString m_text;
    int m_maxLines;
    Qt::Alignment m_alignment;
    // Invalid until setColour; paintEvent tests for that.
    QColor m_colour;
};

// A row's text as the card shows it: missing or null reads "null".
QString shown(const Json& row, std::string_view key)
{
    return json::field(row, key);
}

// Anything other than "all" or "class", a missing field included, is treated as a single student
// and shows "stud_name". audienceIcon tests the same values in the same order, so a new audience
// has to be added to both.
QString audienceText(const Json& row)
{
    const QString audience = json::field(row, "ads_type");
    if (audience == QLatin1String("all"))
        return QStringLiteral("لكل المدرسة");
    if (audience == QLatin1String("class"))
        return admin_cards::textOf(row, "title");
    return admin_cards::textOf(row, "stud_name");
}

QString audienceIcon(const Json& row)
{
    const QString audience = json::field(row, "ads_type");
    if (audience == QLatin1String("all"))
        return QStringLiteral("public");
    if (audience == QLatin1String("class"))
        return QStringLiteral("groups");
    return QStringLiteral("person");
}

// The size in bytes for people; "0", a missing size or one that is not a
// whole number is unknown.
QString sizeText(const Json& row)
{
    // toLongLong reports failure through whole, so "1.5" or an empty field ends as the unknown
    // text, while " 2048 " is trimmed, parsed to 2048 and handed to convertSizeFile.
    bool whole = false;
    const qint64 bytes = admin_cards::textOf(row, "size").trimmed().toLongLong(&whole);
    if (!whole || bytes <= 0)
        return QStringLiteral("حجم غير معروف");
    return convertSizeFile(bytes);
}

// Returns an empty square that reserves its place in the layout; applyTheme puts the pixmap in
// later, because the icon's colour depends on the theme.
QLabel* iconLabel(QWidget* parent, int side)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(side, side);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace ad_card

// ---- InfoChip ---------------------------------------------------------------

AdCard::InfoChip::InfoChip(const QString& iconName, const QString& text, QWidget* parent)
    : QWidget(parent), m_iconName(iconName), m_text(text)
{
    setObjectName(QStringLiteral("adInfoChip"));
    setAccessibleName(text);
    setFont(withPixelSize(font(), 12));
    // Maximum lets a chip shrink below its hint, down to minimumSizeHint, but not grow past it;
    // spare width goes to the stretch at the end of the chip row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFixedHeight(ad_card::kChipHeight);
}

QSize AdCard::InfoChip::sizeHint() const
{
    // From the reading edge: 8 margin, 13 icon, 4 gap, the text, 10 at the end. paintEvent
    // reserves 6 at the end, not 10, so at its hinted width a chip has 4 pixels to spare and the
    // text is not elided. Changing one of these numbers means changing paintEvent too.
    const int textWidth = QFontMetrics(font()).horizontalAdvance(shownText(m_text));
    return {8 + 13 + 4 + textWidth + 10, ad_card::kChipHeight};
}

QSize AdCard::InfoChip::minimumSizeHint() const
{
    // Leaves 24 pixels in place of the text's width, so in a narrow row the chip keeps its icon
    // and a shortened text.
    return {8 + 13 + 4 + 24, ad_card::kChipHeight};
}

void AdCard::InfoChip::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = theme.scheme->onSurfaceVariant;
    painter.setPen(QPen(theme.scheme->outlineVariant, 1));
    painter.setBrush(admin_cards::withAlpha(theme.scheme->onSurface, theme.isDark() ? 0.08 : 0.04));
    // The half-pixel inset centres the 1 pixel border on the pixel grid, so it is drawn sharp and
    // is not clipped at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect iconBox(rtl ? width() - 8 - 13 : 8, (height() - 13) / 2, 13, 13);
    painter.drawPixmap(iconBox, assets::iconPixmap(m_iconName, ink, 13, devicePixelRatioF()));
    // Both branches give the text width() - 31. For a chip 100 wide, left to right: the icon
    // covers 8 to 20, the text starts at 25 and is 69 wide. Right to left, the icon starts at 79
    // and the text runs from 6, again 69 wide.
    const QRect textBox = rtl ? QRect(6, 0, iconBox.left() - 4 - 6, height())
                              : QRect(iconBox.right() + 1 + 4, 0, width() - iconBox.right() - 1 - 4 - 6, height());
    painter.setPen(ink);
    const QString text = QFontMetrics(font()).elidedText(shownText(m_text), Qt::ElideRight, std::max(1, textBox.width()));
    painter.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute, text);
}

// ---- ActionButton -----------------------------------------------------------

AdCard::ActionButton::ActionButton(const QString& iconName, const QString& label, QWidget* parent)
    : QAbstractButton(parent), m_iconName(iconName)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // Reachable with the Tab key, while a mouse click does not take the focus and so leaves no
    // focus outline behind.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(ad_card::kActionHeight);
    setFont(withPixelSize(font(), 12, QFont::DemiBold));
}

void AdCard::ActionButton::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

QSize AdCard::ActionButton::sizeHint() const
{
    // At least 56 wide even for a short label; a longer one gets 6 pixels on either side.
    return {std::max(56, QFontMetrics(font()).horizontalAdvance(text()) + 12), ad_card::kActionHeight};
}

void AdCard::ActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At rest the button has no background. Pressing gives the stronger tint, hover or focus the
    // lighter one, and only focus adds an outline.
    if (isDown() || underMouse() || hasFocus()) {
        painter.setPen(hasFocus() ? QPen(m_colour, 1) : Qt::NoPen);
        painter.setBrush(admin_cards::withAlpha(m_colour, isDown() ? 0.18 : 0.1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 10, 10);
    }
    const QRect icon((width() - 20) / 2, 5, 20, 20);
    painter.drawPixmap(icon, assets::iconPixmap(m_iconName, m_colour, 20, devicePixelRatioF()));
    painter.setPen(m_colour);
    // The icon covers rows 5 to 24, as QRect::bottom is inclusive. The label's box therefore
    // starts at 26 and is 48 - 24 - 4 = 20 high, ending 2 pixels above the button's foot.
    painter.drawText(QRect(0, icon.bottom() + 2, width(), height() - icon.bottom() - 4), Qt::AlignCenter, text());
}

// paintEvent reads underMouse, so entering and leaving must each ask for a repaint to make the
// hover tint appear and go.
void AdCard::ActionButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void AdCard::ActionButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

// ---- AdCard -----------------------------------------------------------------

AdCard::AdCard(const Json& row, bool busy, Actions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_busy(busy)
{
    using namespace ad_card;
    setObjectName(QStringLiteral("adCard"));
    setProperty("adsId", json::field(row, "ads_id"));
    setAttribute(Qt::WA_TranslucentBackground);
    const QString type = json::field(row, "file_type");
    m_kindIcon = iconForType(type);
    // Kept as the light theme's accent; applyTheme lightens a local copy for dark pages, so
    // repeated theme changes do not add up.
    m_kindAccent = adsitem::styleForType(type, Languages::of()).accent;

    auto* column = new QVBoxLayout(this);
    // The bottom margin includes kGapBelow, the strip that paintEvent leaves outside the card's
    // outline, so the content stays inside the visible box.
    column->setContentsMargins(14, 12, 14, 4 + kGapBelow);
    column->setSpacing(8);

    // The head: the kind, the title over the description, the age.
    m_head = new admin_cards::TapRow(this);
    m_head->setObjectName(QStringLiteral("adCardHead"));
    m_head->setCursor(Qt::PointingHandCursor);
    m_head->setFocusPolicy(Qt::TabFocus);
    auto* head = new QHBoxLayout(m_head);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(12);
    m_kindBox = iconLabel(m_head, kKindBox);
    m_kindBox->setObjectName(QStringLiteral("adCardKind"));
    head->addWidget(m_kindBox, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new ElidedLabel(shown(row, "ads_title"), m_head);
    m_title->setObjectName(QStringLiteral("adCardTitle"));
    m_title->setFont(withPixelSize(font(), 15, QFont::Bold));
    texts->addWidget(m_title);
    // Takes no more than a prefix of the description out of the row, since two lines can show no
    // more than that.
    m_description = new TwoLineText(json::fieldPrefix(row, "ads_desc", kShownTextLimit), 2, Qt::AlignLeading, m_head);
    m_description->setObjectName(QStringLiteral("adCardDescription"));
    m_description->setFont(withPixelSize(font(), 13));
    texts->addWidget(m_description);
    texts->addStretch(1);
    head->addLayout(texts, 1);
    m_age = styledLabel(QString(), QStringLiteral("adCardAge"), 11, QFont::Normal, m_head);
    relative_time::follow(m_age, row, "ads_date");
    head->addWidget(m_age, 0, Qt::AlignTop);
    // The head's height is fixed whatever the length of the texts, so cards come out equally high.
    // Margins, spacings and fixed rows add up to 244 before the two dividers, against a kHeight of
    // 256; a taller row here means raising kHeight.
    m_head->setFixedHeight(84);
    connect(m_head, &admin_cards::TapRow::tapped, this, [this] {
        if (m_actions.details)
            m_actions.details();
    });
    column->addWidget(m_head);

    // The chips, in one line.
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    // chipsOf and the icon list below apply the same conditions in the same order, because chip
    // and icon are paired by index. A "pdf" row gives audience, size and type; "youtube" gives
    // audience, video and type; "text" gives audience and type. A new chip has to be added in both
    // places.
    const QStringList chipTexts = chipsOf(row);
    QStringList icons{audienceIcon(row)};
    if (type != QLatin1String("text") && type != QLatin1String("youtube"))
        icons << QStringLiteral("storage");
    if (type == QLatin1String("youtube"))
        icons << QStringLiteral("videocam");
    icons << QStringLiteral("description");
    for (qsizetype i = 0; i < chipTexts.size(); ++i) {
        // value() yields an empty name where at() would assert, should there be fewer icons than
        // texts.
        m_chips << new InfoChip(icons.value(i), chipTexts.at(i), this);
        chips->addWidget(m_chips.last());
    }
    chips->addStretch(1);
    column->addLayout(chips);

    m_dividers << admin_cards::divider(this);
    column->addWidget(m_dividers.last());

    // The views line.
    m_viewsRow = new admin_cards::TapRow(this);
    m_viewsRow->setObjectName(QStringLiteral("adCardViews"));
    m_viewsRow->setCursor(Qt::PointingHandCursor);
    m_viewsRow->setFocusPolicy(Qt::TabFocus);
    m_viewsRow->setFixedHeight(26);
    auto* viewsLine = new QHBoxLayout(m_viewsRow);
    viewsLine->setContentsMargins(2, 0, 2, 0);
    viewsLine->setSpacing(6);
    m_eye = iconLabel(m_viewsRow, 18);
    viewsLine->addWidget(m_eye);
    // The count is isolated so that its digits, or the Latin "null" of a missing count, do not
    // disturb the order of the Arabic label.
    m_views = styledLabel(QStringLiteral("المشاهدات: ") + bidi::isolate(shown(row, "total_views")),
                          QStringLiteral("adCardViewsText"), 13, QFont::Medium, m_viewsRow);
    viewsLine->addWidget(m_views);
    viewsLine->addStretch(1);
    m_arrow = iconLabel(m_viewsRow, 16);
    viewsLine->addWidget(m_arrow);
    connect(m_viewsRow, &admin_cards::TapRow::tapped, this, [this] {
        if (m_actions.views)
            m_actions.views();
    });
    column->addWidget(m_viewsRow);

    m_dividers << admin_cards::divider(this);
    column->addWidget(m_dividers.last());

    // The actions, or the loading dots while the list deletes.
    m_actionRow = new QStackedWidget(this);
    m_actionRow->setObjectName(QStringLiteral("adCardActions"));
    m_actionRow->setFixedHeight(kActionHeight);
    auto* buttons = new QWidget(m_actionRow);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(4);
    // A text announcement has no attachment to open, so m_open stays null and the other three
    // buttons share the width. Code that uses m_open has to test it.
    if (type != QLatin1String("text")) {
        m_open = new ActionButton(QStringLiteral("open_in_new"), QStringLiteral("فتح"), buttons);
        m_open->setObjectName(QStringLiteral("adOpenButton"));
        connect(m_open, &QAbstractButton::clicked, this, [this] {
            if (m_actions.open)
                m_actions.open();
        });
        buttonRow->addWidget(m_open, 1);
    }
    m_show = new ActionButton(QStringLiteral("visibility"), QStringLiteral("عرض"), buttons);
    m_show->setObjectName(QStringLiteral("adShowButton"));
    m_edit = new ActionButton(QStringLiteral("edit"), QStringLiteral("تعديل"), buttons);
    m_edit->setObjectName(QStringLiteral("adEditButton"));
    m_delete = new ActionButton(QStringLiteral("delete"), QStringLiteral("حذف"), buttons);
    m_delete->setObjectName(QStringLiteral("adDeleteButton"));
    for (ActionButton* button : {m_show, m_edit, m_delete})
        buttonRow->addWidget(button, 1);
    // Runs the same callback as a tap on the head.
    connect(m_show, &QAbstractButton::clicked, this, [this] {
        if (m_actions.details)
            m_actions.details();
    });
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        if (m_actions.edit)
            m_actions.edit();
    });
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (m_actions.remove)
            m_actions.remove();
    });
    m_actionRow->addWidget(buttons);

    auto* busyPage = new QWidget(m_actionRow);
    busyPage->setObjectName(QStringLiteral("adCardBusy"));
    auto* busyRow = new QHBoxLayout(busyPage);
    busyRow->setContentsMargins(0, 0, 0, 0);
    m_dots = new LottieWidget(QString::fromLatin1(kLoadingAnimation), busyPage);
    m_dots->setObjectName(QStringLiteral("adCardDots"));
    m_dots->setFixedSize(kBusyWidth, kBusyHeight);
    busyRow->addWidget(m_dots, 0, Qt::AlignCenter);
    m_actionRow->addWidget(busyPage);
    // The page is chosen here and nowhere else in the class, so showing a different busy state
    // takes a new card.
    m_actionRow->setCurrentIndex(busy ? 1 : 0);
    column->addWidget(m_actionRow);

    // Has to come last: it colours the children made above and dereferences them, apart from
    // m_open, without a null test.
    applyTheme();
}

// The type itself is the last chip, shown as the row spells it. Being static, it gives a row's
// texts without building a card.
QStringList AdCard::chipsOf(const Json& row)
{
    using namespace ad_card;
    const QString type = json::field(row, "file_type");
    QStringList chips{audienceText(row)};
    if (type != QLatin1String("text") && type != QLatin1String("youtube"))
        chips << sizeText(row);
    if (type == QLatin1String("youtube"))
        chips << QStringLiteral("ملف فيديو");
    chips << type;
    return chips;
}

QString AdCard::iconForType(const QString& fileType)
{
    if (fileType == QLatin1String("img"))
        return QStringLiteral("image");
    if (fileType == QLatin1String("pdf"))
        return QStringLiteral("picture_as_pdf");
    if (fileType == QLatin1String("youtube"))
        return QStringLiteral("play_circle");
    if (fileType == QLatin1String("file"))
        return QStringLiteral("description");
    // Reached by "text" and by any type not listed above.
    return QStringLiteral("notes");
}

QStringList AdCard::chipTexts() const
{
    QStringList texts;
    for (const InfoChip* chip : m_chips)
        texts << chip->text();
    return texts;
}

QString AdCard::titleText() const
{
    return m_title->text();
}

QString AdCard::descriptionText() const
{
    return m_description->text();
}

QString AdCard::ageText() const
{
    return m_age->text();
}

QString AdCard::viewsText() const
{
    return m_views->text();
}

void AdCard::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // For a card 256 high the box runs from 1 to 251. The shadow, moved down by 2, ends at 253 and
    // so still falls within the gap below the card.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1 - kGapBelow);
    // A faint shadow under the card; over a dark page the border carries it.
    if (!theme.isDark()) {
        QPainterPath shadow;
        shadow.addRoundedRect(box.translated(0, 2), ad_card::kRadius, ad_card::kRadius);
        painter.fillPath(shadow, QColor(0, 0, 0, 12));
    }
    QPainterPath card;
    card.addRoundedRect(box, ad_card::kRadius, ad_card::kRadius);
    // A theme without a valid card colour falls back to the scheme's surface.
    painter.fillPath(card, theme.cardColor.isValid() ? theme.cardColor : theme.scheme->surface);
    painter.setPen(QPen(theme.scheme->outlineVariant, 1));
    painter.drawPath(card);
}

void AdCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Styling the children can raise palette events while applyTheme is still at work; m_theming
    // keeps such an event from starting it again.
    if (event->type() == QEvent::PaletteChange && !m_theming)
        applyTheme();
}

void AdCard::applyTheme()
{
    m_theming = true;
    const ThemeData& theme = AppScope::themeOf(this);
    const ad_card::Hues hues = ad_card::huesOf(theme);
    if (m_open)
        m_open->setColour(hues.open);
    m_show->setColour(hues.show);
    m_edit->setColour(hues.edit);
    m_delete->setColour(hues.remove);
    QColor accent = m_kindAccent;
    // QColor::lighter(190) multiplies the brightness by 1.9, so that the accent stands out on a
    // dark page; the icon and its box then both use the lightened colour.
    if (theme.isDark())
        accent = accent.lighter(190);
    m_kindBox->setPixmap(assets::iconPixmap(m_kindIcon, accent, 24, devicePixelRatioF()));
    // HexArgb writes the alpha into the colour's name; the default format would drop it and the
    // box would come out opaque behind an icon of the same colour.
    m_kindBox->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 12px; }")
                                 .arg(admin_cards::withAlpha(accent, theme.isDark() ? 0.2 : 0.12).name(QColor::HexArgb)));
    m_title->setColor(theme.scheme->onSurface);
    m_description->setColour(theme.scheme->onSurfaceVariant);
    setTextColour(m_age, theme.scheme->onSurfaceVariant);
    setTextColour(m_views, theme.scheme->onSurface);
    m_eye->setPixmap(assets::iconPixmap(QStringLiteral("visibility"), theme.scheme->primary, 18, devicePixelRatioF()));
    m_arrow->setPixmap(
        assets::iconPixmap(QStringLiteral("arrow_back"), theme.scheme->onSurfaceVariant, 16, devicePixelRatioF()));
    for (QWidget* line : m_dividers)
        admin_cards::paintDivider(line, theme.scheme->outlineVariant);
    m_theming = false;
}

// ---- ConfirmDeleteSheet -----------------------------------------------------

namespace ad_card {

// The visible surface of the deletion sheet; the widget itself is translucent, so the area outside
// the rounded corners shows what lies behind.
class SheetPanel : public QWidget {
public:
    explicit SheetPanel(QWidget* owner) : QWidget(owner)
    {
        setObjectName(QStringLiteral("adDeleteSheetPanel"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        // White in the light theme; over a dark page a shade lighter than it.
        const QColor fill = theme.isDark() ? theme.scheme->surfaceVariant : QColor(Qt::white);
        RisingSheet::paintPanel(this, kSheetRadius, fill, theme.scheme->outline, kSheetHandle);
    }

    // Taps on the panel stay on it.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace ad_card

ConfirmDeleteSheet::ConfirmDeleteSheet(QWidget* context, const QString& title, std::function<void()> confirm)
    : RisingSheet(context), m_confirmAction(std::move(confirm))
{
    using namespace ad_card;
    setObjectName(QStringLiteral("adDeleteSheet"));
    // Set explicitly, so the sheet reads right to left and "إلغاء" stands on the right whatever
    // direction the context has.
    setLayoutDirection(Qt::RightToLeft);
    auto* panel = new SheetPanel(this);
    setPanel(panel);
    auto* column = new QVBoxLayout(panel);
    // Under the grab bar: 12 at the top, 20 at the sides and the foot.
    column->setContentsMargins(20, kHandleTop + kHandleHeight + 12, 20, 20);
    column->setSpacing(12);

    m_icon = iconLabel(panel, kSignCircle);
    m_icon->setObjectName(QStringLiteral("adDeleteSheetSign"));
    column->addWidget(m_icon, 0, Qt::AlignHCenter);

    m_question = styledLabel(QStringLiteral("هل انت متاكد من عملية الحذف؟"), QStringLiteral("adDeleteSheetQuestion"), 17,
                             QFont::Bold, panel);
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setWordWrap(true);
    m_question->setContentsMargins(0, 0, 0, 3);
    column->addWidget(m_question);

    // The title is isolated so that a Latin one does not reorder the Arabic label before it. The
    // label comes first and makes the text as a whole read right to left.
    m_title = new TwoLineText(QStringLiteral("العنوان: ") + bidi::isolate(title), 2, Qt::AlignHCenter, panel);
    m_title->setObjectName(QStringLiteral("adDeleteSheetTitle"));
    m_title->setFont(withPixelSize(font(), 14));
    column->addWidget(m_title);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_cancel = new AppButton(AppButton::Outlined, QStringLiteral("إلغاء"), panel);
    m_cancel->setObjectName(QStringLiteral("adDeleteCancel"));
    m_cancel->setKeepsCase(true);
    m_confirm = new AppButton(AppButton::Filled, QStringLiteral("حذف الان"), panel);
    m_confirm->setObjectName(QStringLiteral("adDeleteConfirm"));
    m_confirm->setKeepsCase(true);
    m_confirm->setIconName(QStringLiteral("delete"));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);
    column->addSpacing(4);
    column->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { leave(); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        if (!isOpen())
            return;
        // The sheet goes at once; the list tells how the deletion went.
        const std::function<void()> action = m_confirmAction;
        // The action was copied to a local first, so the call below does not depend on the sheet's
        // member once leaving has begun. The isOpen test above makes a click on a sheet that is no
        // longer open do nothing, so the deletion is not asked for twice.
        leave();
        if (action)
            action();
    });
    applyTheme();
}

QString ConfirmDeleteSheet::titleText() const
{
    return m_title->text();
}

QList<ConfirmDeleteSheet*> ConfirmDeleteSheet::openSheets(const QWidget* context)
{
    return openLayers<ConfirmDeleteSheet>(context);
}

void ConfirmDeleteSheet::changeEvent(QEvent* event)
{
    RisingSheet::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void ConfirmDeleteSheet::applyTheme()
{
    // A palette change can arrive while the constructor is still running. m_confirm is made after
    // the icon, the question and the title, so once it is set, everything used below exists.
    if (!m_confirm)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor red = ad_card::redOf(theme);
    // In the dark theme redOf gives a light red suited to ink; the filled button takes a fixed
    // deeper red there as its background.
    m_confirm->setAccent(theme.isDark() ? QColor(0xC6, 0x28, 0x28) : red);
    const QColor pale = admin_cards::withAlpha(red, theme.isDark() ? 0.22 : 0.12);
    // Sized in device pixels, so the circle stays sharp on dense screens: at a ratio of 2 the
    // pixmap is 128 by 128, yet with the ratio set on it the drawing below still works in 64 by 64
    // coordinates.
    QPixmap sign(QSize(ad_card::kSignCircle, ad_card::kSignCircle) * devicePixelRatioF());
    sign.setDevicePixelRatio(devicePixelRatioF());
    sign.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be copied while it is being painted on.
        QPainter painter(&sign);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(pale);
        painter.drawEllipse(QRectF(0, 0, ad_card::kSignCircle, ad_card::kSignCircle));
        const int side = 32;
        // Centres the 32 pixel icon in the 64 pixel circle: (64 - 32) / 2 = 16 on each side.
        const int at = (ad_card::kSignCircle - side) / 2;
        painter.drawPixmap(QRect(at, at, side, side), assets::iconPixmap(QStringLiteral("delete"), red, side, devicePixelRatioF()));
    }
    m_icon->setPixmap(sign);
    setTextColour(m_question, theme.isDark() ? theme.scheme->onSurface : QColor(0x21, 0x21, 0x21));
    m_title->setColour(theme.isDark() ? theme.scheme->onSurfaceVariant : QColor(0x75, 0x75, 0x75));
}

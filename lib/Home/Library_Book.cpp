/*
 * Lists the library's books under a picture header that scrolls away, with a search row that stays
 * and a decorative floating button. Library_Book_Provider holds the rows, the search text and the
 * paging; when it reports a change, refresh() maps its state onto BooksColumn, which supplies
 * BookEntry widgets for the part in view. A tap or key on an entry travels as openRequested
 * through the column to openBook(), which pushes a LibraryDetails page. Another page can take the
 * provider over, so its current ScrollController tells whether this page holds it, and the paging
 * code checks that first.
 */
#include "Home/Library_Book.h"

#include "Home/HomeRecords.h"
#include "Home/LibraryDetails.h"
#include "Providers/Library_Book_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/TimeDate/convertToAgo.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/ScrollBarAdaptor.h"
#include "Widget/VirtualColumn.h"
#include "Widget/TapTracker.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <optional>

namespace books_page {

// The collapsing header and its picture.
constexpr int kHeaderHeight = 300;
constexpr int kPictureHeight = 180;
constexpr int kPictureRadius = 45;
// On wide windows the picture stops growing here and is centred instead of being stretched across
// the page.
constexpr int kPictureMaxWidth = 640;
// The body's distance from the sides.
constexpr int kBodyInset = 12;
// The search row and the orange line under it.
constexpr int kSearchHeight = 52;
constexpr int kLineHeight = 2;
// The row and its line together, 54 pixels. The content starts below header, bar and gap, at 300 +
// 54 + 8 = 362.
constexpr int kBarHeight = kSearchHeight + kLineHeight;
constexpr int kContentGap = 8;
// One book: its card, and the separator row when another book follows.
constexpr int kCardMargin = 4;
constexpr int kCardHeight = 96;
constexpr int kSeparatorHeight = 60;
// The step from one book to the next, 96 + 60 = 156. Positions, the range in view and the column's
// height are all computed from it, so an entry cannot grow with its text: long texts are elided
// instead.
constexpr int kPitch = kCardHeight + kSeparatorHeight;
constexpr int kDividerIndent = 30;
constexpr int kTilePadding = 16;
constexpr int kLeadingWidth = 92;
constexpr int kTrailingWidth = 128;
// Room under the last book so the floating button covers none of it.
constexpr int kBottomRoom = 96;
// The floating button, its ripple and the book icon's swing.
constexpr int kButtonSize = 56;
constexpr int kRippleRadius = 75;
constexpr int kRippleRings = 6;
constexpr int kRippleCycleMs = 1800;
constexpr int kSwingMs = 1000;
constexpr qreal kIconSmall = 15 * 1.7;
constexpr qreal kIconLarge = 25 * 1.7;
constexpr int kButtonMargin = 16;

const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kBlueAccent(0x44, 0x8A, 0xFF);
const QColor kRedAccent(0xFF, 0x52, 0x52);

const char* const kPictureAsset = "assets/images/Library.jpg";
const char* const kLoadingAnimation = "assets/images/Animation/library.json";

QString noBooksText()
{
    return QStringLiteral("لايوجد كتب هنا");
}

QColor withAlpha(QColor colour, qreal alpha)
{
    // Replaces the colour's alpha, without multiplying it by the one it had. The colour is taken
    // by value, so the caller's stays as it is.
    colour.setAlphaF(float(alpha));
    return colour;
}

QColor mutedText(const ThemeData& theme)
{
    // Falls back to the ordinary text colour when the scheme defines no muted one.
    return theme.scheme->onSurfaceVariant.isValid() ? theme.scheme->onSurfaceVariant : theme.scheme->onSurface;
}

QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// One line of text in a box, elided to its width, in the text's own
// direction unless one is forced.
void drawLine(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment alignment,
              std::optional<Qt::LayoutDirection> direction = std::nullopt)
{
    // Measures with the painter's current font, so callers set font and pen before calling.
    const QFontMetricsF metrics(painter.font());
    // One line never needs more than a label shows: the rest is not measured.
    const QString shown = metrics.elidedText(shownText(text), Qt::ElideRight, box.width());
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::NoWrap);
    // The direction is judged from the whole text, not from the elided piece, so shortening a line
    // cannot flip it. The card forces right to left for the author, and the separator forces the
    // widget's own direction.
    option.setTextDirection(direction.value_or(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight));
    painter.drawText(box, shown, option);
}

// ---- The header ---------------------------------------------------------

// The 300-high header: the library picture in a 180-high box with round
// corners and an orange shadow below left. Drawn once per size.
class HeaderPicture : public QWidget {
public:
    explicit HeaderPicture(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("booksHeader"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hasPicture = assets::pixelSize(QString::fromLatin1(kPictureAsset)).isValid();
    }

    bool hasPicture() const { return m_hasPicture; }

    // The picture's box inside the header.
    QRect pictureRect() const
    {
        // A 1000-wide header gives a 640-wide box at x = 180; a 400-wide one gives 376 at x = 12.
        // Below 24 pixels the width would be negative, so it is raised to 0, and render() then
        // leaves the pixmap transparent. Vertically the box starts at (300 - 180) / 2 = 60.
        const int width = std::min(this->width() - 2 * kBodyInset, kPictureMaxWidth);
        return {(this->width() - width) / 2, (height() - kPictureHeight) / 2, std::max(0, width), kPictureHeight};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_cache = QPixmap();
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // The substitute drawn without a picture uses theme colours, so a cached pixmap would keep
        // the old theme.
        if (event->type() == QEvent::PaletteChange)
            m_cache = QPixmap();
    }

    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        // A window moved to a screen with another scale keeps its logical size, so no resize
        // clears the cache; comparing the ratio catches that case.
        if (m_cache.isNull() || m_cache.devicePixelRatio() != ratio)
            render(ratio);
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_cache);
    }

private:
    void render(qreal ratio)
    {
        // Allocated in device pixels and then tagged with the ratio, so the painter below works in
        // the widget's logical coordinates while the result stays sharp. A 400 x 300 header at
        // ratio 2 gets an 800 x 600 pixmap. It has to be filled first, because a new pixmap's
        // contents are undefined.
        m_cache = QPixmap((QSizeF(size()) * ratio).toSize());
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        const QRectF box = pictureRect();
        if (box.isEmpty())
            return;
        QPainter painter(&m_cache);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);

        // The shadow: soft layers of orange, offset down and to the left.
        painter.setPen(Qt::NoPen);
        const QPointF offset(-8, 10);
        // Each layer is one pixel smaller than the one before and adds 6 % orange. Where all
        // twelve overlap they build up to about 52 % (1 - 0.94 to the power of 12); at the outer
        // edge a single layer remains, which makes the soft fade.
        for (int spread = 12; spread >= 1; --spread) {
            painter.setBrush(withAlpha(kOrange, 0.06));
            painter.drawRoundedRect(box.translated(offset).adjusted(-spread, -spread, spread, spread),
                                    kPictureRadius + spread, kPictureRadius + spread);
        }

        QPainterPath clip;
        clip.addRoundedRect(box, kPictureRadius, kPictureRadius);
        // Set after the shadow, which lies partly outside the box and would otherwise be cut off.
        painter.setClipPath(clip);
        // Cropped to fill the box; only that part is decoded, and only
        // while the header is drawn.
        const QPixmap picture =
            m_hasPicture ? assets::coverPixmap(QString::fromLatin1(kPictureAsset), box.size(), ratio) : QPixmap();
        if (!picture.isNull()) {
            painter.drawPixmap(box.topLeft(), picture);
        } else {
            // No picture: a calm tinted box with the book mark, never a hole.
            const ThemeData& theme = AppScope::themeOf(this);
            QLinearGradient fill(box.topLeft(), box.bottomRight());
            fill.setColorAt(0, theme.scheme->primaryContainer);
            fill.setColorAt(1, theme.scheme->tertiaryContainer.isValid() ? theme.scheme->tertiaryContainer
                                                                        : theme.scheme->secondaryContainer);
            painter.fillRect(box, fill);
            const int icon = 72;
            painter.drawPixmap(QRectF(box.center().x() - icon / 2.0, box.center().y() - icon / 2.0, icon, icon),
                               assets::iconPixmap(QStringLiteral("menu_book"),
                                                  withAlpha(theme.scheme->onPrimaryContainer, 0.55), icon, ratio),
                               QRectF());
        }
    }

    bool m_hasPicture = false;
    QPixmap m_cache;
};

// ---- The search row ---------------------------------------------------

// The search field without border between its search icon and its clear
// button, over the 2-high orange line. It stays on top of the page once the
// header has scrolled away, so it is opaque.
class SearchBar : public QWidget {
public:
    explicit SearchBar(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("booksSearchBar"));
        auto* row = new QHBoxLayout(this);
        // The bottom margin keeps the child widgets off the strip where paintEvent() draws the
        // orange line.
        row->setContentsMargins(kBodyInset + 4, 0, kBodyInset, kLineHeight);
        row->setSpacing(8);
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("booksSearchIcon"));
        m_icon->setFixedSize(24, 24);
        row->addWidget(m_icon);
        m_field = new QLineEdit(this);
        m_field->setObjectName(QStringLiteral("booksSearchField"));
        m_field->setFrame(false);
        QFont font = m_field->font();
        font.setPointSize(12);
        m_field->setFont(font);
        m_field->setMinimumHeight(QFontMetrics(font).height() + 12);
        row->addWidget(m_field, 1);
        m_clear = new QToolButton(this);
        m_clear->setObjectName(QStringLiteral("booksClearButton"));
        m_clear->setAutoRaise(true);
        m_clear->setCursor(Qt::PointingHandCursor);
        m_clear->setFixedSize(40, 40);
        m_clear->setIconSize(QSize(22, 22));
        row->addWidget(m_clear);
        applyTheme();
    }

    QLineEdit* field() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }

    void applyTheme()
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const QColor muted = mutedText(theme);
        m_icon->setPixmap(assets::iconPixmap(QStringLiteral("search"), muted, 24, devicePixelRatioF()));
        m_clear->setIcon(assets::icon(QStringLiteral("close"), muted));
        QPalette palette = m_field->palette();
        // The field's own background is transparent, so the colour painted by the bar shows
        // through it.
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, theme.scheme->onSurface);
        palette.setColor(QPalette::PlaceholderText, withAlpha(muted, 0.8));
        m_field->setPalette(palette);
        update();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // A palette change that reaches the bar while applyTheme() is still setting colours is
        // ignored, so the two cannot call each other in a loop.
        if (event->type() == QEvent::PaletteChange && !m_applying) {
            m_applying = true;
            applyTheme();
            m_applying = false;
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const ThemeData& theme = AppScope::themeOf(this);
        // Fills the whole bar first: book cards pass beneath it while the list scrolls and would
        // show through otherwise.
        painter.fillRect(rect(), theme.pageBackground.isValid() ? theme.pageBackground : theme.scheme->surface);
        painter.fillRect(QRect(kBodyInset, height() - kLineHeight, width() - 2 * kBodyInset, kLineHeight),
                         withAlpha(kOrange, 0.6));
    }

private:
    QLabel* m_icon = nullptr;
    QLineEdit* m_field = nullptr;
    QToolButton* m_clear = nullptr;
    bool m_applying = false;
};

// ---- One book -----------------------------------------------------------

// A book's card and, when another book follows, the separator row under it.
// Painted in one pass; nothing inside is a widget of its own.
class BookEntry : public QWidget {
    Q_OBJECT
public:
    BookEntry(Json row, int index, bool separated, QWidget* parent)
        : QWidget(parent), m_row(std::move(row)), m_index(index), m_separated(separated)
    {
        setObjectName(QStringLiteral("bookEntry"));
        // Reachable with the Tab key but not focused by a click, so the focus ring drawn in
        // paintCard() belongs to keyboard use.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setProperty("bookIndex", index);
        setProperty("bookTitle", home::displayText(m_row, "title"));
        setProperty("hasSeparator", separated);
        retext();
        // The age is painted from m_time: worked out again on the tick.
        relative_time::onTick(this, [this] {
            // Hidden entries skip the work on a tick; the entry's texts are otherwise set by the
            // constructor and by the column's retext().
            if (isVisible())
                retext();
        });
    }

    const Json& row() const { return m_row; }
    bool isSeparated() const { return m_separated; }

    // The texts that follow the interface language.
    void retext()
    {
        const Languages& texts = AppScope::textsOf(this);
        m_time = Library_Book::timeText(m_row);
        // An entry without a separator keeps an empty list, and paintSeparator() is not called for
        // it. The number shown comes from m_index, so it is the position in the list and not a
        // property of the book.
        m_separator = m_separated ? Library_Book::separatorTexts(m_index, m_row, texts) : QStringList();
        setProperty("timeText", m_time);
        setProperty("separatorTexts", m_separator);
        update();
    }

signals:
    void openRequested(const Json& row);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const ThemeData& theme = AppScope::themeOf(this);
        paintCard(painter, theme);
        if (m_separated)
            paintSeparator(painter, theme);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Taps are tested against the card alone. The separator row belongs to the same widget,
        // but pressing it opens nothing and the event goes on to QWidget.
        if (m_tap.press(event, cardRect())) {
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_tap.release(event, cardRect())) {
            emit openRequested(m_row);
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys that TapTracker does not accept go to the base class, so Tab and the scrolling keys
        // keep working.
        if (TapTracker::opensOnKey(event)) {
            emit openRequested(m_row);
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        // The focus ring is part of the painting, so gaining focus has to ask for a repaint, and
        // losing it likewise.
        update();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    QRect cardRect() const { return QRect(0, 0, width(), kCardHeight); }

    // rect given for left to right, mirrored for right to left.
    QRectF visual(const QRectF& rect) const
    {
        // In a 400-wide entry, a box at x = 20 with width 92 stays there from left to right and
        // moves to 400 - 20 - 92 = 288 from right to left. The box is rounded to whole pixels on
        // the way. All text boxes pass through here, so the layout code can think in left to right
        // only.
        return QStyle::visualRect(layoutDirection(), this->rect(), rect.toRect());
    }

    void paintCard(QPainter& painter, const ThemeData& theme)
    {
        const QRectF card = QRectF(cardRect()).adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
        const int radius = theme.tokens.radiusMedium;
        painter.setPen(Qt::NoPen);
        // Three rounded shapes, each a pixel smaller than the last and shifted one pixel down,
        // overlap into a soft shadow. They are drawn before the card, which covers their middle. A
        // dark theme needs stronger layers for the shadow to be seen.
        for (int i = 3; i >= 1; --i) {
            painter.setBrush(QColor(0, 0, 0, theme.isDark() ? 40 : 12));
            painter.drawRoundedRect(card.adjusted(-i, 1 - i, i, 1 + i), radius + i, radius + i);
        }
        const QColor surface = theme.cardColor.isValid() ? theme.cardColor : theme.scheme->surface;
        painter.setBrush(surface);
        painter.drawRoundedRect(card, radius, radius);
        if (hasFocus()) {
            painter.setPen(QPen(theme.scheme->primary, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), radius, radius);
            painter.setPen(Qt::NoPen);
        }

        // The card spans 4 to 92 vertically, so the text area runs from 14 to 82 and its middle is
        // 48. The three columns hang their two lines around that middle, which keeps them aligned
        // although their fonts differ.
        const qreal top = card.top() + 10;
        const qreal bottom = card.bottom() - 10;
        const qreal middle = (top + bottom) / 2;
        const QFont base = font();

        // In front: the genre under its label, in blue accent, centred.
        const QRectF leading(card.left() + kTilePadding, top, kLeadingWidth, bottom - top);
        // The accents as far deepened (or lightened) as the card needs.
        painter.setPen(design::readableOn(kBlueAccent, surface, theme.pageBackground, 4.8));
        painter.setFont(pixelFont(base, 13, QFont::Medium));
        const qreal genreLine = QFontMetricsF(painter.font()).height() + 2;
        const QStringList genre = Library_Book::genreText(m_row).split(QLatin1Char('\n'));
        for (int line = 0; line < genre.size() && line < 2; ++line) {
            drawLine(painter, visual(QRectF(leading.left(), middle + (line - 1) * genreLine, leading.width(), genreLine)),
                     genre[line], Qt::AlignCenter);
        }

        // At the end: the publisher over the time, in red accent.
        const QRectF trailing(card.right() - kTilePadding - kTrailingWidth, top, kTrailingWidth, bottom - top);
        painter.setFont(pixelFont(base, 13));
        const qreal publisherLine = QFontMetricsF(painter.font()).height() + 2;
        painter.setPen(mutedText(theme));
        drawLine(painter, visual(QRectF(trailing.left(), middle - publisherLine, trailing.width(), publisherLine)),
                 home::displayText(m_row, "publisher"), Qt::AlignCenter);
        painter.setPen(design::readableOn(kRedAccent, surface, theme.pageBackground, 4.8));
        painter.setFont(pixelFont(base, 12, QFont::Medium));
        drawLine(painter, visual(QRectF(trailing.left(), middle + 2, trailing.width(), publisherLine)), m_time,
                 Qt::AlignCenter);

        // In the middle: the title, and the author right to left, both centred.
        const qreal left = leading.right() + kTilePadding;
        // What the side columns leave: for an entry of width w this is w - 292, so a 400-wide
        // entry has 108 pixels for title and author. At 292 or less nothing is left, and both are
        // skipped while genre, publisher and age stay. This block comes last because of that early
        // return.
        const QRectF centre(left, top, trailing.left() - kTilePadding - left, bottom - top);
        if (centre.width() <= 0)
            return;
        painter.setPen(theme.scheme->onSurface);
        painter.setFont(pixelFont(base, 16, QFont::DemiBold));
        const qreal titleLine = QFontMetricsF(painter.font()).height() + 4;
        drawLine(painter, visual(QRectF(centre.left(), middle - titleLine, centre.width(), titleLine)),
                 home::displayText(m_row, "title"), Qt::AlignCenter);
        painter.setPen(mutedText(theme));
        painter.setFont(pixelFont(base, 14));
        const qreal authorLine = QFontMetricsF(painter.font()).height() + 4;
        drawLine(painter, visual(QRectF(centre.left(), middle + 2, centre.width(), authorLine)),
                 Library_Book::authorText(m_row), Qt::AlignCenter, Qt::RightToLeft);
    }

    void paintSeparator(QPainter& painter, const ThemeData& theme)
    {
        // The 60 pixels under the card keep 6 free at both ends, so the row's lines lie near 102
        // and 150. The upper line is indented and the lower one runs the full width.
        const qreal top = kCardHeight + 6;
        const qreal bottom = height() - 6;
        const QColor divider = theme.scheme->outlineVariant.isValid() ? theme.scheme->outlineVariant
                                                                      : withAlpha(theme.scheme->onSurface, 0.2);
        painter.setPen(QPen(divider, 1));
        // The half pixel puts a one-pixel pen in the centre of a pixel row, which keeps the line
        // crisp under antialiasing.
        painter.drawLine(QPointF(kDividerIndent, top + 0.5), QPointF(width() - kDividerIndent, top + 0.5));
        painter.drawLine(QPointF(0, bottom - 0.5), QPointF(width(), bottom - 0.5));

        // The two texts spaced evenly: equal room before, between and after.
        painter.setFont(pixelFont(font(), 14, QFont::Medium));
        painter.setPen(theme.scheme->onSurface);
        const QFontMetricsF metrics(painter.font());
        const qreal available = width();
        qreal widths[2] = {0, 0};
        qreal used = 0;
        for (int i = 0; i < 2 && i < m_separator.size(); ++i) {
            // Two extra pixels keep rounding from eliding a text that just fits. The cap at half
            // the width means that two long texts together cannot exceed the entry.
            widths[i] = std::min(metrics.horizontalAdvance(m_separator[i]) + 2, available / 2);
            used += widths[i];
        }
        // With 400 pixels and texts 40 and 160 wide, the gap is 200 / 3 = 66.7: the first starts
        // at 66.7, the second at 173.3, and 66.7 remain behind it. visual() swaps the two sides
        // for right to left.
        const qreal gap = std::max<qreal>(0, (available - used) / 3);
        qreal x = gap;
        const QRectF band(0, top + 1, available, bottom - top - 2);
        for (int i = 0; i < 2 && i < m_separator.size(); ++i) {
            drawLine(painter, visual(QRectF(x, band.top(), widths[i], band.height())), m_separator[i],
                     Qt::AlignCenter, layoutDirection());
            x += widths[i] + gap;
        }
    }

    Json m_row;
    int m_index = 0;
    bool m_separated = false;
    QString m_time;
    QStringList m_separator;
    TapTracker m_tap;
};

// ---- The scrolled column ------------------------------------------------

// Everything that scrolls: the header, the search row (held at the top once
// the header is gone) and the content. Of a long list only the books near
// the viewport are widgets.
class BooksColumn : public VirtualColumn {
    Q_OBJECT
public:
    enum class State { Loading, Empty, List, Failure };

    BooksColumn(Library_Book_Provider& provider, QScrollArea* area)
        : VirtualColumn(provider, area, Follow::Rows), m_provider(&provider)
    {
        setObjectName(QStringLiteral("booksColumn"));
        // The children made here are older than the entries and so lie below them; layOutOnce()
        // raises the search bar again for that reason.
        m_header = new HeaderPicture(this);
        m_loading = new LottieWidget(QString::fromLatin1(kLoadingAnimation), this);
        m_loading->setObjectName(QStringLiteral("booksLoading"));
        m_empty = new QLabel(noBooksText(), this);
        m_empty->setObjectName(QStringLiteral("booksEmpty"));
        m_empty->setAlignment(Qt::AlignCenter);
        // The text is Arabic in every interface language, so its direction is fixed too, and
        // retext() leaves it alone.
        m_empty->setLayoutDirection(Qt::RightToLeft);
        m_empty->setFont(pixelFont(m_empty->font(), 18, QFont::Medium));
        m_bar = new SearchBar(this);
        m_failure = makeFailureView(this, QStringLiteral("booksFailure"), [&provider] { provider.reloadInPlace(); },
                                    [&provider] { return provider.loadError(); });
        m_failure->hide();
    }

    SearchBar* bar() const { return m_bar; }
    HeaderPicture* header() const { return m_header; }
    State state() const { return m_state; }

    // Entries whose separator no longer fits the state go.
    void setState(State state)
    {
        if (m_state == state)
            return;
        m_state = state;
        // entryCount() depends on the state, so the entries have to be matched again: on leaving
        // List it drops to 0. An unchanged state returns early without this, which is why
        // refresh() calls sync() itself in that case.
        sync();
    }

    void retext()
    {
        for (QWidget* entry : entryWidgets())
            static_cast<BookEntry*>(entry)->retext();
    }

signals:
    void openRequested(const Json& row);

protected:
    int entryCount() const override
    {
        // Books count only in the List state. The other states give 0 even if the provider still
        // holds rows, and so does a provider that has been destroyed, since m_provider then reads
        // as null.
        return m_state == State::List && m_provider ? int(m_provider->items().size()) : 0;
    }

    std::pair<int, int> entriesWithin(int top, int bottom) const override
    {
        // Division by the fixed step, with one entry more at each end. For the range 1000 to 1600
        // it gives 638 / 156 - 1 = 3 and 1238 / 156 + 1 = 8. The result is not limited to the
        // list: at the top of the page the first number is negative.
        return {(top - contentTop()) / kPitch - 1, (bottom - contentTop()) / kPitch + 1};
    }

    QRect entryGeometry(int index, const QWidget* entry) const override
    {
        // The last book has no separator and ends with its card. The others cover the whole step,
        // so consecutive entries meet without a gap.
        const int height = static_cast<const BookEntry*>(entry)->isSeparated() ? kPitch : kCardHeight;
        return {kBodyInset, contentTop() + index * kPitch, width() - 2 * kBodyInset, height};
    }

    QWidget* makeEntry(int index) override
    {
        // The separator is fixed when the entry is made. A later change in the list's length is
        // noticed by isStale(), which calls for a new entry and not for an update of this one.
        const bool separated = Library_Book::hasSeparatorAfter(index, entryCount());
        auto* entry = new BookEntry(m_provider->items()[index], index, separated, this);
        connect(entry, &BookEntry::openRequested, this, &BooksColumn::openRequested);
        return entry;
    }

    // A book whose row, or whose separator, changed.
    bool isStale(int index, const QWidget* widget) const override
    {
        const auto* entry = static_cast<const BookEntry*>(widget);
        // Loading more rows affects the former last book: with 10 books, index 9 has no separator,
        // but with 20 it needs one although its row is the same. The index must be below
        // entryCount().
        return m_provider->items()[index] != entry->row()
            || entry->isSeparated() != Library_Book::hasSeparatorAfter(index, entryCount());
    }

    int contentHeight() const override
    {
        const int books = entryCount();
        // The last book has no separator, so one is taken off again, and room for the floating
        // button is added. Ten books need 1560 - 60 + 96 = 1596 pixels.
        const int list = books > 0 ? books * kPitch - kSeparatorHeight + kBottomRoom : 0;
        const int content = m_state == State::List && books > 0 ? list : stateBlock();
        // The header can always scroll away in full, however short the list.
        return kHeaderHeight + std::max(area()->viewport()->height(), kBarHeight + kContentGap + content);
    }

    void layOutOnce() override
    {
        if (!m_provider)
            return;
        // Positions here are in the column's own coordinates, where the scroll value is the y of
        // the first visible line.
        const int top = area()->verticalScrollBar()->value();
        const int viewport = area()->viewport()->height();
        m_header->setGeometry(0, 0, width(), kHeaderHeight);
        // The search row follows the header up and then stays.
        m_bar->setGeometry(0, std::max(kHeaderHeight, top), width(), kBarHeight);

        // The loading animation and the empty text: centred in the part of
        // their room that is in view, so a tall header never hides them.
        const QRect room(kBodyInset, contentTop(), width() - 2 * kBodyInset, stateBlock());
        // The block is the visible part of the room. In a 700-high viewport at scroll 0 it reaches
        // from 362 to 700; scrolled by 300 it reaches from 362 to 999. The minimum of 160 keeps
        // animation, text and failure view usable when little of the room is in view.
        const int shownTop = std::max(room.top(), top + kBarHeight);
        const int shownBottom = std::max(shownTop + 160, std::min(room.bottom(), top + viewport));
        const QRect block(room.left(), shownTop, room.width(), shownBottom - shownTop);
        // Each of the three belongs to one state, and in List they are all hidden so that the
        // books have the place to themselves.
        m_loading->setVisible(m_state == State::Loading);
        m_empty->setVisible(m_state == State::Empty);
        m_failure->setVisible(m_state == State::Failure);
        if (m_state == State::Failure)
            m_failure->setGeometry(block);
        if (m_state == State::Loading) {
            // A square no larger than 240, reduced to the block's shorter side when that is
            // smaller.
            const int side = std::min({block.width(), block.height(), 240});
            m_loading->setGeometry(block.center().x() - side / 2, block.center().y() - side / 2, side, side);
        } else if (m_state == State::Empty) {
            const int height = m_empty->sizeHint().height() + 16;
            m_empty->setGeometry(block.left(), block.center().y() - height / 2, block.width(), height);
        }

        VirtualColumn::layOutOnce();
        // Entries made later stack above older children, so without this, books scrolling up would
        // cover the held search bar.
        m_bar->raise();
    }

private:
    int contentTop() const { return kHeaderHeight + kBarHeight + kContentGap; }
    // The room of the loading animation and of the empty text: the viewport
    // under the search row.
    int stateBlock() const { return std::max(160, area()->viewport()->height() - kBarHeight - kContentGap); }

    QPointer<Library_Book_Provider> m_provider;
    HeaderPicture* m_header = nullptr;
    SearchBar* m_bar = nullptr;
    LottieWidget* m_loading = nullptr;
    QLabel* m_empty = nullptr;
    StateView* m_failure = nullptr;
    State m_state = State::Loading;
};

// ---- The floating button --------------------------------------------------

// Rings in the primary colour spreading out from the button to radius 75,
// six at a time, one cycle every 1800 ms. Decoration only: the mouse goes
// through it.
class Ripple : public QWidget {
public:
    explicit Ripple(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("booksRipple"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The rings reach 75 from the centre and the button only 28, so the ripple is a sibling of
        // the button and not its child: a child would be clipped to the button.
        setFixedSize(2 * kRippleRadius, 2 * kRippleRadius);
        m_clock = new QVariantAnimation(this);
        m_clock->setStartValue(0.0);
        m_clock->setEndValue(1.0);
        m_clock->setLoopCount(-1);
        connect(m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_phase = value.toReal();
            update();
        });
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        const int cycle = animation::scaled(kRippleCycleMs);
        // A scaled duration of 0 leaves the clock stopped; the rings are then painted once at
        // their present phase and stand still.
        if (cycle > 0) {
            m_clock->setDuration(cycle);
            m_clock->start();
        }
    }

    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        // An endless animation would keep asking for repaints, so it runs only between show and
        // hide. The next show reads the scaled duration afresh.
        m_clock->stop();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QColor primary = AppScope::themeOf(this).scheme->primary;
        const QPointF centre = QRectF(rect()).center();
        const qreal inner = kButtonSize / 2.0;
        for (int ring = 0; ring < kRippleRings; ++ring) {
            // The rings share one clock and are a sixth of a cycle apart. At phase 0.25 ring 0 has
            // t = 0.25, a radius of 28 + 47 * 0.25 = 39.75 and an alpha of 0.12. The remainder
            // restarts a ring at the button's edge once it has reached 75, where its alpha has
            // faded to 0.
            const qreal t = std::fmod(m_phase + qreal(ring) / kRippleRings, 1.0);
            const qreal radius = inner + (kRippleRadius - inner) * t;
            painter.setBrush(withAlpha(primary, 0.16 * (1.0 - t)));
            painter.drawEllipse(centre, radius, radius);
        }
    }

private:
    QVariantAnimation* m_clock = nullptr;
    qreal m_phase = 0;
};

// The 70 % opaque round button with the swinging book. Pressing it does
// nothing.
class RippleButton : public QAbstractButton {
public:
    explicit RippleButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("booksFloatingButton"));
        setFixedSize(kButtonSize, kButtonSize);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        m_ripple = new Ripple(parent);
        m_swing = new QVariantAnimation(this);
        m_swing->setStartValue(0.0);
        m_swing->setEndValue(1.0);
        m_swing->setLoopCount(-1);
        connect(m_swing, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            // There and back, eased both ways.
            const qreal t = value.toReal();
            const QEasingCurve ease(QEasingCurve::InOutCubic);
            // The first half of the cycle grows the icon from 25.5 to 42.5 and the second half
            // shrinks it along the same curve. At t = 0.25 and at t = 0.75 the eased value is 0.5,
            // so the size is 34 both times, and the loop restarts without a jump.
            m_iconSize = kIconSmall + (kIconLarge - kIconSmall) * ease.valueForProgress(t < 0.5 ? 2 * t : 2 - 2 * t);
            update();
        });
    }

    qreal iconSize() const { return m_iconSize; }
    QWidget* ripple() const { return m_ripple; }

    // Centres the button and its ripple on a point of the parent.
    void placeAt(QPoint centre)
    {
        move(centre.x() - width() / 2, centre.y() - height() / 2);
        m_ripple->move(centre.x() - m_ripple->width() / 2, centre.y() - m_ripple->height() / 2);
        // The order matters: the ripple comes above the page first, then the button above the
        // ripple, so the rings appear to spread from behind it.
        m_ripple->raise();
        raise();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QAbstractButton::showEvent(event);
        // The ripple is not a child of the button, so showing the button does not show it.
        m_ripple->show();
        const int swing = animation::scaled(kSwingMs);
        if (swing > 0) {
            // One cycle holds both the growing and the shrinking, each lasting one scaled swing.
            m_swing->setDuration(2 * swing);
            m_swing->start();
        }
    }

    void hideEvent(QHideEvent* event) override
    {
        QAbstractButton::hideEvent(event);
        m_swing->stop();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const ThemeData& theme = AppScope::themeOf(this);
        painter.setOpacity(0.7);
        painter.setPen(Qt::NoPen);
        const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setBrush(QColor(0, 0, 0, 30));
        painter.drawEllipse(disc.translated(0, 1.5));
        painter.setBrush(theme.scheme->primaryContainer.isValid() ? theme.scheme->primaryContainer
                                                                  : theme.scheme->primary);
        painter.drawEllipse(disc);
        // The icon in black, as opaque as its size allows.
        painter.setOpacity(0.7 * std::clamp(0.03 * m_iconSize, 0.0, 1.0));
        const int side = int(std::lround(m_iconSize));
        const QPixmap icon = assets::iconPixmap(QStringLiteral("book"), Qt::black, side, devicePixelRatioF());
        painter.drawPixmap(QRectF(disc.center().x() - side / 2.0, disc.center().y() - side / 2.0, side, side), icon,
                           QRectF());
    }

private:
    Ripple* m_ripple = nullptr;
    QVariantAnimation* m_swing = nullptr;
    qreal m_iconSize = kIconSmall;
};

} // namespace books_page

// ---- Rules ----------------------------------------------------------------

bool Library_Book::searchesFor(const QString& text)
{
    // A lone space leaves the current list and search text as they are. An empty text does count
    // as a search, so deleting the last letter by hand loads again without a filter text.
    return text != QLatin1String(" ");
}

bool Library_Book::hasSeparatorAfter(int index, int count)
{
    // With 10 books, index 8 has a separator and index 9 has none; an empty list has none at all.
    // The comparison uses index + 1, so a count of 0 needs no special case.
    return index >= 0 && index + 1 < count;
}

QStringList Library_Book::separatorTexts(int index, const Json& row, const Languages& texts)
{
    // Numbers start at 1, so index 0 reads "#1". paintSeparator() expects exactly these two texts,
    // the number first.
    return {QStringLiteral("#") + QString::number(index + 1),
            texts.quantityAvailable() + QStringLiteral(" : ") + home::displayText(row, "quantity") + QStringLiteral(" ")};
}

QString Library_Book::genreText(const Json& row)
{
    // The line break is part of the agreement with paintCard(), which splits the text there into
    // its two lines.
    return QStringLiteral("التصنيف:\n") + home::displayText(row, "genre");
}

QString Library_Book::authorText(const Json& row)
{
    return QStringLiteral("تاليف :") + home::displayText(row, "author");
}

QString Library_Book::timeText(const Json& row)
{
    return home::relativeTime(row, "createdate");
}

QStringList Library_Book::detailsValues(const Json& row)
{
    // The order is the parameter order of LibraryDetails, and openBook() relies on the age being
    // last. Inserting a value means changing all three places.
    return {home::textForm(row, "title"), home::textForm(row, "author"), home::textForm(row, "publisher"),
            home::textForm(row, "genre"), home::textForm(row, "quantity"), timeText(row)};
}

// ---- The screen -----------------------------------------------------------

Library_Book::Library_Book(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("libraryBook"));
    Library_Book_Provider& provider = ProviderList::get<Library_Book_Provider>();
    m_provider = &provider;
    // The last search text of the run, though the field starts empty.
    provider.firstLoad();
    m_controller = new ScrollController(this);

    auto* pageColumn = new QVBoxLayout(this);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    m_area = design::contentScrollArea(this, QStringLiteral("booksListArea"));
    // The column belongs to the scroll area, which takes it over in setWidget(). The pointers to
    // its field and clear button below therefore stay valid as long as the page's widgets do.
    m_column = new books_page::BooksColumn(provider, m_area);
    m_area->setWidget(m_column);
    m_column->setAutoFillBackground(false);
    pageColumn->addWidget(m_area, 1);
    pageColumn->insertWidget(0, new RefreshNotice(provider, [this] { m_provider->reloadInPlace(); }, this));
    m_footer = new ListFooter(provider, pageColumn);
    // The footer asks for the column's state when it needs it, so refresh() updates the column
    // first and the footer after it.
    m_footer->setListed([this] { return m_column->state() == books_page::BooksColumn::State::List; });

    m_field = m_column->bar()->field();
    m_clear = m_column->bar()->clearButton();
    // Typing only: emptying the field from the clear button is no search.
    connect(m_field, &QLineEdit::textEdited, this, &Library_Book::search);
    connect(m_clear, &QToolButton::clicked, this, &Library_Book::clearSearch);

    m_button = new books_page::RippleButton(this);

    ScrollBarAdaptor::attach(m_area, m_controller);
    provider.setController(m_controller);
    m_footer->followMoves(m_controller);
    connect(m_column, &books_page::BooksColumn::openRequested, this, &Library_Book::openBook);
    // The provider can already hold rows from an earlier visit, so listening for changes is not
    // enough: the refresh() at the end of the constructor brings the page to the present state.
    ProviderList::listen<Library_Book_Provider>(this, [this] { refresh(); });
    retext();
    refresh();
}

// m_controller is a child object and is destroyed after this body has run, so comparing the
// provider's controller with it is still meaningful here.
Library_Book::~Library_Book()
{
    // The paging is reset only while this page holds the provider; the
    // search text stays for the next visit.
    if (m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

void Library_Book::restartPaging()
{
    // close detaches loadMore; it follows this page's controller again.
    m_provider->close();
    if (m_provider->controller() == m_controller)
        m_provider->attachLoadMore();
    else
        m_provider->setController(m_controller);
}

void Library_Book::search(const QString& text)
{
    // Connected to textEdited, so it runs on each edit by the user and not when the code changes
    // the field.
    if (!m_provider || !searchesFor(text))
        return;
    restartPaging();
    // The text has to be in place before firstLoad(), which starts the load for it.
    m_provider->setSearchText(text);
    m_provider->firstLoad();
    refresh();
}

void Library_Book::clearSearch()
{
    if (!m_provider)
        return;
    restartPaging();
    m_provider->clearBooks();
    // QLineEdit::clear() does not emit textEdited, so this does not enter search() and start a
    // second load; the load below is the single one.
    m_field->clear();
    m_provider->setSearchText(QString());
    m_provider->firstLoad();
    refresh();
}

void Library_Book::refresh()
{
    if (!m_provider)
        return;
    using State = books_page::BooksColumn::State;
    const ListState shown = m_provider->listState();
    // ListState values other than Failed, Loading and Empty are shown as the list.
    const State state = shown == ListState::Failed    ? State::Failure
                        : shown == ListState::Loading ? State::Loading
                        : shown == ListState::Empty   ? State::Empty
                                                      : State::List;
    // The rows can change while the state stays List, for example when more books arrive.
    // setState() does nothing for an equal state, so sync() is called directly to bring the
    // entries up to date.
    if (state == m_column->state())
        m_column->sync();
    else
        m_column->setState(state);
    m_footer->refresh();
}

void Library_Book::retext()
{
    // Runs on changes of the scope as well as once in the constructor, so texts and colours that
    // are stored instead of being read while painting are renewed here.
    m_field->setPlaceholderText(AppScope::textsOf(this).searchBookHint());
    m_column->bar()->applyTheme();
    m_column->retext();
    m_column->update();
}

void Library_Book::placeButton()
{
    // The end corner: bottom right, bottom left in Arabic.
    const int inset = books_page::kButtonMargin + books_page::kButtonSize / 2;
    const int bottom = height() - inset;
    const int x = layoutDirection() == Qt::RightToLeft ? inset : width() - inset;
    m_button->placeAt(QPoint(x, bottom));
}

void Library_Book::openBook(const Json& row)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    const QStringList values = detailsValues(row);
    // Values and row are captured by copy: the entry that sent the row can be rebuilt or removed
    // while the details page is still open.
    navigator->push(SlideRightRoute([values, row]() -> QWidget* {
        auto* details = new LibraryDetails(values[0], values[1], values[2], values[3], values[4], values[5]);
        // The last value is the book's age: it follows the clock.
        for (QLabel* label : details->findChildren<QLabel*>()) {
            // The search also finds labels without the property, such as the bar's title. Their
            // missing value converts to 0 and not to 5, so they are passed over. Label 0, the
            // book's title, is left alone for the same reason.
            if (label->property("valueIndex").toInt() == int(values.size()) - 1)
                relative_time::follow(label, [row]() -> QString { return timeText(row); });
        }
        return details;
    }, QStringLiteral("LibraryDetails")));
}

bool Library_Book::event(QEvent* event)
{
    // The base class handles the event first, so the new parent or direction is in effect when the
    // page reacts to it.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { retext(); });
    // A new direction moves the button to the other corner, yet the page's size need not change,
    // so resizeEvent() cannot be relied on for it.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeButton();
    return handled;
}

void Library_Book::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButton();
}

void Library_Book::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeButton();
    // Shown again after a books page above it went: that page took the
    // provider over and reset its paging on leaving.
    if (m_provider && m_provider->controller() != m_controller) {
        // When the provider still has this page's controller, as on the first show after
        // construction, the paging is left untouched.
        m_provider->setController(m_controller);
        if (m_provider->isFirstLoadRunning())
            m_provider->firstLoad();
    }
}

#include "Library_Book.moc"

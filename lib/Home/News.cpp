/*
 * Shows a scrolling list of picture cards for news rows, with one switch that turns every card
 * between Arabic and English. The provider holds the rows and load state; a change notification
 * makes News pick one of four stacked pages and lets NewsColumn bring its entry widgets in line
 * with the rows. Taps and button clicks travel the other way, as signals from NewsEntry through
 * NewsColumn to News, which opens the details or flips the language. The provider can be shared
 * with another list of this kind, so its scroll controller marks which list currently drives the
 * paging.
 */
#include "Home/News.h"

#include "Home/HomeRecords.h"
#include "Home/News_details.h"
#include "Providers/News_Provider.h"
#include "Providers/ScrollController.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/HeroFlight.h"
#include "UI/ProviderList.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/ScrollBarAdaptor.h"
#include "Widget/VirtualColumn.h"
#include "Widget/TapTracker.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace news_list {

constexpr int kPicture = 390;
// Room around the picture for what the entry paints outside it: the lowest shadow reaches 4 units
// below the picture and the focus ring about 3, so a smaller margin would cut them off.
constexpr int kCardMargin = 4;
constexpr int kCardRadius = 10;
// 390 + 2 * 4 = 398: the entry's width, the side of its tap area and the offset from which the
// button is placed.
constexpr int kCard = kPicture + 2 * kCardMargin;
// Used twice per entry, above the button and below it.
constexpr int kButtonGap = 10;
constexpr int kTopGap = 2;
// The card's texts sit this far inside the picture.
constexpr int kTextInset = 12;
// A longer title ends in an ellipsis on its second line, while a longer description fades out on
// its fifth.
constexpr int kTitleLines = 2;
constexpr int kDescriptionLines = 5;

const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kBlueGrey(0x60, 0x7D, 0x8B);
const QColor kOutlineShadow(0, 0, 0, 204);  // black at 80 %

const char* const kLoadingAnimation = "assets/images/Animation/news-networ.json";

// Any language other than "ar" falls back to the English description.
QString descriptionFor(const Json& row, const QString& language)
{
    return home::displayText(row, language == QLatin1String("ar") ? "description_ar" : "description_en");
}

// The button names the language a click leads to, so it is the opposite of the one on display.
QString buttonText(const Languages& texts, const QString& language)
{
    return language == QLatin1String("ar") ? texts.translationToEnglish() : texts.translationToArabic();
}

// Lines of a text laid out at a width; at most `limit` of them are drawn.
struct LaidOut {
    // Holds every line of the text, also those past the limit; readers must stop at `lines`.
    std::unique_ptr<QTextLayout> layout;
    // The last drawn line in place of the cut text, ellipsised.
    std::unique_ptr<QTextLayout> elided;
    // Number of lines to draw, at most the limit; `height` covers just these.
    int lines = 0;
    bool cut = false;
    qreal height = 0;
};

// Breaks the text into lines of the given width and records how many may be drawn. The whole text
// is laid out even past the limit, because the total line count is what tells whether it was cut:
// 7 lines at a limit of 5 give lines = 5 and cut = true.
LaidOut layOut(const QString& text, const QFont& font, Qt::Alignment alignment, Qt::LayoutDirection direction,
               qreal width, int limit, bool ellipsis)
{
    LaidOut result;
    result.layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option(alignment);
    option.setTextDirection(direction);
    // Breaks between words where possible, but inside a word that is wider than the line, so a
    // long unbroken string can't run out of the card.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    result.layout->setTextOption(option);
    result.layout->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = result.layout->createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the height is read, since it decides which characters the
        // line takes.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    result.layout->endLayout();
    const int total = result.layout->lineCount();
    result.lines = std::min(total, limit);
    result.cut = total > limit;
    if (result.lines > 0) {
        const QTextLine last = result.layout->lineAt(result.lines - 1);
        result.height = last.y() + last.height();
    }
    // The replacement starts at the first character of the last drawn line and takes in all the
    // text after it, so there is more than one line's worth to shorten. simplified() turns line
    // breaks into spaces, as elidedText works on a single line.
    if (result.cut && ellipsis) {
        const QTextLine last = result.layout->lineAt(result.lines - 1);
        const QString rest = text.mid(last.textStart()).simplified();
        const QString shown = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
        result.elided = std::make_unique<QTextLayout>(shown, font);
        result.elided->setTextOption(option);
        result.elided->beginLayout();
        QTextLine line = result.elided->createLine();
        line.setLineWidth(width);
        // Same y as the line it replaces, so drawing can swap the two without any further offset.
        line.setPosition(QPointF(0, last.y()));
        result.elided->endLayout();
    }
    return result;
}

// Draws the laid-out lines in colour over a dark outline of four shadows
// (1.5 units off in each diagonal).
void drawOutlined(QPainter& painter, const LaidOut& text, QPointF origin, const QColor& colour)
{
    // The zero offset must stay last: it is the coloured pass, and a shadow drawn after it would
    // darken the letters.
    const QPointF offsets[] = {{-1.5, -1.5}, {1.5, -1.5}, {-1.5, 1.5}, {1.5, 1.5}, {0, 0}};
    for (const QPointF& offset : offsets) {
        painter.setPen(offset.isNull() ? colour : kOutlineShadow);
        for (int i = 0; i < text.lines; ++i) {
            const bool useElided = text.elided && i == text.lines - 1;
            const QTextLine line = useElided ? text.elided->lineAt(0) : text.layout->lineAt(i);
            line.draw(&painter, origin + offset);
        }
    }
}

// The headline and the description over the bottom of the picture, drawn
// once into a picture of their own (they carry five passes each).
class CardText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QString description READ description)
public:
    explicit CardText(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("newsCardText"));
        // Lets the mouse through to the picture below, so the hand cursor set there still shows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QString title() const { return m_title; }
    QString description() const { return m_description; }
    Qt::LayoutDirection descriptionDirection() const { return m_direction; }

    // Takes the texts already chosen for the language. The direction applies to the description
    // alone; the title's is worked out from its own characters when drawn.
    void setTexts(const QString& title, const QString& description, Qt::LayoutDirection direction)
    {
        // A few lines never need more than a label shows: the rest is not
        // laid out (the news page shows the whole).
        m_title = shownText(title);
        m_description = shownText(description);
        m_direction = direction;
        // Read by the tests and by accessibility: the direction of the text.
        setProperty("descriptionRightToLeft", direction == Qt::RightToLeft);
        // A null image is the sign that the texts must be drawn again at the next paint.
        m_cache = QImage();
        update();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_cache = QImage();
    }

    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        // The ratio is compared too, because moving the window to a screen of another scale would
        // otherwise stretch the old image.
        if (m_cache.isNull() || m_cache.devicePixelRatio() != ratio)
            render(ratio);
        QPainter painter(this);
        painter.drawImage(0, 0, m_cache);
    }

private:
    void render(qreal ratio)
    {
        // The image has device pixels, e.g. 780 x 780 for a 390 unit square at ratio 2; with the
        // ratio set on it, all the drawing below stays in logical units.
        m_cache = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        const qreal width = this->width() - 2.0 * kTextInset;
        // Too narrow for any text: the cache stays fully transparent.
        if (width <= 0)
            return;

        QFont titleFont = font();
        titleFont.setPixelSize(20);
        titleFont.setWeight(QFont::Black);
        QFont bodyFont = font();
        bodyFont.setPixelSize(14);

        const Qt::LayoutDirection titleDirection = m_title.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const LaidOut title = layOut(m_title, titleFont, Qt::AlignHCenter, titleDirection, width, kTitleLines, true);
        // No ellipsis here, since a cut description is faded instead.
        const LaidOut body = layOut(m_description, bodyFont, Qt::AlignJustify, m_direction, width, kDescriptionLines,
                                    false);

        // The texts are stacked upwards from the bottom edge. At a height of 390, bottom is 376; a
        // description 80 high then starts at 296, and a title 50 high at 296 - 6 - 50 = 240.
        const qreal bottom = height() - kTextInset - 2.0;
        const qreal bodyTop = bottom - body.height;
        const qreal titleTop = bodyTop - (body.lines > 0 ? 6.0 : 0.0) - title.height;

        QPainter painter(&m_cache);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        drawOutlined(painter, title, QPointF(kTextInset, titleTop), kAmber);

        if (body.lines == 0)
            return;
        // The description fades out over its last line where it is cut.
        const QSize bodyPixels = (QSizeF(this->width(), body.height + 4) * ratio).toSize();
        // The description gets an image of its own so that the fade changes the alpha of its
        // pixels and nothing already drawn in the cache. It is 4 units higher than the text, 2 on
        // each side, to hold the outline's 1.5 unit offsets.
        QImage bodyImage(bodyPixels, QImage::Format_ARGB32_Premultiplied);
        bodyImage.setDevicePixelRatio(ratio);
        bodyImage.fill(Qt::transparent);
        {
            // This painter lives in its own block so that it has finished before the image is
            // drawn into the cache.
            QPainter bodyPainter(&bodyImage);
            bodyPainter.setRenderHint(QPainter::TextAntialiasing);
            drawOutlined(bodyPainter, body, QPointF(kTextInset, 2), Qt::white);
            if (body.cut) {
                const QTextLine last = body.layout->lineAt(body.lines - 1);
                QLinearGradient fade(0, 2 + last.y(), 0, 2 + last.y() + last.height());
                fade.setColorAt(0, Qt::black);
                fade.setColorAt(1, Qt::transparent);
                // DestinationIn keeps the pixels already there and multiplies their alpha by the
                // gradient's: the last line goes from full strength at its top to nothing at its
                // foot. The gradient's colour has no effect.
                bodyPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                bodyPainter.fillRect(QRectF(0, 2 + last.y(), this->width(), last.height() + 2), fade);
            }
        }
        // The text sits 2 units down inside the image, so the image goes 2 units higher to bring
        // the text to bodyTop.
        painter.drawImage(QPointF(0, bodyTop - 2), bodyImage);
    }

    QString m_title;
    QString m_description;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    QImage m_cache;
};

// One entry of the list: the picture card with its texts and, under it, the
// button that switches the whole list's language. A tap on the card opens
// the item's details.
class NewsEntry : public QWidget {
    Q_OBJECT
public:
    // Keeps its own row, which NewsColumn later compares with the provider's to see whether the
    // entry is out of date. The button's text is empty until setLanguage is called.
    NewsEntry(Json row, int index, QWidget* parent) : QWidget(parent), m_row(std::move(row)), m_index(index)
    {
        setObjectName(QStringLiteral("newsEntry"));
        m_id = home::displayText(m_row, "id");
        setProperty("newsId", m_id);
        // Focus comes by the Tab key and not by a click, so a tap doesn't leave the focus ring
        // behind.
        setFocusPolicy(Qt::TabFocus);

        m_picture = buildCachedNetworkImage(home::newsImageUrl(m_row), this);
        m_picture->setObjectName(QStringLiteral("newsPicture"));
        m_picture->setCornerRadius(kCardRadius);
        // Darkens the picture towards the bottom, from clear to an alpha of 222, which keeps the
        // amber and white texts readable on bright pictures.
        m_picture->setOverlayGradient({{0.0, QColor(0, 0, 0, 0)},
                                       {1.0 / 3.0, QColor(0, 0, 0, 31)},
                                       {2.0 / 3.0, QColor(0, 0, 0, 115)},
                                       {1.0, QColor(0, 0, 0, 222)}});
        m_picture->setGeometry(kCardMargin, kCardMargin, kPicture, kPicture);
        m_picture->setCursor(Qt::PointingHandCursor);
        hero::setTag(m_picture, QStringLiteral("news_") + m_id);

        // Created after the picture, and so stacked above it; the same geometry puts the texts
        // right over it.
        m_text = new CardText(this);
        m_text->setGeometry(m_picture->geometry());

        m_button = new AppButton(AppButton::Text, QString(), this);
        m_button->setObjectName(QStringLiteral("newsTranslateButton"));
        m_button->setIconName(QStringLiteral("translate"));
        connect(m_button, &QAbstractButton::clicked, this, [this] { emit toggleRequested(); });
    }

    const Json& row() const { return m_row; }
    QString id() const { return m_id; }
    int index() const { return m_index; }
    QWidget* picture() const { return m_picture; }
    AppButton* button() const { return m_button; }

    // Switches the description, its direction and the button. The title comes from the same field
    // in both languages.
    void setLanguage(const QString& language, const Languages& texts)
    {
        m_text->setTexts(home::displayText(m_row, "title"), descriptionFor(m_row, language),
                         language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        m_button->setText(buttonText(texts, language));
        // The new label may be wider or narrower, so the button is sized and centred again.
        placeButton();
    }

    // Card, gap, button, gap.
    static int heightFor(int buttonHeight) { return kCard + kButtonGap + buttonHeight + kButtonGap; }

signals:
    void toggleRequested();
    void openRequested(NewsEntry* entry);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(m_picture->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5), kCardRadius, kCardRadius);
        // A soft shadow under the card, then the blue-grey outline.
        for (int i = 3; i >= 1; --i) {
            // Three layers of alpha 10, largest first and moved 1 unit down. For i = 3 the
            // rectangle grows by 3 at the sides, 2 at the top and 4 at the bottom; where the
            // layers overlap near the card, the shadow gets darker.
            QPainterPath shadow;
            shadow.addRoundedRect(QRectF(m_picture->geometry()).adjusted(-i, 1 - i, i, 1 + i), kCardRadius + i,
                                  kCardRadius + i);
            painter.fillPath(shadow, QColor(0, 0, 0, 10));
        }
        painter.setPen(QPen(kBlueGrey, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(card);
        if (hasFocus()) {
            painter.setPen(QPen(AppScope::themeOf(this).scheme->primary, 2));
            painter.drawRoundedRect(QRectF(m_picture->geometry()).adjusted(-2, -2, 2, 2), kCardRadius + 2,
                                    kCardRadius + 2);
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placeButton();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A press outside the card's square, such as beside the button, isn't taken as the start
        // of a tap and goes on to the base class.
        if (m_tap.press(event, cardRect())) {
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_tap.release(event, cardRect())) {
            emit openRequested(this);
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (TapTracker::opensOnKey(event)) {
            emit openRequested(this);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    // The card with its margins, without the strip that holds the button.
    QRect cardRect() const { return QRect(0, 0, kCard, kCard); }

    void placeButton()
    {
        const QSize hint = m_button->sizeHint();
        // A label wider than the entry is held to the entry's width, so x never turns negative. A
        // 150 wide button in a 398 wide entry sits at (398 - 150) / 2 = 124.
        const int width = std::min(hint.width(), this->width());
        m_button->setGeometry((this->width() - width) / 2, kCard + kButtonGap, width, hint.height());
    }

    Json m_row;
    QString m_id;
    int m_index = 0;
    CachedNetworkImage* m_picture = nullptr;
    CardText* m_text = nullptr;
    AppButton* m_button = nullptr;
    TapTracker m_tap;
};

// The list's content: one entry per row, all of the same height; only the
// entries near the visible part exist.
class NewsColumn : public VirtualColumn {
    Q_OBJECT
public:
    NewsColumn(PagedListProvider& provider, QScrollArea* area)
        : VirtualColumn(provider, area, Follow::Rows), m_provider(&provider)
    {
        setObjectName(QStringLiteral("newsColumn"));
        // A throwaway button with the same style and icon gives the height for all rows before any
        // entry exists. Row positions are computed from this single number, so an entry must not
        // be given a height of its own.
        AppButton probe(AppButton::Text, QStringLiteral("Translation"));
        probe.setIconName(QStringLiteral("translate"));
        m_rowHeight = NewsEntry::heightFor(probe.sizeHint().height());
    }

    int rowHeight() const { return m_rowHeight; }
    int topInset() const { return m_topInset; }
    // Leaves free space above the first entry for a bar that lies over the list. The entries move,
    // so they are brought in line at once.
    void setTopInset(int inset)
    {
        m_topInset = inset;
        sync();
    }

    void setLanguage(const QString& language)
    {
        // Kept for entries that don't exist yet; makeEntry applies it when they are created during
        // scrolling.
        m_language = language;
        retext();
    }
    void retext()
    {
        const Languages& texts = AppScope::textsOf(this);
        // Reaches the existing entries only. The cast holds because makeEntry creates nothing but
        // NewsEntry widgets.
        for (QWidget* entry : entryWidgets())
            static_cast<NewsEntry*>(entry)->setLanguage(m_language, texts);
    }

signals:
    void toggleRequested();
    void openRequested(const Json& row, QWidget* picture);

protected:
    int entryCount() const override { return int(m_provider->items().size()); }

    // Turns a vertical span into row numbers, with one row to spare at each end. With rows of 458
    // and no inset, 1000 to 1800 gives 998 / 458 - 1 = 1 and 1798 / 458 + 1 = 4. The result isn't
    // limited to existing rows: near the top the first number can be negative.
    std::pair<int, int> entriesWithin(int top, int bottom) const override
    {
        const int origin = kTopGap + m_topInset;
        return {(top - origin) / m_rowHeight - 1, (bottom - origin) / m_rowHeight + 1};
    }

    QRect entryGeometry(int index, const QWidget*) const override
    {
        // Centred across the column. The vertical origin must match the one in entriesWithin, or
        // the wrong rows would count as visible.
        return {(width() - kCard) / 2, kTopGap + m_topInset + index * m_rowHeight, kCard, m_rowHeight};
    }

    QWidget* makeEntry(int index) override
    {
        auto* entry = new NewsEntry(m_provider->items()[index], index, this);
        entry->setLanguage(m_language, AppScope::textsOf(this));
        connect(entry, &NewsEntry::toggleRequested, this, &NewsColumn::toggleRequested);
        // The entry is replaced by what the receiver needs: its row and the picture widget that
        // was tapped.
        connect(entry, &NewsEntry::openRequested, this,
                [this](NewsEntry* from) { emit openRequested(from->row(), from->picture()); });
        return entry;
    }

    bool isStale(int index, const QWidget* entry) const override
    {
        // Compares the contents of the rows, so a reload that brings the same row at the same
        // index doesn't mark its entry as stale.
        return m_provider->items()[index] != static_cast<const NewsEntry*>(entry)->row();
    }

    // Three rows of 458 without an inset give 2 + 3 * 458 = 1376; an empty list still has the gap
    // and the inset.
    int contentHeight() const override { return kTopGap + m_topInset + int(m_provider->items().size()) * m_rowHeight; }

private:
    // A guarded pointer: it turns null if the provider is destroyed first.
    QPointer<PagedListProvider> m_provider;
    QString m_language = QStringLiteral("en");
    int m_rowHeight = 0;
    int m_topInset = 0;
};

} // namespace news_list


// Any origin but "explore" counts as "tabbar". The first gives the page a title bar of its own,
// the second just the content.
News::News(const QString& origin, QWidget* parent)
    : QWidget(parent), m_origin(origin == QLatin1String("explore") ? origin : QStringLiteral("tabbar"))
{
    setObjectName(QStringLiteral("news"));
    News_Provider& provider = ProviderList::get<News_Provider>();
    m_provider = &provider;
    // Loading starts before this page listens to the provider; the refresh() at the end of the
    // constructor picks up whatever state has been reached by then.
    provider.firstLoad();
    m_controller = new ScrollController(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    int topInset = 0;
    if (m_origin == QLatin1String("explore")) {
        // The page extends behind its translucent bar.
        m_frame = new PageFrame(AppScope::textsOf(parent ? parent : this).newsList(), this);
        m_frame->setObjectName(QStringLiteral("newsFrame"));
        m_frame->bodyWidget()->hide();
        // The bar stays on top without its body below it.
        if (auto* frameColumn = qobject_cast<QBoxLayout*>(m_frame->layout()))
            frameColumn->addStretch(1);
        m_frame->appBar()->setAutoFillBackground(false);
        m_frame->appBar()->installEventFilter(this);
        m_frame->installEventFilter(this);
        outer->addWidget(m_frame);
        // A child of the frame but not in its layout, so that it can cover the whole frame, bar
        // area included. Its size therefore comes from eventFilter.
        m_content = new QWidget(m_frame);
        // Keeps the bar above the list that scrolls beneath it.
        m_content->stackUnder(m_frame->appBar());
        // Passed to both the loading page and the column, so that neither starts hidden behind the
        // bar.
        topInset = m_frame->appBar()->height();
    } else {
        m_content = new QWidget(this);
        outer->addWidget(m_content);
    }
    m_content->setObjectName(QStringLiteral("newsContent"));

    auto* contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    // The pages are chosen by number in refresh(): 0 loading, 1 list, 2 failure, 3 empty. The
    // order of the addWidget calls below must match.
    m_states = new QStackedWidget(m_content);
    contentColumn->addWidget(m_states);

    auto* loadingPage = new QWidget(m_states);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    loadingColumn->setContentsMargins(0, topInset, 0, 0);
    m_loading = new LottieWidget(QString::fromLatin1(news_list::kLoadingAnimation), loadingPage);
    m_loading->setObjectName(QStringLiteral("newsLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_states->addWidget(loadingPage);

    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_area = design::contentScrollArea(listPage, QStringLiteral("newsListArea"));
    m_column = new news_list::NewsColumn(provider, m_area);
    m_column->setTopInset(topInset);
    m_area->setWidget(m_column);
    m_column->setAutoFillBackground(false);
    listColumn->addWidget(m_area, 1);
    m_footer = new ListFooter(provider, listColumn);
    m_states->addWidget(listPage);
    m_states->addWidget(makeFailureView(m_states, QStringLiteral("newsFailure"), [this] { reload(); },
                                        [&provider] { return provider.loadError(); }));
    m_states->addWidget(makeEmptyView(m_states, QStringLiteral("newsEmpty")));
    auto* notice = new RefreshNotice(provider, [this] { reload(); }, listPage);
    // Position 0 puts the notice above the list, although it is created after the area and the
    // footer.
    listColumn->insertWidget(0, notice);

    ScrollBarAdaptor::attach(m_area, m_controller);
    // Marks this list as the one that drives the provider's paging; the destructor and showEvent
    // compare against this controller.
    provider.setController(m_controller);
    m_footer->followMoves(m_controller);

    // The language is held here and handed down, so a click on one entry's button switches all of
    // them.
    connect(m_column, &news_list::NewsColumn::toggleRequested, this,
            [this] { setLanguage(m_language == QLatin1String("ar") ? QStringLiteral("en") : QStringLiteral("ar")); });
    connect(m_column, &news_list::NewsColumn::openRequested, this,
            [this](const Json& row, QWidget* picture) { News_details::open(this, row, picture); });
    ProviderList::listen<News_Provider>(this, [this] { refresh(); });
    refresh();
}

News::~News()
{
    // The paging is reset only while this list holds the provider: a list of
    // the same kind above this one may hold it now.
    if (m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

void News::reload()
{
    if (m_provider)
        m_provider->reloadInPlace();
}

// Anything but "ar" becomes "en", so the toggle has just two states to move between.
void News::setLanguage(const QString& language)
{
    m_language = language == QLatin1String("ar") ? language : QStringLiteral("en");
    m_column->setLanguage(m_language);
}

void News::refresh()
{
    if (!m_provider)
        return;
    // States without a branch of their own show the list, page 1.
    const ListState state = m_provider->listState();
    m_states->setCurrentIndex(state == ListState::Loading ? 0
                              : state == ListState::Failed ? 2
                              : state == ListState::Empty  ? 3
                                                           : 1);
    // Runs whichever page is on top, so the column already matches the rows when the list page
    // appears.
    m_column->sync();
    m_footer->refresh();
}

void News::retext()
{
    // There is a frame, and so a title to translate, only when the origin is "explore".
    if (m_frame)
        m_frame->setTitle(AppScope::textsOf(this).newsList());
    m_column->retext();
}

bool News::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Either event can place the page under another source of texts, so the link kept in m_scope
    // is set up again here.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { retext(); });
    return handled;
}

bool News::eventFilter(QObject* watched, QEvent* event)
{
    if (m_frame && watched == m_frame && event->type() == QEvent::Resize) {
        // Takes the place of a layout for the content, which spans the full frame and so reaches
        // behind the bar.
        m_content->setGeometry(m_frame->rect());
    } else if (m_frame && watched == m_frame->appBar() && event->type() == QEvent::Paint) {
        // White at an alpha of 60 over whatever scrolls under the bar.
        QPainter painter(m_frame->appBar());
        painter.fillRect(m_frame->appBar()->rect(), QColor(255, 255, 255, 60));
    }
    // The base class returns false, so the bar goes on to its own paint event and draws over the
    // tint instead of losing its contents.
    return QWidget::eventFilter(watched, event);
}

void News::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown again after a list of the same kind above it went: that list took
    // the provider over and reset its paging on leaving. Paging follows this
    // list again from the first page; the rows stay shown meanwhile.
    if (m_provider && m_provider->controller() != m_controller) {
        // On a first show the constructor has normally set this controller already, and the branch
        // is skipped. The controller is set before loading so that the paging belongs to this list
        // from its first page on.
        m_provider->setController(m_controller);
        if (m_provider->isFirstLoadRunning())
            m_provider->firstLoad();
    }
}

#include "News.moc"

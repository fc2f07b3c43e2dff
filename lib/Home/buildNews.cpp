#include "Home/buildNews.h"

#include "Admin/AdminCards.h"
#include "Home/HomeRecords.h"
#include "Home/News_details.h"
#include "Providers/ScrollController.h"
#include "UI/AnimationTiming.h"
#include "UI/HeroFlight.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PlainLabel.h"
#include "Widget/Shimmer.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace explore_news {

constexpr qreal kCardRadius = 20;
constexpr qreal kCardWidthShare = 0.67;
constexpr int kSettleMs = 300;
constexpr int kSpringBackMs = 400;
constexpr int kShimmerCards = 6;
constexpr int kShimmerPages = 3;
// Faster than this (pixels per millisecond) a released swipe goes on to the
// next page whatever the distance.
constexpr qreal kFlingSpeed = 0.3;
// Pulled past either end, the pages follow the pointer at this share.
constexpr qreal kRubber = 0.4;

QFont sized(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The lines of text in width, at most maxLines, the last one cut with an
// ellipsis when the text goes on.
QStringList fitLines(const QString& text, const QFont& font, qreal width, int maxLines, Qt::LayoutDirection direction)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    // A few lines never need more than the widest lines hold: the rest is
    // not laid out (the text's first run is shaped whole).
    QString flat = shownText(text, maxLines * admin_cards::kLineTextLimit);
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            lines.append(metrics.elidedText(flat.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// The layers over a card's picture: the darkening, the teal strip, the
// shade under the texts, and the texts.
class NewsFace final : public QWidget {
public:
    NewsFace(const Json& row, QWidget* parent)
        : QWidget(parent), m_title(home::displayPrefix(row, "title", kShownTextLimit)),
          m_arabic(home::displayPrefix(row, "description_ar", kShownTextLimit)),
          m_english(home::displayPrefix(row, "description_en", kShownTextLimit))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_titleFont = sized(font(), 14, QFont::Bold);
        m_arabicFont = sized(font(), 11);
        m_englishFont = sized(font(), 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        QPainterPath clip;
        clip.addRoundedRect(area, kCardRadius, kCardRadius);
        painter.setClipPath(clip);

        QLinearGradient darkening(0, 0, 0, area.height());
        darkening.setColorAt(0.0, QColor(0, 0, 0, 0));
        darkening.setColorAt(0.38, QColor(0, 0, 0, 0));
        darkening.setColorAt(0.62, QColor(0, 0, 0, 133));
        darkening.setColorAt(1.0, QColor(0, 0, 0, 230));
        painter.fillRect(area, darkening);

        // The shade of the text layer: black at 30 %, 8 down, its top edge soft.
        QLinearGradient shade(0, 0, 0, 26);
        shade.setColorAt(0.0, QColor(0, 0, 0, 0));
        shade.setColorAt(1.0, QColor(0, 0, 0, 77));
        painter.fillRect(QRectF(0, 0, area.width(), 26), shade);
        painter.fillRect(QRectF(0, 26, area.width(), area.height() - 26), QColor(0, 0, 0, 77));

        QLinearGradient strip(0, 0, area.width(), 0);
        strip.setColorAt(0, QColor(0x00, 0x69, 0x5C));
        strip.setColorAt(1, QColor(0x4D, 0xB6, 0xAC));
        painter.fillRect(QRectF(0, 0, area.width(), 4), strip);

        paintTexts(painter);
    }

    void resizeEvent(QResizeEvent*) override
    {
        if (width() == m_linesWidth)
            return;
        m_linesWidth = width();
        const qreal textWidth = width() - 24;
        m_titleLines = fitLines(m_title, m_titleFont, textWidth, 1, layoutDirection());
        m_arabicLines = fitLines(m_arabic, m_arabicFont, textWidth, 2, Qt::RightToLeft);
        m_englishLines = fitLines(m_english, m_englishFont, textWidth, 2, Qt::LeftToRight);
    }

private:
    // Lines from the bottom up: English, Arabic, the divider, the title.
    void paintTexts(QPainter& painter)
    {
        const qreal left = 12;
        const qreal textWidth = width() - 24;
        if (textWidth <= 0)
            return;
        const qreal englishStep = 14;
        const qreal arabicStep = 15.4;
        const qreal titleStep = 18.2;
        qreal y = height() - 14 - englishStep * std::max<qsizetype>(1, m_englishLines.size());
        drawLines(painter, m_englishLines, m_englishFont, QColor(255, 255, 255, 153), Qt::LeftToRight, left, y,
                  textWidth, englishStep);
        y -= 4 + arabicStep * std::max<qsizetype>(1, m_arabicLines.size());
        drawLines(painter, m_arabicLines, m_arabicFont, QColor(255, 255, 255, 209), Qt::RightToLeft, left, y,
                  textWidth, arabicStep);
        y -= 7 + 5;
        paintDivider(painter, QPointF(width() / 2.0, y + 2.5));
        y -= 7 + titleStep;
        drawLines(painter, m_titleLines, m_titleFont, Qt::white, layoutDirection(), left, y, textWidth, titleStep);
    }

    static void drawLines(QPainter& painter, const QStringList& lines, const QFont& font, const QColor& colour,
                          Qt::LayoutDirection direction, qreal left, qreal top, qreal width, qreal step)
    {
        painter.setFont(font);
        painter.setLayoutDirection(direction);
        for (int i = 0; i < lines.size(); ++i) {
            const QRectF box(left, top + i * step, width, step);
            painter.setPen(QColor(0, 0, 0, 90));
            painter.drawText(box.translated(0, 1), Qt::AlignHCenter | Qt::AlignVCenter, lines.at(i));
            painter.setPen(colour);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, lines.at(i));
        }
    }

    static void paintDivider(QPainter& painter, const QPointF& centre)
    {
        constexpr qreal kLine = 34;
        QLinearGradient towardsLeft(centre.x() - 6, 0, centre.x() - 6 - kLine, 0);
        towardsLeft.setColorAt(0, QColor(255, 255, 255, 140));
        towardsLeft.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(QRectF(centre.x() - 6 - kLine, centre.y() - 0.5, kLine, 1), towardsLeft);
        QLinearGradient towardsRight(centre.x() + 6, 0, centre.x() + 6 + kLine, 0);
        towardsRight.setColorAt(0, QColor(255, 255, 255, 140));
        towardsRight.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(QRectF(centre.x() + 6, centre.y() - 0.5, kLine, 1), towardsRight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x4D, 0xB6, 0xAC));
        painter.drawEllipse(centre, 2.5, 2.5);
    }

    QString m_title;
    QString m_arabic;
    QString m_english;
    QFont m_titleFont;
    QFont m_arabicFont;
    QFont m_englishFont;
    int m_linesWidth = -1;
    QStringList m_titleLines;
    QStringList m_arabicLines;
    QStringList m_englishLines;
};

// One news card: the picture (the shared element of the details page) under
// its face. The carousel moves it and sets its opacity; the pager above it
// takes the pointer.
class NewsCard final : public QWidget {
public:
    NewsCard(const Json& row, QWidget* parent) : QWidget(parent)
    {
        const QString id = home::textForm(row, "id");
        setObjectName(QStringLiteral("news_card_") + id);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture = buildCachedNetworkImage(home::newsImageUrl(row), this);
        m_picture->setCornerRadius(kCardRadius);
        hero::setTag(m_picture, QStringLiteral("news_") + id);
        m_face = new NewsFace(row, this);
        // Only the cards leaving to the right fade; the effect is off otherwise
        // so the resting stack paints directly.
        m_fade = new QGraphicsOpacityEffect(this);
        m_fade->setEnabled(false);
        setGraphicsEffect(m_fade);
        setProperty("cardOpacity", 1.0);
    }

    CachedNetworkImage* picture() const { return m_picture; }

    // Mid-swipe the cards change size at every frame.
    void setMoving(bool moving) { m_picture->setLiveResize(moving); }

    // The part of the card that hides whatever lies under it: its rounded
    // rectangle's two crossing bands, when the picture paints opaque.
    std::array<QRect, 2> solidBands() const
    {
        if (property("cardOpacity").toReal() < 1.0 || !m_picture->isOpaque())
            return {};
        const int radius = int(std::ceil(kCardRadius));
        const QRect area = geometry();
        return {area.adjusted(0, radius, 0, -radius), area.adjusted(radius, 0, -radius, 0)};
    }

    void setCardOpacity(qreal opacity)
    {
        setProperty("cardOpacity", opacity);
        const bool fading = opacity < 1.0;
        if (fading)
            m_fade->setOpacity(opacity);
        if (m_fade->isEnabled() != fading)
            m_fade->setEnabled(fading);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_picture->setGeometry(rect());
        m_face->setGeometry(rect());
    }

private:
    CachedNetworkImage* m_picture = nullptr;
    NewsFace* m_face = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
};

// The transparent pager over the cards: one page per row, each as wide as
// the pager, in the reverse of the reading direction. Drags and horizontal
// wheel turns move it, a release settles on a page with an ease, the ends
// give way and spring back. It reports every position to its controller.
class CarouselPager final : public QWidget {
public:
    CarouselPager(PageController* controller, int pages, QWidget* parent)
        : QWidget(parent), m_controller(controller), m_pages(std::max(1, pages)),
          m_page(home::safePage(controller))
    {
        setObjectName(QStringLiteral("newsPager"));
        // Sideways drags turn the cards, not the home tabs.
        setProperty("horizontalSwipe", true);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        connect(controller, &PageController::animateRequested, this,
                [this](int page, int durationMs) { animateTo(page, durationMs); });
    }

    std::function<void(int page)> onTap;
    // Where the focus ring goes (the front card); none for the placeholder.
    std::function<QRect()> focusArea;

    qreal page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (width() <= 0 || m_controller == nullptr)
            return;
        m_controller->setViewportDimension(width());
        report();
        if (!m_sized) {
            // The first page may lie past the rows (the start page is 10):
            // spring back to the nearest one.
            m_sized = true;
            if (m_page < 0 || m_page > lastPage())
                animateTo(std::clamp<qreal>(m_page, 0, lastPage()), kSpringBackMs);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        stop();
        m_pressed = true;
        m_dragging = false;
        m_pressX = event->position().x();
        m_pressPage = m_page;
        m_lastX = m_pressX;
        m_lastTime = event->timestamp();
        m_speed = 0;
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_pressed || width() <= 0)
            return;
        const qreal x = event->position().x();
        if (!m_dragging && std::abs(x - m_pressX) >= QApplication::startDragDistance())
            m_dragging = true;
        if (event->timestamp() > m_lastTime) {
            m_speed = (x - m_lastX) / qreal(event->timestamp() - m_lastTime);
            m_lastTime = event->timestamp();
        }
        m_lastX = x;
        if (!m_dragging)
            return;
        qreal page = m_pressPage + reading() * (x - m_pressX) / width();
        if (page < 0)
            page *= kRubber;
        else if (page > lastPage())
            page = lastPage() + (page - lastPage()) * kRubber;
        setPage(page);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_pressed || event->button() != Qt::LeftButton)
            return;
        m_pressed = false;
        if (m_dragging) {
            // A pointer that rested before the release throws nothing.
            const bool recent = event->timestamp() > 0 && event->timestamp() - m_lastTime < 100;
            settle(recent ? m_speed : 0);
            return;
        }
        if (rect().contains(event->position().toPoint()))
            tap();
        else
            settle(0);
    }

    void wheelEvent(QWheelEvent* event) override
    {
        int delta = event->angleDelta().x();
        if (delta == 0 && (event->modifiers() & Qt::ShiftModifier))
            delta = event->angleDelta().y();
        if (delta == 0) {
            // Vertical turns scroll the page around the carousel.
            event->ignore();
            return;
        }
        m_wheelRest += delta;
        while (std::abs(m_wheelRest) >= 120) {
            const int step = m_wheelRest > 0 ? 1 : -1;
            m_wheelRest -= step * 120;
            step1(step);
        }
        event->accept();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Right:
            step1(1);
            return;
        case Qt::Key_Left:
            step1(-1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            tap();
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus() || !focusArea)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(focusArea()).adjusted(-3, -3, 3, 3), kCardRadius + 3, kCardRadius + 3);
    }

private:
    // A pointer moving right by one page width moves the pages by this.
    qreal reading() const { return layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0; }
    qreal lastPage() const { return m_pages - 1; }

    void setPage(qreal page)
    {
        m_page = page;
        report();
        if (hasFocus())
            update();
    }

    void report()
    {
        if (m_controller != nullptr && width() > 0)
            m_controller->setPosition(m_page * width(), lastPage() * width());
    }

    void stop()
    {
        if (m_animation != nullptr) {
            m_animation->stop();
            delete m_animation;
        }
    }

    void animateTo(qreal target, int durationMs)
    {
        stop();
        target = std::clamp<qreal>(target, 0, lastPage());
        m_target = target;
        const int ms = animation::scaled(durationMs);
        if (ms <= 0 || qFuzzyCompare(target + 1, m_page + 1)) {
            setPage(target);
            return;
        }
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(m_page);
        m_animation->setEndValue(target);
        m_animation->setDuration(ms);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setPage(value.toReal()); });
        m_animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

    // One page along the pointer's way (+1: as a drag to the right).
    void step1(int step)
    {
        const qreal from = m_animation != nullptr ? m_target : std::round(m_page);
        animateTo(from + reading() * step, kSettleMs);
    }

    // Settles on the nearest page, or the next one along a fast swipe.
    void settle(qreal pixelsPerMs)
    {
        const qreal pagesPerMs = width() > 0 ? reading() * pixelsPerMs : 0;
        qreal target = std::round(m_page);
        if (std::abs(pixelsPerMs) > kFlingSpeed)
            target = pagesPerMs > 0 ? std::floor(m_page) + 1 : std::ceil(m_page) - 1;
        animateTo(target, kSettleMs);
    }

    void tap()
    {
        const int page = int(std::clamp<qreal>(std::round(m_page), 0, lastPage()));
        if (!qFuzzyCompare(m_page + 1, qreal(page) + 1))
            animateTo(page, kSettleMs);
        if (onTap)
            onTap(page);
    }

    QPointer<PageController> m_controller;
    int m_pages = 1;
    qreal m_page = 0;
    qreal m_target = 0;
    bool m_sized = false;
    QPointer<QVariantAnimation> m_animation;
    bool m_pressed = false;
    bool m_dragging = false;
    qreal m_pressX = 0;
    qreal m_pressPage = 0;
    qreal m_lastX = 0;
    quint64 m_lastTime = 0;
    qreal m_speed = 0;
    int m_wheelRest = 0;
};

} // namespace explore_news

NewsCarousel::NewsCarousel(QWidget* parent) : QWidget(parent)
{
    m_carouselController = new PageController(home::kCarouselStartPage, this);
    m_shimmerController = new PageController(home::kCarouselStartPage, this);
    connect(m_carouselController, &ScrollController::positionChanged, this, &NewsCarousel::placeCards);
    connect(m_shimmerController, &ScrollController::positionChanged, this, &NewsCarousel::placeShimmer);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

NewsCarousel::~NewsCarousel() = default;

void NewsCarousel::setData(bool isNewsLoading, qreal height, const QList<Json>& news)
{
    take(isNewsLoading, height, news, false);
}

void NewsCarousel::setServerOrderData(bool isNewsLoading, qreal height, const QList<Json>& news)
{
    take(isNewsLoading, height, news, true);
}

void NewsCarousel::take(bool isNewsLoading, qreal height, const QList<Json>& news, bool reversed)
{
    // The same list again (shared, not copied) compares at once.
    const bool changed = !m_built || isNewsLoading != m_loading || height != m_height
        || (!isNewsLoading && (reversed != m_reversed || news != m_news));
    m_loading = isNewsLoading;
    m_height = std::max<qreal>(0, height);
    m_news = news;
    m_reversed = reversed;
    setFixedHeight(qRound(m_height));
    if (changed)
        rebuild();
}

const Json& NewsCarousel::row(int index) const
{
    return m_news.at(m_reversed ? m_news.size() - 1 - index : index);
}

PageController* NewsCarousel::carouselController() const
{
    return m_carouselController;
}

PageController* NewsCarousel::shimmerController() const
{
    return m_shimmerController;
}

QList<QWidget*> NewsCarousel::cards() const
{
    return m_cards;
}

void NewsCarousel::rebuild()
{
    using namespace explore_news;
    m_built = true;
    qDeleteAll(m_cards);
    m_cards.clear();
    delete m_pager;
    delete m_shimmer;

    CarouselPager* pager = nullptr;
    if (m_loading) {
        auto* shimmer = new Shimmer(QColor(0xE0, 0xE0, 0xE0), QColor(0xF5, 0xF5, 0xF5), this);
        shimmer->setObjectName(QStringLiteral("newsShimmer"));
        shimmer->setAttribute(Qt::WA_TransparentForMouseEvents);
        shimmer->setGeometry(rect());
        m_shimmer = shimmer;
        pager = new CarouselPager(m_shimmerController, kShimmerPages, this);
        pager->setFocusPolicy(Qt::NoFocus);
    } else if (!m_news.isEmpty()) {
        pager = new CarouselPager(m_carouselController, int(m_news.size()), this);
        pager->onTap = [this](int page) {
            // After the release is done; nothing once the carousel is gone.
            QTimer::singleShot(0, this, [this, page] { openRow(page); });
        };
        pager->focusArea = [this] {
            const int front = int(std::clamp<qreal>(std::round(home::safePage(m_carouselController)), 0,
                                                    qreal(m_cards.size() - 1)));
            return m_cards.isEmpty() ? QRect() : m_cards.at(front)->geometry();
        };
    }
    if (pager != nullptr) {
        pager->setGeometry(rect());
        pager->raise();
        m_pager = pager;
    }
    if (isVisible()) {
        if (m_shimmer != nullptr)
            m_shimmer->show();
        if (m_pager != nullptr)
            m_pager->show();
    }
    placeCards();
    placeShimmer();
}

void NewsCarousel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_shimmer != nullptr)
        m_shimmer->setGeometry(rect());
    if (m_pager != nullptr)
        m_pager->setGeometry(rect());
    placeCards();
    placeShimmer();
}

void NewsCarousel::makeCards(int last)
{
    last = std::min(last, int(m_news.size()) - 1);
    while (m_cards.size() <= last) {
        auto* card = new explore_news::NewsCard(row(int(m_cards.size())), this);
        // An arriving picture may now hide the cards behind it: their places
        // stay, only which of them are drawn changes.
        connect(card->picture(), &CachedNetworkImage::ready, this, &NewsCarousel::cullCards);
        // Over the cards made before it, under the pager.
        if (m_pager != nullptr)
            card->stackUnder(m_pager);
        m_cards.append(card);
    }
}

std::pair<int, int> NewsCarousel::reach(qreal page) const
{
    // The cards that may be seen: behind the front one down to where they
    // shrink to nothing, and after it (leaving to the right) up to where
    // they start past the carousel's edge.
    const int count = int(m_news.size());
    if (count == 0)
        return {0, -1};
    const int front = std::clamp(int(std::floor(page)), 0, count - 1);
    int first = front;
    while (first > 0 && m_height - 2 * home::carouselCard(first - 1, page, width(), m_height).inset > 0)
        --first;
    int last = std::min(front + 1, count - 1);
    while (last + 1 < count && last - front < kMostAhead
           && home::carouselCard(last + 1, page, width(), m_height).left < width())
        ++last;
    return {first, last};
}

void NewsCarousel::placeCards()
{
    if (m_news.isEmpty())
        return;
    const qreal page = home::safePage(m_carouselController);
    const auto [first, last] = reach(page);
    // Cards are made as the pages come near them: an answer of thousands of
    // news rows opens with the dozen about its start page.
    makeCards(last);
    const bool moving = std::abs(page - std::round(page)) > 1e-6;
    const int cardWidth = qRound(explore_news::kCardWidthShare * m_height);
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        auto* card = static_cast<explore_news::NewsCard*>(m_cards.at(i));
        const home::CarouselCard place = home::carouselCard(int(i), page, width(), m_height);
        const int cardHeight = std::max(0, qRound(m_height - 2 * place.inset));
        card->setGeometry(qRound(place.left), qRound(place.inset), cardWidth, cardHeight);
        card->setCardOpacity(place.opacity);
        card->setMoving(moving);
        if ((i < first || i > last) && card->isVisibleTo(this))
            card->hide();
    }
    cullCards();
}

void NewsCarousel::cullCards()
{
    if (m_cards.isEmpty())
        return;
    const qreal page = home::safePage(m_carouselController);
    const auto [first, last] = reach(page);
    // From the front card back: a card wholly under the opaque part of one
    // in front of it is not drawn (the stack behind the front card). Only
    // the cards in reach are looked at: the others are hidden where placed.
    QList<QRect> solid;
    for (qsizetype i = std::min<qsizetype>(last, m_cards.size() - 1); i >= first; --i) {
        auto* card = static_cast<explore_news::NewsCard*>(m_cards.at(i));
        bool shown = card->height() > 0 && home::carouselCard(int(i), page, width(), m_height).left < width();
        if (shown) {
            const QRect area = card->geometry();
            shown = std::none_of(solid.cbegin(), solid.cend(), [&](const QRect& band) { return band.contains(area); });
        }
        if (card->isVisibleTo(this) != shown)
            card->setVisible(shown);
        if (shown) {
            for (const QRect& band : card->solidBands()) {
                if (!band.isEmpty())
                    solid.append(band);
            }
        }
    }
}

void NewsCarousel::placeShimmer()
{
    auto* shimmer = qobject_cast<Shimmer*>(m_shimmer.data());
    if (shimmer == nullptr)
        return;
    const qreal page = home::safePage(m_shimmerController);
    const qreal cardWidth = qRound(explore_news::kCardWidthShare * m_height);
    QList<Shimmer::Shape> shapes;
    for (int i = 0; i < explore_news::kShimmerCards; ++i) {
        const home::CarouselCard place = home::carouselCard(i, page, width(), m_height);
        const qreal cardHeight = std::max<qreal>(0, m_height - 2 * place.inset);
        if (cardHeight > 0)
            shapes.append({QRectF(place.left, place.inset, cardWidth, cardHeight), explore_news::kCardRadius});
    }
    shimmer->setShapes(shapes);
}

void NewsCarousel::openRow(int index)
{
    if (index < 0 || index >= m_news.size() || index >= m_cards.size())
        return;
    auto* card = static_cast<explore_news::NewsCard*>(m_cards.at(index));
    News_details::open(this, row(index), card->picture());
}

NewsCarousel* buildNews(bool isNewsLoading, qreal height, const QList<Json>& news, QWidget* parent)
{
    auto* carousel = new NewsCarousel(parent);
    carousel->setData(isNewsLoading, height, news);
    return carousel;
}

/*
 * Shows a band of sliding pictures with a row of dots over it, and a shining loading picture until
 * the provider has its list. SliderBlock redraws from Slider_Provider: a change there runs
 * refresh(), which swaps placeholder and pager and makes the slides again when the list differs. A
 * PageController shared with the provider joins the two: page turns requested on it animate the
 * pager, and the pager writes its offset back to it. The pager sorts presses into taps, which open
 * the gallery, and long presses, which call changeTimer(). The provider is held while the band is
 * off screen.
 */
#include "Home/buildStack_Slider.h"

#include "Home/HomeRecords.h"
#include "Providers/ScrollController.h"
#include "Providers/Slider_Provider.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Navigator.h"
#include "UI/OnScreen.h"
#include "UI/ProviderList.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/Shimmer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace stack_slider {

namespace {

const QString kLoadingAsset = QStringLiteral("assets/images/loading_slider.jpg");
QColor alphaOf(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The loading picture: the asset drawn to cover the band, with a shine
// moving across it. It is decoded at the band's size when first drawn and
// let go while the band is hidden (once the slider has its pictures).
class LoadingPicture : public QWidget {
public:
    // Whether the asset can be read is settled once, from its pixel size. Without it paintEvent
    // never tries to decode and fills the band with a theme colour.
    explicit LoadingPicture(QWidget* parent) : QWidget(parent), m_hasPicture(assets::pixelSize(kLoadingAsset).isValid())
    {
        setObjectName(QStringLiteral("sliderLoadingPicture"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The shine is a child filling the layout, so it is drawn over whatever paintEvent puts
        // down.
        m_shine = new Shimmer(alphaOf(QColor(0x9E, 0x9E, 0x9E), 0.7), alphaOf(QColor(0x60, 0x7D, 0x8B), 0.3), this);
        layout->addWidget(m_shine);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const qreal ratio = devicePixelRatioF();
        // Compared in device pixels, so a new band size or a new screen scale both lead to a fresh
        // decode: 800 x 200 at a ratio of 1.5 asks for 1200 x 300.
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (m_hasPicture && m_pictureFor != pixels) {
            // Only the part the band shows is decoded (the whole picture
            // scaled to cover the band would be nearly twice its size).
            m_picture = QPixmap::fromImage(assets::coverImage(kLoadingAsset, pixels));
            m_picture.setDevicePixelRatio(ratio);
            m_pictureFor = pixels;
        }
        if (m_picture.isNull()) {
            painter.fillRect(rect(), AppScope::themeOf(this).scheme->surfaceVariant);
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), m_picture);
    }

    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        m_picture = QPixmap();
        // Cleared along with the picture. Were the old size kept, the next paint at that size
        // would skip the decode and find a null pixmap.
        m_pictureFor = QSize();
    }

private:
    bool m_hasPicture = false;
    QPixmap m_picture;
    QSize m_pictureFor;  // the device size m_picture was decoded for
    Shimmer* m_shine = nullptr;
};

} // namespace

// ---- SliderPager -----------------------------------------------------------

SliderPager::SliderPager(QWidget* parent) : HorizontalPager(parent)
{
    setObjectName(QStringLiteral("sliderPager"));
    setCursor(Qt::PointingHandCursor);
    // The next picture is loaded (and fades in) before it slides in; the
    // finger keeps its spot on the picture it drags.
    setKeepsNeighboursShown(true);
    setDragsFromPress(true);
    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        // A press that has ended or become a drag is no long press, even if the timer still fires.
        if (!isPressed() || isDragging())
            return;
        // Set before the signal goes out, so that letting go afterwards is not taken for a tap as
        // well.
        m_heldDown = true;
        emit longPressed(currentPage());
    });
}

SliderPager::~SliderPager() = default;

void SliderPager::setController(PageController* controller)
{
    // Drops every connection from the old controller to this pager, or its requests would go on
    // turning the pages.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (!controller)
        return;
    // The pager takes the controller's initial page first; pagesMoved() at the end then reports
    // that position back instead of a stale one.
    startAt(controller->initialPage());
    connect(controller, &PageController::animateRequested, this, [this](int page, int durationMs) {
        // The automatic turning eases in.
        animateToPage(page, durationMs, QEasingCurve::InCubic);
    });
    pagesMoved();
}

void SliderPager::pagesMoved()
{
    if (!m_controller)
        return;
    // Before the first layout there may be no width, and an offset worked out from it would put
    // any page at 0.
    const qreal w = width();
    if (w <= 0)
        return;
    m_controller->setViewportDimension(w);
    // The pager counts in pages, the controller in pixels. At 400 wide with 5 pages, page 2 is
    // offset 800 out of at most 1600. With no pages the maximum stays 0 rather than going
    // negative.
    m_controller->setPosition(position() * w, std::max(0, pageCount() - 1) * w);
}

void SliderPager::pressStarted()
{
    m_heldDown = false;
    m_holdTimer->start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
}

void SliderPager::dragStarted()
{
    // Otherwise a slow drag would outlast the interval and count as a hold.
    m_holdTimer->stop();
}

void SliderPager::pressReleased(const QPointF& pos, bool dragged)
{
    m_holdTimer->stop();
    // A tap needs all of these: no drag, no long press already reported, release inside the band,
    // and a page to open.
    if (!dragged && !m_heldDown && rect().contains(pos.toPoint()) && pageCount() > 0)
        emit tapped(currentPage());
    m_heldDown = false;
}

void SliderPager::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click (or the menu key) is the long press of a mouse.
    m_holdTimer->stop();
    emit longPressed(currentPage());
    event->accept();
}

// ---- ExpandingDots ---------------------------------------------------------

ExpandingDots::ExpandingDots(QWidget* parent)
    : DotIndicator(kDotSize, alphaOf(QColor(0x9E, 0x9E, 0x9E), 0.7), alphaOf(QColor(0xFF, 0x98, 0x00), 0.8), parent)
{
    setObjectName(QStringLiteral("sliderIndicator"));
}

} // namespace stack_slider

// ---- SliderBlock -------------------------------------------------------------

SliderBlock::SliderBlock(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sliderBlock"));
    setFixedHeight(stack_slider::kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    Slider_Provider& provider = ProviderList::get<Slider_Provider>();
    m_provider = &provider;
    m_controller = new PageController(provider.currentIndex(), this);
    provider.setPageController(m_controller);

    m_placeholder = new stack_slider::LoadingPicture(this);
    m_pager = new stack_slider::SliderPager(this);
    m_pager->setController(m_controller);
    m_dots = new stack_slider::ExpandingDots(this);
    m_dots->hide();
    connect(m_pager, &stack_slider::SliderPager::positionChanged, m_dots, &stack_slider::ExpandingDots::setPosition);
    // The controller was set before the connection above was made, so the dots are given the
    // starting position by hand.
    m_dots->setPosition(m_pager->position());
    connect(m_dots, &stack_slider::ExpandingDots::dotTapped, this, [this](int index) {
        m_pager->animateToPage(index, stack_slider::kDotTapMs, QEasingCurve::OutCubic);
    });
    connect(m_pager, &stack_slider::SliderPager::tapped, this, &SliderBlock::openGallery);
    connect(m_pager, &stack_slider::SliderPager::longPressed, this, [this] { toggleMovement(); });

    m_dotsEntrance = new QVariantAnimation(this);
    m_dotsEntrance->setStartValue(qreal(stack_slider::kIndicatorEntranceDistance));
    m_dotsEntrance->setEndValue(0.0);
    m_dotsEntrance->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_dotsEntrance, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_dotsShift = value.toReal();
        placeIndicator();
    });

    ProviderList::listen<Slider_Provider>(this, [this] { refresh(); });
    refresh();
    m_watch = new OnScreenWatch(this);
    connect(m_watch, &OnScreenWatch::changed, this, [this](bool onScreen) {
        if (m_provider)
            m_provider->setHeld(!onScreen);
    });
    // The starting state is passed on directly, before data is asked for, since the connection
    // above only carries changes.
    provider.setHeld(!m_watch->isOnScreen());
    provider.getData();
}

SliderBlock::~SliderBlock()
{
    // Deleted first, so that it can't report a change and set the hold again after it is released
    // below.
    delete m_watch;
    if (m_provider) {
        m_provider->close();
        // A band made since holds the movement for itself.
        if (m_provider->pageController() == m_controller)
            m_provider->setHeld(false);
    }
}

bool SliderBlock::isShowingPlaceholder() const
{
    // Asked relative to this widget, so the answer holds even while the window itself is not
    // shown.
    return m_placeholder->isVisibleTo(this);
}

void SliderBlock::refresh()
{
    if (!m_provider)
        return;
    const bool loading = m_provider->isLoading();
    m_placeholder->setVisible(loading);
    m_pager->setVisible(!loading);
    // m_hasPages tells "never built" from "built with no items": a first list that is empty equals
    // the initial m_items and would otherwise be passed over. An unchanged list keeps its pages.
    if (!loading && (!m_hasPages || m_items != m_provider->items())) {
        m_items = m_provider->items();
        m_hasPages = true;
        // Each picture is made as its slide comes near.
        m_pager->setPages(int(m_items.size()), [this](int index) -> QWidget* {
            // Runs later, when a slide is needed, and reads m_items by index. The list and the
            // page count must therefore be changed together, as they are here.
            CachedNetworkImage* picture = buildCachedNetworkImage(home::sliderImageUrl(m_items.at(index)));
            picture->setPlaceholderAsset(stack_slider::kLoadingAsset);
            picture->setFailureLook(CachedNetworkImage::Failure::Nothing);
            return picture;
        });
        m_dots->setCount(int(m_items.size()));
        // Sent again after the new count, so that the marked dot matches the page the pager is on
        // now.
        m_dots->setPosition(m_pager->position());
    }
    const bool withDots = !loading && !m_items.isEmpty();
    m_dots->setVisible(withDots);
    if (withDots) {
        m_dots->raise();
        // The entrance runs once in the band's life; later reloads show the dots in place. A
        // scaled duration of 0 skips it.
        if (!m_dotsEntered) {
            m_dotsEntered = true;
            const int duration = animation::scaled(stack_slider::kIndicatorEntranceMs);
            if (duration > 0) {
                m_dotsEntrance->setDuration(duration);
                m_dotsEntrance->start();
            }
        }
    }
    placeIndicator();
}

void SliderBlock::placeIndicator()
{
    // Over the lower left of the band, sliding in from the right; a row of
    // more dots than the band holds scrolls within it.
    constexpr int margin = 16;
    // The limit comes before the geometry because setGeometry() keeps to it: in a band 400 wide,
    // dots asking for 500 get 368, leaving 16 at either side.
    m_dots->setMaximumWidth(std::max(0, width() - 2 * margin));
    const QSize size = m_dots->sizeHint();
    m_dots->setGeometry(int(std::lround(margin + m_dotsShift)), height() - size.height() - 10, size.width(), size.height());
}

void SliderBlock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // There is no layout here: placeholder and pager both cover the whole band, and refresh()
    // shows one of them at a time.
    m_placeholder->setGeometry(rect());
    m_pager->setGeometry(rect());
    placeIndicator();
}

void SliderBlock::openGallery(int index)
{
    // The index is checked against the provider's present list, which is the one handed to the
    // viewer, not against m_items.
    if (!m_provider || index < 0 || index >= m_provider->items().size())
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The slides' rows are shared with the viewer, not copied.
    navigator->push(SlideRightRoute([items = m_provider->items(), index]() -> QWidget* {
        return new GalleryPhotosWidget(items, index, QStringLiteral("slider"), QStringLiteral("img"), home::sliderBase());
    }));
}

void SliderBlock::toggleMovement()
{
    // Reached from a held press and from the context menu alike.
    if (m_provider)
        m_provider->changeTimer();
}

SliderBlock* buildStack_Slider(QWidget* parent)
{
    return new SliderBlock(parent);
}

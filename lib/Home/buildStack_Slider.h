#pragma once
// The picture slider at the top of the explore page: a 240-high band of the
// school's slider pictures that turns to the next picture every 7 s, with a
// page indicator of expanding dots. A tap opens the pictures in the gallery;
// a long press (or a right click) switches the automatic turning off or on.
// The turning waits while the band cannot be seen (the window minimised or
// hidden, or a page pushed over the explore page).
// The pictures, the turning and its timer belong to Slider_Provider; the
// band makes the pager's controller, hands it over and closes the provider's
// timer when it goes.

#include "Services/Network/Json.h"
#include "Widget/DotIndicator.h"
#include "Widget/HorizontalPager.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class OnScreenWatch;
class PageController;
class QTimer;
class QVariantAnimation;
class Shimmer;
class Slider_Provider;

namespace stack_slider {

inline constexpr int kHeight = 240;
inline constexpr int kDotTapMs = 500;       // a dot tap's page animation
inline constexpr int kIndicatorEntranceMs = 775;
inline constexpr int kIndicatorEntranceDistance = 300;

// The band's pager. It follows the animations its controller is asked for
// and reports its position to it; a tap asks for the gallery, a long press
// for switching the turning.
class SliderPager : public HorizontalPager {
    Q_OBJECT
public:
    explicit SliderPager(QWidget* parent = nullptr);
    ~SliderPager() override;

    void setController(PageController* controller);
    PageController* controller() const { return m_controller; }

signals:
    void tapped(int page);
    void longPressed(int page);

protected:
    void pagesMoved() override;
    void pressStarted() override;
    bool canStartDrag() const override { return !m_heldDown; }
    void dragStarted() override;
    void pressReleased(const QPointF& pos, bool dragged) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<PageController> m_controller;
    QTimer* m_holdTimer = nullptr;
    bool m_heldDown = false;
};

// The slider's dots: the current one 3.8 times as wide in orange, the
// others grey.
class ExpandingDots : public DotIndicator {
    Q_OBJECT
public:
    static constexpr int kDotSize = 8;

    explicit ExpandingDots(QWidget* parent = nullptr);
};

} // namespace stack_slider

class SliderBlock : public QWidget {
    Q_OBJECT
public:
    explicit SliderBlock(QWidget* parent = nullptr);
    // Stops the provider's automatic turning.
    ~SliderBlock() override;

    // The controller made for this band and handed to the provider.
    PageController* pageController() const { return m_controller; }
    stack_slider::SliderPager* pager() const { return m_pager; }
    stack_slider::ExpandingDots* indicator() const { return m_dots; }
    bool isShowingPlaceholder() const;

    // Opens the gallery on the slides at index.
    void openGallery(int index);
    // Switches the automatic turning off or on (the long press).
    void toggleMovement();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeIndicator();

    QPointer<Slider_Provider> m_provider;
    OnScreenWatch* m_watch = nullptr;
    PageController* m_controller = nullptr;
    QWidget* m_placeholder = nullptr;
    stack_slider::SliderPager* m_pager = nullptr;
    stack_slider::ExpandingDots* m_dots = nullptr;
    QVariantAnimation* m_dotsEntrance = nullptr;
    qreal m_dotsShift = 0;
    bool m_dotsEntered = false;
    QList<Json> m_items;
    bool m_hasPages = false;
};

SliderBlock* buildStack_Slider(QWidget* parent = nullptr);

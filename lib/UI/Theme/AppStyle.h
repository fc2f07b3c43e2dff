#pragma once
// The application's widget style: the platform's style with the theme's
// raised and text buttons. A QPushButton with the property "buttonRole" set
// to "raised" or "text" is drawn from the theme of its AppScope. (A style,
// not a style sheet, so that palettes and fonts still reach every widget.)
// It also gives the lists and scroll areas inside a root app the root app's
// scroll behaviour (MyCustomScrollBehavior).

#include <QProxyStyle>

class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit AppStyle(QStyle* base = nullptr);

    // Makes it the application's style, once, with the application's rules
    // for the wheel over values and for the page's keys.
    static void install();

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    // Popups (menus, the lists of drop-downs) are windows of their own:
    // neither the theme's palette nor the page's direction reaches them by
    // itself, so each takes both from its owner whenever it opens.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    // A menu of the other direction than the application's draws each
    // item's text at the side its own direction starts from. A menu with the
    // property "roomyItems" gives its items at least kRoomyItemHeight
    // pixels, kRoomyItemPadding on either side, and kRoomyMenuMargin round
    // them.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    static constexpr int kRoomyItemHeight = 48;
    static constexpr int kRoomyItemPadding = 16;
    static constexpr int kRoomyMenuMargin = 8;
    // Drop-downs open a scrolling list (not a menu laid over the box): it
    // follows the theme, aligns its items to the page's start and is held
    // inside the window.
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    // A button that only opens a menu (the ⋮ buttons) shows no arrow beside
    // its icon.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    // Tick boxes inside a root app are drawn in the theme's colours: an
    // outline in on-surface-variant, ticked a primary box with an on-primary
    // tick (the platform's box keeps the light palette's faint border, lost
    // on a dark card).
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

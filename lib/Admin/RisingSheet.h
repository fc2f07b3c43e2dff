#pragma once
// The ground of the administration's bottom sheets: a panel rising from the
// foot of the root app over a dimmed page, at most kMaxWidth wide and nine
// tenths of the page high, rounded on top with a short handle bar. A sheet
// gives its panel, decides when a dismissal is allowed and goes with leave().

#include "Widget/OverlayLayer.h"

class QVariantAnimation;

class RisingSheet : public OverlayLayer {
    Q_OBJECT
public:
    static constexpr int kEnterMs = 250;
    static constexpr int kMaxWidth = 640;
    static constexpr int kHandleTop = 10;
    static constexpr int kHandleHeight = 4;

    // Shows the sheet and lets the panel rise; opening never blocks.
    void open();
    QWidget* panel() const { return m_panel; }

    // Paints a sheet's panel: fill rounded on top by radius (the bottom edge
    // meets the window's), the handle bar centred under the top edge.
    static void paintPanel(QWidget* panel, int radius, const QColor& fill, const QColor& handle, int handleWidth);
    // The page's grounds (its background and its cards) as they show under
    // the scrim beside a panel.
    static QList<QColor> dimmedGrounds(const QWidget* widget);

signals:
    void closed();

protected:
    explicit RisingSheet(QWidget* context);

    void setPanel(QWidget* panel) { m_panel = panel; }
    // Hides the sheet at once, tells closed() and deletes it afterwards.
    void leave();
    // Holds the panel dy pixels lower than its place (never higher).
    void setDrag(qreal dy);
    qreal drag() const { return m_drag; }

    QWidget* content() const override { return m_panel; }
    void layoutContent() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_panel = nullptr;
    QVariantAnimation* m_enter = nullptr;
    qreal m_shown = 0;  // 0: below the foot, 1: fully up
    qreal m_drag = 0;
};

#pragma once
// A horizontal pager whose pages each fill it: it animates to a page when
// asked, and a sideways drag turns the pages by hand (one dragged past a
// fifth of its width turns). Page 0 sits at the start edge (the right one in
// right to left). Subclasses add gestures through the press hooks.

#include <QEasingCurve>
#include <QList>
#include <QWidget>

#include <functional>

class QVariantAnimation;

class HorizontalPager : public QWidget {
    Q_OBJECT
public:
    explicit HorizontalPager(QWidget* parent = nullptr);
    ~HorizontalPager() override;

    // Takes the pages (made its children); the earlier ones are deleted. The
    // position stays, moved back to the last page if that is gone.
    void setPages(const QList<QWidget*>& pages);
    // count pages, each made by make as it comes near the position and
    // dropped once it is far from it: a pager of thousands of pages holds a
    // few widgets.
    using PageMaker = std::function<QWidget*(int index)>;
    void setPages(int count, PageMaker make);
    int pageCount() const { return int(m_pages.size()); }
    // Null for a page made as it comes near that is not made now.
    QWidget* pageAt(int index) const;
    // The position in pages, fractional while the pages move.
    qreal position() const { return m_position; }
    // The page the pager rests on or is moving to.
    int currentPage() const;
    bool isDragging() const { return m_dragging; }

    void animateToPage(int page, int durationMs, const QEasingCurve& curve);
    void jumpToPage(int page);

    // Keeps the pages beside the one at rest shown, out of view, so their
    // content is ready before it slides in. Off by default: a page that
    // plays something when first shown must not do so out of view.
    void setKeepsNeighboursShown(bool keep);
    // Measures a drag from the press, so the page stays under the pointer;
    // by default from where the drag began, so it does not jump by the drag
    // threshold.
    void setDragsFromPress(bool fromPress);

signals:
    void positionChanged(qreal position);
    // The page nearest the position has changed (while dragging or moving).
    void pageChanged(int page);

protected:
    // Rests on page without animating or signalling. Not clamped, so it may
    // be called before the pages arrive.
    void startAt(int page);
    bool isPressed() const { return m_pressed; }

    // The position or the page width has changed.
    virtual void pagesMoved() {}
    // A left press has begun.
    virtual void pressStarted() {}
    // Whether the pressed pointer may still start a drag.
    virtual bool canStartDrag() const { return true; }
    virtual void dragStarted() {}
    // The left press ended at pos; a drag is settled after this.
    virtual void pressReleased(const QPointF& /*pos*/, bool /*dragged*/) {}

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setPosition(qreal position);
    void placePages();
    // Pages moved by a horizontal drag of dx (positive to the right).
    qreal pagesFor(qreal dx) const;

    QList<QWidget*> m_pages;
    PageMaker m_make;
    qreal m_position = 0;
    int m_target = 0;
    int m_reported = 0;
    QVariantAnimation* m_animation = nullptr;
    QPointF m_pressPos;
    qreal m_pressPosition = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_keepsNeighbours = false;
    bool m_dragsFromPress = false;
};

#pragma once
// The pages of a tab controller, one at a time: the page of a tab is made
// when the tab comes into view and goes when it leaves, so the providers'
// first load and close follow the tabs. A tap on a tab or a sideways swipe
// moves the pages; the ends do not wrap.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

class TabPages : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(int index)>;

    // Starts on initialIndex (clamped): only that page is made.
    TabPages(int count, Factory factory, QWidget* parent, int initialIndex = 0);
    ~TabPages() override;

    int count() const { return m_count; }
    int currentIndex() const { return m_current; }
    QWidget* currentPage() const { return m_page; }

    // Not to be called from an event handler of the current page's own
    // widgets: that page goes at once.
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Watches the presses and releases that reach the windows, before any
    // widget (a list's drag scrolling included) takes them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The pages that a sideways drag on widget moves: the nearest, unless a
    // control on the way takes sideways drags itself.
    static TabPages* swipeOwner(QWidget* widget);
    QWidget* make(int index);
    // t from 0 (the leaving page in place) to 1 (the new page in place).
    void place(qreal t);
    void finishSlide();

    const int m_count;
    Factory m_factory;
    int m_current = 0;
    int m_direction = 1;
    QPointer<QWidget> m_page;
    // The page that left, as it looked, while it slides out.
    QPixmap m_leaving;
    QPoint m_leavingAt;
    QVariantAnimation* m_slide = nullptr;
    bool m_tracking = false;
    QPointF m_pressAt;
};

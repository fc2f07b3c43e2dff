#include "Widget/PullToRefresh.h"

#include "Services/Messages/UnsavedChangesGuard.h"
#include "UI/AppScope.h"
#include "UI/Design/ProgressRing.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScroller>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace pullrefresh {

constexpr int kDiscSize = 40;
// 25 across gives the ring its 2.5 stroke.
constexpr int kRingSize = 25;
constexpr int kRestingTop = 16;
// A wheel notch at the top pulls this far; two reach the threshold.
constexpr int kWheelNotchPull = 40;
// Wheel pulls that pause this long start again from nothing.
constexpr int kWheelIdleMs = 500;

// The round plate under the ring, so it reads over any content.
class Disc : public QWidget {
public:
    explicit Disc(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pullToRefreshIndicator"));
        setFixedSize(kDiscSize, kDiscSize);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor shade = theme.scheme->shadow;
        shade.setAlphaF(0.18f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 2, -1, 0));
        painter.setBrush(theme.cardColor.isValid() ? theme.cardColor : theme.scheme->surface);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -2));
    }
};

bool atTop(const QAbstractScrollArea* area)
{
    const QScrollBar* bar = area->verticalScrollBar();
    return !bar || bar->value() <= bar->minimum();
}

} // namespace pullrefresh


PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<void(std::function<void()> done)> onRefresh)
    : QObject(area), m_area(area), m_onRefresh(std::move(onRefresh))
{
    setObjectName(QStringLiteral("pullToRefresh"));
    auto* disc = new pullrefresh::Disc(area);
    disc->hide();
    m_ring = new ProgressRing(pullrefresh::kRingSize, disc);
    m_ring->setObjectName(QStringLiteral("pullToRefreshRing"));
    const int inset = (pullrefresh::kDiscSize - pullrefresh::kRingSize) / 2;
    m_ring->move(inset, inset - 1);
    area->installEventFilter(this);
    area->viewport()->installEventFilter(this);
}

void PullToRefresh::trigger()
{
    if (m_refreshing || !m_area)
        return;
    // The refresh replaces what the page holds: its guard asks first.
    QPointer<PullToRefresh> self(this);
    if (UnsavedChangesGuard::confirmReload(m_area, [self] {
            if (self)
                self->start();
        })) {
        // The pull springs back while the question is open.
        m_pull = 0;
        m_pressY = -1;
        place();
    }
}

void PullToRefresh::start()
{
    if (m_refreshing || !m_area)
        return;
    m_refreshing = true;
    m_pull = kThreshold;
    m_pressY = -1;
    m_ring->setIndeterminate();
    place();
    const quint64 generation = ++m_generation;
    emit refreshStarted();
    // done may come at any time, also after this object (or its area) is
    // gone, and more than once: only the first call of this refresh counts.
    QPointer<PullToRefresh> self(this);
    auto done = [self, generation] {
        if (self && self->m_refreshing && self->m_generation == generation)
            self->finish();
    };
    if (m_onRefresh)
        m_onRefresh(done);
    else
        done();
}

void PullToRefresh::finish()
{
    m_refreshing = false;
    m_pull = 0;
    m_pressY = -1;
    if (QWidget* disc = m_ring->parentWidget())
        disc->hide();
    emit refreshFinished();
}

void PullToRefresh::place()
{
    QWidget* disc = m_ring->parentWidget();
    if (!m_area || !disc)
        return;
    const QRect viewport = m_area->viewport()->geometry();
    // While pulled the plate follows the pull down to its resting place.
    const qreal share = m_refreshing ? 1.0 : std::clamp<qreal>(m_pull / kThreshold, 0, 1);
    const int travel = pullrefresh::kDiscSize + pullrefresh::kRestingTop;
    const int top = viewport.top() - pullrefresh::kDiscSize + qRound(share * travel);
    disc->move(viewport.left() + (viewport.width() - pullrefresh::kDiscSize) / 2, top);
    const bool shown = m_refreshing || m_pull > 0;
    disc->setVisible(shown);
    if (shown)
        disc->raise();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_area)
        return false;
    auto showPull = [this](qreal pull) {
        if (m_refreshing)
            return;
        m_pull = std::max<qreal>(0, pull);
        if (m_pull > 0)
            m_ring->setValue(std::min<qreal>(1, m_pull / kThreshold));
        place();
    };
    auto release = [this, &showPull] {
        if (m_refreshing)
            return;
        if (m_pull >= kThreshold)
            trigger();
        else
            showPull(0);
    };

    if (watched == m_area) {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }
    if (watched != m_area->viewport() || m_refreshing)
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool fromTop = mouse->button() == Qt::LeftButton && pullrefresh::atTop(m_area);
        m_pressY = fromTop ? qRound(mouse->position().y()) : -1;
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_pressY < 0 || !(mouse->buttons() & Qt::LeftButton))
            break;
        if (!pullrefresh::atTop(m_area)) {
            m_pressY = -1;
            showPull(0);
            break;
        }
        showPull(mouse->position().y() - m_pressY);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_pressY >= 0) {
            m_pressY = -1;
            release();
        }
        break;
    case QEvent::Scroll: {
        // Dragged by the kinetic scroller: past the top shows as overshoot.
        auto* scroll = static_cast<QScrollEvent*>(event);
        const qreal overshoot = -scroll->overshootDistance().y();
        QWidget* viewport = m_area->viewport();
        const bool dragging = QScroller::hasScroller(viewport)
            && QScroller::scroller(viewport)->state() == QScroller::Dragging;
        if (dragging && scroll->scrollState() != QScrollEvent::ScrollFinished) {
            // The scroller damps its overshoot by half; count the drag.
            showPull(overshoot > 0 && pullrefresh::atTop(m_area) ? overshoot * 2 : 0);
        } else if (m_pull > 0) {
            // Let go (the overshoot springs back): refresh when pulled far enough.
            release();
        }
        break;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->pixelDelta().y() != 0 ? wheel->pixelDelta().y()
                                                       : wheel->angleDelta().y() * pullrefresh::kWheelNotchPull / 120;
        if (delta <= 0 || !pullrefresh::atTop(m_area)) {
            if (m_pull > 0)
                showPull(0);
            break;
        }
        showPull(m_pull + delta);
        if (m_pull >= kThreshold) {
            trigger();
        } else {
            // An unfinished wheel pull fades away when the wheel rests.
            const quint64 generation = m_generation;
            const qreal pulled = m_pull;
            QTimer::singleShot(pullrefresh::kWheelIdleMs, this, [this, generation, pulled, showPull] {
                if (!m_refreshing && generation == m_generation && m_pull == pulled)
                    showPull(0);
            });
        }
        return true;
    }
    default:
        break;
    }
    return false;
}

/*
 * Carries a snapshot of a tagged widget over the window to the widget of the same tag on another
 * page. fly checks both ends and makes a Flight, which waits until the page is shown and the event
 * loop has turned, looks up its target and then moves its own geometry towards it. The target is
 * made transparent meanwhile; the Flight's destructor shows it again, however the flight ends.
 * Flights delete themselves, and a shared counter follows their constructor and destructor.
 */
#include "UI/HeroFlight.h"

#include "UI/AnimationTiming.h"
#include "Widget/CachedNetworkImage.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace heroflight {

const char* const kTagProperty = "heroTag";
// A page that is never shown does not keep a snapshot on the window.
constexpr int kGiveUpMs = 2000;

int g_running = 0;

QRect rectInWindow(const QWidget* widget, const QWidget* window)
{
    return QRect(window->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size());
}

// Unlike hero::find this takes hidden widgets too, because the page is usually not shown yet when
// the flight is asked for.
bool holdsTag(QWidget* root, const QString& tag)
{
    if (hero::tagOf(root) == tag)
        return true;
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    return std::any_of(children.cbegin(), children.cend(), [&tag](const QWidget* child) {
        return hero::tagOf(child) == tag;
    });
}

// The flying snapshot: a frameless child of the window that paints the
// picture filling its box, and goes when it lands or either end goes.
class Flight : public QWidget {
public:
    Flight(QWidget* window, QPixmap picture, const QRect& from, QWidget* page, QString tag, int durationMs)
        : QWidget(window), m_picture(std::move(picture)), m_from(from), m_page(page), m_tag(std::move(tag)),
          m_durationMs(durationMs)
    {
        ++g_running;
        setObjectName(QStringLiteral("heroFlight"));
        // Clicks go through to the page underneath while the picture flies.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(from);
        show();
        raise();
        connect(page, &QObject::destroyed, this, &QObject::deleteLater);
        QTimer::singleShot(kGiveUpMs, this, [this] {
            if (!m_started)
                deleteLater();
        });
        // A page already visible sends no further Show event, so waiting for one would end in the
        // give-up timer.
        if (page->isVisible())
            QTimer::singleShot(0, this, [this] { start(); });
        else
            page->installEventFilter(this);
    }

    ~Flight() override
    {
        --g_running;
        // Removed only while it is still the effect set by this flight; setting null makes the
        // widget delete it.
        if (m_target && m_hidden && m_target->graphicsEffect() == m_hidden)
            m_target->setGraphicsEffect(nullptr);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_page && event->type() == QEvent::Show) {
            m_page->removeEventFilter(this);
            // Laid out once the event loop has turned.
            QTimer::singleShot(0, this, [this] { start(); });
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        if (m_picture.isNull())
            return;
        // Cover: the picture fills the box, its middle kept.
        const QSizeF source = m_picture.deviceIndependentSize();
        // The larger ratio fills both sides: a 200 by 100 picture in a 100 by 100 box gets scale 1
        // and is drawn from x = -50, losing 50 on the left and on the right to the clip.
        const qreal scale = std::max(width() / source.width(), height() / source.height());
        const QSizeF shown(source.width() * scale, source.height() * scale);
        const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
                            shown.height());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(rect());
        painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
    }

private:
    void start()
    {
        if (m_started)
            return;
        m_started = true;
        // Looked up only now, as find accepts just visible widgets.
        m_target = m_page ? hero::find(m_page, m_tag) : nullptr;
        const int duration = animation::scaled(m_durationMs);
        // With no target or no time to fly in, the snapshot goes before anything was hidden.
        if (!m_target || !parentWidget() || duration <= 0) {
            deleteLater();
            return;
        }
        // The page's own picture stays hidden under the snapshot until it lands.
        if (!m_target->graphicsEffect()) {
            // A widget holds one graphics effect, so a target that has its own keeps it and stays
            // visible under the snapshot.
            m_hidden = new QGraphicsOpacityEffect(m_target);
            m_hidden->setOpacity(0);
            m_target->setGraphicsEffect(m_hidden);
        }
        auto* flying = new QVariantAnimation(this);
        flying->setStartValue(0.0);
        flying->setEndValue(1.0);
        flying->setDuration(duration);
        flying->setEasingCurve(QEasingCurve::OutCubic);
        // The target moves with the page sliding in: aim at where it is now.
        connect(flying, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            // A target that goes or is hidden on the way ends the flight at its present place.
            if (!m_target || !m_page || !m_target->isVisible()) {
                deleteLater();
                return;
            }
            const qreal t = value.toReal();
            const QRect to = rectInWindow(m_target, parentWidget());
            // From left 10 to left 110, t = 0.5 gives 60.
            auto lerp = [t](int a, int b) { return qRound(a + (b - a) * t); };
            setGeometry(QRect(QPoint(lerp(m_from.left(), to.left()), lerp(m_from.top(), to.top())),
                              QSize(lerp(m_from.width(), to.width()), lerp(m_from.height(), to.height()))));
        });
        connect(flying, &QVariantAnimation::finished, this, &QObject::deleteLater);
        flying->start();
    }

    QPixmap m_picture;
    QRect m_from;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_target;
    QString m_tag;
    int m_durationMs;
    bool m_started = false;
    // The target owns the effect and may delete it first, hence the guarded pointer.
    QPointer<QGraphicsOpacityEffect> m_hidden;
};

} // namespace heroflight

namespace hero {

void setTag(QWidget* widget, const QString& tag)
{
    if (widget)
        widget->setProperty(heroflight::kTagProperty, tag);
}

QString tagOf(const QWidget* widget)
{
    // A widget without the property gives an empty tag, which find and fly treat as no tag.
    return widget ? widget->property(heroflight::kTagProperty).toString() : QString();
}

QWidget* find(QWidget* root, const QString& tag)
{
    if (!root || tag.isEmpty())
        return nullptr;
    if (tagOf(root) == tag && root->isVisible())
        return root;
    // findChildren leaves out root itself, so root is tested before.
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->isVisible() && tagOf(child) == tag)
            return child;
    }
    return nullptr;
}

void fly(QWidget* source, QWidget* page, int durationMs)
{
    if (!source || !page || !source->isVisible())
        return;
    const QString tag = tagOf(source);
    QWidget* window = source->window();
    // A source that is itself the window has no window around it to fly over.
    if (tag.isEmpty() || !window || window == source || !heroflight::holdsTag(page, tag))
        return;
    const auto* picture = qobject_cast<const CachedNetworkImage*>(source);
    QPixmap shot = picture ? picture->snapshot() : source->grab();
    // Owned by the window and deleted by itself, so no pointer is kept.
    new heroflight::Flight(window, std::move(shot), heroflight::rectInWindow(source, window), page, tag, durationMs);
}

int runningFlights()
{
    return heroflight::g_running;
}

} // namespace hero

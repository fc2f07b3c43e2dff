#include "Widget/OverlayLayer.h"

#include "Services/Messages/UnsavedChangesGuard.h"

#include "UI/AppScope.h"
#include "UI/Navigator.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The navigator's page widget lies on, if any.
QWidget* pageOf(QWidget* widget)
{
    for (QWidget* each = widget; each; each = each->parentWidget()) {
        if (qobject_cast<Navigator*>(each->parentWidget()))
            return each;
    }
    return nullptr;
}

} // namespace

QWidget* overlayHostFor(const QWidget* context)
{
    if (const AppScope* scope = AppScope::of(context); scope && scope->host())
        return scope->host();
    return context ? context->window() : nullptr;
}

OverlayLayer::OverlayLayer(QWidget* context) : QWidget(overlayHostFor(context)), m_host(parentWidget())
{
    setFocusPolicy(Qt::StrongFocus);
    // The language's direction, also over the frame that is always laid out
    // right to left, so that an English layer orders its buttons as English does.
    if (const AppScope* scope = AppScope::of(context))
        setLayoutDirection(scope->languageCode() == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    else if (context)
        setLayoutDirection(context->layoutDirection());
    hide();
    if (m_host)
        m_host->installEventFilter(this);
    // A sheet or question belongs to the page it was opened from: once the
    // user has left that page it goes too, and nothing it would still show
    // (a write's answer) comes over the page the user is on.
    if (QWidget* page = pageOf(context)) {
        connect(page, &QObject::destroyed, this, [this] {
            uncover();
            deleteLater();
        });
    }
}

bool OverlayLayer::cover()
{
    if (!m_host)
        return false;
    m_open = true;
    setGeometry(m_host->rect());
    layoutContent();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    return true;
}

bool OverlayLayer::uncover()
{
    if (!m_open)
        return false;
    m_open = false;
    hide();
    return true;
}

void OverlayLayer::mousePressEvent(QMouseEvent* event)
{
    if (!content()->geometry().contains(event->position().toPoint()))
        askToDismiss();
    event->accept();
}

void OverlayLayer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        askToDismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverlayLayer::askToDismiss()
{
    // Typed input or a changed choice of the layer's own is not thrown away
    // by a press beside it.
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::changedIn(this)) {
        QPointer<OverlayLayer> self(this);
        guard->confirmLeave([self] {
            if (self && self->isOpen())
                self->dismissRequested();
        });
        return;
    }
    dismissRequested();
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_open) {
        setGeometry(m_host->rect());
        layoutContent();
    }
    return QWidget::eventFilter(watched, event);
}

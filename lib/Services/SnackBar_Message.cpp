#include "Services/SnackBar_Message.h"

#include "UI/Design/FloatingRoom.h"

#include "Services/Scheduler.h"
#include "UI/AppScope.h"
#include "UI/OpacityFade.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace {

class MessageBar : public QWidget {
public:
    MessageBar(QWidget* parent, const QColor& background) : QWidget(parent), m_background(background) {}

    // A press on the bar (beside its action) puts it away at once, so the
    // next press reaches what it covered.
    std::function<void()> onPress;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QWidget::mousePressEvent(event);
        if (onPress)
            onPress();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }

private:
    QColor m_background;
};

} // namespace

void showMessage(const QString& text, QWidget* context)
{
    if (text.isNull() || !context)
        return;
    if (MessageHost* host = MessageHost::of(context))
        host->show(text);
}

void showMessage(const std::optional<QString>& text, QWidget* context)
{
    if (!text)
        return;
    // An empty text shows an empty bar, as a null one shows nothing.
    showMessage(text->isNull() ? QString(QLatin1String("")) : *text, context);
}

MessageHost::MessageHost(QWidget* host, Scheduler* scheduler)
    : QObject(host), m_host(host), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("messageHost"));
    host->installEventFilter(this);
}

MessageHost* MessageHost::of(QWidget* context)
{
    QWidget* host = overlayHostFor(context);
    if (!host)
        return nullptr;
    if (auto* existing = host->findChild<MessageHost*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new MessageHost(host);
}

void MessageHost::show(const QString& text)
{
    if (!m_host)
        return;
    // The bar shown now goes at once, without its exit animation.
    if (m_bar) {
        m_bar->hide();
        m_bar->deleteLater();
    }

    const ThemeData& theme = AppScope::themeOf(m_host);
    const Languages& texts = AppScope::textsOf(m_host);

    auto* bar = new MessageBar(m_host, theme.scheme->primary);
    // White on the light theme's primary; the dark theme's light primary takes dark text.
    const QColor foreground = design::onColor(theme.scheme->primary, Qt::white);
    bar->setObjectName(QStringLiteral("messageBar"));
    bar->setLayoutDirection(m_host->layoutDirection());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 6, 8, 6);
    row->setSpacing(8);

    // The text may be the server's (a 429 "message"): shown as written.
    auto* label = plainLabel(text, bar);
    label->setObjectName(QStringLiteral("messageText"));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setWeight(QFont::Black);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, foreground);
    label->setPalette(palette);
    row->addWidget(label, 1);

    auto* action = new QPushButton(texts.ok(), bar);
    action->setObjectName(QStringLiteral("messageAction"));
    action->setFlat(true);
    action->setCursor(Qt::PointingHandCursor);
    action->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                         " padding: 8px 12px; } QPushButton:disabled { color: %1; }")
                              .arg(foreground.name()));
    row->addWidget(action, 0, Qt::AlignVCenter);

    m_bar = bar;
    connect(action, &QPushButton::clicked, this, [this, bar] {
        if (m_bar == bar)
            hideCurrent();
    });
    QPointer<MessageHost> self(this);
    bar->onPress = [self, bar] {
        if (self && self->m_bar == bar)
            self->hideCurrent();
    };
    place();
    bar->show();
    bar->raise();
    fadeOpacity(bar, 0.0, 1.0, kFadeMs);

    // Hides itself although it carries an action.
    Scheduler& scheduler = m_scheduler ? *m_scheduler : qtScheduler();
    scheduler.singleShot(kDurationMs, bar, [this, bar] {
        if (m_bar == bar)
            hideCurrent();
    });
    emit shown(text);
}

void MessageHost::hideCurrent()
{
    QWidget* bar = m_bar.data();
    if (!bar)
        return;
    m_bar = nullptr;
    // Fading out, it no longer takes the presses meant for what is under it.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* child : bar->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    fadeOpacity(bar, 1.0, 0.0, kFadeMs, [bar] {
        bar->hide();
        bar->deleteLater();
    });
}

bool MessageHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void MessageHost::place()
{
    if (!m_bar || !m_host)
        return;
    // Floating: detached from the bottom edge, with margins, and above the
    // round floating buttons in the host's lower part, so that none covers
    // it (a button raised later would be drawn over it).
    const int width = qMax(0, m_host->width() - 30);
    const int height = qMax(48, m_bar->heightForWidth(width) > 0 ? m_bar->heightForWidth(width) : m_bar->sizeHint().height());
    int bottom = m_host->height() - 10;
    for (const QWidget* button : floating_room::buttonsIn(m_host->window())) {
        if (!m_host->isAncestorOf(button))
            continue;
        const QRect at(button->mapTo(m_host, QPoint(0, 0)), button->size());
        if (at.bottom() > m_host->height() / 2 && at.top() - floating_room::kGap < bottom)
            bottom = at.top() - floating_room::kGap;
    }
    m_bar->setGeometry(15, bottom - height, width, height);
    m_bar->raise();
}

#include "Widget/OverlayDialog.h"

#include "UI/AppScope.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

QWidget* overlayHostFor(const QWidget* context)
{
    if (const AppScope* scope = AppScope::of(context); scope && scope->host())
        return scope->host();
    return context ? context->window() : nullptr;
}

namespace {

class DialogCard : public QWidget {
public:
    DialogCard(QWidget* parent, const int* radius) : QWidget(parent), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int radius = *m_radius >= 0 ? *m_radius : theme.tokens.radiusDialog;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        QColor background = theme.scheme->surface;
        if (theme.isDark())
            background = background.lighter(140);
        painter.fillPath(path, background);
    }

private:
    const int* m_radius;
};

} // namespace

OverlayDialog::OverlayDialog(QWidget* context)
    : QWidget(overlayHostFor(context)), m_host(parentWidget())
{
    setObjectName(QStringLiteral("overlayDialog"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    // The language's direction, also over the frame that is always laid out
    // right to left, so that an English dialog orders its buttons as English does.
    if (const AppScope* scope = AppScope::of(context))
        setLayoutDirection(scope->languageCode() == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    else if (context)
        setLayoutDirection(context->layoutDirection());
    hide();

    m_card = new DialogCard(this, &m_radius);
    m_card->setObjectName(QStringLiteral("dialogCard"));
    m_column = new QVBoxLayout(m_card);
    m_column->setContentsMargins(24, 24, 24, 20);
    m_column->setSpacing(16);

    // Titles and texts may carry server text: shown as written.
    m_title = plainLabel(QString(), m_card);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    // Room around the lines for Arabic tails, which reach past their advance
    // at a line's end and below the baseline.
    m_title->setContentsMargins(6, 2, 6, 8);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    m_title->setFont(titleFont);
    m_title->hide();
    m_column->addWidget(m_title);

    m_text = plainLabel(QString(), m_card);
    m_text->setObjectName(QStringLiteral("dialogText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setContentsMargins(6, 2, 6, 8);
    m_text->hide();
    m_column->addWidget(m_text);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    m_actions->addStretch(1);
    m_column->addLayout(m_actions);

    if (m_host)
        m_host->installEventFilter(this);
}

void OverlayDialog::setTitle(const QString& title, bool bold)
{
    m_title->setText(title);
    QFont font = m_title->font();
    font.setBold(bold);
    m_title->setFont(font);
    m_title->setVisible(!title.isEmpty());
}

void OverlayDialog::setText(const QString& text)
{
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
}

void OverlayDialog::setContent(QWidget* content)
{
    content->setParent(m_card);
    m_column->insertWidget(m_column->indexOf(m_text) + 1, content);
}

AppButton* OverlayDialog::addAction(const QString& text, const QString& objectName, AppButton::Kind kind)
{
    auto* button = new AppButton(kind, text, m_card);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    m_actions->addWidget(button);
    return button;
}

void OverlayDialog::setCornerRadius(int radius)
{
    m_radius = radius;
    m_card->update();
}

void OverlayDialog::open()
{
    if (!m_host)
        return;
    m_open = true;
    setGeometry(m_host->rect());
    layoutCard();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

void OverlayDialog::done(int result)
{
    if (!m_open)
        return;
    m_open = false;
    hide();
    emit finished(result);
    deleteLater();
}

QList<OverlayDialog*> OverlayDialog::openDialogs(const QWidget* context)
{
    QList<OverlayDialog*> open;
    if (QWidget* host = overlayHostFor(context)) {
        for (OverlayDialog* dialog : host->findChildren<OverlayDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (dialog->isOpen())
                open.append(dialog);
        }
    }
    return open;
}

void OverlayDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void OverlayDialog::mousePressEvent(QMouseEvent* event)
{
    if (!m_card->geometry().contains(event->position().toPoint()) && m_dismissible)
        reject();
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_dismissible)
            reject();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_open) {
        setGeometry(m_host->rect());
        layoutCard();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::layoutCard()
{
    const int margin = 40;
    const int available = qMax(120, width() - 2 * margin);
    const int cardWidth = qBound(qMin(280, available), m_card->sizeHint().width(), qMin(560, available));
    const int cardHeight = qMin(m_card->heightForWidth(cardWidth) > 0 ? m_card->heightForWidth(cardWidth)
                                                                      : m_card->sizeHint().height(),
                                height() - 2 * 24);
    m_card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

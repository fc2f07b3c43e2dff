/*
 * Lays out and paints a dialog whose covering, focus and dismissal come from OverlayLayer. Callers
 * fill in title, text, content and actions, then call open(); cover() sizes the card through
 * layoutContent(), which runs again when the host is resized, so the parts belong in place before
 * opening. A press beside the card or Escape leads to dismissRequested(), and from there through
 * reject() to done(), which hides the dialog, reports the result and deletes it later.
 */
#include "Widget/OverlayDialog.h"

#include "UI/AppScope.h"
#include "Widget/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Reads the radius through a pointer to the dialog's m_radius at each paint, so a changed radius
// needs no more than a repaint. A negative value selects the theme's. The pointer relies on the
// card being a child of that same dialog.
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

OverlayDialog::OverlayDialog(QWidget* context) : OverlayLayer(context)
{
    setObjectName(QStringLiteral("overlayDialog"));
    setAttribute(Qt::WA_DeleteOnClose, false);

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
    // Dialogs quote names and titles from the server: a wrapped label lays out
    // its whole text, so it is cut first.
    setPlainText(m_text, text);
    m_text->setVisible(!text.isEmpty());
}

void OverlayDialog::setContent(QWidget* content)
{
    content->setParent(m_card);
    // The title is at 0 and the text at 1, so content goes in at 2, above the actions; a later
    // call puts its widget above the earlier one.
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
    cover();
}

void OverlayDialog::done(int result)
{
    // False when the dialog is not open, so a second call does not report again. Deletion waits
    // for the event loop, so handlers of finished() can still use the dialog.
    if (!uncover())
        return;
    emit finished(result);
    deleteLater();
}

QList<OverlayDialog*> OverlayDialog::openDialogs(const QWidget* context)
{
    return openLayers<OverlayDialog>(context);
}

void OverlayDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void OverlayDialog::dismissRequested()
{
    if (m_dismissible)
        reject();
}

void OverlayDialog::layoutContent()
{
    const int margin = 40;
    const int available = qMax(120, width() - 2 * margin);
    // In a window 1000 wide, 920 is available and a card hinting 700 gets 560. At 300 wide, 220 is
    // available and both bounds become 220, which keeps the lower one from passing the upper.
    const int cardWidth = qBound(qMin(280, available), m_card->sizeHint().width(), qMin(560, available));
    // Wrapped labels make the height depend on the width; heightForWidth() returns -1 when nothing
    // in the layout does so, and the size hint is used instead. The cap leaves 24 free above and
    // below.
    const int cardHeight = qMin(m_card->heightForWidth(cardWidth) > 0 ? m_card->heightForWidth(cardWidth)
                                                                      : m_card->sizeHint().height(),
                                height() - 2 * 24);
    m_card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

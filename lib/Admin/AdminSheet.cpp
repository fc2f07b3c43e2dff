/*
 * Builds the question, the confirm button and the busy view on a dark panel, and runs one request
 * at a time from it. A press on the button goes through confirm(), which shows the busy view and
 * hands the request a done callback; done leads to finishRequest(), which brings the button back
 * and, if told so, lets the sheet leave. m_busy is the shared lock: while it is set, dismiss(),
 * drags and further confirms have no effect. m_generation ties a done callback to its own request,
 * so late or repeated calls fall through. Panel's mouse events reach the sheet through dragBy()
 * and releaseDrag().
 */
#include "Admin/AdminSheet.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace admin_sheet {

constexpr int kRadius = 16;
constexpr int kHandleWidth = 36;
// Bounds the animation's height and sets the least height of the actions area: 44 plus the 8 added
// in the constructor gives 52 pixels.
constexpr int kDotsHeight = 44;
// A drag past this share of the panel's height closes the sheet.
constexpr qreal kDismissShare = 0.3;

const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";

// The sheet stays dark in both themes: its texts are white. Over a dark
// page it is a shade lighter, so that its edge still shows.
const QColor kBackground(0x12, 0x12, 0x12, 225);
const QColor kBackgroundOverDark(0x33, 0x33, 0x36, 240);
const QColor kForeground(Qt::white);
const QColor kDivider(0xFF, 0xFF, 0xFF, 60);
const QColor kHandle(0xFF, 0xFF, 0xFF, 120);

// The rising part: the dark panel with its handle; a drag on it moves the
// sheet down.
class Panel : public QWidget {
public:
    explicit Panel(AdminSheet* owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("adminSheetPanel"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The theme is read at every paint, so a switch between light and dark needs no stored
        // colour, just a repaint.
        RisingSheet::paintPanel(this, kRadius, AppScope::themeOf(this).isDark() ? kBackgroundOverDark : kBackground,
                                kHandle, kHandleWidth);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Taken in global coordinates because the panel itself moves during the drag; a position
        // relative to it would shift along with it.
        m_pressY = event->globalPosition().y();
        // Accepted, so that Qt does not pass the press on to the sheet, the panel's parent.
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_pressY >= 0 && (event->buttons() & Qt::LeftButton))
            m_owner->dragBy(event->globalPosition().y() - m_pressY);
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_pressY >= 0)
            m_owner->releaseDrag();
        m_pressY = -1;
        event->accept();
    }

private:
    AdminSheet* m_owner;
    // Global height of the press that began the drag; -1 while no button is down.
    qreal m_pressY = -1;
};

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("adminSheetDivider"));
    line->setFixedHeight(1);
    // A plain widget paints its palette's Window colour only with this set; without it the line
    // would be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kDivider);
    line->setPalette(palette);
    return line;
}

QLabel* whiteLabel(QWidget* parent, const QString& objectName, qreal scale, bool bold)
{
    // The question and the name may carry server text: shown as written.
    QLabel* label = plainLabel(QString(), parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Room for Arabic tails below the baseline.
    label->setContentsMargins(6, 2, 6, 6);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kForeground);
    label->setPalette(palette);
    return label;
}

// The busy view's animation, at most three times as wide as it is high.
LottieWidget* busyAnimation(const QString& assetName, QWidget* parent)
{
    auto* animation = new LottieWidget(assetName, parent);
    animation->setObjectName(QStringLiteral("adminSheetDots"));
    const QSize natural = animation->sizeHint();
    // Scaled into 132 x 44 with its proportions kept: a 200 x 50 animation becomes 132 x 33, a 100
    // x 100 one 44 x 44. An animation without a usable size gets a 44-pixel square.
    animation->setFixedSize(natural.isEmpty()
                                ? QSize(kDotsHeight, kDotsHeight)
                                : natural.scaled(QSize(3 * kDotsHeight, kDotsHeight), Qt::KeepAspectRatio));
    return animation;
}

} // namespace admin_sheet

AdminSheet::AdminSheet(QWidget* context) : RisingSheet(context)
{
    using namespace admin_sheet;
    setObjectName(QStringLiteral("adminSheet"));

    auto* panel = new Panel(this);
    setPanel(panel);
    auto* column = new QVBoxLayout(panel);
    // The handle is painted, not laid out, so the top margin has to leave its room.
    column->setContentsMargins(24, kHandleTop + kHandleHeight + 18, 24, 20);
    column->setSpacing(12);

    m_title = whiteLabel(panel, QStringLiteral("adminSheetTitle"), 1.15, true);
    column->addWidget(m_title);
    m_dividers << divider(panel);
    column->addWidget(m_dividers.last());
    m_text = whiteLabel(panel, QStringLiteral("adminSheetText"), 1.0, false);
    column->addWidget(m_text);
    m_dividers << divider(panel);
    column->addWidget(m_dividers.last());

    m_actions = new QStackedWidget(panel);
    m_actions->setObjectName(QStringLiteral("adminSheetActions"));
    m_confirm = new QToolButton(m_actions);
    m_confirm->setObjectName(QStringLiteral("adminSheetConfirm"));
    m_confirm->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_confirm->setAutoRaise(true);
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setIconSize(QSize(24, 24));
    QFont buttonFont = m_confirm->font();
    buttonFont.setBold(true);
    m_confirm->setFont(buttonFont);
    QPalette buttonPalette = m_confirm->palette();
    buttonPalette.setColor(QPalette::ButtonText, kForeground);
    m_confirm->setPalette(buttonPalette);
    connect(m_confirm, &QToolButton::clicked, this, [this] { confirm(); });
    auto* confirmPage = new QWidget(m_actions);
    auto* confirmRow = new QHBoxLayout(confirmPage);
    confirmRow->setContentsMargins(0, 0, 0, 0);
    confirmRow->addWidget(m_confirm, 0, Qt::AlignCenter);
    m_actions->addWidget(confirmPage);

    m_busyView = new QWidget(m_actions);
    m_busyView->setObjectName(QStringLiteral("adminSheetBusy"));
    auto* busyRow = new QHBoxLayout(m_busyView);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(8);
    m_dots = busyAnimation(QString::fromLatin1(kLoadingAnimation), m_busyView);
    m_busyText = whiteLabel(m_busyView, QStringLiteral("adminSheetBusyText"), 1.0, false);
    m_busyText->setWordWrap(false);
    busyRow->addStretch(1);
    busyRow->addWidget(m_dots);
    busyRow->addWidget(m_busyText);
    busyRow->addStretch(1);
    m_actions->addWidget(m_busyView);
    // Fixed, so that swapping the button for the busy view does not change the panel's height in
    // the middle of a request.
    m_actions->setFixedHeight(std::max(kDotsHeight, m_confirm->sizeHint().height()) + 8);
    column->addWidget(m_actions);
}

void AdminSheet::setTitle(const QString& title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    // The first divider belongs to the title and the last to the text; both setters rely on the
    // constructor adding exactly these two.
    m_dividers.first()->setVisible(!title.isEmpty());
}

void AdminSheet::setText(const QString& text)
{
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
    m_dividers.last()->setVisible(!text.isEmpty());
}

void AdminSheet::setConfirm(const QString& label, const QString& iconName, const QColor& iconColour)
{
    m_confirm->setText(label);
    m_iconName = iconName;
    m_iconColour = iconColour;
    applyTheme();
}

void AdminSheet::setBusyText(const QString& text)
{
    m_busyText->setText(text);
}

void AdminSheet::setBusyAnimation(const QString& assetName)
{
    LottieWidget* animation = admin_sheet::busyAnimation(assetName, m_busyView);
    // replaceWidget() hands back the old layout item, which the caller must delete; the old
    // animation is a separate object and goes after it, once the layout no longer holds it.
    delete m_busyView->layout()->replaceWidget(m_dots, animation);
    delete m_dots;
    m_dots = animation;
}

void AdminSheet::dismiss()
{
    if (!m_busy)
        leave();
}

QList<AdminSheet*> AdminSheet::openSheets(const QWidget* context)
{
    return openLayers<AdminSheet>(context);
}

void AdminSheet::confirm()
{
    // Stops a second press from starting the request again, and a press that arrives while the
    // sheet is not open.
    if (m_busy || !isOpen())
        return;
    setBusy(true);
    emit requestStarted();
    // For a new sheet the first request is number 1. Its done compares 1 with m_generation;
    // finishRequest() raises that to 2, so a second call finds 1 against 2 and does nothing.
    const quint64 generation = ++m_generation;
    QPointer<AdminSheet> self(this);
    Done done = [self, generation](bool closeSheet) {
        if (self && self->m_generation == generation)
            self->finishRequest(closeSheet);
    };
    // Without a request the confirmation counts as a success at once, and the sheet closes.
    if (m_request)
        m_request(done);
    else
        done(true);
}

void AdminSheet::finishRequest(bool closeSheet)
{
    if (!m_busy)
        return;
    // A later call of the same done does nothing.
    ++m_generation;
    // Cleared before the signal, so that its listeners find isBusy() false and the button back in
    // place.
    setBusy(false);
    emit requestFinished(closeSheet);
    if (closeSheet)
        leave();
}

void AdminSheet::setBusy(bool busy)
{
    m_busy = busy;
    // The stack holds pages, not the button: the row layout made the confirm page the button's
    // parent, and that page is what must be shown.
    m_actions->setCurrentWidget(busy ? m_busyView : m_confirm->parentWidget());
}

void AdminSheet::dragBy(qreal dy)
{
    if (m_busy || !isOpen())
        return;
    setDrag(dy);
}

void AdminSheet::releaseDrag()
{
    // On a panel 300 pixels high the sheet closes past 90 pixels; exactly 90 still goes back.
    if (!m_busy && drag() > panel()->height() * admin_sheet::kDismissShare) {
        // The sheet goes from where the drag left it.
        dismiss();
        return;
    }
    // A short drag, or one that ends while a request runs, puts the panel back in its open place.
    setDrag(0);
}

void AdminSheet::applyTheme()
{
    // The name is empty until setConfirm(), so a palette change before that leaves the button
    // alone.
    if (!m_iconName.isEmpty())
        m_confirm->setIcon(assets::icon(m_iconName, m_iconColour));
}

void AdminSheet::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

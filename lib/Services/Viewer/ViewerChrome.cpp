/*
 * Builds the bar, buttons and boxes that frame a viewer and handles leaving its page. ViewerAppBar
 * makes its arrow with iconButton, and a click on it emits backPressed and then calls leavePage,
 * which looks for the page in its Navigator before falling back to closing a window. The bar's
 * colours start from the theme around the page and follow the theme it joins later, except for a
 * colour set by setBackground or setForeground. Layout direction decides both the arrow's icon and
 * the title's side, and changeEvent refreshes the two together.
 */
#include "Services/Viewer/ViewerChrome.h"

#include "Services/FailureWords.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Navigator.h"
#include "Widget/PlainLabel.h"
#include "UI/Design/ProgressRing.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace viewers {

QToolButton* iconButton(const QString& icon, const QColor& color, int size, const QString& toolTip,
                        const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(assets::icon(icon, color));
    button->setIconSize(QSize(size, size));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    // Reachable with the Tab key, while a click does not give the button the focus.
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"
                                         "QToolButton:hover, QToolButton:focus { background: rgba(128, 128, 128, 48); "
                                         "border-radius: 4px; }"
                                         // A button that opens a menu (⋮) shows no arrow beside it.
                                         "QToolButton::menu-indicator { image: none; width: 0; }"));
    return button;
}

QString barButtonStyle(const QColor& color)
{
    QColor wash = color;
    wash.setAlphaF(0.14f);
    // color.name() drops the alpha while HexArgb writes it first, so %1 is the solid colour and %2
    // the wash; arg fills every %1 in the sheet.
    return QStringLiteral("QToolButton { color: %1; background: transparent; border: none; border-radius: 8px;"
                          " padding: 4px 8px; }"
                          " QToolButton:hover, QToolButton:pressed, QToolButton:focus, QToolButton:checked {"
                          " color: %1; background: %2; }")
        .arg(color.name(), wash.name(QColor::HexArgb));
}

void leavePage(QWidget* page)
{
    if (!page)
        return;
    if (Navigator* navigator = Navigator::of(page)) {
        // Searches from the top down for the page itself or a page that contains it, since the
        // viewer may sit inside the widget that was pushed.
        for (int i = navigator->depth() - 1; i >= 0; --i) {
            QWidget* candidate = navigator->pageAt(i);
            if (candidate && (candidate == page || candidate->isAncestorOf(page))) {
                // With another page above it nothing is popped, because pop would take that one
                // instead; the return then also keeps the window open.
                if (i == navigator->depth() - 1)
                    navigator->pop();
                return;
            }
        }
    }
    if (page->isWindow())
        page->close();
}

// The page is made without a parent, so the caller must place it or delete it.
QWidget* failurePage(const Languages& texts, const QString& text, QObject* context, std::function<void()> onRetry)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* label = plainLabel(text, page);
    label->setObjectName(QStringLiteral("failureLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    auto* retry = new QPushButton(failure_words::retryWords(texts.isEnglish()), page);
    retry->setObjectName(QStringLiteral("retryButton"));
    QObject::connect(retry, &QPushButton::clicked, context, std::move(onRetry));
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// The bar is made without a parent; page only supplies the theme, the texts and the target of the
// back arrow. Setting both colours here makes the bar ignore the theme's from then on.
ViewerAppBar* photoAppBar(const QString& title, int height, QWidget* page)
{
    auto* bar = new ViewerAppBar(title, height, page);
    bar->setBackground(QColor(255, 255, 255, 100));
    bar->setForeground(Qt::black);
    bar->setTitlePointSize(15);
    return bar;
}

QPushButton* photoSaveButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("حفظ"), parent);
    button->setObjectName(QStringLiteral("saveButton"));
    button->setCursor(Qt::PointingHandCursor);
    // The teal deepened as far as its white label needs.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 20px; "
                                         "padding: 8px 18px; font-weight: bold; }")
                              .arg(design::fillFor(QColor(0x26, 0xA6, 0x9A)).name()));
    return button;
}

ProgressBox::ProgressBox(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("progressBox"));
    // A QWidget subclass paints its style sheet's background only with this attribute. The rule is
    // bound to the object name, so the label and the ring do not take on the box's look.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#progressBox { background: black; border-radius: 6px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    m_spinner = new ProgressRing(36, this);
    m_spinner->setColor(Qt::white);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_label = plainLabel(text, this);
    m_label->setObjectName(QStringLiteral("progressLabel"));
    QFont font = m_label->font();
    font.setPointSize(17);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    column->addWidget(m_label);
}

void ProgressBox::setText(const QString& text)
{
    m_label->setText(text);
}

QString ProgressBox::text() const
{
    return m_label->text();
}

} // namespace viewers

ViewerAppBar::ViewerAppBar(const QString& title, int height, QWidget* page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_height(height)
{
    // Read through page because the bar itself may have no parent yet. Colours the theme leaves
    // invalid fall back to white and black.
    const ThemeData& theme = AppScope::themeOf(page);
    m_background = theme.appBarBackground.isValid() ? theme.appBarBackground : QColor(Qt::white);
    m_foreground = theme.appBarForeground.isValid() ? theme.appBarForeground : QColor(Qt::black);
    setFixedHeight(height);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(6);
    // The icon leaves at least 8 pixels of the bar's height free: a 35 pixel bar gets the full 24,
    // a 30 pixel bar gets 22.
    m_back = viewers::iconButton(backIcon(), m_foreground, std::min(24, height - 8),
                                 AppScope::textsOf(page).choose(QStringLiteral("Back"), QStringLiteral("رجوع")),
                                 QStringLiteral("backButton"), this);
    connect(m_back, &QToolButton::clicked, this, [this] {
        emit backPressed();
        viewers::leavePage(m_page);
    });
    row->addWidget(m_back);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setTextFormat(Qt::PlainText);
    row->addWidget(m_title, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
    applyForeground(m_foreground);
    alignTitle();
}

// Sets the flag that makes event() skip the theme's background from now on. The foreground has its
// own flag, so one can be fixed while the other follows the theme.
void ViewerAppBar::setBackground(const QColor& color)
{
    m_ownBackground = true;
    m_background = color;
    update();
}

void ViewerAppBar::setForeground(const QColor& color)
{
    m_ownForeground = true;
    applyForeground(color);
}

void ViewerAppBar::applyForeground(const QColor& color)
{
    // Compared before the assignment below, so listeners are told only of a real change.
    const bool changed = color != m_foreground;
    m_foreground = color;
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, color);
    m_title->setPalette(palette);
    m_back->setIcon(assets::icon(backIcon(), color));
    if (changed)
        emit foregroundChanged(color);
}

// AlignAbsolute stops Qt from mirroring the side a second time in a right-to-left layout.
void ViewerAppBar::alignTitle()
{
    // At the reading start whatever script the title begins with.
    m_title->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                          | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
}

bool ViewerAppBar::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // ParentChange only reports a new direct parent; Show covers the case where an ancestor was
    // placed in a window afterwards.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        // The bar is usually built before its page joins a window: the
        // theme is known only then, and again on every change of it.
        AppScope::follow(this, m_scope, [this] {
            const ThemeData& theme = AppScope::themeOf(this);
            // An invalid theme colour leaves the current one standing.
            if (!m_ownBackground && theme.appBarBackground.isValid()) {
                m_background = theme.appBarBackground;
                update();
            }
            if (!m_ownForeground && theme.appBarForeground.isValid())
                applyForeground(theme.appBarForeground);
        });
    }
    return handled;
}

void ViewerAppBar::setTitlePointSize(int points)
{
    QFont font = m_title->font();
    font.setPointSize(points);
    m_title->setFont(font);
}

void ViewerAppBar::addAction(QWidget* action)
{
    m_actions->addWidget(action);
}

bool ViewerAppBar::backPointsRight() const
{
    // The page's direction as it is now: a page is usually built before it
    // joins the right-to-left frame it is shown in.
    return isRightToLeft();
}

QString ViewerAppBar::backIcon() const
{
    // The arrow points to the reading start.
    return backPointsRight() ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back");
}

// The arrow's icon and the title's side are stored in the child widgets, so they must be set anew
// when the direction flips, for example when the page joins a right-to-left frame.
void ViewerAppBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        m_back->setIcon(assets::icon(backIcon(), m_foreground));
        alignTitle();
    }
}

QSize ViewerAppBar::sizeHint() const
{
    return {QWidget::sizeHint().width(), m_height};
}

void ViewerAppBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

#include "UI/Design/PageFrame.h"

#include "UI/AppScope.h"
#include "UI/Design/BackButton.h"
#include "UI/Navigator.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

PageFrame::PageFrame(const QString& title, QWidget* parent) : QWidget(parent)
{
    // Opaque, so that nothing of the page below shows through while it slides.
    setAutoFillBackground(true);
    const DesignTokens& tokens = AppScope::themeOf(parent ? parent : this).tokens;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("pageAppBar"));
    m_bar->setAutoFillBackground(true);
    m_bar->setFixedHeight(tokens.appBarHeight);
    m_bar->installEventFilter(this);
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(tokens.spaceS, 0, tokens.spaceL, 0);
    row->setSpacing(tokens.spaceS);
    m_back = new BackButton(m_bar);
    connect(m_back, &QToolButton::clicked, this, &PageFrame::goBack);
    row->addWidget(m_back);
    // One line in the bar: a title from the server is cut before layout, as a card's is.
    m_title = new QLabel(shownText(title), m_bar);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont font = m_title->font();
    font.setPixelSize(tokens.textTitle);
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);
    // Room for Arabic descenders.
    m_title->setMinimumHeight(QFontMetrics(font).height() + tokens.spaceXs);
    row->addWidget(m_title, 1);
    alignTitle();
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(tokens.spaceXs);
    row->addLayout(m_actions);
    column->addWidget(m_bar);

    m_bodyWidget = new QWidget(this);
    m_bodyWidget->setObjectName(QStringLiteral("pageBody"));
    m_body = new QVBoxLayout(m_bodyWidget);
    m_body->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    m_body->setSpacing(tokens.spaceM);
    column->addWidget(m_bodyWidget, 1);
    applyTheme();
}

void PageFrame::setTitle(const QString& title)
{
    m_title->setText(shownText(title));
}

QString PageFrame::title() const
{
    return m_title->text();
}

void PageFrame::addAction(QWidget* action)
{
    action->setParent(m_bar);
    m_actions->addWidget(action);
}

void PageFrame::goBack()
{
    emit backRequested();
    if (m_backHandler) {
        m_backHandler();
        return;
    }
    if (Navigator* navigator = Navigator::of(this))
        navigator->maybePop();
}

void PageFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTheme();
    if (event->type() == QEvent::LayoutDirectionChange)
        alignTitle();
}

void PageFrame::alignTitle()
{
    // A label aligns by its text's own direction: a Latin title would keep to
    // the left on a right-to-left page, away from the back button.
    m_title->setAlignment(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) | Qt::AlignAbsolute
                          | Qt::AlignVCenter);
}

bool PageFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar && event->type() == QEvent::Paint) {
        // A hairline under the app bar separates it from the body.
        QPainter painter(m_bar);
        painter.fillRect(QRect(0, m_bar->height() - 1, m_bar->width(), 1), AppScope::themeOf(this).scheme->outlineVariant);
    }
    return QWidget::eventFilter(watched, event);
}

void PageFrame::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // The arrow first: a page that paints its bar in colours of its own does
    // so when the bar's palette changes, and its arrow's colour must stay.
    m_back->setColor(theme.appBarForeground);
    QPalette bar = m_bar->palette();
    bar.setColor(QPalette::Window, theme.appBarBackground);
    bar.setColor(QPalette::WindowText, theme.appBarForeground);
    m_bar->setPalette(bar);
}

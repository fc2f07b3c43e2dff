/*
 * Lays the page buttons side by side in equal shares and keeps them in step with the selected
 * page. A tap only passes its index to the provider; the bar marks a button as checked in refresh,
 * which has to be called with the new index afterwards.
 */
#include "Widget/bottomNavigationBar.h"

#include "Providers/Home_Provider.h"
#include "UI/AppScope.h"
#include "UI/Design/ToolTipPlacement.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/NavigationButton.h"

#include <QHBoxLayout>
#include <QPainter>

bottomNavigationBar::bottomNavigationBar(Home_Provider& provider, QWidget* parent)
    : QWidget(parent), m_provider(provider)
{
    setObjectName(QStringLiteral("bottomNavigationBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    // The free pixel at the top is where paintEvent draws its line; without it the buttons would
    // cover the line.
    row->setContentsMargins(0, 1, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < shell::kPageCount; ++i) {
        auto* button = new NavigationButton(i, this);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setOnWhite(true);
        design::placeToolTip(button, design::ToolTipSide::Above);
        connect(button, &NavigationButton::clicked, this, [this, i] { m_provider.onItemTapped(i); });
        row->addWidget(button);
        m_items.append(button);
    }
}

void bottomNavigationBar::refresh(int index, const Languages& texts)
{
    const QList<shell::NavItem> items = shell::navigationBarItems(texts);
    // Items are matched to buttons by position, so the list needs an entry for each button. An
    // index that fits no button leaves them all unchecked, and selectedIndex then gives -1.
    for (int i = 0; i < m_items.size(); ++i) {
        m_items[i]->setItem(items[i]);
        m_items[i]->setChecked(i == index);
    }
    QWidget::update();
}

NavigationButton* bottomNavigationBar::item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

int bottomNavigationBar::selectedIndex() const
{
    for (NavigationButton* button : m_items) {
        if (button->isChecked())
            return button->index();
    }
    return -1;
}

void bottomNavigationBar::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    // White under a light page; a raised surface under a dark one.
    painter.fillRect(rect(), theme.isDark() ? design::over(theme.cardColor, theme.pageBackground) : QColor(Qt::white));
    painter.fillRect(QRect(0, 0, width(), 1), theme.scheme->primary);
}

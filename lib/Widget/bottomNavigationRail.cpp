/*
 * Stacks the logo, a rule and the page buttons in a column of fixed width and shows which page is
 * selected. Taps go to the provider as an index, and the checked button is set when refresh is
 * called with the page now shown. Colours are read from the theme at each paint, so the rail
 * stores none.
 */
#include "Widget/bottomNavigationRail.h"

#include "Providers/Home_Provider.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/ToolTipPlacement.h"
#include "Widget/NavigationButton.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The school logo clipped to a circle.
class CircleLogo : public QWidget {
public:
    explicit CircleLogo(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        // The disc is filled before the logo is drawn, so it shows through transparent parts of
        // the image and remains alone when the image cannot be loaded.
        painter.fillPath(circle, AppScope::themeOf(this).scheme->primaryContainer);
        painter.setClipPath(circle);
        // Ignoring the aspect ratio makes the image fill the whole 40 by 40 square, so the clip
        // leaves no empty edge in the circle.
        const QPixmap logo = assets::pixmap(QStringLiteral("assets/images/icon.png"), size(), devicePixelRatioF(),
                                            Qt::IgnoreAspectRatio);
        if (!logo.isNull())
            painter.drawPixmap(rect(), logo);
    }
};

} // namespace

bottomNavigationRail::bottomNavigationRail(Home_Provider& provider, QWidget* parent)
    : QWidget(parent), m_provider(provider)
{
    setObjectName(QStringLiteral("bottomNavigationRail"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(4);

    auto* logo = new CircleLogo(this);
    logo->setObjectName(QStringLiteral("railLogo"));
    column->addWidget(logo, 0, Qt::AlignHCenter);
    auto* rule = new QLabel(QStringLiteral("________"), this);
    rule->setObjectName(QStringLiteral("railRule"));
    rule->setAlignment(Qt::AlignHCenter);
    column->addWidget(rule);
    column->addSpacing(8);

    for (int i = 0; i < shell::kPageCount; ++i) {
        auto* button = new NavigationButton(i, this);
        button->setLabelOnlyWhenSelected(true);
        button->setFixedHeight(60);
        // Beside the rail, not over the next destination.
        design::placeToolTip(button, design::ToolTipSide::End);
        connect(button, &NavigationButton::clicked, this, [this, i] { m_provider.onItemTapped(i); });
        column->addWidget(button);
        m_destinations.append(button);
    }
    // Takes up the height left over, so the destinations stay together at the top instead of
    // spreading out.
    column->addStretch(1);
}

void bottomNavigationRail::refresh(int index, const Languages& texts)
{
    const QList<shell::NavItem> items = shell::navigationRailItems(texts);
    // Buttons and items share their positions, so the list must cover each button. An index
    // outside the range checks none.
    for (int i = 0; i < m_destinations.size(); ++i) {
        m_destinations[i]->setItem(items[i]);
        m_destinations[i]->setChecked(i == index);
    }
    QWidget::update();
}

NavigationButton* bottomNavigationRail::destination(int index) const
{
    return index >= 0 && index < m_destinations.size() ? m_destinations[index] : nullptr;
}

int bottomNavigationRail::selectedIndex() const
{
    for (NavigationButton* button : m_destinations) {
        if (button->isChecked())
            return button->index();
    }
    return -1;
}

void bottomNavigationRail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppScope::themeOf(this).scheme->surface);
}

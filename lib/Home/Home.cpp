/*
 * Builds the home page as a bar of five icon tabs over a TabPages stack, and the two pages inside
 * it that carry a pair of text tabs of their own. A click on a tab does not move the marker
 * directly: the bar emits tabClicked, the page stack takes the new index, and the stack's
 * currentChanged then moves the bar's selection and is passed on as the page's own signal. Both
 * bars share TabRow, which holds the tab geometry, the current index and the sliding marker area,
 * while the subclasses say where the marker belongs and paint it. Labels come from the texts in
 * scope and are set again through relabel, which is handed to AppScope::follow on a show or a
 * change of parent.
 */
#include "Home/Home.h"

#include "Home/Calender.h"
#include "Home/Event.h"
#include "Home/Explore.h"
#include "Home/HomeRecords.h"
#include "Home/Library_Book.h"
#include "Home/News.h"
#include "Home/Photos.h"
#include "Home/Videos.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/PageTransition.h"
#include "Widget/TabPages.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>
#include <utility>

namespace home_tabs {

// The tab controller's animation (marker and pages).
constexpr int kTabAnimationMs = 300;
// Lower than the bar, so HomeTabBar::tabTop centres the tabs in it: a 60-high bar leaves 2 above
// and 2 below.
constexpr int kTabHeight = 56;
constexpr int kIconSize = 20;
constexpr int kIconGap = 3;
constexpr int kLabelPixels = 11;
constexpr int kTextTabBarHeight = 46;

// Falls back to onSurface when the scheme leaves onSurfaceVariant unset, which shows as an invalid
// QColor.
QColor unselectedColour(const ThemeData& theme)
{
    return theme.scheme->onSurfaceVariant.isValid() ? theme.scheme->onSurfaceVariant : theme.scheme->onSurface;
}

// `_TabItem`: one entry of the home tab bar.
struct TabItem {
    QString icon;
    QString label;
};

// `_PillPainter`: the marker drawn for the selected tab's content area.
class PillPainter {
public:
    explicit PillPainter(QColor colour) : m_colour(std::move(colour)) {}

    void paint(QPainter& painter, const QRectF& area) const
    {
        // An area without width or height has no place for a marker, so nothing is drawn.
        if (area.isEmpty())
            return;
        const home::PillMarker marker = home::pillMarker(area);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // The fill is a copy because its alpha drops to 12 %, while the line below still needs the
        // full colour.
        QColor fill = m_colour;
        fill.setAlphaF(0.12f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(marker.pill, 20, 20);
        QPen line(m_colour, 2.5);
        // Round caps reach half the pen's width past each end, so the painted line is 2.5 longer
        // than marker.line.
        line.setCapStyle(Qt::RoundCap);
        painter.setPen(line);
        painter.drawLine(marker.line);
        painter.restore();
    }

private:
    QColor m_colour;
};

// `_PillIndicator`: the home tab bar's marker, in one colour.
class PillIndicator {
public:
    explicit PillIndicator(QColor colour = {}) : m_colour(std::move(colour)) {}
    void setColour(const QColor& colour) { m_colour = colour; }
    QColor colour() const { return m_colour; }
    PillPainter createPainter() const { return PillPainter(m_colour); }

private:
    QColor m_colour;
};

// Shared by contentRect and paintEvent: the marker is sized from this font's metrics, so measuring
// with another font than the painted one would make it miss the label.
QFont labelFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(kLabelPixels);
    font.setWeight(QFont::Medium);
    return font;
}

// `_HomeTab`: icon above a one-line label, both in the selection's colour.
class HomeTab : public QAbstractButton {
public:
    HomeTab(QString icon, QWidget* parent) : QAbstractButton(parent), m_icon(std::move(icon))
    {
        setObjectName(QStringLiteral("homeTab"));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // TabRow's select step calls this on each tab for every selection or label change, so the
    // early return spares the unchanged ones a repaint. The dynamic property mirrors the flag for
    // code that sees a plain QObject.
    void setSelected(bool selected)
    {
        if (m_selected == selected)
            return;
        m_selected = selected;
        setProperty("selected", selected);
        update();
    }
    bool isSelected() const { return m_selected; }

    // The icon-and-label column, across the tab's full height, in the tab's
    // own coordinates: the marker is sized to it.
    QRectF contentRect() const
    {
        // The width is the label's, but at least the icon's 20 and at most the tab's. In a tab 72
        // wide, a label of 50 gives 50 starting at 11, a label of 12 gives 20 starting at 26, and
        // a label of 90 is held to 72 starting at 0.
        const QFontMetricsF metrics(labelFont(this));
        const qreal label = metrics.horizontalAdvance(text());
        const qreal width = std::min<qreal>(this->width(), std::max<qreal>(kIconSize, label));
        return {(this->width() - width) / 2.0, 0, width, qreal(height())};
    }

    QSize sizeHint() const override { return {72, kTabHeight}; }
    QSize minimumSizeHint() const override { return {0, kTabHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const QColor colour = m_selected ? theme.scheme->primary : unselectedColour(theme);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = labelFont(this);
        const QFontMetrics metrics(font);
        const int contentHeight = kIconSize + kIconGap + metrics.height();
        const int top = (height() - contentHeight) / 2;
        // The pixmap is requested for the screen's pixel ratio but drawn into a rectangle of 20 by
        // 20 logical units, so the icon keeps its size on a high-density screen.
        const QPixmap icon = assets::iconPixmap(m_icon, colour, kIconSize, devicePixelRatioF());
        painter.drawPixmap(QRect((width() - kIconSize) / 2, top, kIconSize, kIconSize), icon);
        painter.setFont(font);
        painter.setPen(colour);
        const QRect labelRect(0, top + kIconSize + kIconGap, width(), metrics.height());
        // One line, cut with an ellipsis: the label never wraps.
        painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text(), Qt::ElideRight, width()));
        // The keyboard focus ring follows the content's width, 4 wider on each side, and is pulled
        // in by 6 at the top and bottom to stay inside the tab.
        if (hasFocus()) {
            QPen focus(theme.scheme->primary, 1, Qt::DotLine);
            painter.setPen(focus);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(contentRect().adjusted(-4, 6, 4, -6), 8, 8);
        }
    }

private:
    QString m_icon;
    bool m_selected = false;
};

// Tabs of equal width side by side, mirrored in a right-to-left page, with
// the selection (and its marker) moving between them.
class TabRow : public QWidget {
    Q_OBJECT
public:
    explicit TabRow(QWidget* parent) : QWidget(parent)
    {
        // Each animation step stores an intermediate rectangle in m_area, which the subclasses
        // read through markerArea when they paint.
        m_marker = new QVariantAnimation(this);
        m_marker->setEasingCurve(pagetransition::ease());
        connect(m_marker, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_area = value.toRectF();
            update();
        });
    }

    int count() const { return int(m_tabs.size()); }
    int currentIndex() const { return m_current; }
    // An index out of range gives null, which the areaOf implementations turn into an empty area.
    QAbstractButton* tab(int index) const { return m_tabs.value(index); }

    // Selects a tab at once and moves the marker to it, sliding or jumping. An index out of range
    // is ignored, which also covers a row without tabs. No signal is sent from here, so the page
    // stack can call it in answer to its own change without starting a loop.
    void setCurrentIndex(int index, bool animate)
    {
        if (index < 0 || index >= count())
            return;
        m_current = index;
        // This must come before the target is measured: a selected TextTab uses a heavier font, so
        // its label, and with it the underline, may be wider than before.
        select();
        const QRectF target = selectedArea();
        const int duration = animate ? animation::scaled(kTabAnimationMs) : 0;
        // Stopping leaves m_area where the slide had got to, and the next slide starts from there,
        // so a quick second click does not make the marker jump back.
        m_marker->stop();
        // An empty area gives the marker nowhere to slide from, so it is put straight on its
        // target, as it is when the scaled duration comes out as zero.
        if (duration <= 0 || m_area.isEmpty()) {
            m_area = target;
            update();
            return;
        }
        m_marker->setDuration(duration);
        m_marker->setStartValue(m_area);
        m_marker->setEndValue(target);
        m_marker->start();
    }

    // Where the marker is now (it slides between tabs), in the row's
    // coordinates.
    QRectF markerArea() const { return m_area; }

signals:
    void tabClicked(int index);

protected:
    // The index is captured when the tab is added, so tabs may be appended but not removed or
    // reordered without renewing these connections. The subclasses call this from their
    // constructor bodies, where their own areaOf and tabTop already apply; from TabRow's
    // constructor the base versions would run.
    void addTab(QAbstractButton* tab)
    {
        const int index = count();
        m_tabs.append(tab);
        connect(tab, &QAbstractButton::clicked, this, [this, index] { emit tabClicked(index); });
        layoutTabs();
    }

    // The selected tab's area for the marker; the whole tab by default.
    virtual QRectF areaOf(int index) const
    {
        const QAbstractButton* button = tab(index);
        return button ? QRectF(button->geometry()) : QRectF();
    }
    // Shows m_current on the tabs themselves. It is pure virtual and setCurrentIndex calls it, so
    // setCurrentIndex must not be called from TabRow's own constructor.
    virtual void select() = 0;
    // The top of the tabs inside the row.
    virtual int tabTop() const { return 0; }
    virtual int tabHeight() const { return height(); }

    QRectF selectedArea() const { return areaOf(m_current); }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layoutTabs();
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // A new direction reverses the order of the slots, and a new font changes the label widths
        // the marker is sized to.
        if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
            layoutTabs();
    }

    void layoutTabs()
    {
        const int n = count();
        if (n == 0)
            return;
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < n; ++i) {
            // In a right-to-left page the first of five tabs takes slot 4, at the far right, while
            // its index stays 0.
            const int slot = rightToLeft ? n - 1 - i : i;
            // Both edges are computed from the full width, so one slot's right edge is the next
            // one's left and rounding leaves no gap. A row 362 wide with five tabs has edges at 0,
            // 72, 144, 217, 289 and 362, so the widths differ by at most 1.
            const int left = width() * slot / n;
            const int right = width() * (slot + 1) / n;
            m_tabs[i]->setGeometry(left, tabTop(), right - left, tabHeight());
        }
        // A running slide would end at an area measured in the old geometry, so it is dropped and
        // the marker placed afresh.
        m_marker->stop();
        m_area = selectedArea();
        update();
    }

    QList<QAbstractButton*> m_tabs;
    int m_current = 0;

private:
    QVariantAnimation* m_marker = nullptr;
    QRectF m_area;
};

// `_HomeTabBar`: the 60-unit band of the five home tabs.
class HomeTabBar : public TabRow {
    Q_OBJECT
    Q_PROPERTY(QRectF markerArea READ markerArea)
    Q_PROPERTY(QLineF markerLine READ markerLine)
public:
    explicit HomeTabBar(const QList<TabItem>& items, QWidget* parent) : TabRow(parent)
    {
        setObjectName(QStringLiteral("homeTabBar"));
        setFixedHeight(Home::kTabBarHeight);
        for (const TabItem& item : items) {
            auto* button = new HomeTab(item.icon, this);
            button->setText(item.label);
            addTab(button);
        }
        // Needs the tabs to exist already, since an index beyond the count is ignored; it marks
        // the first tab and places the marker.
        setCurrentIndex(0, false);
    }

    void setLabels(const QStringList& labels)
    {
        // Extra labels are ignored, and tabs without a new label keep their text.
        for (int i = 0; i < count() && i < labels.size(); ++i)
            m_tabs[i]->setText(labels[i]);
        // The label's width sizes the marker.
        setCurrentIndex(m_current, false);
    }

    // The marker's line, as painted now.
    QLineF markerLine() const { return home::pillMarker(markerArea()).line; }

protected:
    QRectF areaOf(int index) const override
    {
        // The cast holds because the constructor adds HomeTab objects and nothing else; a null tab
        // stays null.
        const auto* button = static_cast<const HomeTab*>(tab(index));
        if (!button)
            return {};
        // Moves the area from the tab's coordinates into the bar's: (11, 0, 50, 56) in a tab at
        // (72, 2) becomes (83, 2, 50, 56).
        return button->contentRect().translated(button->geometry().topLeft());
    }

    void select() override
    {
        for (int i = 0; i < count(); ++i)
            static_cast<HomeTab*>(m_tabs[i])->setSelected(i == m_current);
    }

    int tabTop() const override { return (height() - kTabHeight) / 2; }
    int tabHeight() const override { return kTabHeight; }

    // The bar paints before its child tabs, so the marker lies behind their icons and labels. The
    // marker's colour is taken from the theme on each paint, so no separate step is needed to keep
    // it current.
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.fillRect(rect(), theme.scheme->surface);
        QColor line = theme.scheme->outlineVariant;
        line.setAlphaF(0.4f);
        painter.fillRect(QRectF(0, height() - 0.8, width(), 0.8), line);
        m_indicator.setColour(theme.scheme->primary);
        m_indicator.createPainter().paint(painter, markerArea());
    }

private:
    PillIndicator m_indicator;
};

// One text tab of the news-and-events page.
class TextTab : public QAbstractButton {
public:
    explicit TextTab(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("textTab"));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }
    void setSelected(bool selected)
    {
        m_selected = selected;
        setProperty("selected", selected);
        update();
    }
    bool isSelected() const { return m_selected; }

    // The weight depends on the selection, so a label's width has to be measured after
    // setSelected.
    QFont labelFont() const
    {
        QFont font = this->font();
        font.setPixelSize(AppScope::themeOf(this).tokens.textBody);
        font.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
        return font;
    }
    // The 16 is the margin of 8 on each side that paintEvent keeps: in a tab 180 wide, a label of
    // 60 gives 60 and one of 200 is held to 164, where the text is elided.
    qreal labelWidth() const
    {
        return std::min<qreal>(width() - 16, QFontMetricsF(labelFont()).horizontalAdvance(text()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setFont(labelFont());
        painter.setPen(m_selected ? theme.scheme->primary : unselectedColour(theme));
        const QFontMetrics metrics(painter.font());
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine,
                         metrics.elidedText(text(), Qt::ElideRight, width() - 16));
        if (hasFocus()) {
            painter.setPen(QPen(theme.scheme->primary, 1, Qt::DotLine));
            painter.drawRect(rect().adjusted(4, 6, -5, -7));
        }
    }

private:
    bool m_selected = false;
};

// The news-and-events tab bar: two text tabs over an underline that slides
// to the selected label.
class TextTabBar : public TabRow {
    Q_OBJECT
public:
    explicit TextTabBar(int tabs, QWidget* parent) : TabRow(parent)
    {
        setObjectName(QStringLiteral("newsBigTabBar"));
        setFixedHeight(kTextTabBarHeight);
        for (int i = 0; i < tabs; ++i)
            addTab(new TextTab(this));
        // The tabs have no text yet, so the marker area has no width and no underline is painted
        // until setLabels runs.
        setCurrentIndex(0, false);
    }

    void setLabels(const QStringList& labels)
    {
        for (int i = 0; i < count() && i < labels.size(); ++i)
            m_tabs[i]->setText(labels[i]);
        // Measures the new labels and puts the underline in place without a slide.
        setCurrentIndex(m_current, false);
    }

protected:
    QRectF areaOf(int index) const override
    {
        const auto* button = static_cast<const TextTab*>(tab(index));
        if (!button)
            return {};
        const QRectF cell = button->geometry();
        const qreal width = button->labelWidth();
        // Centres the label's width in the cell: a label of 60 in a cell from 0 to 180 starts at
        // 90 - 30 = 60.
        return {cell.center().x() - width / 2, cell.top(), width, cell.height()};
    }

    void select() override
    {
        for (int i = 0; i < count(); ++i)
            static_cast<TextTab*>(m_tabs[i])->setSelected(i == m_current);
    }

    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.fillRect(rect(), theme.scheme->surface);
        QColor divider = theme.scheme->outlineVariant;
        divider.setAlphaF(0.6f);
        painter.fillRect(QRectF(0, height() - 1, width(), 1), divider);
        const QRectF area = markerArea();
        if (area.isEmpty())
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath underline;
        // Sits on the bottom 3 units of the tab, over the divider painted before it; a radius of
        // half the height rounds the ends fully.
        underline.addRoundedRect(QRectF(area.left(), area.bottom() - 3, area.width(), 3), 1.5, 1.5);
        painter.fillPath(underline, theme.scheme->primary);
    }
};

// The order must match the page factory in Home's constructor, because a tab and its page are tied
// by index alone.
QList<TabItem> homeItems(const Languages& texts)
{
    return {
        {QStringLiteral("explore"), texts.home()},
        {QStringLiteral("newspaper"), texts.news()},
        {QStringLiteral("photo_library"), texts.gallery()},
        {QStringLiteral("book"), texts.library()},
        {QStringLiteral("calendar_month"), texts.calendar()},
    };
}


// These are the events after which the widget may find itself under another AppScope.
bool scopeMayHaveChanged(const QEvent* event)
{
    return event->type() == QEvent::ParentChange || event->type() == QEvent::Show;
}

} // namespace home_tabs


Home::Home(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("home"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new home_tabs::HomeTabBar(home_tabs::homeItems(AppScope::textsOf(parent ? parent : this)), this);
    column->addWidget(m_bar);
    // Pages are chosen by the index of the matching entry in homeItems, the last one through the
    // default case. Adding a tab means changing both places and kTabCount.
    m_pages = new TabPages(kTabCount, [](int index) -> QWidget* {
        switch (index) {
        case 0:
            return new Explore;
        case 1:
            return new News_Big;
        case 2:
            return new Gallery;
        case 3:
            return new Library_Book;
        default:
            return new Calender(QStringLiteral("user"));
        }
    }, this);
    column->addWidget(m_pages, 1);
    connect(m_bar, &home_tabs::HomeTabBar::tabClicked, this, &Home::setCurrentIndex);
    // The bar follows the stack rather than the click, so a page change made through
    // setCurrentIndex moves the marker in the same way.
    connect(m_pages, &TabPages::currentChanged, this, [this](int index) {
        m_bar->setCurrentIndex(index, true);
        emit currentChanged(index);
    });
}

Home::~Home() = default;

int Home::currentIndex() const
{
    return m_pages->currentIndex();
}

void Home::setCurrentIndex(int index)
{
    m_pages->setCurrentIndex(index);
}

QWidget* Home::currentPage() const
{
    return m_pages->currentPage();
}

bool Home::event(QEvent* event)
{
    // The base class handles the event first, so the scope is looked up once the widget has
    // reacted to its new parent or to being shown.
    const bool handled = QWidget::event(event);
    if (home_tabs::scopeMayHaveChanged(event))
        AppScope::follow(this, m_scope, [this] { relabel(); });
    return handled;
}

void Home::relabel()
{
    QStringList labels;
    // Builds the full entries again but takes just the labels; the icons stay as given at
    // construction.
    for (const home_tabs::TabItem& item : home_tabs::homeItems(AppScope::textsOf(this)))
        labels.append(item.label);
    m_bar->setLabels(labels);
    m_bar->update();
}

// Builds a page of two text tabs from a page factory and a function that picks the labels from the
// current texts. Both must use the same order, index 0 first.
TextTabsPage::TextTabsPage(const QString& name, PageFactory pages, Labels labels, QWidget* parent)
    : QWidget(parent), m_labels(std::move(labels))
{
    setObjectName(name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new home_tabs::TextTabBar(2, this);
    column->addWidget(m_bar);
    m_pages = new TabPages(2, std::move(pages), this);
    column->addWidget(m_pages, 1);
    connect(m_bar, &home_tabs::TextTabBar::tabClicked, this, &TextTabsPage::setCurrentIndex);
    connect(m_pages, &TabPages::currentChanged, this, [this](int index) {
        m_bar->setCurrentIndex(index, true);
        emit currentChanged(index);
    });
    // Comes last because it uses both m_labels and m_bar; it gives the text tabs their first
    // labels, since the bar is created without them.
    relabel();
}

TextTabsPage::~TextTabsPage() = default;

int TextTabsPage::currentIndex() const
{
    return m_pages->currentIndex();
}

void TextTabsPage::setCurrentIndex(int index)
{
    m_pages->setCurrentIndex(index);
}

QWidget* TextTabsPage::currentPage() const
{
    return m_pages->currentPage();
}

bool TextTabsPage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (home_tabs::scopeMayHaveChanged(event))
        AppScope::follow(this, m_scope, [this] { relabel(); });
    return handled;
}

void TextTabsPage::relabel()
{
    // Calls the stored function on the texts now in scope, so a change of language needs no list
    // of labels kept here.
    m_bar->setLabels(m_labels(AppScope::textsOf(this)));
    m_bar->update();
}

News_Big::News_Big(QWidget* parent)
    : TextTabsPage(QStringLiteral("newsBig"),
                   [](int index) -> QWidget* {
                       // Index 0 is the news page, in line with the label list below, which names
                       // news before events.
                       if (index == 0)
                           return new News(QStringLiteral("tabbar"));
                       return new Event(QStringLiteral("tabbar"));
                   },
                   [](const Languages& texts) { return QStringList{texts.news(), texts.events()}; }, parent)
{
}

Gallery::Gallery(QWidget* parent)
    : TextTabsPage(QStringLiteral("gallery"),
                   [](int index) -> QWidget* {
                       // Photos come first here and in the label list; swapping one without the
                       // other would put the wrong label over each page.
                       if (index == 0)
                           return new Photos;
                       return new Videos;
                   },
                   [](const Languages& texts) { return QStringList{texts.photos(), texts.videos()}; }, parent)
{
}

#include "Home.moc"

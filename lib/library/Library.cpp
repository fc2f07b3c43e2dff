/*
 * Builds the student area's hub: a scrolling strip of six tabs above the pages that makePage()
 * supplies. A tap travels from the strip to Library::setCurrentIndex() and on to TabPages, whose
 * currentChanged signal then moves the strip's selection, so the strip follows the pages and does
 * not select on its own. The sixth tab depends on the session and is chosen in the constructor
 * before the strip and the pages are made. itemsFor() and makePage() share the tab order and
 * m_sixth and have to be changed together. Colours are read while painting, so a new theme needs a
 * repaint and a new language needs relabel().
 */
#include "library/Library.h"

#include "library/StudentAreaLook.h"

#include "Services/AppServices.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/PageTransition.h"
#include "UI/ScreenRegistry.h"
#include "Widget/EmptyPage.h"
#include "Widget/TabPages.h"
#include "library/AdsHomework.h"
#include "library/AdsSchedule.h"
#include "library/AdsShow.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace library_hub {

constexpr int kIconSize = 20;
constexpr int kIconGap = 4;
constexpr int kLabelPixels = 11;
// Space on either side of a tab's content: the tap area around a short label.
constexpr int kTabPadding = 16;
constexpr qreal kPillHeight = 3.5;
// More than half of kPillHeight, so Qt limits the vertical radius to 1.75 and the pill's ends are
// round over their full height.
constexpr qreal kPillRadius = 3;
constexpr int kShadowDepth = 6;
// The slide's length before animation::scaled() adjusts it; a result of 0 makes the pill jump.
constexpr int kMarkerMs = 300;

using studentarea::Colours;
using studentarea::coloursOf;
using studentarea::kTeal;
using studentarea::kTealLight;

// `_TabItem`: one tab's icon and label.
struct TabItem {
    QString icon;
    QString label;
};

// Used both for measuring a label and for painting it, so that the width of the tab and the pill
// agrees with the text on screen. The size is in pixels and replaces the widget's own.
QFont labelFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(kLabelPixels);
    font.setWeight(QFont::DemiBold);
    return font;
}

// `_PillPainter`: a short bar with rounded corners in a left-to-right teal
// gradient.
class PillPainter {
public:
    PillPainter(QColor from, QColor to) : m_from(std::move(from)), m_to(std::move(to)) {}

    // bar is the pill's own rectangle.
    void paint(QPainter& painter, const QRectF& bar) const
    {
        // An empty bar is normal when there is no target tab, and paints nothing.
        if (bar.isEmpty())
            return;
        // Saved and restored so that the antialiasing set here does not carry over into the
        // caller's painting.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // The gradient spans the bar itself, so its colours travel with the pill and stretch with
        // its width.
        QLinearGradient fill(bar.topLeft(), bar.topRight());
        fill.setColorAt(0, m_from);
        fill.setColorAt(1, m_to);
        QPainterPath path;
        path.addRoundedRect(bar, kPillRadius, kPillRadius);
        painter.fillPath(path, fill);
        painter.restore();
    }

private:
    QColor m_from;
    QColor m_to;
};

// `_PillIndicator`: the mark under the selected tab, along the bottom edge
// of the tab's content.
class PillIndicator {
public:
    // For content at x 16, 32 wide and 60 high, the bar is at x 16, y 56.5, 32 wide and 3.5 high.
    // QRectF's bottom is top plus height, without the one-pixel offset of QRect.
    static QRectF barFor(const QRectF& content)
    {
        if (content.isEmpty())
            return {};
        return {content.left(), content.bottom() - kPillHeight, content.width(), kPillHeight};
    }
    PillPainter createPainter() const { return PillPainter(kTeal, kTealLight); }
};

// `_StyledTab`: the icon above its one-line label, 4 apart, in the
// selection's colour.
class StyledTab : public QAbstractButton {
public:
    StyledTab(QString icon, QWidget* parent) : QAbstractButton(parent), m_icon(std::move(icon))
    {
        setObjectName(QStringLiteral("libraryTab"));
        // Reached with the Tab key but not focused by a click, so the dotted focus frame does not
        // appear after a mouse tap.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QString iconName() const { return m_icon; }

    // Changes the look alone and emits nothing; the strip decides which tab is selected. The
    // dynamic property makes the state readable from outside the class.
    void setSelected(bool selected)
    {
        if (m_selected == selected)
            return;
        m_selected = selected;
        setProperty("selected", selected);
        update();
    }
    bool isSelected() const { return m_selected; }

    void setLabel(const QString& label)
    {
        setText(label);
        setAccessibleName(label);
        // The size hint depends on the label, so the layout has to be told to ask again. The row's
        // LayoutRequest that follows also brings the pill to its new place.
        updateGeometry();
    }

    // At least the icon's width: a label 12 wide still counts as 20, so the pill is not narrower
    // than the icon.
    qreal contentWidth() const
    {
        return std::max<qreal>(kIconSize, QFontMetricsF(labelFont(this)).horizontalAdvance(text()));
    }

    // The icon-and-label column across the tab's height, in the tab's
    // coordinates.
    QRectF contentRect() const
    {
        // In a tab 72 wide with content 40 wide this gives x 16 and width 40. A tab narrower than
        // its content limits the width to the tab.
        const qreal width = std::min<qreal>(this->width(), contentWidth());
        return {(this->width() - width) / 2.0, 0, width, qreal(height())};
    }

    // Rounded up so that a fraction of a pixel does not cut the label: content 40.3 wide gives 41
    // + 2 * 16 = 73.
    QSize sizeHint() const override
    {
        return {int(std::ceil(contentWidth())) + 2 * kTabPadding, Library::kTabHeight};
    }
    // Equal to the size hint, so tabs do not shrink when space runs out; the row grows wider than
    // the strip instead and can be scrolled.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Colours colours = coloursOf(AppScope::themeOf(this));
        const QColor colour = m_selected ? colours.selected : colours.unselected;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = labelFont(this);
        const QFontMetrics metrics(font);
        // With a label 14 high this is 20 + 4 + 14 = 38, and in a tab 60 high the icon then starts
        // at (60 - 38) / 2 - 1 = 10.
        const int contentHeight = kIconSize + kIconGap + metrics.height();
        // Centred, a little above the pill at the bottom.
        const int top = std::max(0, (height() - contentHeight) / 2 - 1);
        // Made in the state's colour and for the screen's pixel ratio, so one icon name serves
        // both states and stays sharp on dense displays.
        const QPixmap icon = assets::iconPixmap(m_icon, colour, kIconSize, devicePixelRatioF());
        painter.drawPixmap(QRect((width() - kIconSize) / 2, top, kIconSize, kIconSize), icon);
        painter.setFont(font);
        painter.setPen(colour);
        const QRect labelRect(0, top + kIconSize + kIconGap, width(), metrics.height());
        painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text(), Qt::ElideRight, width()));
        // The button paints itself entirely, so keyboard focus has to be drawn here too. The frame
        // reaches 6 beyond the content, within the 16 of padding, and ends 6 above the bottom,
        // clear of the 3.5-high pill.
        if (hasFocus()) {
            painter.setPen(QPen(colour, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(contentRect().adjusted(-6, 4, 6, -6), 8, 8);
        }
    }

private:
    QString m_icon;
    bool m_selected = false;
};

// The row of tabs inside the strip; paints the sliding pill under the
// selected one.
class TabRow : public QWidget {
public:
    explicit TabRow(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("libraryTabRow"));
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        // The stretch takes the spare width at the end, which keeps a few short tabs at the
        // leading edge.
        m_layout->addStretch(1);
        m_marker = new QVariantAnimation(this);
        m_marker->setEasingCurve(pagetransition::ease());
        // The animation writes m_area and asks for a repaint; the tabs themselves do not move
        // while the pill slides.
        connect(m_marker, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_area = value.toRectF();
            update();
        });
    }

    // The last item is the constructor's stretch, so count() - 1 puts a tab after the earlier tabs
    // and before that stretch.
    void addTab(StyledTab* tab) { m_layout->insertWidget(m_layout->count() - 1, tab, 0, Qt::AlignVCenter); }

    // The selected tab's content in the row's coordinates.
    void setTarget(const StyledTab* tab, bool animate)
    {
        // contentRect() is in the tab's coordinates, and moving it by the tab's corner puts it in
        // the row's. Without a tab the target is empty and no pill is painted.
        const QRectF target = tab ? tab->contentRect().translated(tab->geometry().topLeft()) : QRectF();
        const int duration = animate ? animation::scaled(kMarkerMs) : 0;
        // Stopping leaves m_area where the pill was last drawn, so a second choice during a slide
        // goes on from there.
        m_marker->stop();
        // The pill jumps when no animation is wanted, when it has no place yet to start from, or
        // when there is no tab to go to.
        if (duration <= 0 || m_area.isEmpty() || target.isEmpty()) {
            m_area = target;
            update();
            return;
        }
        m_marker->setDuration(duration);
        m_marker->setStartValue(m_area);
        m_marker->setEndValue(target);
        m_marker->start();
    }
    QRectF markerArea() const { return m_area; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The row paints before its child tabs, so the strip's colour and the pill lie beneath the
        // icons and labels.
        painter.fillRect(rect(), coloursOf(AppScope::themeOf(this)).strip);
        PillIndicator().createPainter().paint(painter, PillIndicator::barFor(m_area));
    }

private:
    QHBoxLayout* m_layout = nullptr;
    QVariantAnimation* m_marker = nullptr;
    QRectF m_area;
};

// Fades at the ends of the strip where more tabs lie beyond its edge.
class EdgeFade : public QWidget {
public:
    static constexpr int kWidth = 28;

    EdgeFade(QWidget* row, QWidget* parent) : QWidget(parent), m_row(row)
    {
        // Clicks pass through to the tabs beneath the fade.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The row's geometry is relative to the viewport, and this widget covers exactly the
        // viewport, so the two can be compared. For a row 500 wide scrolled by 60 in a strip 360
        // wide, left is -60 and right is 439, beyond 359, so both ends fade.
        const QRect content = m_row->geometry();
        const bool beyondLeft = content.left() < 0;
        const bool beyondRight = content.right() > width() - 1;
        if (!beyondLeft && !beyondRight)
            return;
        const QColor strip = coloursOf(AppScope::themeOf(this)).strip;
        // The same colour at zero opacity, so the fade changes in opacity and not in hue.
        QColor clear = strip;
        clear.setAlpha(0);
        QPainter painter(this);
        if (beyondLeft) {
            QLinearGradient fade(0, 0, kWidth, 0);
            fade.setColorAt(0, strip);
            fade.setColorAt(1, clear);
            painter.fillRect(QRect(0, 0, kWidth, height()), fade);
        }
        if (beyondRight) {
            QLinearGradient fade(width() - kWidth, 0, width(), 0);
            fade.setColorAt(0, clear);
            fade.setColorAt(1, strip);
            painter.fillRect(QRect(width() - kWidth, 0, kWidth, height()), fade);
        }
    }

private:
    // Watched, not owned; the scroll area owns the row.
    QWidget* m_row;
};

// `_StyledTabBar`: the 68-high strip of the hub's tabs, scrollable sideways,
// starting at the leading edge; it stands in place of a title bar.
class StyledTabBar : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(QRectF markerArea READ markerArea)
public:
    StyledTabBar(const QList<TabItem>& items, QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("libraryTabBar"));
        setFixedHeight(Library::kTabBarHeight);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The row fills the strip when its tabs leave room and otherwise keeps its minimum width,
        // which gives the scroll bar its range even though the bar is hidden.
        setWidgetResizable(true);
        setFocusPolicy(Qt::NoFocus);
        // Sideways drags here scroll the strip, never the pages.
        setProperty("horizontalSwipe", true);
        m_row = new TabRow(this);
        for (const TabItem& item : items) {
            auto* tab = new StyledTab(item.icon, m_row);
            tab->setLabel(item.label);
            // Read before the append, so it equals the tab's position. The click handler captures
            // it by value.
            const int index = int(m_tabs.size());
            connect(tab, &QAbstractButton::clicked, this, [this, index] { emit tabClicked(index); });
            m_tabs.append(tab);
            m_row->addTab(tab);
        }
        setWidget(m_row);
        m_row->installEventFilter(this);
        // A child of the scroll area and not of the scrolled row, so the fade stays at the strip's
        // edges while the tabs move under it.
        m_fade = new EdgeFade(m_row, this);
        // Which ends fade depends on the row's position and width, so a scroll or a new range has
        // to repaint the fade.
        const auto refade = [this] { m_fade->update(); };
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, refade);
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, refade);
        // The tabs may have no final geometry yet; the event filter sets the marker again once the
        // row has been laid out.
        setCurrentIndex(0, false);
    }

    int count() const { return int(m_tabs.size()); }
    int currentIndex() const { return m_current; }
    // Gives null for an index outside the list.
    StyledTab* tab(int index) const { return m_tabs.value(index); }
    QRectF markerArea() const { return m_row->markerArea(); }

    // An index out of range is ignored. No signal is emitted, so the hub can call this from the
    // pages' currentChanged without starting a loop.
    void setCurrentIndex(int index, bool animate)
    {
        if (index < 0 || index >= count())
            return;
        m_current = index;
        for (int i = 0; i < count(); ++i)
            m_tabs[i]->setSelected(i == index);
        m_row->setTarget(m_tabs[index], animate);
        // Scrolls a tab lying beyond the edge into view, with the usual padding of 16 beside it.
        ensureWidgetVisible(m_tabs[index], kTabPadding, 0);
    }

    void setLabels(const QStringList& labels)
    {
        // Stops at the shorter of the two lists; tabs without a new label keep the old one.
        for (int i = 0; i < count() && i < labels.size(); ++i)
            m_tabs[i]->setLabel(labels[i]);
        // Lays the row out now and not on a later event, because setTarget() reads the tabs'
        // geometry straight away.
        m_row->layout()->activate();
        // The label's width sizes the marker.
        m_row->setTarget(m_tabs.value(m_current), false);
    }

signals:
    void tabClicked(int index);

protected:
    // The row lays out its tabs later than it is resized: the marker follows
    // the tabs' geometry.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the row handles the event, when the tabs still have their old
        // places. The queued call runs after that handling and sets the pill without a slide.
        if (watched == m_row && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
            QMetaObject::invokeMethod(this, [this] { m_row->setTarget(m_tabs.value(m_current), false); },
                                      Qt::QueuedConnection);
        return QScrollArea::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        // The fade is in no layout, so it is fitted to the viewport by hand and raised above it.
        m_fade->setGeometry(viewport()->geometry());
        m_fade->raise();
    }

    // A mouse wheel scrolls the strip sideways.
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint delta = event->angleDelta();
        // The larger of the two movements counts, so an ordinary wheel and a sideways one both
        // work.
        const int steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        QScrollBar* bar = horizontalScrollBar();
        // With nothing to scroll or no movement the event is left to the widgets around the strip.
        if (bar->maximum() <= 0 || steps == 0) {
            event->ignore();
            return;
        }
        // With a single step of 20, one notch towards the user (-120) moves the bar forward by 120
        // * 20 / 40 = 60.
        bar->setValue(bar->value() - steps * bar->singleStep() / 40);
        event->accept();
    }

    // The step follows the direction on screen: from tab 2, Right leads to 3 in a left-to-right
    // layout and to 1 in a right-to-left one. It emits tabClicked like a tap, so the change takes
    // the same way through the pages. At either end the key goes to the scroll area.
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        int step = 0;
        if (event->key() == Qt::Key_Right)
            step = rightToLeft ? -1 : 1;
        else if (event->key() == Qt::Key_Left)
            step = rightToLeft ? 1 : -1;
        const int target = m_current + step;
        if (step != 0 && target >= 0 && target < count()) {
            emit tabClicked(target);
            m_tabs[target]->setFocus(Qt::TabFocusReason);
            event->accept();
            return;
        }
        QScrollArea::keyPressEvent(event);
    }

private:
    TabRow* m_row = nullptr;
    EdgeFade* m_fade = nullptr;
    QList<StyledTab*> m_tabs;
    int m_current = 0;
};

// The strip's faint shadow, laid over the top of the pages.
class ShadowEdge : public QWidget {
public:
    explicit ShadowEdge(QWidget* parent) : QWidget(parent)
    {
        // Overlaps the top of the pages, so it has to let their clicks through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor shadow = coloursOf(AppScope::themeOf(this)).shadow;
        QColor clear = shadow;
        clear.setAlpha(0);
        QLinearGradient fall(0, 0, 0, height());
        fall.setColorAt(0, shadow);
        fall.setColorAt(1, clear);
        QPainter painter(this);
        painter.fillRect(rect(), fall);
    }
};

// The order is the page index used by makePage(): five fixed entries at 0 to 4, then one chosen by
// sixth at 5. A change to the order here needs the same change there.
QList<TabItem> itemsFor(Library::SixthTab sixth, const Languages& texts)
{
    QList<TabItem> items{
        {QStringLiteral("campaign"), texts.announcement()},
        {QStringLiteral("assignment"), texts.homework()},
        {QStringLiteral("feedback"), texts.complaints()},
        {QStringLiteral("calendar_month"), texts.schedule()},
        {QStringLiteral("bar_chart"), texts.report()},
    };
    switch (sixth) {
    case Library::SixthTab::UnitsAdmin:
        items.append({QStringLiteral("grid_view"), texts.all()});
        break;
    case Library::SixthTab::Units:
        items.append({QStringLiteral("menu_book"), texts.unit()});
        break;
    case Library::SixthTab::Schedules:
        // Not a second "Schedule" beside the fourth tab: these are the
        // class's schedule documents.
        items.append({QStringLiteral("schedule"),
                      texts.choose(QStringLiteral("Schedule files"), QStringLiteral("ملفات الجداول"))});
        break;
    }
    return items;
}

// A screen of a later part of the student area, or the shared empty page
// while nothing is registered under its name.
QWidget* registeredOrEmpty(const QString& name, const QVariantMap& arguments)
{
    // The result is not null either way, so the pages can take it without a test.
    if (QWidget* page = screens::make(name, arguments))
        return page;
    return new EmptyPage(name, false);
}

bool scopeMayHaveChanged(const QEvent* event)
{
    return event->type() == QEvent::ParentChange || event->type() == QEvent::Show;
}

} // namespace library_hub

Library::Library(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("library"));
    // The role is tested before the level, so an administrator or owner gets the administration
    // tab whatever userLevel says. A level that _isJunior() does not know, an empty one included,
    // leads to the schedule files.
    const SessionValues& values = session();
    if (values.adminState || values.ownerState)
        m_sixth = SixthTab::UnitsAdmin;
    else if (_isJunior(values.userLevel))
        m_sixth = SixthTab::Units;
    else
        m_sixth = SixthTab::Schedules;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Labels are taken through the parent when there is one; relabel() sets them again once the
    // hub follows its scope.
    m_bar = new library_hub::StyledTabBar(library_hub::itemsFor(m_sixth, AppScope::textsOf(parent ? parent : this)),
                                          this);
    column->addWidget(m_bar);
    m_pages = new TabPages(kTabCount, [this](int index) { return makePage(index); }, this);
    column->addWidget(m_pages, 1);
    // In no layout, because it has to overlap the pages; resizeEvent() gives it its place.
    m_shadow = new library_hub::ShadowEdge(this);
    m_shadow->raise();

    // The strip does not mark the tapped tab itself. The pages change first, and their
    // currentChanged then moves the mark, which keeps the two in step however the page was
    // changed.
    connect(m_bar, &library_hub::StyledTabBar::tabClicked, this, &Library::setCurrentIndex);
    connect(m_pages, &TabPages::currentChanged, this, [this](int index) {
        m_bar->setCurrentIndex(index, true);
        emit currentChanged(index);
    });
}

Library::~Library() = default;

// An exact comparison, without trimming or folding case: "KG1" matches and "kg1" does not.
bool Library::_isJunior(const QString& userLevel)
{
    static const QStringList junior{
        QStringLiteral("أول ابتدائي"),  QStringLiteral("ثاني ابتدائي"), QStringLiteral("ثالث ابتدائي"),
        QStringLiteral("رابع ابتدائي"), QStringLiteral("خامس ابتدائي"), QStringLiteral("KG1"),
        QStringLiteral("KG2"),          QStringLiteral("Nursery"),
    };
    return junior.contains(userLevel);
}

bool Library::_isJunior()
{
    return _isJunior(session().userLevel);
}

// Supplies the page for a tab position. Indexes 0 to 4 are the same for everybody; any other value
// drops to the second switch, which goes by m_sixth.
QWidget* Library::makePage(int index) const
{
    // The screens made by name with a "standalone" argument get false here, as they sit under the
    // hub's strip.
    const QVariant cleared(false);
    switch (index) {
    case 0:
        // The last argument is the embedded flag, the same one that the registration at the end
        // passes from its arguments.
        return new AdsShow(QStringLiteral("class"), true);
    case 1:
        return new AdsHomework(true);
    case 2:
        return library_hub::registeredOrEmpty(
            QStringLiteral("Complaints"),
            {{QStringLiteral("asset"), QStringLiteral("assets/pdf/velmora Complaints procedure edited.pdf")}});
    case 3:
        return new AdsSchedule(true);
    case 4:
        return library_hub::registeredOrEmpty(QStringLiteral("Report"), {{QStringLiteral("standalone"), cleared}});
    default:
        break;
    }
    switch (m_sixth) {
    case SixthTab::UnitsAdmin:
        return library_hub::registeredOrEmpty(QStringLiteral("Unit_Admin"), {{QStringLiteral("standalone"), cleared}});
    case SixthTab::Units:
        return library_hub::registeredOrEmpty(
            QStringLiteral("Unit"), {{QStringLiteral("type"), QStringLiteral("unit")}, {QStringLiteral("standalone"), cleared}});
    case SixthTab::Schedules:
        break;
    }
    // The same screen name as for the Units case, told apart by its type. Placed after the switch
    // so that the function returns a page on every path.
    return library_hub::registeredOrEmpty(
        QStringLiteral("Unit"), {{QStringLiteral("type"), QStringLiteral("Schedule")}, {QStringLiteral("standalone"), cleared}});
}

int Library::currentIndex() const
{
    return m_pages->currentIndex();
}

// Goes to the pages alone; the strip follows through their signal.
void Library::setCurrentIndex(int index)
{
    m_pages->setCurrentIndex(index);
}

QWidget* Library::currentPage() const
{
    return m_pages->currentPage();
}

// Read from the tabs themselves, so the labels are those now on screen, after a change of language
// as well.
QStringList Library::tabLabels() const
{
    QStringList labels;
    for (int i = 0; i < m_bar->count(); ++i)
        labels.append(m_bar->tab(i)->text());
    return labels;
}

QStringList Library::tabIcons() const
{
    QStringList icons;
    for (int i = 0; i < m_bar->count(); ++i)
        icons.append(m_bar->tab(i)->iconName());
    return icons;
}

// The base class handles the event first. A new parent or a showing may bring another scope, so
// the hub then follows it again.
bool Library::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (library_hub::scopeMayHaveChanged(event))
        AppScope::follow(this, m_scope, [this] { relabel(); });
    return handled;
}

void Library::relabel()
{
    // Rebuilt for the same m_sixth, so the number and order of labels match the tabs; the icons do
    // not depend on the language and stay.
    QStringList labels;
    for (const library_hub::TabItem& item : library_hub::itemsFor(m_sixth, AppScope::textsOf(this)))
        labels.append(item.label);
    m_bar->setLabels(labels);
    // The tabs, the shadow and the page read their colours when they paint, so repainting is
    // enough to show a new theme.
    m_bar->viewport()->update();
    m_shadow->update();
    update();
}

void Library::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), studentarea::coloursOf(AppScope::themeOf(this)).page);
}

void Library::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Starts right below the strip and spans the hub's width. Raised again because a page added
    // later would otherwise lie above it.
    m_shadow->setGeometry(0, kTabBarHeight, width(), library_hub::kShadowDepth);
    m_shadow->raise();
}

// Arguments that are absent read as an empty type and a false embedded flag.
void registerStudentAreaScreens()
{
    screens::registerScreen(QStringLiteral("AdsShow"), [](const QVariantMap& arguments) -> QWidget* {
        return new AdsShow(arguments.value(QStringLiteral("type")).toString(),
                           arguments.value(QStringLiteral("embedded")).toBool());
    });
    screens::registerScreen(QStringLiteral("AdsHomework"), [](const QVariantMap& arguments) -> QWidget* {
        return new AdsHomework(arguments.value(QStringLiteral("embedded")).toBool());
    });
}

#include "Library.moc"

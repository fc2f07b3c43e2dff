/*
 * Shows one attendance page at a time, courses or reports, above a bottom bar with a tab for each.
 * Every switch goes through setCurrentIndex, which discards the page left, has makePage build the
 * new one and lets refreshBar repaint the tabs from m_index. Nothing of a page survives a switch.
 * The screens become available by name once registerAttendanceScreens has run.
 */
#include "Admin/Attendance/AttendanceManage.h"

#include "Admin/Attendance/CourseManage.h"
#include "Admin/Attendance/CoursesScreen.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace attendance_manage {

constexpr int kBarHeight = 68;
constexpr int kTabIconSide = 24;

// The bar's ground: the surface with a hairline along its top.
class Bar : public QWidget {
public:
    explicit Bar(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The theme is read on each paint, so an update() is enough to bring the bar to new
        // colours.
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.fillRect(rect(), theme.isDark() ? theme.cardColor : theme.scheme->surface);
        // Drawn after the ground, which would otherwise cover it.
        painter.fillRect(QRect(0, 0, width(), 1), theme.scheme->outlineVariant);
    }
};

QToolButton* tab(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    // A click flips a checkable button by itself, even the one already selected; refreshBar puts
    // the checked state right afterwards.
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(kTabIconSide, kTabIconSide));
    // Both tabs expand alike, so they share the bar's width and fill its height.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

} // namespace attendance_manage

AttendanceManage::AttendanceManage(QWidget* parent) : QWidget(parent)
{
    using namespace attendance_manage;
    setObjectName(QStringLiteral("attendanceManage"));
    setLayoutDirection(Qt::RightToLeft);
    // Opaque, as every pushed page is: the page under it (the home page's
    // texts) never shows through the bar or around the pages it hosts.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pageHost = new QWidget(this);
    m_pageHost->setObjectName(QStringLiteral("attendancePageHost"));
    auto* hostLayout = new QVBoxLayout(m_pageHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the host all the height that the fixed bar leaves.
    column->addWidget(m_pageHost, 1);

    m_bar = new Bar(this);
    m_bar->setObjectName(QStringLiteral("attendanceBottomBar"));
    m_bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(m_bar);
    // Of the bar's 68 pixels, 6 above and 6 below are margin, which leaves 56 for the tabs.
    row->setContentsMargins(8, 6, 8, 6);
    m_coursesTab = tab(QStringLiteral("الحصص"), QStringLiteral("attendanceCoursesTab"), m_bar);
    m_reportsTab = tab(QStringLiteral("التقارير"), QStringLiteral("attendanceReportsTab"), m_bar);
    row->addWidget(m_coursesTab);
    row->addWidget(m_reportsTab);
    // clicked comes from the user only, so the setChecked calls in refreshBar do not lead back
    // into setCurrentIndex.
    connect(m_coursesTab, &QToolButton::clicked, this, [this] { setCurrentIndex(kCoursesPage); });
    connect(m_reportsTab, &QToolButton::clicked, this, [this] { setCurrentIndex(kReportsPage); });
    column->addWidget(m_bar);

    // Comes last because it needs the host's layout, both tabs and the bar. No page exists yet, so
    // one is built whatever m_index holds.
    setCurrentIndex(kCoursesPage);
}

QToolButton* AttendanceManage::tabButton(int index) const
{
    return index == kCoursesPage ? m_coursesTab : index == kReportsPage ? m_reportsTab : nullptr;
}

void AttendanceManage::setCurrentIndex(int index)
{
    // An unknown index leaves the current page and tabs as they are.
    if (index != kCoursesPage && index != kReportsPage)
        return;
    // The tab already shown keeps its page and state; the refresh is still needed because the
    // click has just unchecked its button.
    if (index == m_index && m_page) {
        refreshBar();
        return;
    }
    m_index = index;
    // The page left goes with its state; the new one starts from scratch.
    if (m_page) {
        // Hidden at once so the layout gives it no room beside the new page; deleted later so that
        // a switch started from the page's own code does not destroy it while that code runs.
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = makePage(index);
    // A page from the registry is made without the host as parent. This gives it an owner, and
    // since changing the parent hides a widget, show() has to follow.
    m_page->setParent(m_pageHost);
    m_pageHost->layout()->addWidget(m_page);
    m_page->show();
    refreshBar();
}

QWidget* AttendanceManage::makePage(int index)
{
    if (index == kCoursesPage)
        return new CoursesScreen(m_pageHost);
    // A null result means no such screen could be made. "ReportScreen" is not among the names
    // registered below, so its registration has to come from elsewhere.
    if (QWidget* reports = screens::make(QStringLiteral("ReportScreen")))
        return reports;
    // The reports are not part of this build: an empty page stands in.
    auto* empty = new QWidget(m_pageHost);
    empty->setObjectName(QStringLiteral("attendanceReportsEmpty"));
    return empty;
}

void AttendanceManage::refreshBar()
{
    using namespace attendance_manage;
    const ThemeData& theme = AppScope::themeOf(this);
    // The position in this list is compared with m_index, so the order must match the values of
    // kCoursesPage and kReportsPage.
    const QList<QPair<QToolButton*, QString>> tabs{{m_coursesTab, QStringLiteral("class")},
                                                  {m_reportsTab, QStringLiteral("bar_chart")}};
    for (int index = 0; index < tabs.size(); ++index) {
        QToolButton* button = tabs.at(index).first;
        const bool selected = index == m_index;
        button->setChecked(selected);
        const QColor colour = selected ? theme.scheme->primary : theme.scheme->onSurfaceVariant;
        // The icon is made again for each refresh because its colour depends on both the selection
        // and the theme.
        button->setIcon(assets::icon(tabs.at(index).second, colour));
        QFont font = button->font();
        font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
        button->setFont(font);
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }")
                                  .arg(colour.name()));
    }
    m_bar->update();
}

void AttendanceManage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A palette change can arrive while the constructor is still running; before the tabs exist
    // there is nothing to refresh.
    if (event->type() == QEvent::PaletteChange && m_coursesTab)
        refreshBar();
}

void registerAttendanceScreens()
{
    // The factories ignore their arguments and make a new widget without a parent on each call, so
    // whoever asks for one has to take ownership.
    screens::registerScreen(QStringLiteral("AttendanceManage"),
                            [](const QVariantMap&) -> QWidget* { return new AttendanceManage; });
    screens::registerScreen(QStringLiteral("CourseManage"),
                            [](const QVariantMap&) -> QWidget* { return new CourseManage; });
}

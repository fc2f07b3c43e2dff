/*
 * Loads the course list once and shows one of three report tabs over it. A stack under the tab bar
 * holds the loading ring, the failure view and the host of the tab page. load switches to the
 * ring, and its answer leads either to the failure view or to showTabPage, which builds the page
 * for m_tab from m_courses. setCurrentTab may be called at any stage: it records the choice, and
 * the page is built at once only if the courses are there. m_generation ties each answer to its
 * load, so only the latest one takes effect.
 */
#include "Admin/Attendance/ReportScreen.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/CourseListParts.h"
#include "Admin/Attendance/CourseReportTab.h"
#include "Admin/Attendance/StudentReportTab.h"
#include "Admin/Attendance/TeacherReportTab.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StateView.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace report_screen {

constexpr int kTabBarHeight = 56;

// The tab bar's ground: the app bar's colour with a line under the tabs.
class TabBar : public QWidget {
public:
    explicit TabBar(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The theme is looked up at each paint, so a repaint is enough to pick up new colours.
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.fillRect(rect(), theme.isDark() ? theme.cardColor : theme.scheme->surface);
        painter.fillRect(QRect(0, height() - 1, width(), 1), theme.scheme->outlineVariant);
    }
};

} // namespace report_screen

ReportScreen::ReportScreen(QWidget* parent) : PageFrame(QStringLiteral("التقارير"), parent)
{
    setObjectName(QStringLiteral("reportScreen"));
    setLayoutDirection(Qt::RightToLeft);
    // Comes before the stack is added to the body, which puts the bar above it.
    buildTabBar();

    m_states = new QStackedWidget(bodyWidget());
    m_states->setObjectName(QStringLiteral("reportStates"));
    auto* loading = new QWidget(m_states);
    auto* loadingLayout = new QVBoxLayout(loading);
    m_ring = new ProgressRing(40, loading);
    m_ring->setObjectName(QStringLiteral("reportLoadingRing"));
    m_ring->setIndeterminate();
    loadingLayout->addWidget(m_ring, 0, Qt::AlignCenter);
    // Has to be the first widget added: load shows it by index 0.
    m_states->addWidget(loading);

    // The shared failure view: the courses' failure in the page's language.
    m_failureView = new StateView(m_states);
    m_failureView->setObjectName(QStringLiteral("reportFailureView"));
    m_failureView->messageLabel()->setObjectName(QStringLiteral("reportFailureText"));
    m_failureView->retryButton()->setObjectName(QStringLiteral("reportRetryButton"));
    m_failureView->setFailureHeading(QStringLiteral("تعذّر تحميل الكورسات: "), QStringLiteral("Could not load the courses: "),
                                     false);
    connect(m_failureView, &StateView::retryRequested, this, &ReportScreen::reload);
    m_states->addWidget(m_failureView);

    m_pageHost = new QWidget(m_states);
    m_pageHost->setObjectName(QStringLiteral("reportTabHost"));
    // showTabPage adds its pages through m_pageHost->layout(), which would be null without this
    // layout.
    auto* host = new QVBoxLayout(m_pageHost);
    host->setContentsMargins(0, 0, 0, 0);
    m_states->addWidget(m_pageHost);
    body()->addWidget(m_states, 1);

    refreshTabBar();
    // Comes last because load and the handling of its answer use the stack, the failure view and
    // the page host.
    load();
}

void ReportScreen::buildTabBar()
{
    using namespace report_screen;
    auto* bar = new TabBar(bodyWidget());
    bar->setObjectName(QStringLiteral("reportTabBar"));
    bar->setFixedHeight(kTabBarHeight + 8);
    auto* row = new QHBoxLayout(bar);
    // The bar is 64 pixels high, so these margins leave the buttons 59 and end them above the line
    // painted along the bottom edge.
    row->setContentsMargins(8, 2, 8, 3);
    row->setSpacing(4);
    // The order has to match the Tab values and the icon list in refreshTabBar, since a button's
    // index is used for all of them.
    const QList<QPair<QString, QString>> tabs{{QStringLiteral("تقرير طالب"), QStringLiteral("studentReportTabButton")},
                                             {QStringLiteral("تقرير كورس"), QStringLiteral("courseReportTabButton")},
                                             {QStringLiteral("تقرير أستاذ"), QStringLiteral("teacherReportTabButton")}};
    for (int index = 0; index < tabs.size(); ++index) {
        auto* button = new QToolButton(bar);
        button->setObjectName(tabs.at(index).second);
        button->setText(tabs.at(index).first);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(22, 22));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A click toggles a checkable button by itself, so clicking the chosen tab would uncheck
        // it. setCurrentTab refreshes the bar even for the same tab, which checks it again.
        connect(button, &QToolButton::clicked, this, [this, index] { setCurrentTab(index); });
        row->addWidget(button);
        m_tabButtons.append(button);
    }
    body()->addWidget(bar);
}

// Brings each button in line with m_tab and the theme. The colours are fixed into the icons and
// style sheets, so this has to run again after a change of tab or of palette.
void ReportScreen::refreshTabBar()
{
    const ThemeData& theme = AppScope::themeOf(this);
    const QStringList icons{QStringLiteral("person"), QStringLiteral("groups"), QStringLiteral("school")};
    for (int index = 0; index < m_tabButtons.size(); ++index) {
        QToolButton* button = m_tabButtons.at(index);
        const bool selected = index == m_tab;
        // setChecked does not emit clicked, so this cannot lead back into setCurrentTab.
        button->setChecked(selected);
        const QColor colour = selected ? theme.scheme->primary : theme.scheme->onSurfaceVariant;
        button->setIcon(assets::icon(icons.at(index), colour));
        // The chosen tab is underlined in the primary colour.
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none;"
                                             " border-bottom: %2px solid %3; font-weight: %4; }")
                                  .arg(colour.name())
                                  .arg(selected ? 3 : 0)
                                  .arg(theme.scheme->primary.name())
                                  .arg(selected ? 600 : 400));
    }
}

void ReportScreen::reload()
{
    load();
}

// Starts a load and returns to the ring. It may be called while another load is running. A tab
// page made earlier stays in the host, out of sight, until the next successful load replaces it.
void ReportScreen::load()
{
    m_loading = true;
    m_loadError.reset();
    m_states->setCurrentIndex(0);
    // If load 1 is still running when load 2 starts, the answer to 1 finds m_generation at 2 and
    // is dropped, without a loadFinished signal.
    const quint64 generation = ++m_generation;
    // The courses are made beside the parse (off the window's thread for a
    // large answer); the rows they came from are not kept.
    attendance::ApiService::coursesList(
        std::nullopt, this,
        [](const Json& answer) -> std::any { return course_parts::readCourseList(answer, false); },
        [this, generation](Json& answer, std::any* prepared) {
        if (generation != m_generation)
            return;
        m_loading = false;
        // The pointer form of any_cast gives null for another type instead of throwing. With
        // nothing usable prepared, the answer is read here, so both ways end in the same
        // structure.
        auto* made = prepared ? std::any_cast<course_parts::CourseListAnswer>(prepared) : nullptr;
        course_parts::CourseListAnswer read = made ? std::move(*made) : course_parts::readCourseList(answer, false);
        m_loadError = std::move(read.error);
        // The exchange puts the new list in place before the previous one is passed to
        // net::freeAside. After a failure m_courses is left untouched.
        if (!m_loadError)
            net::freeAside(std::exchange(m_courses, std::move(read.read.courses)));
        if (m_loadError) {
            // The courses read before stay; the tabs come back with them after a retry.
            m_failureView->setFailureWords([error = *m_loadError] { return attendance::failureWords(error); });
            m_failureView->showFailure();
            m_states->setCurrentWidget(m_failureView);
        } else {
            showTabPage();
        }
        // Emitted after the stack has switched, so a listener already finds the outcome shown.
        emit loadFinished();
    });
}

// Chooses a tab and ignores numbers outside the three. During a load or after a failure it only
// marks the button; the page follows when the courses arrive, as showTabPage reads m_tab then.
void ReportScreen::setCurrentTab(int tab)
{
    if (tab < StudentTab || tab > TeacherTab)
        return;
    // Has to be worked out before m_tab changes. Without a page even the current tab does not
    // count as shown, so it can still be built.
    const bool same = tab == m_tab && m_page;
    m_tab = tab;
    refreshTabBar();
    if (!same && !m_loading && !m_loadError)
        showTabPage();
}

void ReportScreen::showTabPage()
{
    // The page left goes with its choices and results.
    if (m_page) {
        // deleteLater leaves the old page alive until control is back in the event loop, so a
        // signal handler of that page can finish. Until then it is still in the host's layout, and
        // hiding it keeps it from sharing the space with the new page.
        m_page->hide();
        m_page->deleteLater();
        m_page = nullptr;
    }
    if (m_tab == StudentTab)
        m_page = new StudentReportTab(m_courses, m_pageHost);
    else if (m_tab == CourseTab)
        m_page = new CourseReportTab(m_courses, m_pageHost);
    else
        m_page = new TeacherReportTab(m_courses, m_pageHost);
    m_pageHost->layout()->addWidget(m_page);
    m_states->setCurrentWidget(m_pageHost);
    m_page->show();
    // Emitted last, so a listener finds the new page through currentTabPage and already visible.
    emit tabShown(m_tab);
}

// Gives null for an index outside the bar, so callers can pass any number.
QToolButton* ReportScreen::tabButton(int tab) const
{
    return tab >= 0 && tab < m_tabButtons.size() ? m_tabButtons.at(tab) : nullptr;
}

// The cast gives null when another tab's page is up or no page has been made; courseTab and
// teacherTab work the same way.
StudentReportTab* ReportScreen::studentTab() const
{
    return qobject_cast<StudentReportTab*>(m_page);
}

CourseReportTab* ReportScreen::courseTab() const
{
    return qobject_cast<CourseReportTab*>(m_page);
}

QLabel* ReportScreen::failureLabel() const
{
    return m_failureView->messageLabel();
}

AppButton* ReportScreen::retryButton() const
{
    return m_failureView->retryButton();
}

TeacherReportTab* ReportScreen::teacherTab() const
{
    return qobject_cast<TeacherReportTab*>(m_page);
}

void ReportScreen::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // m_failureView is still null early in the constructor, so a palette change arriving then is
    // skipped; the constructor refreshes the bar itself once everything is built.
    if (event->type() == QEvent::PaletteChange && m_failureView)
        refreshTabBar();
}

void registerAttendanceReports()
{
    // The factory ignores its arguments and makes a new screen without a parent on each call. Its
    // constructor starts loading the courses at once.
    screens::registerScreen(QStringLiteral("ReportScreen"), [](const QVariantMap&) -> QWidget* { return new ReportScreen; });
}

/*
 * Builds the three-tab screen and keeps its tab bar, pages, provider and title on the same tab. A
 * tap moves the bar, the bar moves the pages, and the pages' change signal brings the bar into
 * step and hands the index to the provider; a swipe enters the chain at the pages. The provider's
 * own change signal leads to followTotals, which rewrites the title. Deletion passes through the
 * provider twice, once to ask and once, from the sheet, to act. The tab index ties it together, so
 * labels, pages and totals must keep one order.
 */
#include "Admin/Notifications.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminListOpenings.h"
#include "Admin/AdminSheet.h"
#include "Admin/Notifi_See.h"
#include "Admin/SendCustomeNotifi.h"
#include "Model/SessionValues.h"
#include "Providers/Admin_Notifications_Provider.h"
#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"
#include "Services/AppServices.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/TabPages.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace admin_notification_screen {

// Must equal the number of labels in tabTitles(): the pages are counted by this constant, the tabs
// by that list.
constexpr int kTabCount = 3;
constexpr int kAddMargin = 16;
const QColor kDeleteRed(0xE5, 0x39, 0x35);

// Index 0 and every value other than 1 and 2 fall to the seen total, so a bar or page set that
// reports -1 still gets a text.
const QString& totalOf(const Admin_Notifications_Provider& provider, int tab)
{
    switch (tab) {
    case 1:
        return provider.totalNot();
    case 2:
        return provider.totalOther();
    default:
        return provider.totalSee();
    }
}

// Makes a new page at each call, in the order of tabTitles(); a new tab needs a case here, in
// totalOf and a higher kTabCount.
QWidget* pageOf(int index)
{
    switch (index) {
    case 1:
        return new admin::Notifi_NotSee;
    case 2:
        return new admin::Notifi_Other;
    default:
        return new admin::Notifi_See;
    }
}

} // namespace admin_notification_screen

namespace admin {

Notifications::Notifications(QWidget* parent) : QWidget(parent)
{
    using namespace admin_notification_screen;
    setObjectName(QStringLiteral("adminNotifications"));
    setLayoutDirection(Qt::RightToLeft);
    Admin_Notifications_Provider& provider = admin_lists::openNotifications();
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_frame = new PageFrame(QString(), this);
    m_frame->setObjectName(QStringLiteral("adminNotificationsFrame"));
    outer->addWidget(m_frame);

    m_deleteAll = new AppButton(AppButton::Filled, QStringLiteral("حذف الكل"), m_frame);
    m_deleteAll->setObjectName(QStringLiteral("deleteAllButton"));
    m_deleteAll->setIconName(QStringLiteral("delete"));
    const SessionValues& values = session();
    // The two flags are read once, here. A session whose rights change later keeps the button as
    // it is until the screen is built again.
    m_deleteAll->setEnabled(values.adminState || values.ownerState);
    connect(m_deleteAll, &QAbstractButton::clicked, this, [this] {
        if (m_provider)
            m_provider->NotificationDeleteALL();
    });
    m_frame->addAction(m_deleteAll);
    // The click does not open the sheet itself: it opens when the provider emits this signal, so
    // the connection is what links the button to the question.
    connect(&provider, &Admin_Notifications_Provider::confirmationRequested, this, [this] { confirmDeleteAll(); });

    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);
    m_tabs = new QTabBar(m_frame->bodyWidget());
    m_tabs->setObjectName(QStringLiteral("notificationTabBar"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setDrawBase(false);
    m_tabs->setAutoFillBackground(true);
    for (const QString& title : tabTitles())
        m_tabs->addTab(title);
    m_frame->body()->addWidget(m_tabs);

    m_pages = new TabPages(kTabCount, [](int index) { return pageOf(index); }, m_frame->bodyWidget());
    m_pages->setObjectName(QStringLiteral("notificationPages"));
    m_frame->body()->addWidget(m_pages, 1);

    // Connected only after the tabs are added and m_pages exists: the first addTab on an empty bar
    // already emits currentChanged, and this handler uses m_pages.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { m_pages->setCurrentIndex(index); });
    connect(m_pages, &TabPages::currentChanged, this, [this](int index) {
        // On a swipe the bar still stands on the old tab. Without the blocker, moving it would
        // emit currentChanged and call back into m_pages while it is reporting its own change.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(index);
        if (m_provider)
            m_provider->changeType(index);
    });
    connect(&provider, &Admin_Notifications_Provider::changed, this, [this] { followTotals(); });

    // A child of the screen, not of the frame, and in no layout: made after the frame, it stacks
    // above it, and placeAddButton has to position it.
    m_add = new FloatingButton(QStringLiteral("add"), this);
    m_add->setObjectName(QStringLiteral("sendCustomButton"));
    m_add->setToolTip(QStringLiteral("أرسال أشعار مخصص لكل الطلاب"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { openSendCustom(); });

    // The frame was made with an empty title, so this writes the first one without waiting for the
    // provider's next signal.
    followTotals();
}

Notifications::~Notifications()
{
    // The sheet goes with the screen; a deletion it started runs on in the
    // provider, which reports it.
    if (m_sheet) {
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

QStringList Notifications::tabTitles()
{
    return {QStringLiteral("أشعارات  تم رؤيتها"), QStringLiteral("أشعارات  لم يتم رؤيتها"),
            QStringLiteral("أشعارات  أخرى")};
}

// Asks the pages and not the bar, because on a swipe the pages move first and the bar follows.
int Notifications::currentIndex() const
{
    return m_pages->currentIndex();
}

// Goes through the bar so that the whole chain of a tap runs. QTabBar ignores an index out of
// range, and the current index emits nothing.
void Notifications::setCurrentIndex(int index)
{
    m_tabs->setCurrentIndex(index);
}

QWidget* Notifications::currentPage() const
{
    return m_pages->currentPage();
}

// Example: the seen total is 120, the not-seen total 45, and tab 1 is in view while the provider
// still shows 120. The texts differ, so changeType(1) is called; its signal re-enters here with 45
// on both sides, and that inner call sets the title. The recursion ends only because changeType
// picks the same total as totalOf for an index, so the two mappings must stay alike.
void Notifications::followTotals()
{
    if (!m_provider)
        return;
    // changeType notifies, which brings us back here with the totals equal.
    const QString& total = admin_notification_screen::totalOf(*m_provider, currentIndex());
    if (m_provider->currentTotal() != total) {
        m_provider->changeType(currentIndex());
        return;
    }
    m_frame->setTitle(QStringLiteral("الاشعارات : ") + bidi::isolateLtr(m_provider->currentTotal()));
}

void Notifications::confirmDeleteAll()
{
    // While a sheet exists a second request is dropped; m_sheet becomes null by itself when the
    // sheet is destroyed.
    if (m_sheet || !m_provider)
        return;
    auto* sheet = new AdminSheet(this);
    sheet->setObjectName(QStringLiteral("deleteAllSheet"));
    sheet->setLayoutDirection(Qt::RightToLeft);
    sheet->setTitle(Admin_Notifications_Provider::confirmQuestionText());
    sheet->setText(Admin_Notifications_Provider::confirmWarningText());
    sheet->setConfirm(Admin_Notifications_Provider::confirmButtonText(), QStringLiteral("delete"),
                      admin_notification_screen::kDeleteRed);
    // The deletion runs on in the provider, which tells how it went; the
    // sheet goes at once.
    QPointer<Admin_Notifications_Provider> provider = m_provider;
    // Captures the guarded provider and not the screen, so the request does not depend on this
    // widget still being there.
    sheet->setRequest([provider](AdminSheet::Done done) {
        if (provider)
            provider->AdsDelete_CodeALL();
        done(true);
    });
    m_sheet = sheet;
    sheet->open();
}

void Notifications::openSendCustom()
{
    // Builds the screen directly, not through the registry, so the route name is repeated here and
    // should stay equal to the registered one. Without a Navigator nothing happens.
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([]() -> QWidget* { return new SendCustomeNotifi; }, QStringLiteral("SendCustomeNotifi")));
}

// The theme is not applied in the constructor. ParentChange covers a screen placed in the tree
// later; Show covers one built with its parent, whose change came before this override could be
// reached.
bool Notifications::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void Notifications::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

void Notifications::placeAddButton()
{
    // The lists leave room for it at the end of the reading direction.
    admin_cards::placeAtReadingEnd(m_add, this, admin_notification_screen::kAddMargin);
}

void Notifications::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // The tabs sit on the app bar's colour, the selected one underlined.
    QPalette palette = m_tabs->palette();
    palette.setColor(QPalette::Window, theme.appBarBackground);
    palette.setColor(QPalette::WindowText, theme.appBarForeground);
    palette.setColor(QPalette::ButtonText, theme.appBarForeground);
    m_tabs->setPalette(palette);
    // Writes a colour as style sheet text with alpha from 0 to 255: kDeleteRed at 180 would give
    // "rgba(229, 57, 53, 180)", about 70 percent opaque.
    auto rgba = [](const QColor& colour, int alpha) {
        return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
    };
    const QColor foreground = theme.appBarForeground;
    m_tabs->setStyleSheet(QStringLiteral("QTabBar { background: %1; }"
                                         "QTabBar::tab { background: transparent; color: %2; padding: 10px 16px;"
                                         " border: none; border-bottom: 3px solid transparent; }"
                                         "QTabBar::tab:selected { color: %3; border-bottom-color: %3; }")
                              .arg(rgba(theme.appBarBackground, 255), rgba(foreground, 180), rgba(foreground, 255)));
}

} // namespace admin

// Each builder ignores its arguments and returns a new screen without a parent.
void registerAdminNotifications()
{
    screens::registerScreen(QStringLiteral("Admin_Notifications"),
                            [](const QVariantMap&) -> QWidget* { return new admin::Notifications(); });
    screens::registerScreen(QStringLiteral("SendCustomeNotifi"),
                            [](const QVariantMap&) -> QWidget* { return new SendCustomeNotifi(); });
}

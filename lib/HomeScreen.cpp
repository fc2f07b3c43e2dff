/*
 * Builds the shell's widgets once and then keeps them in step through a single path. Provider,
 * school count and session signals, a change between wide and narrow, and a finished student
 * switch lead to rebuild(), which reads the current state and updates the bars, rail and buttons
 * in place. Only the main page is replaced, and only when its index or the language changed. Tab
 * taps reach this class through Home_Provider, whose leave check is installed here. Callbacks that
 * can arrive late hold a QPointer to the screen and do nothing, or let the tap pass, once it is
 * gone.
 */
#include "HomeScreen.h"

#include "Providers/Home_Provider.h"
#include "Services/AppServices.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/Network.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Design/ToolTipPlacement.h"
#include "UI/Navigator.h"
#include "UI/ShellContext.h"
#include "UI/ShellRules.h"
#include "Widget/OverlayDialog.h"
#include "Widget/StudentFabMenu.h"
#include "Widget/appBarWidget.h"
#include "Widget/bottomNavigationBar.h"
#include "Widget/bottomNavigationRail.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QPainter>
#include <QHBoxLayout>
#include <QVariantAnimation>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Shows the body at an opacity by covering it with the page background.
class BodyDimmer : public QWidget {
public:
    BodyDimmer(QWidget* body, const qreal* opacity) : QWidget(body), m_opacity(opacity)
    {
        setObjectName(QStringLiteral("bodyDimmer"));
        // Clicks pass through the cover, so the body stays usable beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor cover = AppScope::themeOf(this).pageBackground;
        // The cover's alpha is the complement of the body's opacity: at 0.25 the cover is 0.75
        // opaque and a quarter of the body shows through.
        cover.setAlphaF(float(1.0 - *m_opacity));
        QPainter(this).fillRect(rect(), cover);
    }

private:
    // Points at the owner's value, read on each paint. The owner must outlive this widget and call
    // update() after changing the value.
    const qreal* m_opacity;
};

} // namespace

HomeScreen::HomeScreen(ShellContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("homeScreen"));
    setAutoFillBackground(true);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_appBar = new appBarWidget(context, this);
    m_column->addWidget(m_appBar);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("homeBody"));
    m_row = new QHBoxLayout(m_body);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_rail = new bottomNavigationRail(context.homeProvider(), m_body);
    m_row->addWidget(m_rail);
    m_pageHolder = new QWidget(m_body);
    m_pageHolder->setObjectName(QStringLiteral("pageHolder"));
    // showPage() casts the holder's layout back to QStackedLayout, so the type here and the cast
    // there must change together.
    auto* stack = new QStackedLayout(m_pageHolder);
    stack->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_pageHolder, 1);
    m_column->addWidget(m_body, 1);

    // The body fades by a layer of the page background over it (a graphics
    // effect would re-render the whole page tree on every frame).
    m_dimmer = new BodyDimmer(m_body, &m_bodyOpacity);
    m_dimmer->hide();
    // The body can change size without the screen doing so, for instance when the app bar is
    // hidden. The dimmer is in no layout, so eventFilter() makes it follow. The filter uses
    // m_dimmer, which therefore has to exist first.
    m_body->installEventFilter(this);

    m_bar = new bottomNavigationBar(context.homeProvider(), this);
    m_column->addWidget(m_bar);

    // Left out of the column on purpose: it floats over the bottom bar, and placeFloatingButtons()
    // positions it.
    m_contact = new ContactFab(this);
    design::placeToolTip(m_contact, design::ToolTipSide::Above);
    Home_Provider* provider = &context.homeProvider();
    connect(m_contact, &ContactFab::clicked, this, [provider] { provider->onItemTapped(3); });
    // A main page holding a form with unsaved changes asks before a tab
    // takes its place; confirming taps again.
    provider->setLeaveCheck([self = QPointer<HomeScreen>(this), provider](int index) {
        // The provider keeps this check, so it may be asked after the screen is gone; then there
        // is no form to protect and the tap goes through.
        UnsavedChangesGuard* guard = self ? UnsavedChangesGuard::changedIn(self->m_page) : nullptr;
        if (!guard)
            return true;
        guard->confirmLeave([provider, index] { provider->onItemTapped(index); });
        return false;
    });

    m_studentMenu = std::make_unique<StudentFabMenu>(this);
    connect(m_studentMenu.get(), &StudentFabMenu::openChanged, this, [this](bool open) { dimBody(open); });
    connect(m_studentMenu.get(), &StudentFabMenu::switchRequested, this, &HomeScreen::switchToSlot);

    // The shell is never popped: a back request asks whether to leave.
    new PopScope(this, false, [this] { _showExitDialog(); });

    connect(provider, &Home_Provider::changed, this, &HomeScreen::rebuild);
    connect(&context, &ShellContext::schoolCountsChanged, this, &HomeScreen::rebuild);
    connect(&context, &ShellContext::sessionChanged, this, &HomeScreen::rebuild);

    // Counts and seen marks belong to a signed-in user; without a login neither request is sent.
    if (session().loginState) {
        context.loadSchoolCounts([self = QPointer<HomeScreen>(this)] {
            if (self)
                self->rebuild();
        });
        markSchoolNotificationsSeen();
    }
    // Must be set before rebuild(), which reads it. The width is still the one before layout, so
    // resizeEvent() corrects the choice later. With m_index at -1, this first rebuild also creates
    // the first page.
    m_wide = shell::isWide(width());
    rebuild();
}

// Defaulted here rather than in the header because the unique_ptr needs the complete
// StudentFabMenu to delete it.
HomeScreen::~HomeScreen() = default;

void HomeScreen::markSchoolNotificationsSeen()
{
    // The answer is not read; a failure leaves the counts as they were.
    // Marking seen twice changes nothing, so it goes with the reads (a
    // student who only reads never loads the write transport), and on to its
    // end even if the shell closes first.
    net::postRepeatable(net::apiAddress(QStringLiteral("API/Notification/Notification_CheckView")),
                        FormBody{{QStringLiteral("id"), session().userLoginId},
                                 {QStringLiteral("type"), QStringLiteral("school")}},
                        nullptr, [](const net::Reply&) {});
}

void HomeScreen::rebuild()
{
    const Home_Provider& provider = m_context.homeProvider();
    const int index = shell::pageIndexOrHome(provider.selectedIndex());
    const Languages& texts = AppScope::textsOf(this);
    const std::array<int, 3> counts = m_context.schoolCounts();

    // A main page built in another language is built again: its cards hold
    // texts made when they were built ("1 hour ago", "Read More").
    const AppScope* scope = AppScope::of(this);
    // Without a scope no language change is detected, and the page is then replaced only for a new
    // index.
    const bool languageChanged = scope && scope->languageCode() != m_pageLanguage;
    if (index != m_index || languageChanged)
        showPage(index);

    m_appBar->setVisible(shell::hasAppBar(index, m_wide));
    m_appBar->setCount(counts[0]);
    m_appBar->refresh();

    m_rail->setVisible(m_wide);
    m_rail->refresh(index, texts);
    m_bar->setVisible(!m_wide);
    m_bar->refresh(index, texts);

    // One kind is chosen for the page, width and login, so the two buttons, which share one
    // position, are never both shown.
    const shell::FabKind fab = shell::fabFor(index, m_wide, session().loginState);
    m_contact->setVisible(fab == shell::FabKind::Contact);
    m_contact->setToolTip(texts.socialMedia());
    m_contact->setAccessibleName(texts.socialMedia());
    m_studentMenu->setVisible(fab == shell::FabKind::StudentMenu);
    m_studentMenu->setItems(shell::studentFabItems(session(), counts));
    placeFloatingButtons();
}

void HomeScreen::showPage(int index)
{
    // One main page exists at a time: the page that is not shown is gone.
    auto* stack = static_cast<QStackedLayout*>(m_pageHolder->layout());
    // The old page is deleted later, not at once, because the tab change may have started in one
    // of its own event handlers. Leaving the stack first keeps it from being shown meanwhile.
    if (m_page) {
        stack->removeWidget(m_page);
        m_page->deleteLater();
    }
    // Index and language are recorded before the page is made. If making it triggers rebuild(),
    // that call finds both up to date and does not start a second page.
    m_index = index;
    // Outside a scope pages speak the session's language.
    const AppScope* scope = AppScope::of(this);
    m_pageLanguage = scope ? scope->languageCode() : session().lang;
    QWidget* page = m_context.makeMainPage(index, m_pageHolder);
    page->setParent(m_pageHolder);
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    m_page = page;
}

void HomeScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = shell::isWide(width());
    // A full rebuild is needed only when the layout kind flips, for example from 620 to 590 wide
    // across the 600 limit. Other resizes just move the floating buttons.
    if (wide != m_wide) {
        m_wide = wide;
        rebuild();
    }
    placeFloatingButtons();
}

bool HomeScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        m_dimmer->setGeometry(m_body->rect());
    // The resize is only observed; passing the event on lets the body handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void HomeScreen::placeFloatingButtons()
{
    // Docked in the centre of the bottom bar's top edge.
    const int size = RoundFab::kSize;
    // Computed from the screen's height instead of the bar's geometry, so it holds before the
    // layout has run. Half of the button lies above this edge and half over the bar.
    const int barTop = height() - bottomNavigationBar::kHeight;
    const QPoint at((width() - size) / 2, barTop - size / 2);
    m_contact->move(at);
    m_contact->raise();
    m_studentMenu->button()->move(at);
    m_studentMenu->place();
    // The stacking order matters: an open ring is raised above the page, then the menu's button
    // above the ring so that it can still be tapped.
    if (m_studentMenu->isOpen())
        m_studentMenu->ring()->raise();
    m_studentMenu->button()->raise();
}

void HomeScreen::dimBody(bool dim)
{
    const qreal target = dim ? 0.25 : 1.0;
    const int duration = animation::scaled(kDimMs);
    // A scaled duration of zero means no animation, so the target is applied directly.
    if (duration <= 0) {
        setBodyOpacity(target);
        return;
    }
    // Starts from the opacity in force now. Opening the menu from rest runs from 1.0 to 0.25, and
    // the animation deletes itself at the end.
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(m_bodyOpacity);
    fade->setEndValue(target);
    fade->setDuration(duration);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setBodyOpacity(v.toReal()); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void HomeScreen::setBodyOpacity(qreal opacity)
{
    // Stored before update(), since the dimmer reads this value when it paints. At 1.0 the dimmer
    // is hidden and costs no painting; below that it must lie above the rail and the page. The
    // explicit update() repaints it on fade steps where neither geometry nor visibility changes.
    m_bodyOpacity = opacity;
    m_dimmer->setGeometry(m_body->rect());
    m_dimmer->setVisible(opacity < 1.0);
    m_dimmer->raise();
    m_dimmer->update();
}

void HomeScreen::switchToSlot(const QString& slot)
{
    // Two asynchronous steps follow, the dialog and then the storage read. The screen may be
    // destroyed during either, so both callbacks test self first.
    QPointer<HomeScreen> self(this);
    m_context.showSwapUserDialog(this, slot, [self, slot] {
        if (!self)
            return;
        SecureStorage().getValues(
            {sessionkeys::slotKey(sessionkeys::UserLoginId, slot), sessionkeys::slotKey(sessionkeys::UserLoginFullname, slot)},
            [self, slot](QHash<QString, std::optional<QString>> values, const QString&) {
                if (!self)
                    return;
                // A key that is absent or has no value becomes an empty string.
                const QString id = values.value(sessionkeys::slotKey(sessionkeys::UserLoginId, slot)).value_or(QString());
                const QString name =
                    values.value(sessionkeys::slotKey(sessionkeys::UserLoginFullname, slot)).value_or(QString());
                SessionValues& values_ = session();
                // Slot "2" fills the second student's fields; any other slot fills the third's.
                if (slot == QLatin1String("2")) {
                    values_.userLoginId2 = id;
                    values_.userLoginFullname2 = name;
                } else {
                    values_.userLoginId3 = id;
                    values_.userLoginFullname3 = name;
                }
                // The menu's items are made from the session, so the new name appears only after a
                // rebuild.
                self->rebuild();
            });
    });
}

void HomeScreen::_showExitDialog()
{
    // Repeated back requests keep the one open dialog instead of stacking more. The QPointer turns
    // null if the dialog is deleted, which allows a new one.
    if (m_exitDialog && m_exitDialog->isOpen())
        return;
    const Languages& texts = AppScope::textsOf(this);
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("exitDialog"));
    dialog->setCornerRadius(16);
    dialog->setTitle(texts.exitApp(), true);
    dialog->setText(texts.exitAppQuestion());
    QPushButton* no = dialog->addAction(texts.no(), QStringLiteral("noButton"));
    connect(no, &QPushButton::clicked, dialog, &OverlayDialog::reject);
    AppButton* yes = dialog->addAction(texts.yes(), QStringLiteral("yesButton"), AppButton::Filled);
    yes->setAccent(QColor(0xF4, 0x43, 0x36));
    ShellContext* context = &m_context;
    // The dialog is the receiver, so this handler disappears with it. It captures the context, not
    // the screen, and closes the dialog before quitting.
    connect(yes, &QPushButton::clicked, dialog, [dialog, context] {
        dialog->done(OverlayDialog::Accepted);
        context->quitApplication();
    });
    m_exitDialog = dialog;
    dialog->open();
}

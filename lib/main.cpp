#include "main.h"

#include "Account.h"
#include "Admin/Activities_Manage.h"
#include "Admin/Add_TopStudent.h"
#include "Admin/AdsAdd.h"
#include "Admin/AdsStaff_Manage.h"
#include "Admin/Ads_Manage.h"
#include "Admin/Admin_Page.h"
#include "Admin/ClassStudentChange.h"
#include "Admin/Dashboard.h"
#include "Admin/EditClass.h"
#include "Admin/GradeForms.h"
#include "Admin/ManageCalender.h"
#include "Admin/ManagePost.h"
#include "Admin/Notifications.h"
#include "Admin/Pay/PayCheck.h"
#include "Admin/Pay/PayDashboard.h"
#include "Admin/Pay/PayDetails.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Pay/Pay_Add.h"
#include "Admin/Season_Manage.h"
#include "Admin/Share_Screen.h"
#include "Admin/StaffBranchPage.h"
#include "Admin/StaffDetails_Show.h"
#include "Admin/StaffForm.h"
#include "Admin/Staff_Manage.h"
#include "Admin/StudentForm.h"
#include "Admin/Student_Manage.h"
#include "Admin/Unit_Manage.h"
#include "Admin/Attendance/AttendanceManage.h"
#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/ReportScreen.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/Exam/examDegreeReport.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Ridedidi/Print/PrintReportScreen.h"
#include "Admin/Ridedidi/Print/PrintWeeklyBuzzScreen.h"
#include "Admin/Ridedidi/Print/SelectPlanToPrintScreen.h"
#include "Admin/Ridedidi/RidedidiDashboardScreen.h"
#include "Admin/Ridedidi/RidedidiHomeScreen.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "Admin/Website/News_Manage.h"
#include "Admin/Website/WebsiteForm.h"
#include "Admin/Website/NewsPanel_Manage.h"
#include "Admin/Website/Photos_Manage.h"
#include "Admin/Website/Video_Manage.h"
#include "Admin/Website/VideoForms.h"
#include "Admin/Website/WebsiteUploads.h"
#include "Forms/About_App.h"
#include "Forms/ContactUs.h"
#include "Forms/Help.h"
#include "Forms/Policies.h"
#include "Forms/Setting.h"
#include "Home/Event.h"
#include "Home/Home.h"
#include "Home/News.h"
#include "Home/SocialMedia.h"
#include "Home/Notifications.h"
#include "Home/TikTok.h"
#include "Home/Top.h"
#include "Home/VideosRunPlayer.h"
#include "MainMenu.h"
#include "MyHomePageWindows.h"
#include "NotificationController.h"
#include "Providers/Home_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Screen/Comments/Comments.h"
#include "Screen/Comments/Comments_reply.h"
#include "Screen/Onboarding/OnboardingScreen.h"
#include "Screen/Posts/Post_Add.h"
#include "Screen/Posts/Posts_Show.h"
#include "Screen/Profile/ProfileUser.h"
#include "Screen/Social/SocialScreens.h"
#include "Services/AppServices.h"
#include "Services/Diagnostics/FirstPaintReport.h"
#include "Services/Data/Preferences.h"
#include "Services/Data/PrivateStorage.h"
#include "Services/Data/SessionRestore.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "Services/Platform/KeychainSecureStore.h"
#include "Services/Platform/NotificationService.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Platform/QtDateTimePicker.h"
#include "Services/Platform/QtFilePicker.h"
#include "Services/Platform/SingleInstance.h"
#include "Services/Platform/WindowManager.h"
#include "Services/SnackBar_Message.h"
#include "Services/TimeDate/getTimezoneDifference.h"
#include "Services/Video/TikTokPlayer.h"
#include "UI/AppRouter.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/Screen/Account/buildPopupMenuButton.h"
#include "Widget/SwapUserScreen.h"
#include "library/Degrees.h"
#include "library/Complaints.h"
#include "library/Activities.h"
#include "library/Library.h"
#include "library/Unit.h"
#include "login/logOut.h"

#include <corvel/app_entry.h>

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace velmora {

namespace {

// A CA file the settings name, as read before the splash.
struct HeldCertificate {
    QString path;
    QByteArray pem;
};

void reportNoCertificate(const QString& path)
{
    std::fprintf(stderr, "velmora: the setting \"caCertificates\" names a file without a PEM certificate: %s\n",
                 qUtf8Printable(path));
}

// Reads the CA files the settings name and checks, as text only, that each
// holds a PEM certificate: the check before the splash, which leaves loading
// the TLS backend (parsing them, trustCertificates) until the splash is up.
std::optional<QList<HeldCertificate>> holdPemCertificates(const QStringList& paths)
{
    QList<HeldCertificate> held;
    for (const QString& path : paths) {
        QFile file(path);
        QByteArray pem = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (!pem.contains("-----BEGIN CERTIFICATE-----")) {
            reportNoCertificate(path);
            return std::nullopt;
        }
        held.append({path, std::move(pem)});
    }
    return held;
}

// Trusts the extra CA certificates the settings name (the local school
// server's); the system's own CAs stay trusted and verification stays on.
bool trustCertificates(const QList<HeldCertificate>& held)
{
    if (held.isEmpty())
        return true;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    for (const HeldCertificate& file : held) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.pem, QSsl::Pem);
        if (certificates.isEmpty()) {
            reportNoCertificate(file.path);
            return false;
        }
        configuration.addCaCertificates(certificates);
    }
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

void logCheckError(const QString& error)
{
    qDebug().noquote() << "❌ Error checking session: " + error;
}

// The student area's screens of the routes, as a page of their own, once
// their area registers them; null until then (the shell shows its stand-in).
QWidget* studentAreaScreen(RoutePage page, const RouteParams& params)
{
    const QVariant standalone(true);
    switch (page) {
    case RoutePage::Ads:
        return screens::make(QStringLiteral("AdsShow"), {{QStringLiteral("type"), params.value(QStringLiteral("type"))},
                                                         {QStringLiteral("embedded"), false}});
    case RoutePage::Homework:
        return screens::make(QStringLiteral("AdsHomework"), {{QStringLiteral("embedded"), false}});
    case RoutePage::Degrees:
        return screens::make(QStringLiteral("Degrees"), {{QStringLiteral("standalone"), standalone}});
    case RoutePage::Report:
        return screens::make(QStringLiteral("Report"), {{QStringLiteral("standalone"), standalone}});
    case RoutePage::Unit:
        return screens::make(QStringLiteral("Unit"), {{QStringLiteral("type"), QStringLiteral("unit")},
                                                      {QStringLiteral("standalone"), standalone}});
    case RoutePage::Schedule:
        return screens::make(QStringLiteral("Unit"), {{QStringLiteral("type"), QStringLiteral("Schedule")},
                                                      {QStringLiteral("standalone"), standalone}});
    default:
        return nullptr;
    }
}

// The account page's information pages, reached by name, and the account
// menu's pages.
void registerAccountScreens()
{
    screens::registerScreen(QStringLiteral("Help"), [](const QVariantMap&) { return new Help; });
    screens::registerScreen(QStringLiteral("Policies"), [](const QVariantMap&) { return new Policies; });
    screens::registerScreen(QStringLiteral("About_App"), [](const QVariantMap&) { return new About_App; });
    setAccountMenuPages({[] { return new ContactUs; }, [] { return new Setting; }});
}

// The account page; its changes of account reach the shell, so the badges
// and the student menu follow.
QWidget* makeAccountPage()
{
    auto* page = new Account;
    QObject::connect(page, &Account::accountChanged, page, [] {
        if (ShellContext* shell = ShellContext::current())
            emit shell->sessionChanged();
    });
    return page;
}

// The widgets the tap road and the shell reach through their hooks.
void connectHooks(ShellHooks& hooks)
{
    registerAccountScreens();
    registerAdminDashboard();
    registerSeasonManage();
    registerStaffBranchPage();
    registerStudentManage();
    registerStudentForms();
    registerClassStudentChange();
    registerShareScreen();
    registerStaffManage();
    registerStaffForms();
    registerStaffDetails();
    registerClassScreens();
    registerUnitAdminScreens();
    registerGradeAdminScreens();
    registerTopStudentScreens();
    registerAdsForms();
    registerAdsManage();
    registerStaffFileScreens();
    registerCalendarAdmin();
    registerActivitiesAdmin();
    registerModerationScreens();
    registerAdminNotifications();
    registerPaymentEntry();
    registerPayManage();
    registerPayDashboard();
    registerPayDetails();
    registerPayCheck();
    registerWebsiteLists();
    registerWebsiteUploads();
    registerWebsiteForms();
    registerPhotoAdmin();
    registerWebsiteUsersAndVideos();
    registerVideoForms();
    registerNewsPanelScreens();
    registerAttendanceScreens();
    registerAttendanceSheet();
    registerAttendanceReports();
    registerExamsScreen();
    registerExamDegreeReport();
    registerTemplateScreens();
    registerRidedidiHomeScreen();
    registerRidedidiDashboard();
    registerDynamicPlanFormScreen();
    registerSelectPlanToPrintScreen();
    registerPrintReportScreen();
    registerPrintWeeklyBuzzScreen();
    registerPostScreens();
    registerCommentScreens();
    registerReplyScreens();
    registerSocialScreens();
    registerProfileScreens();
    registerMediaScreens();
    registerStudentAreaScreens();
    registerComplaintsScreen();
    registerGradeScreens();
    registerUnitScreens();
    // The short-video item reaches the social screens by name.
    ShortVideoScreens shortVideo;
    shortVideo.comments = [](const QString& id, const QString& type, const QString& user) {
        return screens::make(QStringLiteral("Comments"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("type"), type}, {QStringLiteral("author"), user}});
    };
    shortVideo.likers = [](const QString& id, const QString& type, const QString& likeType) {
        return screens::make(QStringLiteral("LikesShowUsers"), {{QStringLiteral("id"), id},
                                                                {QStringLiteral("type"), type},
                                                                {QStringLiteral("likeType"), likeType}});
    };
    shortVideo.hashtag = [](const QString& tag, const QString& type) {
        return screens::make(QStringLiteral("Hashtag"), {{QStringLiteral("tag"), tag}, {QStringLiteral("type"), type}});
    };
    shortVideo.profile = [](const QString& user, const QString& fullName, const QString& image, const QString& userName,
                            const QString& kind) {
        return screens::make(QStringLiteral("ProfileUser"), {{QStringLiteral("user"), user},
                                                             {QStringLiteral("fullName"), fullName},
                                                             {QStringLiteral("image"), image},
                                                             {QStringLiteral("userName"), userName},
                                                             {QStringLiteral("mode"), kind}});
    };
    setShortVideoScreens(std::move(shortVideo));
    hooks.homePage = [](QWidget* frame) { return new MyHomePageWindows(frame); };
    hooks.mainPage = [](int index, QWidget* parent) -> QWidget* {
        switch (index) {
        case 0:
            return new Home(parent);
        case 1:
            return new Library(parent);
        case 2:
            return new Posts_Show(parent);
        case 3:
            return new SocialMedia(parent);
        case 4:
            return new TikTok(false, parent);
        case 5:
            return new Activities(QStringLiteral("no"), parent);
        case 6:
            return new Top(parent);
        default:
            return nullptr;
        }
    };
    hooks.notificationsPage = [](const QString& type) -> QWidget* { return new Notifications(type); };
    hooks.routePage = [](RoutePage page, const RouteParams& params) -> QWidget* {
        switch (page) {
        case RoutePage::News:
            return new News(QStringLiteral("explore"));
        case RoutePage::Event:
            return new Event(QStringLiteral("explore"));
        case RoutePage::Activities:
            return new Activities(QStringLiteral("explore"));
        case RoutePage::Onboarding: {
            ShellContext* shell = ShellContext::current();
            return new OnboardingScreen(shell ? &shell->scheduler() : nullptr);
        }
        default:
            return studentAreaScreen(page, params);
        }
    };
    hooks.accountPage = [] { return makeAccountPage(); };
    hooks.adminPage = [] {
        ShellContext* shell = ShellContext::current();
        return new Admin_Page(shell ? &shell->scheduler() : nullptr);
    };
    hooks.showSwapUserDialog = [](QWidget* context, const QString& slot, std::function<void()> done) {
        showSwapUserDialog(context, slot, std::move(done));
    };

    SwapUserDialog::Options swap;
    swap.refreshSchoolCounts = [] { ProviderList::get<Notifications_Provider>().GetTotalNotifi_School(); };
    SwapUserDialog::setOptions(std::move(swap));

    NotificationController::Host host;
    host.navigatorReady = [] {
        Navigator* navigator = MyApp::navigatorKey.currentState();
        return navigator && navigator->isVisible();
    };
    host.showSwapUserDialog = [](const QString& suffix, std::function<void()> closed) {
        showSwapUserDialog(MyApp::navigatorKey.currentState(), suffix, std::move(closed));
    };
    host.refreshSchoolCounts = [] { ProviderList::get<Notifications_Provider>().GetTotalNotifi_School(); };
    host.goNamed = [](const QString& name, const RouteParams& params, QString* error) {
        AppRouter* router = AppRouter::current();
        if (!router) {
            *error = QStringLiteral("the router is not running yet");
            return false;
        }
        if (!router->goNamed(name, params)) {
            *error = QStringLiteral("no location for the route ") + name;
            return false;
        }
        return true;
    };
    NotificationController::setHost(std::move(host));
}

// The school notification counts of the main shell, from the provider list's
// Notifications_Provider (made when the shell first asks).
void connectSchoolCounts(ShellContext& shell)
{
    QPointer<ShellContext> context(&shell);
    auto provider = [context]() -> Notifications_Provider& {
        auto& counts = ProviderList::get<Notifications_Provider>();
        static QMetaObject::Connection relay;
        if (!relay && context)
            relay = QObject::connect(&counts, &Notifications_Provider::changed, context.data(),
                                     &ShellContext::schoolCountsChanged);
        return counts;
    };
    shell.hooks().schoolCounts = [provider] {
        const auto& counts = provider();
        return std::array<int, 3>{counts.totalNotifiSchool(), counts.totalNotifiSchool2(), counts.totalNotifiSchool3()};
    };
    shell.hooks().loadSchoolCounts = [provider](std::function<void()> done) {
        auto& counts = provider();
        if (done)
            QObject::connect(&counts, &Notifications_Provider::changed, &counts, std::move(done),
                             Qt::SingleShotConnection);
        counts.GetTotalNotifi_School();
    };
}

} // namespace

void registerShellScreens(ShellHooks& hooks)
{
    connectHooks(hooks);
}

bool handleVersionState(const Json& state)
{
    const bool forced = (state.is_string() && (state.get<std::string>() == "force_update" || state.get<std::string>() == "0"))
                        || (state.is_boolean() && !state.get<bool>());
    if (forced)
        qDebug().noquote() << "⚠️ نسخة التطبيق تحتاج تحديث إجباري";
    return forced;
}

void updateFcmTokenAndCheckSession(std::function<void()> done)
{
    auto finish = [](const std::function<void()>& callback) {
        if (callback)
            callback();
    };
    const SessionValues& s = session();
    if (!s.loginState || s.userLoginId.isEmpty()) {
        finish(done);
        return;
    }
    // A value missing from the form: nothing is sent.
    if (!s.seasonCode) {
        logCheckError(QStringLiteral("the season code is missing; nothing was sent"));
        finish(done);
        return;
    }
    FormBody form;
    form.add(QStringLiteral("student"), s.userLoginId);
    form.add(QStringLiteral("type"), s.anyStaff() ? QStringLiteral("استاذ") : QStringLiteral("طالب"));
    form.add(QStringLiteral("code"), *s.seasonCode);
    form.add(QStringLiteral("fcm_token"), s.fcmToken);
    form.add(QStringLiteral("version"), appSettings().appVersion);

    const QString url = net::apiAddress(QStringLiteral("API/Notification/update_fcm_token"));
    // Repeating it changes nothing, so it goes with the reads: a student who
    // only reads never loads the write transport.
    net::postRepeatable(url, form, QCoreApplication::instance(), [url, done, finish](const net::Reply& reply) {
        // The answer names the session's state: it is never logged.
        if (!reply.answered()) {
            logCheckError(reply.errorString);
            finish(done);
            return;
        }
        if (reply.status == 401) {
            // The session has ended at the server: signed out as any read's
            // 401 signs out; the screens see the cleared session.
            net::logFailure(QStringLiteral("POST"), url, reply.status, QStringLiteral("session ended"));
            services().signOut([done, finish] { finish(done); });
            return;
        }
        if (reply.status < 200 || reply.status > 299) {
            net::logFailure(QStringLiteral("POST"), url, reply.status, QStringLiteral("refused"));
            finish(done);
            return;
        }
        const std::optional<Json>& answer = reply.json();
        if (!answer || !answer->is_object()) {
            logCheckError(QStringLiteral("the answer is not a JSON object"));
            finish(done);
            return;
        }
        const QString status = json::field(*answer, "status", QString());
        if (status == QLatin1String("logged_out")) {
            // The screens are not told: they see the cleared session.
            logOutFunction([done, finish](bool) { finish(done); });
            return;
        }
        if (status == QLatin1String("success")) {
            qDebug() << "✅ Session checked / token updated on server";
            if (const auto state = answer->find("state"); state != answer->end() && !state->is_null())
                handleVersionState(*state);
        }
        finish(done);
    }, /*sharedHeaders=*/false);
}

namespace {

// Preferences: whether the keychain may hold a session of this application.
const QString kSecureStoreUsedKey = QStringLiteral("secure_store_used");

// How long the start waits for the keychain to answer. A start run under a
// profiler answers many times slower, and one that gave up on the keychain
// would never restore its session: VELMORA_KEYCHAIN_WAIT_S lengthens it.
std::chrono::milliseconds keychainWait()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELMORA_KEYCHAIN_WAIT_S", &ok);
    if (ok && seconds > 0 && seconds <= 600)
        return std::chrono::seconds(seconds);
    return std::chrono::seconds(5);
}

} // namespace

bool secureStoreMayHoldSession(bool earlierRun)
{
    const Preferences& preferences = services().preferences();
    if (preferences.contains(kSecureStoreUsedKey))
        return preferences.flag(kSecureStoreUsedKey, true);
    // Unmarked: a first run has stored nothing; an earlier version may have.
    return earlierRun;
}

void restoreSessionAndCheck(std::function<void()> restored, std::function<void(bool started)> checkDone,
                            bool storeMayHoldSession)
{
    auto store = std::make_shared<DeferredSecureStore>(
        [](std::function<void(std::shared_ptr<SecureStoreBackend>)> opened) {
            openSecureStore([opened = std::move(opened)](std::shared_ptr<SecureStoreBackend> store, bool) {
                opened(std::move(store));
            }, keychainWait());
        },
        [](bool stored) { services().preferences().setValue(kSecureStoreUsedKey, stored); },
        storeMayHoldSession);
    services().setSecureStore(store);

    auto restore = [restored = std::move(restored), checkDone = std::move(checkDone)]() mutable {
        // The keychain answered, or is left closed until the first write.
        diagnostics::startMark("keychain-probed");
        restoreSession([restored = std::move(restored), checkDone = std::move(checkDone)]() mutable {
            Preferences& preferences = services().preferences();
            if (!preferences.contains(kSecureStoreUsedKey))
                preferences.setValue(kSecureStoreUsedKey, session().anyRole());
            if (session().anyRole()) {
                updateFcmTokenAndCheckSession([checkDone] {
                    if (checkDone)
                        checkDone(true);
                });
            } else if (checkDone) {
                checkDone(false);
            }
            // restoreSession has read "lang".
            getTimezoneDifference();
            if (restored)
                restored();
        });
    };
    // Without a stored session the keychain (and the libraries behind it)
    // is opened with the first write, not at start.
    if (storeMayHoldSession)
        store->open(std::move(restore));
    else
        restore();
}

void windowReadyStep()
{
    WindowManager& window = platform().windowManager();
    window.setTitleBarHidden(true);
    if (window.isFullScreen())
        window.setFullScreen(false);
    if (window.isMaximized())
        window.unmaximize();
    if (window.isMinimized())
        window.restore();
    window.centerOnScreenUnderCursor();
    window.setBackgroundColor(QColor(0, 0, 0, 0));
    window.setTitle(appSettings().displayTitle);
    window.focus();
    window.maximize();
}

int main(corvel::EngineContext& context)
{
    diagnostics::startMark("entry");
    QCoreApplication::setOrganizationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));

    const QString settingsPath = AppSettings::defaultPath();
    AppSettings::LoadResult loaded = AppSettings::load(settingsPath);
    if (!loaded) {
        std::fprintf(stderr, "velmora: cannot start: %s\n", qUtf8Printable(loaded.error));
        return 2;
    }
    for (const QString& warning : std::as_const(loaded.warnings))
        std::fprintf(stderr, "velmora: warning: %s\n", qUtf8Printable(warning));
    services().setSettings(std::move(*loaded.settings));
    diagnostics::startMark("settings");
    std::optional<QList<HeldCertificate>> certificates = holdPemCertificates(appSettings().caCertificates);
    if (!certificates)
        return 2;
    diagnostics::startMark("certificates");

    // One instance per user: a later one hands over its arguments and ends.
    SingleInstance& instance = platform().singleInstance();
    if (!instance.claim(singleInstanceKey())) {
        if (!instance.sendArguments(singleInstanceKey(), context.arguments()))
            qWarning() << "The running instance did not take the arguments";
        if (QWidget* window = context.window())
            window->hide();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return 0;
    }
    diagnostics::startMark("single-instance");
    QObject::connect(&instance, &SingleInstance::argumentsReceived, qApp, [](const QStringList&) {
        platform().windowManager().bringToFront();
    });

    // The window, prepared once it shows (not awaited).
    auto windowManager = std::make_shared<QtWindowManager>(context.window());
    platform().setWindowManager(windowManager);
    platform().setFilePicker(std::make_shared<QtFilePicker>());
    platform().setDateTimePicker(std::make_shared<QtDateTimePicker>());
    windowManager->ensureInitialized();
    windowManager->waitUntilReadyToShow(&windowReadyStep);
    diagnostics::startMark("window");

    // Folders and files left by earlier runs (or made under a wider umask)
    // become the owner's only.
    privatestorage::secureApplicationFolders();
    // Read before the response cache file is made: whether the keychain may
    // hold a session decides if it is opened at start.
    const bool storeMayHoldSession = secureStoreMayHoldSession(QFileInfo::exists(CacheHelper::defaultPath()));
    installSignOutHandler();

    // The root first, so the splash shows at once: the keychain and the
    // response cache store are opened behind it, and the splash hands over
    // to MyApp (which reads the session) only once the session is restored.
    ShellOptions options;
    options.homeProvider = &ProviderList::get<Home_Provider>();
    connectHooks(options.hooks);
    QWidget* root = createRouterApp(context, std::move(options));
    QPointer<ShellContext> shell;
    if (auto* router = qobject_cast<AppRouter*>(root)) {
        router->context().setWindowManager(windowManager);
        connectSchoolCounts(router->context());
        shell = &router->context();
        shell->holdHandOver();
    }
    diagnostics::startMark("router");
    context.setRootWidget(root);
    // Providers report results without widgets; the shell shows them.
    QPointer<QWidget> messageContext(root);
    // Writes whose page was left tell their outcome on the root, not the page.
    write_notice::setHost(root);
    ProviderList::run().setMessageSink([messageContext](const QString& text) {
        if (messageContext)
            showMessage(text, messageContext.data());
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        ProviderList::takeDownRun();
        // Folds the response cache's side log back into its store.
        CacheHelper::close();
    });

    QTimer::singleShot(0, qApp, [shell, storeMayHoldSession, certificates = std::move(*certificates)] {
        // Before any request: the first ones go out once the session is
        // restored.
        if (!trustCertificates(certificates)) {
            QCoreApplication::exit(2);
            return;
        }
        // Opened once, before anything reads it: MyApp's pages are built
        // after the hand-over.
        if (!CacheHelper::open(CacheHelper::defaultPath()))
            qWarning() << "The response cache is unavailable for this run";
        diagnostics::startMark("cache");
        restoreSessionAndCheck([shell] {
            diagnostics::startMark("session-restored");
            if (shell)
                shell->releaseHandOver();
            NotificationController::startListeningNotificationEvents();
            platform().notifications().getInitialNotificationAction(true, [](std::optional<ReceivedAction> action) {
                if (!action)
                    return;
                qDebug().noquote() << "🚀 initialAction (cold start): " + NotificationController::payloadText(action->payload);
                NotificationController::onActionReceivedImplementationMethod(*action);
            });
        }, {}, storeMayHoldSession);
    });
    diagnostics::startMark("main-returns");
    return 0;
}

} // namespace velmora

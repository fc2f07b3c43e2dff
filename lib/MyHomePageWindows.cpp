/*
 * Puts the given frame in a page, turns the window's close request into a question and carries an
 * update from the version check to the installer's start. The constructor only queues the
 * listener's registration and the first check, which run once the event loop turns. The check's
 * answer opens the offer, the offer's button starts the download, and the download's signals drive
 * a progress dialog that its final callback closes. Options live in one static value shared by the
 * process and are read at the moment of use. Dialogs are held through QPointer, so one that was
 * destroyed reads as null.
 */
#include "MyHomePageWindows.h"

#include "Services/AppServices.h"
#include "Services/CustomShowDialog.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/Platform/WindowManager.h"
#include "Services/Update/AppUpdate.h"
#include "UI/AppScope.h"
#include "UI/Design/MenuPlacement.h"
#include "UI/Navigator.h"
#include "Widget/OverlayDialog.h"
#include "localization/Languages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

void MyHomePageWindows::setOptions(Options options)
{
    MyHomePageWindows::options() = std::move(options);
}

// The value is built at the first call and handed out by reference, so a change made through it
// counts from the next read on.
MyHomePageWindows::Options& MyHomePageWindows::options()
{
    static Options current;
    return current;
}

MyHomePageWindows::MyHomePageWindows(QWidget* frame, QWidget* parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("myHomePageWindows"));
    // Every menu of the window opens inside it.
    design::installMenuRules();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (frame) {
        // The frame reads right to left whatever the language.
        frame->setLayoutDirection(Qt::RightToLeft);
        layout->addWidget(frame);
    }
    m_checker = new update::UpdateChecker(this);

    // Both start with the page and run beside its first build.
    QTimer::singleShot(0, this, [this] {
        // Having this page as the timer's context drops the queued start if the page is destroyed
        // first.
        initWindowManager();
        if (options().checkAtStart)
            checkForUpdate();
    });
}

MyHomePageWindows::~MyHomePageWindows()
{
    // The listener captures this page, so it has to go before the page does. An id of 0 means none
    // was registered, as when the page ends before its queued start ran.
    if (m_closeListener)
        platform().windowManager().removeCloseListener(m_closeListener);
}

void MyHomePageWindows::initWindowManager()
{
    WindowManager& manager = platform().windowManager();
    manager.setPreventClose(true);
    // The stored id keeps a second call from adding a second listener, which would handle each
    // close request twice.
    if (!m_closeListener)
        m_closeListener = manager.addCloseListener([this] { onWindowClose(); });
}

void MyHomePageWindows::onWindowClose()
{
    if (!platform().windowManager().isPreventClose())
        return;
    // Pressing close again while the question is open must not stack another one on it.
    if (m_closeDialog && m_closeDialog->isOpen())
        return;
    // Captures nothing and reads the options only when the answer comes, so it can be handed to a
    // dialog or a guard without depending on this page.
    const auto quitNow = [] {
        const auto& quit = options().quit;
        if (quit)
            quit(0);
        else
            QCoreApplication::exit(0);
    };
    // A form with typed, unsaved input asks the unsaved-changes question
    // instead: leaving it is leaving the application.
    if (const Navigator* navigator = Navigator::of(this)) {
        // A null guard means there is no changed form, and the plain question below is asked.
        // Otherwise the guard receives quitNow and the plain question is skipped, so the user is
        // asked once.
        if (UnsavedChangesGuard* guard = navigator->changedForm()) {
            guard->confirmLeave(quitNow);
            return;
        }
    }
    m_closeDialog = customShowDialog(this, QStringLiteral("هل أنت متأكد أنك تريد الخروج من التطبيق؟"), QString(),
                                     [quitNow](OverlayDialog*) { quitNow(); });
    // Both answers are flat here: leaving is not the action the page invites.
    if (auto* yes = m_closeDialog->findChild<AppButton*>(QStringLiteral("yesButton")))
        yes->setKind(AppButton::Text);
}

void MyHomePageWindows::checkForUpdate(std::function<void()> done)
{
    // A non-empty option wins over the usual source, for the address and the local version alike.
    const QString url = options().manifestUrl.isEmpty() ? update::manifestUrl() : options().manifestUrl;
    const QString local = options().localVersion.isEmpty() ? appSettings().localVersion : options().localVersion;
    QPointer<MyHomePageWindows> self(this);
    // The answer comes through a callback that may find the page gone; then neither the signal nor
    // done follows. An error is only logged, so a failed check looks to the user like one that
    // found nothing new.
    m_checker->check(url, local, [self, done = std::move(done)](const update::CheckResult& result) {
        if (!self)
            return;
        if (!result.error.isEmpty())
            qDebug().noquote() << "Error: " + result.error;
        else if (result.updateAvailable)
            self->showUpdateDialog(result.manifest.downloadUrl, result.manifest.version);
        // Sent after an offer dialog was opened, so a listener can already find it; done comes
        // last.
        emit self->updateCheckFinished();
        if (done)
            done();
    });
}

void MyHomePageWindows::showUpdateDialog(const QUrl& url, const QString& version)
{
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("updateDialog"));
    dialog->setBarrierDismissible(false);
    dialog->setTitle(QStringLiteral("تحديث جديد متاح"));
    dialog->setText(QStringLiteral("يتوفر إصدار جديد. يرجى التحديث للاستمرار."));
    dialog->setLayoutDirection(Qt::RightToLeft);
    QPushButton* now = dialog->addAction(QStringLiteral("تحديث الآن"), QStringLiteral("updateNowButton"));
    // The address and version are copied, because the manifest they come from belongs to the
    // check's result and need not exist at the click.
    connect(now, &QPushButton::clicked, dialog, [this, dialog, url, version] {
        // Closed before the download starts, so the progress dialog does not open on top of the
        // offer.
        dialog->done(OverlayDialog::Accepted);
        downloadAndInstallUpdate(url, version);
    });
    dialog->open();
}

void MyHomePageWindows::downloadAndInstallUpdate(const QUrl& url, const QString& version,
                                                 std::function<void()> done)
{
    // m_download is set from here until the final callback clears it. A call in between is dropped
    // whole: its done is not run.
    if (m_download)
        return;  // one download at a time
    const QString folder = options().updateFolder.isEmpty() ? update::defaultUpdateFolder() : options().updateFolder;
    m_download = new update::InstallerDownload(folder, platform().installerLauncher(), this);

    // Both signals are connected before start() is called, so none sent early is missed. The
    // dialog is made only on this signal; a download that fails before it shows no progress at
    // all.
    connect(m_download, &update::InstallerDownload::downloadStarted, this, [this] {
        auto* dialog = new OverlayDialog(this);
        dialog->setObjectName(QStringLiteral("downloadDialog"));
        dialog->setBarrierDismissible(false);
        dialog->setTitle(QStringLiteral("Downloading Update"));
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        m_progressBar = new QProgressBar(content);
        m_progressBar->setObjectName(QStringLiteral("downloadProgress"));
        // An equal minimum and maximum make QProgressBar show a busy indicator, which stands until
        // a total length is known.
        m_progressBar->setRange(0, 0);
        column->addWidget(m_progressBar);
        column->addWidget(new QLabel(QStringLiteral("Downloading..."), content));
        dialog->setContent(content);
        m_progressDialog = dialog;
        dialog->open();
    });
    connect(m_download, &update::InstallerDownload::progress, this, [this](qint64 received, qint64 total) {
        // Null before the dialog was built and again after it was destroyed.
        if (!m_progressBar)
            return;
        if (total > 0) {
            // Percent, so lengths beyond int still fit.
            m_progressBar->setRange(0, 100);
            // Multiplied in 64 bits before dividing, and rounded down: 1999 of 2000 bytes gives
            // 199900 / 2000 = 99, so 100 appears only when everything has been received.
            m_progressBar->setValue(int(received * 100 / total));
        } else {
            m_progressBar->setRange(0, 0);
        }
    });

    QPointer<MyHomePageWindows> self(this);
    // Worked out beforehand, because the callback is told the outcome but not the path.
    const QString installer = m_download->installerPath(version);
    m_download->start(url, version,
                      [self, installer, done = std::move(done)](update::InstallerDownload::Outcome outcome, const QString&) {
        if (!self)
            return;
        // Comes first, so that the location dialog does not open over a progress dialog that has
        // nothing left to report.
        self->closeProgressDialog();
        // Only a checked installer carries the final name.
        if (outcome == update::InstallerDownload::Outcome::Failed && QFileInfo(installer).isFile())
            self->showInstallerLocation(installer);
        // Deletion waits for the event loop, since this callback can still be running inside the
        // download object.
        self->m_download->deleteLater();
        // Cleared before the signal and done, so that either of them may start another download.
        self->m_download = nullptr;
        emit self->updateFinished(outcome != update::InstallerDownload::Outcome::Failed);
        if (done)
            done();
    });
}

void MyHomePageWindows::showInstallerLocation(const QString& path)
{
    const Languages& texts = AppScope::textsOf(this);
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("installerLocationDialog"));
    dialog->setTitle(texts.choose(QStringLiteral("Update downloaded"), QStringLiteral("تم تنزيل التحديث")));
    dialog->setText(texts.choose(QStringLiteral("The installer could not be started. Run it yourself from:"),
                                 QStringLiteral("تعذر تشغيل برنامج التثبيت. شغّله بنفسك من:")));
    // A long path scrolls instead of widening the dialog, and can be copied.
    auto* field = new QLineEdit(QDir::toNativeSeparators(path));
    field->setObjectName(QStringLiteral("installerPath"));
    field->setReadOnly(true);
    field->setLayoutDirection(Qt::LeftToRight);
    // Shows the beginning of a path that is too long for the field, instead of its end.
    field->setCursorPosition(0);
    dialog->setContent(field);
    AppButton* folder = dialog->addAction(texts.choose(QStringLiteral("Open folder"), QStringLiteral("فتح المجلد")),
                                          QStringLiteral("openFolderButton"));
    AppButton* ok = dialog->addAction(texts.ok(), QStringLiteral("okButton"), AppButton::Filled);
    connect(folder, &QPushButton::clicked, dialog, [dialog, path] {
        urlOpener().showInFolder(path);
        dialog->done(OverlayDialog::Accepted);
    });
    connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Accepted); });
    dialog->open();
}

void MyHomePageWindows::closeProgressDialog()
{
    // Does nothing when no progress dialog was made or it is already closed, so the final callback
    // can call it for any outcome.
    if (m_progressDialog && m_progressDialog->isOpen())
        m_progressDialog->done(OverlayDialog::Accepted);
    m_progressDialog = nullptr;
}

/*
 * Downloads one document while showing its percentage, and records finished downloads in a
 * registry that is consulted when the next one is planned. Construction starts nothing: show()
 * opens the dialog and then calls start(), which settles the target path and either reports a file
 * that is already there or runs a FileDownload. The signals of that download drive the text and
 * close the dialog with Accepted. Any other result hands a download that is still running over to
 * the application object.
 */
#include "Services/Pdf/DownloadingDialog.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Download/DownloadNaming.h"
#include "Services/Download/DownloadRegistry.h"
#include "Services/Download/FileDownload.h"
#include "Services/Viewer/ViewerChrome.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLayout>
#include <QStandardPaths>
#include <QTimer>

// value_or() evaluates its argument in every case, so the defaults are worked out even when the
// options give a folder and a registry path. A folder given as an empty string counts as no folder
// in start().
DownloadingDialog::DownloadingDialog(const QString& url, const QString& title, QWidget* context, Options options)
    : OverlayDialog(context)
    , m_url(url)
    , m_title(title)
    , m_folder(options.folder.value_or(defaultFolder()))
    , m_registryPath(options.registryPath.value_or(defaultRegistryPath()))
    , m_alreadyThereMs(options.alreadyThereMs)
{
    setObjectName(QStringLiteral("downloadingDialog"));
    setCornerRadius(6);
    if (QLayout* column = card()->layout())
        column->setContentsMargins(0, 0, 0, 0);
    m_box = new viewers::ProgressBox(downloadnaming::downloadingText(0));
    setContent(m_box);
    // Connected here, before show() connects onResult: Qt runs slots in the order of connection,
    // so a dismissed download is already handed over when the caller hears false.
    connect(this, &OverlayDialog::finished, this, [this](int result) {
        if (result != Accepted)
            continueInBackground();
    });
}

DownloadingDialog::DownloadingDialog(const QString& url, const QString& title, QWidget* context)
    : DownloadingDialog(url, title, context, Options())
{
}

DownloadingDialog::~DownloadingDialog() = default;

DownloadingDialog* DownloadingDialog::show(const QString& url, const QString& title, QWidget* context,
                                           std::function<void(bool saved)> onResult)
{
    return show(url, title, context, std::move(onResult), Options());
}

DownloadingDialog* DownloadingDialog::show(const QString& url, const QString& title, QWidget* context,
                                           std::function<void(bool saved)> onResult, Options options)
{
    auto* dialog = new DownloadingDialog(url, title, context, std::move(options));
    // context is the receiver, so it must be a live object; when it is destroyed first, the
    // connection goes with it and onResult is not called.
    connect(dialog, &OverlayDialog::finished, context, [onResult = std::move(onResult)](int result) {
        if (onResult)
            onResult(result == Accepted);
    });
    dialog->open();
    dialog->start();
    return dialog;
}

QString DownloadingDialog::defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    // The display title becomes a directory name, so it passes through safeFileName(); when
    // nothing usable is left, a fixed name keeps the "PDF" folder from landing directly in the
    // documents folder.
    QString school = downloadnaming::safeFileName(appSettings().displayTitle);
    if (school.isEmpty())
        school = QStringLiteral("velmora");
    return QDir(documents).filePath(school + QStringLiteral("/PDF"));
}

QString DownloadingDialog::defaultRegistryPath()
{
    return DownloadRegistry::defaultPath();
}

QString DownloadingDialog::text() const
{
    return m_box->text();
}

void DownloadingDialog::start()
{
    // start() is public and show() has already called it; a second run would plan another target
    // and start a second download.
    if (m_started)
        return;
    m_started = true;

    if (m_folder.isEmpty()) {
        qDebug() << "no documents folder";
        qDebug() << "Cannot get download folder path";
        return;  // stays until dismissed
    }
    qDebug() << "Directory=Directory";
    if (!QDir().mkpath(m_folder)) {
        qDebug().noquote() << "cannot create" << m_folder;
        qDebug() << "Cannot get download folder path";
    }

    DownloadRegistry registry(m_registryPath);
    const DownloadTarget target = planDocumentDownload(m_folder, m_title, m_url,
                                                       services().clock().now().toMSecsSinceEpoch(), registry);
    // Set before start() returns in every case that gets this far, so a caller of show() can read
    // targetPath() at once.
    m_targetPath = target.path;
    qDebug().noquote() << "path=" + m_targetPath;
    if (m_targetPath.isEmpty()) {
        m_failed = true;
        m_box->setText(AppScope::textsOf(this).choose(QStringLiteral("Download failed"), QStringLiteral("فشل التحميل")));
        return;
    }

    if (target.alreadyThere) {
        qDebug() << "File already exists, skipping download";
        m_alreadyThere = true;
        m_progress = 1.0;
        m_box->setText(QStringLiteral("الملف موجود مسبقًا"));
        // Closing through the timer leaves the message readable, and lets show() return before the
        // result is reported.
        QTimer::singleShot(m_alreadyThereMs, this, [this] { done(Accepted); });
        return;
    }

    m_download = new FileDownload(m_url, m_targetPath, this);
    connect(m_download, &FileDownload::progress, this, &DownloadingDialog::setProgress);
    // Only a successful download is recorded, and before the dialog closes. The registry is opened
    // again from its path because the one above ends with start().
    connect(m_download, &FileDownload::finished, this, [this, registryPath = m_registryPath](bool ok, const QString&) {
        if (!ok) {
            m_failed = true;
            m_box->setText(AppScope::textsOf(this).choose(QStringLiteral("Download failed"), QStringLiteral("فشل التحميل")));
            return;
        }
        DownloadRegistry(registryPath).record(m_url, m_targetPath);
        done(Accepted);
    });
    m_download->start();
}

void DownloadingDialog::setProgress(qint64 received, qint64 total)
{
    const int percent = downloadnaming::percent(received, total);
    // The percentage becomes a fraction for progress(): 42 gives 0.42.
    m_progress = percent / 100.0;
    qDebug().noquote() << QString::number(percent) + QLatin1Char('%');
    // Without total > 0, a report of 0 of 0 bytes would count as complete.
    if (total > 0 && received == total)
        qDebug() << "sucess";
    m_box->setText(downloadnaming::downloadingText(percent));
    emit progressChanged(percent);
}

void DownloadingDialog::continueInBackground()
{
    if (!m_download || !m_download->isRunning())
        return;
    // Dismissing the dialog does not stop the download; the file is
    // recorded once it is complete.
    FileDownload* download = m_download;
    // Order matters for what follows: the old connections would still update this dialog, and as
    // its child the download would be deleted with it. The new handler therefore copies the
    // address and paths and uses no member of the dialog.
    download->disconnect(this);
    download->setParent(QCoreApplication::instance());
    connect(download, &FileDownload::finished, download,
            [download, url = m_url, path = m_targetPath, registryPath = m_registryPath](bool ok, const QString&) {
        if (ok)
            DownloadRegistry(registryPath).record(url, path);
        download->deleteLater();
    });
}

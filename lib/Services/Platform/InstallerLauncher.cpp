/*
 * Checks that the installer is an existing file, then on Windows starts it as a new process once
 * its signature passes, and elsewhere opens its folder. launch returns while the installer may
 * still be running, and the process object is deleted through its own signals.
 */
#include "Services/Platform/InstallerLauncher.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#ifdef Q_OS_WIN
#include "Services/AppServices.h"
#include "Services/Platform/AuthenticodeVerifier.h"

#include <QProcess>
#endif

bool DesktopInstallerLauncher::launch(const QString& installerPath)
{
    const QFileInfo installer(installerPath);
    if (!installer.isFile())
        return false;
#ifdef Q_OS_WIN
    // Only an installer whose signature verifies, by the expected publisher.
    const std::filesystem::path file(installer.absoluteFilePath().toStdWString());
    if (!installer_trust::mayStart(AuthenticodeVerifier(), file, appSettings().installerPublisher.toStdString())) {
        qWarning() << "installer not started: its signature or publisher did not verify";
        return false;
    }
    // The program itself, without arguments and without a shell between.
    auto* process = new QProcess;
    process->setProgram(installer.absoluteFilePath());
    QObject::connect(process, &QProcess::finished, process, [process](int code, QProcess::ExitStatus status) {
        qDebug() << "Exit code:"
                 << (status == QProcess::NormalExit ? QString::number(code) : QStringLiteral("crashed"));
        process->deleteLater();
    });
    // A process that never started does not emit finished, so the object is freed here in that
    // case; a crash emits both signals and is left to the handler above.
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start();
    // Blocks the caller for at most 10000 ms.
    return process->waitForStarted(10000);
#else
    // A Windows installer cannot run here: show where it is.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(installer.absolutePath()));
#endif
}

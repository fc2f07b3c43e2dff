#include "Services/Platform/InstallerLauncher.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QProcess>
#endif

bool DesktopInstallerLauncher::launch(const QString& installerPath,
                                      std::function<void(std::optional<int> exitCode)> exited)
{
    const QFileInfo installer(installerPath);
    if (!installer.isFile())
        return false;
#ifdef Q_OS_WIN
    // The program itself, without arguments and without a shell between.
    auto* process = new QProcess;
    process->setProgram(installer.absoluteFilePath());
    QObject::connect(process, &QProcess::finished, process,
                     [process, exited = std::move(exited)](int code, QProcess::ExitStatus status) {
        qDebug() << "Exit code:" << code;
        if (exited)
            exited(status == QProcess::NormalExit ? std::optional<int>(code) : std::nullopt);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start();
    return process->waitForStarted(10000);
#else
    // A Windows installer cannot run here: show where it is.
    Q_UNUSED(exited);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(installer.absolutePath()));
#endif
}

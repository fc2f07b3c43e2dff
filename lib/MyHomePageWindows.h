#pragma once
// The root app's home on the desktop: it shows the frame (title bar over
// the main shell), guards the window's close button with a confirmation and,
// once per run, checks whether the school publishes a newer version; if so a
// dialog that cannot be dismissed offers the update, whose installer is
// downloaded with its progress shown, checked and started.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class OverlayDialog;
class QProgressBar;

namespace update {
class InstallerDownload;
class UpdateChecker;
} // namespace update

class MyHomePageWindows : public QWidget {
    Q_OBJECT
public:
    // What the page uses; tests point it elsewhere.
    struct Options {
        QString manifestUrl;     // empty: update::manifestUrl()
        QString localVersion;    // empty: the setting "localVersion"
        QString updateFolder;    // empty: update::defaultUpdateFolder()
        // Ends the process ("نعم" in the close dialog); by default the event
        // loop is left with the code.
        std::function<void(int code)> quit;
        bool checkAtStart = true;
    };
    static void setOptions(Options options);
    static Options& options();

    explicit MyHomePageWindows(QWidget* frame, QWidget* parent = nullptr);
    ~MyHomePageWindows() override;

    QWidget* frame() const { return m_frame; }

    void initWindowManager();
    void checkForUpdate(std::function<void()> done = {});
    void downloadAndInstallUpdate(const QUrl& url, const QString& version, std::function<void()> done = {});
    // The window manager's close request.
    void onWindowClose();

signals:
    // The check is over (with or without an update dialog).
    void updateCheckFinished();
    // The download ended; started tells whether an installer was started.
    void updateFinished(bool started);

public:
    // The dialog that offers version (the check's answer).
    void showUpdateDialog(const QUrl& url, const QString& version);

private:
    void closeProgressDialog();
    // The installer is whole on disk but nothing could start it: says where
    // it is and offers its folder.
    void showInstallerLocation(const QString& path);

    QPointer<QWidget> m_frame;
    int m_closeListener = 0;
    QPointer<OverlayDialog> m_closeDialog;
    QPointer<OverlayDialog> m_progressDialog;
    QPointer<QProgressBar> m_progressBar;
    update::UpdateChecker* m_checker = nullptr;
    update::InstallerDownload* m_download = nullptr;
};

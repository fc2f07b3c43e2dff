#pragma once
// The dialog that downloads one document into the folder "PDF" inside the
// school's folder under the user's documents, with a percentage. It closes
// by itself with Accepted when the file is saved, or was saved earlier for
// this same document (then it says "الملف موجود مسبقًا" for 500 ms first).
// A click outside dismisses it (Rejected); a running download then goes on
// in the background. A failed download leaves no partial file and says so.

#include "Widget/OverlayDialog.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class FileDownload;
namespace viewers { class ProgressBox; }

class DownloadingDialog : public OverlayDialog {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> folder;        // where documents go (default: defaultFolder())
        std::optional<QString> registryPath;  // default: defaultRegistryPath()
        int alreadyThereMs = 500;
    };

    DownloadingDialog(const QString& url, const QString& title, QWidget* context, Options options);
    DownloadingDialog(const QString& url, const QString& title, QWidget* context);
    ~DownloadingDialog() override;

    // Opens the dialog over context and starts; onResult runs with true
    // when it closed by itself, false when it was dismissed.
    static DownloadingDialog* show(const QString& url, const QString& title, QWidget* context,
                                   std::function<void(bool saved)> onResult, Options options);
    static DownloadingDialog* show(const QString& url, const QString& title, QWidget* context,
                                   std::function<void(bool saved)> onResult);

    void start();

    // Documents/<school's display title>/PDF; empty when the platform has
    // no documents folder.
    static QString defaultFolder();
    static QString defaultRegistryPath();

    double progress() const { return m_progress; }
    bool alreadyThere() const { return m_alreadyThere; }
    bool failed() const { return m_failed; }
    const QString& targetPath() const { return m_targetPath; }
    QString text() const;

signals:
    void progressChanged(int percent);

private:
    void setProgress(qint64 received, qint64 total);
    void continueInBackground();

    QString m_url;
    QString m_title;
    QString m_folder;
    QString m_registryPath;
    int m_alreadyThereMs;
    viewers::ProgressBox* m_box;
    QPointer<FileDownload> m_download;
    QString m_targetPath;
    double m_progress = 0.0;
    bool m_alreadyThere = false;
    bool m_failed = false;
    bool m_started = false;
};

#pragma once
// The viewer of announcement attachments that are not PDFs: fetches the
// file through the local file cache with a progress text, then offers to
// open it. Documents and pictures on the allow-list open with the program
// the desktop associates with them; anything else is only shown in its
// folder, with a warning. No shell is involved.

#include <QString>
#include <QWidget>

class QLabel;
class QStackedWidget;
class ViewerAppBar;
namespace viewers { class ProgressBox; }

class FileViewerPro : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Ready, Failed };

    FileViewerPro(const QString& title, const QString& url, QWidget* parent = nullptr);

    State state() const { return m_state; }
    const QString& localPath() const { return m_localPath; }
    QString progressText() const;

    // "فتح الملف": opens the file or shows it in its folder.
    void openFile();
    void reload();

signals:
    void stateChanged(FileViewerPro::State state);

private:
    void setState(State state);

    QString m_title;
    QString m_url;
    QString m_localPath;
    State m_state = State::Loading;
    QStackedWidget* m_body;
    viewers::ProgressBox* m_progress;
};

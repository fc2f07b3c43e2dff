#pragma once
// The file picker of the desktop: a file dialog opened without a modal loop
// over the active window.

#include "Services/Platform/FilePicker.h"

class QFileDialog;
class QWidget;

#include <QStandardPaths>

// Qt's file dialog in the interface's language and direction (the language
// of context's app, else the session's) and in its app's theme; the names
// and dates of its file lists read left to right, as paths and dates do.
void localizeFileDialog(QFileDialog* dialog, QWidget* context);

// The folder a dialog starts in: the user's folder of that kind when it
// exists, else the home folder (never the process's working folder, where a
// missing folder's path would leave Qt's dialog, offering its last part as
// the file name).
QString startFolder(QStandardPaths::StandardLocation location);
// A suggested save path whose folder is missing moves to the home folder,
// keeping its file name.
QString startPath(const QString& suggestedPath);

class QtFilePicker final : public FilePicker {
public:
    void pickFile(const QString& caption, const QStringList& nameFilters,
                  std::function<void(std::optional<QString> path)> done) override;
    void pickFiles(const QString& caption, const QStringList& nameFilters,
                   std::function<void(std::optional<QStringList> paths)> done) override;
};

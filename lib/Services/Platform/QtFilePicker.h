#pragma once
// The file picker of the desktop: a file dialog opened without a modal loop
// over the active window.

#include "Services/Platform/FilePicker.h"

class QFileDialog;
class QWidget;

// Qt's file dialog in the interface's language and direction (the language
// of context's app, else the session's).
void localizeFileDialog(QFileDialog* dialog, QWidget* context);

class QtFilePicker final : public FilePicker {
public:
    void pickFile(const QString& caption, const QStringList& nameFilters,
                  std::function<void(std::optional<QString> path)> done) override;
    void pickFiles(const QString& caption, const QStringList& nameFilters,
                   std::function<void(std::optional<QStringList> paths)> done) override;
};

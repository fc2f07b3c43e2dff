#pragma once
// The platform's file selection, asked for asynchronously so that no modal
// loop blocks the caller (or a test). The Qt implementation lives with the
// widgets; tests install a fake that answers at once.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FilePicker {
public:
    virtual ~FilePicker() = default;
    // done gets the chosen file's path, or none when the user cancelled.
    // nameFilters as QFileDialog takes them ("Images (*.png *.jpg)").
    virtual void pickFile(const QString& caption, const QStringList& nameFilters,
                          std::function<void(std::optional<QString> path)> done) = 0;
    // Several files at once: done gets the chosen paths in the order the
    // picker gives them, or none when the user cancelled.
    virtual void pickFiles(const QString& caption, const QStringList& nameFilters,
                           std::function<void(std::optional<QStringList> paths)> done) = 0;
};

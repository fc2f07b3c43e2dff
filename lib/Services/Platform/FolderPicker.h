#pragma once
// Asks the user for a folder, without blocking: the Qt implementation opens
// the platform's folder dialog; tests install a fake that answers at once.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // done gets the chosen folder's path, or none when the user cancelled.
    virtual void pickFolder(QWidget* parent, const QString& caption, const QString& startFolder,
                            std::function<void(std::optional<QString> folder)> done) = 0;
};

class QtFolderPicker final : public FolderPicker {
public:
    void pickFolder(QWidget* parent, const QString& caption, const QString& startFolder,
                    std::function<void(std::optional<QString> folder)> done) override;
};

// The picker of the run: the Qt one unless another was installed.
FolderPicker& folderPicker();
void setFolderPicker(std::shared_ptr<FolderPicker> picker);

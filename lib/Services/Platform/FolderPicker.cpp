/*
 * Opens a folder dialog without blocking and reports the choice through a callback, exactly once
 * per dialog that is accepted or dismissed. The picker in use sits in one shared slot:
 * folderPicker fills it with the Qt one on first use, and setFolderPicker replaces it.
 */
#include "Services/Platform/FolderPicker.h"

#include "Services/Platform/QtFilePicker.h"

#include <QFileDialog>
#include <QFileInfo>

void QtFolderPicker::pickFolder(QWidget* parent, const QString& caption, const QString& startFolder,
                                std::function<void(std::optional<QString> folder)> done)
{
    // An empty folder is passed on, leaving the choice to QFileDialog; one that no longer exists
    // falls back to the documents folder. The leading :: is needed because the parameter hides the
    // function of that name.
    const QString start = startFolder.isEmpty() || QFileInfo(startFolder).isDir()
        ? startFolder
        : ::startFolder(QStandardPaths::DocumentsLocation);
    auto* dialog = new QFileDialog(parent, caption, start);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    localizeFileDialog(dialog, parent);
    // fileSelected comes before finished on acceptance; finished alone means
    // the dialog was dismissed.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& folder) {
        *answered = true;
        if (done)
            done(folder);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
        if (!*answered && done)
            done(std::nullopt);
        *answered = true;
    });
    dialog->open();
}

namespace folder_picker {

std::shared_ptr<FolderPicker>& installed()
{
    static std::shared_ptr<FolderPicker> picker;
    return picker;
}

} // namespace folder_picker

FolderPicker& folderPicker()
{
    auto& picker = folder_picker::installed();
    if (!picker)
        picker = std::make_shared<QtFolderPicker>();
    return *picker;
}

void setFolderPicker(std::shared_ptr<FolderPicker> picker)
{
    // Installing null brings the Qt picker back at the next folderPicker call. References obtained
    // earlier may dangle after this, so fetch the picker anew for each use.
    folder_picker::installed() = std::move(picker);
}

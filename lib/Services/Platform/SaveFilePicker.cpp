/*
 * Runs a save dialog that answers by callback, and keeps the picker that the rest of the program
 * uses. saveFilePicker() creates the Qt picker on first use unless setSaveFilePicker() has put
 * another in the same slot.
 */
#include "Services/Platform/SaveFilePicker.h"

#include "Services/Platform/QtFilePicker.h"

#include <QFileDialog>
#include <QPointer>

void QtSaveFilePicker::chooseSavePath(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                      const QStringList& nameFilters, std::function<void(std::optional<QString> path)> done)
{
    // The path supplies both the starting folder and the proposed file name.
    auto* dialog = new QFileDialog(parent, caption, startPath(suggestedPath));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, as a new file needs.
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    localizeFileDialog(dialog, parent);
    // Set by a selection so that the finished handler does not add a cancel.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& path) {
        *answered = true;
        if (done)
            done(path);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered](int) {
        if (!*answered && done)
            done(std::nullopt);
        *answered = true;
    });
    dialog->open();
}

namespace {

std::shared_ptr<SaveFilePicker>& installedPicker()
{
    // A function-local static is ready even if a picker is installed during static initialisation.
    static std::shared_ptr<SaveFilePicker> picker;
    return picker;
}

} // namespace

SaveFilePicker& saveFilePicker()
{
    auto& picker = installedPicker();
    if (!picker)
        picker = std::make_shared<QtSaveFilePicker>();
    return *picker;
}

void setSaveFilePicker(std::shared_ptr<SaveFilePicker> picker)
{
    // Null restores the default on the next request; references to the replaced picker may dangle.
    installedPicker() = std::move(picker);
}

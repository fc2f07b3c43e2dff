#include "Services/Platform/QtFilePicker.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>

void QtFilePicker::pickFile(const QString& caption, const QStringList& nameFilters,
                            std::function<void(std::optional<QString> path)> done)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), caption,
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(nameFilters);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& path) {
        *answered = true;
        if (done)
            done(path);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
        if (!*answered && done)
            done(std::nullopt);
        *answered = true;
    });
    dialog->open();
}

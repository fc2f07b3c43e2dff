#include "Services/Platform/QtFilePicker.h"

#include "UI/AppScope.h"
#include "localization/Languages.h"
#include "localization/QtTranslations.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>

void localizeFileDialog(QFileDialog* dialog, QWidget* context)
{
    // The active window holds the app below it.
    const AppScope* scope = AppScope::of(context);
    if (!scope && context)
        scope = context->findChild<AppScope*>();
    const bool english = (scope ? scope->texts() : Languages::of()).isEnglish();
    qttranslations::use(english ? QStringLiteral("en") : QStringLiteral("ar"));
    dialog->setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
}

void QtFilePicker::pickFile(const QString& caption, const QStringList& nameFilters,
                            std::function<void(std::optional<QString> path)> done)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), caption,
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(nameFilters);
    localizeFileDialog(dialog, QApplication::activeWindow());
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

void QtFilePicker::pickFiles(const QString& caption, const QStringList& nameFilters,
                             std::function<void(std::optional<QStringList> paths)> done)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), caption,
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(nameFilters);
    localizeFileDialog(dialog, QApplication::activeWindow());
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [done, answered](const QStringList& paths) {
        *answered = true;
        if (done)
            done(paths);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
        if (!*answered && done)
            done(std::nullopt);
        *answered = true;
    });
    dialog->open();
}

/*
 * Opens Qt's file dialog for one or several existing files and reports the choice, or none,
 * through a callback after the call has returned. Both pick methods follow the same path: find a
 * start folder, configure the dialog, fit it to language and theme, connect the answer handlers,
 * then open. The localizing and path helpers are free functions so that the save picker can share
 * them.
 */
#include "Services/Platform/QtFilePicker.h"

#include "UI/AppScope.h"
#include "localization/Languages.h"
#include "localization/QtTranslations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

void localizeFileDialog(QFileDialog* dialog, QWidget* context)
{
    // The active window holds the app below it.
    const AppScope* scope = AppScope::of(context);
    // AppScope::of had no answer for the widget itself, so the scope is looked for among its
    // descendants.
    if (!scope && context)
        scope = context->findChild<AppScope*>();
    // Without a scope the session's language still applies, while the palette below is left as it
    // is.
    const bool english = (scope ? scope->texts() : Languages::of()).isEnglish();
    qttranslations::use(english ? QStringLiteral("en") : QStringLiteral("ar"));
    dialog->setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    // Qt's own dialog, so that it can take the theme (a platform dialog
    // would stay in the system's colours).
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (scope)
        dialog->setPalette(AppScope::paletteFor(scope->theme()));
    // Laid out right to left, the list's dates and sizes come out reordered,
    // and a file name reads backwards (".pdf" first): names and paths keep
    // their own order.
    for (const char* name : {"listView", "treeView", "fileNameEdit", "lookInCombo"}) {
        // These are names inside Qt's own dialog, whose widgets exist once the native one is
        // switched off, so this must stay after that option. A name that is not found is skipped.
        // The explicit direction overrides the one inherited from the dialog.
        if (auto* widget = dialog->findChild<QWidget*>(QLatin1String(name)))
            widget->setLayoutDirection(Qt::LeftToRight);
    }
}

QString startFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    // The reported location may be empty or name a folder that was never created, so both are
    // checked.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

QString startPath(const QString& suggestedPath)
{
    const QFileInfo suggested(suggestedPath);
    // An empty path stays empty, and a bare "report.pdf" is unchanged while the working folder
    // exists. "/gone/report.pdf" becomes "report.pdf" in the home folder.
    if (suggestedPath.isEmpty() || suggested.absoluteDir().exists())
        return suggestedPath;
    return QDir::home().filePath(suggested.fileName());
}

void QtFilePicker::pickFile(const QString& caption, const QStringList& nameFilters,
                            std::function<void(std::optional<QString> path)> done)
{
    // The active window may be null; the dialog then opens without a parent.
    auto* dialog = new QFileDialog(QApplication::activeWindow(), caption,
                                   startFolder(QStandardPaths::PicturesLocation));
    // The dialog frees itself on closing, and its handlers go with it since it is also their
    // receiver.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(nameFilters);
    localizeFileDialog(dialog, QApplication::activeWindow());
    // Shared by both handlers so that done runs once. A chosen file triggers fileSelected and then
    // finished, and without the flag the second would report a cancel after the path.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& path) {
        *answered = true;
        if (done)
            done(path);
    });
    // Runs for any way of closing; with the flag still false, the user left without a choice.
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
                                   startFolder(QStandardPaths::PicturesLocation));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(nameFilters);
    localizeFileDialog(dialog, QApplication::activeWindow());
    auto answered = std::make_shared<bool>(false);
    // All chosen paths arrive in one list, so several files still make a single answer.
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [done, answered](const QStringList& paths) {
        *answered = true;
        if (done)
            done(paths);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
        // Cancelling gives none rather than an empty list.
        if (!*answered && done)
            done(std::nullopt);
        *answered = true;
    });
    dialog->open();
}

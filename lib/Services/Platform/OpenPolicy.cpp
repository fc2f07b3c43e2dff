/*
 * Answers with a yes or no, or with one of two open actions, and leaves the opening itself to the
 * caller. For a file on disk the name is judged first and the content is inspected only when the
 * name passes; either test alone is enough to end at ShowInFolder. Nothing is remembered between
 * calls apart from two constant tables.
 */
#include "Services/Platform/OpenPolicy.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

namespace openpolicy {

bool isOpenableLink(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // These schemes have no host, so the number or address sits in the path. "mailto:?subject=x"
    // has an empty path and is refused, since the query does not count.
    if (scheme == QLatin1String("tel") || scheme == QLatin1String("mailto"))
        return !url.path().trimmed().isEmpty();
    return false;
}

bool isAllowedDocumentSuffix(const QString& suffix)
{
    // Entries must be lower case and without a dot, because the lookup lowers the suffix first:
    // "PDF" is found as "pdf".
    static const QSet<QString> allowed{
        // PDF and plain text
        QStringLiteral("pdf"), QStringLiteral("txt"),
        // pictures (no SVG: it can carry scripts)
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("webp"), QStringLiteral("tif"), QStringLiteral("tiff"),
        QStringLiteral("heic"),
        // office documents without macros
        QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"), QStringLiteral("xlsx"),
        QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("odt"), QStringLiteral("ods"),
        QStringLiteral("odp"), QStringLiteral("rtf"),
    };
    return allowed.contains(suffix.toLower());
}

FileOpenAction actionForName(const QString& fileName)
{
    // Dropping the folders keeps a dot in a folder name from being taken for a suffix:
    // "/a.b/readme" becomes "readme".
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers no dot (-1), a leading dot as in ".pdf" (0) and a trailing dot as in "report.", none
    // of which gives a usable suffix.
    if (dot <= 0 || dot == name.size() - 1)
        return FileOpenAction::ShowInFolder;
    // The last suffix decides: "report.pdf.exe" yields "exe" and is shown in its folder.
    return isAllowedDocumentSuffix(name.mid(dot + 1)) ? FileOpenAction::OpenWithAssociatedProgram
                                                      : FileOpenAction::ShowInFolder;
}

bool contentIsExecutable(const QString& path)
{
    static const char* const executableTypes[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-ms-dos-executable", "application/x-msdownload", "application/x-msi",
        "application/x-shellscript", "text/x-shellscript", "application/x-desktop",
        "application/x-perl", "text/x-python", "text/x-python3", "application/x-java-archive",
        "application/vnd.microsoft.portable-executable",
    };
    // MatchContent ignores the file name, so a script called "notes.txt" is still judged by its
    // bytes.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    for (const char* name : executableTypes) {
        // inherits also accepts types derived from a listed one, so their subtypes need no entry
        // of their own.
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

FileOpenAction actionForFile(const QString& path)
{
    if (actionForName(path) != FileOpenAction::OpenWithAssociatedProgram)
        return FileOpenAction::ShowInFolder;
    return contentIsExecutable(path) ? FileOpenAction::ShowInFolder : FileOpenAction::OpenWithAssociatedProgram;
}

} // namespace openpolicy

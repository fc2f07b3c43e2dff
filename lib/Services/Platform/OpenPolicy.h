#pragma once
// What may leave the application: which links are handed to the desktop and
// which downloaded files are opened with their associated program. Anything
// else is refused (links) or only shown in its folder (files), so a server
// text or an attachment can never make the desktop run a program.

#include <QString>
#include <QUrl>

namespace openpolicy {

// http and https with a host, tel and mailto with a target.
bool isOpenableLink(const QUrl& url);

// The lower-case suffixes of documents and pictures that are opened with the
// program associated with them: PDF, pictures, office documents (without
// macros) and plain text.
bool isAllowedDocumentSuffix(const QString& suffix);

enum class FileOpenAction {
    OpenWithAssociatedProgram,  // a document or picture on the allow-list
    ShowInFolder,               // anything else: shown in its folder with a warning
};

// By the file name's last suffix alone.
FileOpenAction actionForName(const QString& fileName);

// For a file on disk: the name must be on the allow-list and the content
// must not be a program or script, whatever its name says.
FileOpenAction actionForFile(const QString& path);

// True when the content of path is a program, library, script or desktop
// launcher.
bool contentIsExecutable(const QString& path);

} // namespace openpolicy

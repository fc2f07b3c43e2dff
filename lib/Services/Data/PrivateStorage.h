#pragma once
// Owner-only storage for what the application keeps on disk: the response
// cache, the file cache of downloaded documents, the download record and the
// preferences hold personal data (grades, reports, names). Folders are 0700
// and files 0600, set explicitly so the umask does not decide.

#include <QString>
#include <QStringList>

namespace privatestorage {

// Creates path and any missing parent folder with owner-only access and
// narrows path itself to owner-only. False when it cannot be had.
bool ensureDirectory(const QString& path);

// Creates an empty owner-only file at path when it is missing, otherwise
// narrows it to owner read and write.
bool ensureFile(const QString& path);

// Narrows an existing file to owner read and write; true when there is none.
bool restrictFile(const QString& path);

// Narrows an existing folder and everything under it: folders 0700, files
// 0600. Symbolic links are not followed.
void restrictTree(const QString& path);

// The folders the application writes: its data folder (response cache,
// download record), its cache folder (file cache) and its configuration
// folder (preferences).
QString dataDirectory();
QString cacheDirectory();
QString configDirectory();

// The folder for documents written only to be previewed or printed
// (receipts, reports): inside the cache folder, owner-only, created when
// missing. Empty when it cannot be had.
QString printoutDirectory();
// Removes what earlier runs left in the printout folder.
void clearPrintouts();

// Start-up: narrows the data and cache folders with what they hold, and the
// configuration folder with the preferences file (the settings file beside it
// is the administrator's and is only checked, see AppSettings); printouts a
// crashed run left behind are removed.
void secureApplicationFolders();

} // namespace privatestorage

#pragma once
// Names of the files the viewers write from server titles and addresses.
// A title is outside input: it never chooses a folder, never hides a file
// behind a leading dot, never carries control or reserved characters, and
// is bounded so the name fits every file system.

#include <QString>

class QDir;

namespace downloadnaming {

// Longest file name written, in UTF-8 bytes (file systems allow 255).
inline constexpr int kMaxNameBytes = 200;

// name made safe as one file name: path separators, control, bidirectional
// override and reserved characters become "_", leading dots and blanks and
// trailing dots and blanks go, device names of Windows get a "_" in front,
// and the result is cut to kMaxNameBytes keeping the suffix. Empty when
// nothing usable is left.
QString safeFileName(const QString& name);

// The name the download dialog gives a document: the trimmed title followed
// by ".pdf"; without a usable title the last segment of the address's path;
// without that either, or when the address cannot be parsed,
// "document_" + nowMs + ".pdf".
QString documentFileName(const QString& title, const QString& url, qint64 nowMs);

// folder + "/" + fileName when the result lies directly inside folder;
// empty when fileName would lead anywhere else.
QString pathInside(const QString& folder, const QString& fileName);

// fileName when folder has no entry of that name, otherwise the first free
// "base (2).suffix", "base (3).suffix", ...; empty when none is free.
QString uniqueFileName(const QDir& folder, const QString& fileName);

// Whole percent received, 0 to 100; 0 while the total is unknown.
int percent(qint64 received, qint64 total);
// "Downloading: " + percent + "%" (English in both languages).
QString downloadingText(int percent);

} // namespace downloadnaming

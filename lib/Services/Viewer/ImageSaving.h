#pragma once
// Saving a photo from the server into the user's Pictures folder, without
// widgets: the download (no shared headers), the folder, the name and the
// write. The file's suffix follows the real format of the bytes, so a PNG is
// saved as .png; bytes that are no picture are not saved.

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace imagesaving {

// "MyApp" in the platform's Pictures folder.
QString picturesFolder();

// "jpg", "png", "gif", "webp", "bmp", ... for the format of bytes; empty when
// the bytes are no picture Qt can read.
QString imageSuffix(const QByteArray& bytes);

// random + "_" + milliseconds + "." + suffix.
QString savedImageName(const QString& random, qint64 epochMs, const QString& suffix);

enum class Result {
    Saved,
    DownloadFailed,  // no answer, a status outside 200-299, or no picture
    WriteFailed,     // the folder or the file could not be written
};

struct Outcome {
    Result result = Result::DownloadFailed;
    QString path;   // the file written, when saved
    QString error;  // for the log
};

// Writes bytes into folder (made when missing) under a new name; never
// replaces an existing file.
Outcome writeImage(const QByteArray& bytes, const QString& folder);

// Downloads url and writes it with writeImage; done runs once, never after
// context is destroyed.
void downloadImage(const QString& url, QObject* context, std::function<void(const Outcome&)> done,
                   const QString& folder = picturesFolder());

} // namespace imagesaving

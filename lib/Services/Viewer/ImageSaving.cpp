/*
 * Fetches a picture over the network and stores it on disk under a fresh name. downloadImage
 * checks the HTTP status and hands the body to writeImage, which first asks imageSuffix whether
 * the bytes are a picture, then makes the folder, picks a free path and writes. Both report
 * through an Outcome, so a failure at any of these steps arrives as a result with its text.
 */
#include "Services/Viewer/ImageSaving.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Data/RandomData.h"
#include "Services/Network/Network.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace imagesaving {

QString picturesFolder()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    return QDir(pictures).filePath(QStringLiteral("MyApp"));
}

QString imageSuffix(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader is given no format, so it goes by the content alone; canRead recognises the
    // format without decoding the whole picture.
    if (!reader.canRead())
        return {};
    const QByteArray format = reader.format().toLower();
    if (format == "jpeg")
        return QStringLiteral("jpg");
    if (format == "tiff")
        return QStringLiteral("tif");
    if (format == "svg" || format == "svgz")
        return {};  // a drawing with possible scripts, not a photo
    return QString::fromLatin1(format);
}

QString savedImageName(const QString& random, qint64 epochMs, const QString& suffix)
{
    return random + QLatin1Char('_') + QString::number(epochMs) + QLatin1Char('.') + suffix;
}

Outcome writeImage(const QByteArray& bytes, const QString& folder)
{
    const QString suffix = imageSuffix(bytes);
    // Checked before the folder is made, so bytes that are no picture leave nothing behind.
    if (suffix.isEmpty())
        return {Result::DownloadFailed, {}, QStringLiteral("the answer is no picture")};
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return {Result::WriteFailed, {}, QStringLiteral("cannot create ") + folder};
    QString path;
    do {
        path = dir.filePath(savedImageName(generateRandomString(), services().clock().now().toMSecsSinceEpoch(), suffix));
    } while (QFileInfo::exists(path));
    // QSaveFile writes to a temporary file that commit renames into place, so a short write or a
    // full disk leaves no half picture at path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {Result::WriteFailed, {}, file.errorString()};
    return {Result::Saved, path, {}};
}

void downloadImage(const QString& url, QObject* context, std::function<void(const Outcome&)> done,
                   const QString& folder)
{
    net::getFile(url, context, [done = std::move(done), folder](const net::Reply& reply) {
        Outcome outcome;
        if (reply.status < 200 || reply.status > 299) {
            outcome = {Result::DownloadFailed, {},
                       reply.answered() ? QStringLiteral("status %1").arg(reply.status) : reply.errorString};
        } else {
            // A 2xx answer with an empty body still ends as DownloadFailed, through the empty
            // suffix.
            outcome = writeImage(reply.body, folder);
        }
        if (done)
            done(outcome);
    }, false);
}

} // namespace imagesaving

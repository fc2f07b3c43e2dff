/*
 * Turns one announcement row into what a card shows and what a tap opens. fileType is the common
 * ground: the size chip, the footer and the open target branch on it, so a new type needs a case
 * in styleForType and one in openTarget. openTarget starts from a target of kind Nothing and sets
 * the kind only after the row's value has passed its check, so a bad value opens nothing.
 */
#include "library/AdsItem.h"

#include "Home/HomeRecords.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Data/convertSizefile.h"
#include "Services/Network/AddressParts.h"
#include "localization/Languages.h"

#include <QUrl>

namespace adsitem {

QString fileType(const Json& row)
{
    const QString type = home::displayText(row, "file_type");
    const Json* value = json::member(row, "file_type");
    // Only a missing or null value becomes "text"; any other value passes as it reads, so an
    // unfamiliar type such as "zip" reaches the last branch of styleForType.
    return value == nullptr || value->is_null() ? QStringLiteral("text") : type;
}

FileStyle styleForType(const QString& type, const Languages& texts)
{
    const auto say = [&texts](const char* english, const char16_t* arabic) {
        return texts.choose(QString::fromLatin1(english), QString::fromUtf16(arabic));
    };
    if (type == QLatin1String("pdf"))
        return {QColor(0x0F, 0x6E, 0x56), QColor(0xE1, 0xF5, 0xEE), QStringLiteral("picture_as_pdf"),
                QStringLiteral("PDF"), say("Open the file", u"فتح الملف")};
    if (type == QLatin1String("img"))
        return {QColor(0x18, 0x5F, 0xA5), QColor(0xE6, 0xF1, 0xFB), QStringLiteral("image"), say("Image", u"صورة"),
                say("View the image", u"عرض الصورة")};
    if (type == QLatin1String("youtube"))
        return {QColor(0xB9, 0x1C, 0x1C), QColor(0xFE, 0xE2, 0xE2), QStringLiteral("play_circle"),
                say("Video", u"فيديو"), say("Play the video", u"تشغيل الفيديو")};
    if (type == QLatin1String("file"))
        return {QColor(0x85, 0x4F, 0x0B), QColor(0xFE, 0xF3, 0xC7), QStringLiteral("description"),
                say("File", u"ملف"), say("Download the file", u"تنزيل الملف")};
    const FileStyle text{QColor(0x5F, 0x5E, 0x5A), QColor(0xF1, 0xEF, 0xE8), QStringLiteral("text_snippet"),
                         say("Text", u"نص"), QString()};
    // Plain text keeps an empty action label, since hasFooter gives it no footer to put one in.
    if (type == QLatin1String("text"))
        return text;
    FileStyle other = text;
    other.actionLabel = say("Download the file", u"تنزيل الملف");
    return other;
}

QString sizeLabel(const Json& row, const Languages& texts)
{
    if (fileType(row) == QLatin1String("youtube"))
        return texts.choose(QStringLiteral("Video file"), QStringLiteral("ملف فيديو"));
    bool whole = false;
    const qint64 bytes = home::displayText(row, "size").trimmed().toLongLong(&whole);
    // A size such as "12.5", an empty text or a number beyond qint64 fails the conversion and
    // reads as unknown, the same as 0.
    if (!whole || bytes == 0)
        return texts.choose(QStringLiteral("Size unknown"), QStringLiteral("حجم غير معروف"));
    return convertSizeFile(bytes);
}

bool hasFooter(const Json& row)
{
    const Json* files = json::member(row, "files");
    return files != nullptr && !files->is_null() && fileType(row) != QLatin1String("text");
}

QString uploadsBase()
{
    return appSettings().apiBaseUrl + QStringLiteral("uploads/ads/");
}

OpenTarget openTarget(const Json& row)
{
    return openTarget(row, uploadsBase());
}

OpenTarget openTarget(const Json& row, const QString& base)
{
    OpenTarget target;
    const Json* value = json::member(row, "files");
    // An array or object cannot be read as a name or a link, so it ends here with kind Nothing.
    if (value == nullptr || value->is_null() || value->is_structured())
        return target;
    const QString files = home::displayText(row, "files");
    const QString type = fileType(row);
    const QString title = home::displayText(row, "ads_title");
    if (type == QLatin1String("img")) {
        // Empty pieces ("a.jpg," or ",,") and paths name no picture.
        for (const QString& name : files.split(u',')) {
            if (net::isFileName(name))
                target.names.append(name);
        }
        // With "a.jpg,,b.jpg" two names remain and the gallery opens; with ",," none do and the
        // kind stays Nothing.
        if (target.names.isEmpty())
            return target;
        target.kind = OpenTarget::Kind::Gallery;
        target.prefix = base;
    } else if (type == QLatin1String("pdf") || type == QLatin1String("file")) {
        target.address = net::fileAddress(base, files);
        if (target.address.isEmpty())
            return target;
        target.kind = type == QLatin1String("pdf") ? OpenTarget::Kind::Pdf : OpenTarget::Kind::File;
        target.title = title;
    } else if (type == QLatin1String("youtube")) {
        // The player embeds the link: nothing but a web address goes there.
        const QUrl link(files.trimmed(), QUrl::StrictMode);
        if (!link.isValid() || link.host().isEmpty()
            || (link.scheme() != QLatin1String("https") && link.scheme() != QLatin1String("http")))
            return target;
        target.kind = OpenTarget::Kind::Video;
        target.title = title;
        target.description = home::displayText(row, "ads_desc");
        target.link = files;
        // A date that cannot be parsed becomes an invalid QDateTime, and the video still opens.
        target.date = home::parseDate(home::displayText(row, "ads_date")).value_or(QDateTime());
    }
    return target;
}

bool showsClassTitle(const QString& listType)
{
    const SessionValues& values = session();
    return (values.adminState || values.ownerState) && listType == QLatin1String("Class");
}

} // namespace adsitem

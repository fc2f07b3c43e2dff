/*
 * Turns titles and addresses into file names that can be written to disk, and words the progress
 * of a download. documentFileName() picks the text and passes it through safeFileName();
 * uniqueFileName() then avoids names already taken, and pathInside() joins the result to its
 * folder, refusing a name that safeFileName() would still change. No state is kept between calls.
 * An empty string means that no usable name was found.
 */
#include "Services/Download/DownloadNaming.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace downloadnaming {

namespace {

bool isUnsafeChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
        return true;
    // Bidirectional embeddings, overrides and isolates can disguise a suffix.
    if ((u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200e || u == 0x200f)
        return true;
    switch (u) {
    case u'/': case u'\\': case u'<': case u'>': case u':': case u'"': case u'|': case u'?': case u'*':
        return true;
    default:
        return false;
    }
}

// Ignores case and expects the name without its suffix: "com1" matches, "COM0" and "COM10" do not.
bool isDeviceName(const QString& base)
{
    const QString upper = base.toUpper();
    static const QStringList fixed{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (fixed.contains(upper))
        return true;
    return upper.size() == 4 && (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT")))
        && upper.at(3) >= QLatin1Char('1') && upper.at(3) <= QLatin1Char('9');
}

// The longest prefix of text whose UTF-8 form has at most maxBytes bytes,
// never splitting a surrogate pair.
QString cutToBytes(const QString& text, int maxBytes)
{
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        // A surrogate pair is measured and kept as one step. With maxBytes 5, "ééé" stops at 4
        // bytes, as the third letter would make 6; a limit of 0 or less gives an empty text.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const int length = pair ? 2 : 1;
        const int size = QStringView(text).mid(i, length).toUtf8().size();
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += length;
    }
    return text.left(i);
}

} // namespace

QString safeFileName(const QString& name)
{
    QString result;
    result.reserve(name.size());
    for (QChar c : name)
        result.append(isUnsafeChar(c) ? QLatin1Char('_') : c);

    // No hidden files, no "." or "..", no names Windows trims.
    int start = 0;
    while (start < result.size() && (result.at(start) == QLatin1Char('.') || result.at(start).isSpace()))
        ++start;
    int end = result.size();
    while (end > start && (result.at(end - 1) == QLatin1Char('.') || result.at(end - 1).isSpace()))
        --end;
    result = result.mid(start, end - start);
    if (result.isEmpty())
        return {};

    const int dot = result.lastIndexOf(QLatin1Char('.'));
    QString base = dot > 0 ? result.left(dot) : result;
    QString suffix = dot > 0 ? result.mid(dot) : QString();
    if (isDeviceName(base))
        base.prepend(QLatin1Char('_'));
    // A long tail after the last dot is treated as part of the title: in "Chapter 1.Introduction
    // to cells" it has 22 bytes, over 16, so it may be cut like the rest.
    if (suffix.toUtf8().size() > 16) {
        base += suffix;
        suffix.clear();
    }
    // The suffix is paid for first: ".pdf" leaves 196 of the 200 bytes. The cut can end on a dot
    // or blank, hence the second trim.
    base = cutToBytes(base, kMaxNameBytes - int(suffix.toUtf8().size()));
    while (!base.isEmpty() && (base.endsWith(QLatin1Char('.')) || base.back().isSpace()))
        base.chop(1);
    if (base.isEmpty())
        return {};
    return base + suffix;
}

QString documentFileName(const QString& title, const QString& url, qint64 nowMs)
{
    const QString fallback = QStringLiteral("document_") + QString::number(nowMs) + QStringLiteral(".pdf");
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty()) {
        // The title is cleaned alone first, so "..." comes out empty and the address is tried;
        // with ".pdf" already added it would pass as "pdf". The second call makes room for the
        // suffix.
        const QString base = safeFileName(trimmed);
        if (!base.isEmpty())
            return safeFileName(base + QStringLiteral(".pdf"));
    }
    const QUrl parsed(url, QUrl::StrictMode);
    if (url.trimmed().isEmpty() || !parsed.isValid())
        return fallback;
    // An address ending in "/" has an empty last segment and gets the fallback.
    const QString segment = parsed.path(QUrl::FullyDecoded).section(QLatin1Char('/'), -1);
    const QString name = safeFileName(segment);
    return name.isEmpty() ? fallback : name;
}

QString pathInside(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName != safeFileName(fileName))
        return {};
    const QDir dir(folder);
    const QString path = QDir::cleanPath(dir.absoluteFilePath(fileName));
    if (QFileInfo(path).absolutePath() != QDir::cleanPath(dir.absolutePath()))
        return {};
    return path;
}

QString uniqueFileName(const QDir& folder, const QString& fileName)
{
    if (!QFileInfo::exists(folder.filePath(fileName)))
        return fileName;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString suffix = dot > 0 ? fileName.mid(dot) : QString();
    const int suffixBytes = int(suffix.toUtf8().size());
    for (int n = 2; n < 100000; ++n) {
        const QString marker = QStringLiteral(" (%1)").arg(n);
        // The marker is ASCII, so its size is also its byte count. With ".pdf" and " (2)", a
        // 196-byte base is cut to 192.
        const QString candidate = cutToBytes(base, kMaxNameBytes - suffixBytes - int(marker.size())) + marker + suffix;
        if (!QFileInfo::exists(folder.filePath(candidate)))
            return candidate;
    }
    return {};
}

int percent(qint64 received, qint64 total)
{
    if (total <= 0 || received <= 0)
        return 0;
    if (received >= total)
        return 100;
    // Division rounds down: 999 of 1000 gives 99, so 100 appears only once everything has arrived.
    return int(received * 100 / total);
}

QString downloadingText(int percent)
{
    return QStringLiteral("Downloading: ") + QString::number(percent) + QLatin1Char('%');
}

} // namespace downloadnaming

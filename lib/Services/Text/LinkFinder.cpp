#include "Services/Text/LinkFinder.h"

#include <QRegularExpression>

// Helpers of this file only; named so they stay apart from other files of
// the same unity batch.
namespace linkfinder_detail {

// Web addresses (an http or https scheme, or a bare "www.") and e-mail
// addresses. The look-behinds keep a scheme glued to other letters
// ("xhttps://", "javascript:https://") from starting a match mid-word.
const QRegularExpression& linkPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z0-9+.\-:/])(?<web>(?:https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+))"
                       R"(|(?<![A-Za-z0-9._%+\-])(?<mail>[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,}))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Punctuation that closes a sentence rather than belonging to the address;
// a closing bracket stays when the address opened one.
qsizetype addressLength(QStringView address)
{
    qsizetype length = address.size();
    while (length > 0) {
        const QChar last = address.at(length - 1);
        if (QStringView(u".,;:!?'\"").contains(last))
            --length;
        else if (last == u')' && !address.first(length).contains(u'('))
            --length;
        else if (last == u']' && !address.first(length).contains(u'['))
            --length;
        else
            break;
    }
    return length;
}

} // namespace linkfinder_detail

namespace linkfinder {

using namespace linkfinder_detail;

QList<FoundLink> findLinks(const QString& text)
{
    QList<FoundLink> links;
    QRegularExpressionMatchIterator it = linkPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const bool web = match.capturedLength(QStringLiteral("web")) > 0;
        const QStringView captured = QStringView(text).mid(match.capturedStart(), match.capturedLength());
        const QStringView address = captured.first(addressLength(captured));
        if (address.isEmpty() || (web && !address.contains(u'.')))
            continue;
        FoundLink link;
        link.start = match.capturedStart();
        link.length = address.size();
        link.address = address.toString();
        link.email = !web;
        link.href = link.address;
        if (link.email)
            link.href.prepend(QStringLiteral("mailto:"));
        else if (link.href.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            link.href.prepend(QStringLiteral("https://"));
        links.append(link);
    }
    return links;
}

} // namespace linkfinder

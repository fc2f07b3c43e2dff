#pragma once
// Web and e-mail addresses in a plain text, for screens that show the text
// with its addresses as links. Only ASCII addresses are found: a letter of
// another script ends an address.

#include <QList>
#include <QString>

namespace linkfinder {

struct FoundLink {
    qsizetype start = 0;   // where the address starts in the text
    qsizetype length = 0;  // of address
    QString address;       // as written, without the punctuation closing a sentence
    bool email = false;
    QString href;          // "mailto:" before an e-mail, "https://" before a bare "www."
};

// In text order; a scheme or "www." alone is no address.
QList<FoundLink> findLinks(const QString& text);

} // namespace linkfinder

#pragma once
// The client of a machine-translation service over HTTPS. One POST per
// translation to the service's address, a JSON body
//   {"q": text, "source": "auto", "target": "ar" | "en", "format": "text"}
// answered with status 200 and {"translatedText": "..."} (the LibreTranslate
// form). The school's credentials are never sent to it, redirects are not
// followed, and neither the text nor the answer goes to the log: only the
// address without its query, the status and a few words on what went wrong.

#include "Services/Translate/Translator.h"

#include <QString>

class HttpsTranslator : public Translator {
public:
    static constexpr int kTimeoutMs = 20000;

    // address: the service's full https address; anything else makes every
    // translation fail without a request.
    explicit HttpsTranslator(QString address, int timeoutMs = kTimeoutMs);

    QString address() const { return m_address; }
    // Whether address is one the client will send to: https with a host.
    static bool acceptsAddress(const QString& address);

    void translate(const QString& text, const QString& target, QObject* context, Done done) override;

    // The translation in an answer's body, or why there is none.
    static Translation readAnswer(int status, const QByteArray& body);

private:
    QString m_address;
    int m_timeoutMs;
};

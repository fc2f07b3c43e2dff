#pragma once
// Fakes shared by the website administration tests.

#include "Services/Translate/Translator.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace webtest {

// A translator that keeps each request until the test answers it.
class FakeTranslator : public Translator {
public:
    struct Request {
        QString text;
        QString target;
        QPointer<QObject> context;
        Done done;
    };

    void translate(const QString& text, const QString& target, QObject* context, Done done) override
    {
        requests.append(Request{text, target, context, std::move(done)});
    }

    // Answers the oldest open request with text (or a failure when none).
    void answer(const std::optional<QString>& text)
    {
        if (requests.isEmpty())
            return;
        Request request = requests.takeFirst();
        if (request.context)
            request.done(Translation{text, text ? QString() : QStringLiteral("refused")});
    }

    QList<Request> requests;
};

} // namespace webtest

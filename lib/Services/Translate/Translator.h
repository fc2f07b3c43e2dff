#pragma once
// Machine translation of a form's text into Arabic or English, asked for
// asynchronously. The run uses the HTTPS client of the configured service
// (off while its setting is empty); tests install a fake.

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

struct Translation {
    std::optional<QString> text;  // the translated text, none on failure
    QString failure;              // why not, in a few words, for the log
    bool ok() const { return text.has_value(); }
};

class Translator {
public:
    using Done = std::function<void(const Translation& result)>;
    virtual ~Translator() = default;
    // Translates text (source language detected by the service) into target,
    // "ar" or "en". done runs exactly once, never before translate returns,
    // and never once context is gone.
    virtual void translate(const QString& text, const QString& target, QObject* context, Done done) = 0;
};

namespace translation {

// The translator of the run: the installed one, else the HTTPS client of the
// configured service, else one that always fails ("not configured").
Translator& service();
void install(std::shared_ptr<Translator> translator);  // null: back to the configured one

// A translator that fails every request; done still runs later, as the
// interface promises.
class Unavailable : public Translator {
public:
    explicit Unavailable(QString reason) : m_reason(std::move(reason)) {}
    void translate(const QString& text, const QString& target, QObject* context, Done done) override;

private:
    QString m_reason;
};

} // namespace translation

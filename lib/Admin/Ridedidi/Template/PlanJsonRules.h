#pragma once
// How the lesson-plan records read the server's JSON: one function per
// reading rule, so every record field names its rule and the rules are tested
// once. A value pointer is null when the key is absent. A rule that can fail
// clears ok and returns its fallback; ok is never set back to true, so one
// flag collects the failures of a whole record.

#include "Services/Network/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace plan_json {

// The printed form of a value: a number in decimal, null as "null", a text
// as itself.
QString printed(const Json& value);

// A decimal integer with an optional sign, nothing else; none when the text
// is not one or does not fit an int.
std::optional<int> parseDecimal(const QString& text);

// An ISO 8601 date or date-time, with a blank or "T" between date and time.
// Without a zone designator it is local time; "Z" or an offset make it that
// instant (given back in local time). None when the text is not one.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

// Must be a JSON integer.
int strictInt(const Json* value, bool& ok);
// Absent or null: 0; otherwise must be a JSON integer.
int intOrZero(const Json* value, bool& ok);
// A JSON integer as is; anything else its printed form parsed, 0 when that
// fails. Never fails.
int lenientInt(const Json* value);
// A JSON integer as is; anything else its printed form parsed, which must
// succeed (absent fails).
int parsedInt(const Json* value, bool& ok);
// A JSON text parsed (must succeed); anything else must be a JSON integer.
int intOrIntText(const Json* value, bool& ok);
// A JSON text parsed (must succeed); absent or null: 0; anything else must be
// a JSON integer.
int intTextOrZero(const Json* value, bool& ok);
// Absent or null: none; otherwise must be a JSON integer.
std::optional<int> optionalInt(const Json* value, bool& ok);

// Absent or null: fallback; otherwise must be a JSON text.
QString textOr(const Json* value, const QString& fallback, bool& ok);
// Must be a JSON text.
QString requiredText(const Json* value, bool& ok);
// Absent or null: none; otherwise must be a JSON text.
std::optional<QString> optionalText(const Json* value, bool& ok);

// True only for the JSON boolean true.
bool trueOnly(const Json* value);
// Absent or null: fallback; otherwise must be a JSON boolean.
bool boolOr(const Json* value, bool fallback, bool& ok);

// Absent, null or an empty printed form: none; otherwise the printed form
// with its first blank made "T", parsed; none when it does not parse.
std::optional<QDateTime> looseDateTime(const Json* value);
// As looseDateTime, without the blank replacement.
std::optional<QDateTime> looseDate(const Json* value);
// Absent or null: none; otherwise must be a JSON text, parsed; none when it
// does not parse.
std::optional<QDateTime> textDateTime(const Json* value, bool& ok);
// Must be a JSON text that parses.
QDateTime requiredDateTime(const Json* value, bool& ok);

// Reads the fields of one JSON object by key, collecting the first failure
// as a text for the log ("TemplateSummary.created_at: ...").
class Reader {
public:
    Reader(const Json& object, const char* record);

    const Json* at(std::string_view key) const;
    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    // Records a failure of key unless one is recorded already.
    void fail(std::string_view key, const QString& why);
    // Records a failure of key when ok was cleared by a rule.
    void check(std::string_view key, bool ok, const char* rule);

    int strictInt(std::string_view key);
    int intOrZero(std::string_view key);
    int lenientInt(std::string_view key) const;
    int parsedInt(std::string_view key);
    int intOrIntText(std::string_view key);
    int intTextOrZero(std::string_view key);
    std::optional<int> optionalInt(std::string_view key);
    QString textOr(std::string_view key, const QString& fallback = {});
    QString requiredText(std::string_view key);
    std::optional<QString> optionalText(std::string_view key);
    bool trueOnly(std::string_view key) const;
    bool boolOr(std::string_view key, bool fallback);
    std::optional<QDateTime> looseDateTime(std::string_view key) const;
    std::optional<QDateTime> looseDate(std::string_view key) const;
    std::optional<QDateTime> textDateTime(std::string_view key);
    QDateTime requiredDateTime(std::string_view key);

private:
    const Json& m_object;
    const char* m_record;
    bool m_ok = true;
    QString m_error;
};

// Reads a list of records with Record::fromJson(element, error): value must
// be a list of objects that all read, else none with the first failure in
// error. An absent or null value is an empty list when absentIsEmpty.
template <class Record>
std::optional<QList<Record>> readList(const Json* value, QString* error, bool absentIsEmpty = false,
                                      const char* what = "list")
{
    QList<Record> records;
    if (!value || value->is_null()) {
        if (absentIsEmpty)
            return records;
    } else if (value->is_array()) {
        records.reserve(qsizetype(value->size()));
        for (const Json& element : *value) {
            std::optional<Record> record = Record::fromJson(element, error);
            if (!record)
                return std::nullopt;
            records.append(std::move(*record));
        }
        return records;
    }
    if (error)
        *error = QString::fromLatin1(what) + QStringLiteral(": not a list");
    return std::nullopt;
}

// The record when reader met no failure; otherwise none, with the failure
// in error.
template <class Record>
std::optional<Record> finish(const Reader& reader, Record record, QString* error)
{
    if (reader.ok())
        return record;
    if (error)
        *error = reader.error();
    return std::nullopt;
}

// A list of records under key (absent or null: empty); a failure becomes the
// reader's.
template <class Record>
QList<Record> nestedList(Reader& reader, std::string_view key, const char* what)
{
    QString why;
    std::optional<QList<Record>> records = readList<Record>(reader.at(key), &why, true, what);
    if (!records) {
        reader.fail(key, why);
        return {};
    }
    return *records;
}

// The printed form of a date-time in the records' printouts:
// "yyyy-MM-dd HH:mm:ss.zzz", local time.
QString printedDateTime(const QDateTime& value);

} // namespace plan_json

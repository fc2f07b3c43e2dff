#pragma once
// The school server's content: one JSON document per *.json file of the data
// folder, named after the file ("news.json" → "news"), loaded at start. Routes
// read and change it in memory, so a test can add or alter rows for its own
// server without touching the files. Files uploaded during the run are kept
// here too and served before the files folder.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>

using Json = nlohmann::ordered_json;

class SampleData {
public:
    explicit SampleData(QString directory);

    // Reads every *.json file of the folder; false with a message naming the
    // file when one cannot be read or parsed.
    bool load(QString* error);
    const QString& directory() const { return m_directory; }

    // The document of that name; a new null document when there is none.
    Json& value(const std::string& name);
    // The document of that name, or null.
    const Json& value(const std::string& name) const;
    bool contains(const std::string& name) const;

    // The sample student and staff accounts keep their passwords plain in
    // the files, so they can be read and typed; the school's server holds
    // them as the application sends them. Puts encrypt(plain) in place of
    // every "stud_password" of "admin_students" and "password" of
    // "admin_staff" (texts only); once, right after load.
    void encryptAccountPasswords(const std::function<QString(const QString&)>& encrypt);

    // A file put by an upload during the run, under its path as served
    // ("uploads/Student/x.jpg").
    void putFile(const QString& path, const QByteArray& bytes);
    std::optional<QByteArray> file(const QString& path) const;
    // Forgets a file put during the run; false when there was none. Files of
    // the files folder are never touched.
    bool removeFile(const QString& path);

    // Hostile text: every human text value of every document (titles, names,
    // descriptions, comments, messages, notes, names of classes, user names,
    // e-mails, day names, ...; see decoratedKey() in the source) gets markup, a
    // mnemonic and a direction mark around it, as decorate() makes it, so
    // tests see whether a screen shows it literally. Ids, numbers, flags,
    // dates, codes, file names and links stay as they are, so every row keeps
    // its meaning; routes compare names through plain(), so a decorated name
    // and the same name typed match. Off puts back the texts as they were
    // when it was turned on (changes made meanwhile are dropped).
    void setHostileText(bool on);
    bool hostileText() const { return m_plainDocuments.has_value(); }
    // The decorated form of a text: "<b>text</b> R&D <img src=x> " and U+202E.
    static QString decorate(const QString& text);
    // text without the decoration decorate() put around it; any other text as
    // it is.
    static QString plain(const QString& text);
    // Large texts: every text of words (titles, names, descriptions, ...;
    // wordKeys() in the source) is repeated up to characters characters,
    // as an answer of a server that lets any length through would carry it.
    static void lengthenTexts(Json& value, qsizetype characters);

    // How growAnswer makes an answer large.
    enum class Growth {
        // The answer's list of rows repeated (each copy's "id" made its own)
        // until the answer holds about bytes: many ordinary rows.
        ManyRows,
        // The texts of words of the list's first two rows (of the whole
        // answer when it holds no list) lengthened until the answer holds
        // about bytes: a few huge texts.
        HugeTexts,
    };
    // An answer grown to about bytes (within a few percent) as growth says;
    // an answer with no list of rows (ManyRows) or no text of words
    // (HugeTexts) stays as it is. The copies' ids count up from firstId.
    static void growAnswer(Json& value, qsizetype bytes, Growth growth, qint64 firstId = 1000000);
    // value is a list of rows or an object with one among its members.
    static bool holdsRows(const Json& value);

    // Rows [page * limit, (page + 1) * limit) of a list; [] past the end or
    // when list is not a list.
    static Json page(const Json& list, int page, int limit);

private:
    QString m_directory;
    std::map<std::string, Json> m_documents;
    std::optional<std::map<std::string, Json>> m_plainDocuments;   // set while hostile
    QHash<QString, QByteArray> m_files;
};

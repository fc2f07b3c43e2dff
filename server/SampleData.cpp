/*
 * Holds the server's sample data in memory: JSON documents under their file names and raw files
 * under their paths. load fills the documents, and later calls change them in place. Other
 * functions rework an answer to stress a client, either by decorating its texts with markup or by
 * growing it towards a size in bytes. Both walk the JSON recursively and use the key above a text
 * to decide whether it may change.
 */
#include "SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

SampleData::SampleData(QString directory)
    : m_directory(std::move(directory))
{
}

// Stops at the first file that cannot be read or parsed; documents stored before it stay loaded.
bool SampleData::load(QString* error)
{
    const QDir dir(m_directory);
    if (!dir.exists()) {
        if (error)
            *error = QStringLiteral("sample data folder not found: %1").arg(m_directory);
        return false;
    }
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read %1: %2").arg(info.absoluteFilePath(), file.errorString());
            return false;
        }
        const QByteArray text = file.readAll();
        // With exceptions turned off, invalid text comes back as a discarded value, which is
        // tested next.
        Json document = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
        if (document.is_discarded()) {
            if (error)
                *error = QStringLiteral("%1 is not valid JSON").arg(info.absoluteFilePath());
            return false;
        }
        // Only the last suffix is dropped, so a.b.json is stored as "a.b". Loading again replaces
        // a document of the same name.
        m_documents[info.completeBaseName().toStdString()] = std::move(document);
    }
    return true;
}

Json& SampleData::value(const std::string& name)
{
    // Creates a null document when the name is unknown, after which contains reports it as
    // present. The const overload adds nothing.
    return m_documents[name];
}

const Json& SampleData::value(const std::string& name) const
{
    static const Json none;
    const auto it = m_documents.find(name);
    return it == m_documents.end() ? none : it->second;
}

bool SampleData::contains(const std::string& name) const
{
    return m_documents.count(name) > 0;
}

void SampleData::putFile(const QString& path, const QByteArray& bytes)
{
    m_files.insert(path, bytes);
}

// Tells a missing file (nullopt) from a stored empty one.
std::optional<QByteArray> SampleData::file(const QString& path) const
{
    const auto it = m_files.constFind(path);
    if (it == m_files.constEnd())
        return std::nullopt;
    return *it;
}

bool SampleData::removeFile(const QString& path)
{
    return m_files.remove(path) > 0;
}

Json SampleData::page(const Json& list, int page, int limit)
{
    Json rows = Json::array();
    if (!list.is_array() || page < 0 || limit <= 0)
        return rows;
    // Pages count from 0: with 45 rows and a limit of 20, page 2 starts at 40 and yields the rows
    // 40 to 44. The 64-bit product keeps a large page number from overflowing, and a page past the
    // end is empty.
    const qint64 first = qint64(page) * limit;
    for (qint64 i = first; i < first + limit && i < qint64(list.size()); ++i)
        rows.push_back(list[size_t(i)]);
    return rows;
}

// Replaces each password by its encrypted form in place, so a second call would encrypt the
// encrypted text.
void SampleData::encryptAccountPasswords(const std::function<QString(const QString&)>& encrypt)
{
    const auto seal = [this, &encrypt](const char* document, const char* key) {
        Json& rows = value(document);
        if (!rows.is_array())
            return;
        for (Json& row : rows) {
            // Rows without a text under the key are left as they are.
            if (!row.is_object() || !row.contains(key) || !row[key].is_string())
                continue;
            row[key] = encrypt(QString::fromStdString(row[key].get<std::string>())).toStdString();
        }
    };
    seal("admin_students", "stud_password");
    seal("admin_staff", "password");
}

namespace {

// The keys whose values people wrote or read as text, as hostile and large
// texts change them. Everything else (ids, counts, flags, dates, codes,
// types, passwords, files, links, template field keys and table column
// names) keeps its value.
const std::set<std::string>& wordKeys()
{
    static const std::set<std::string> keys{
        "title",        "name",          "fullname",       "stud_name",      "body",          "comment",
        "reply",        "description",   "description_ar", "description_en", "ads_title",     "ads_desc",
        "author",       "publisher",     "message",        "Subject",        "subject",       "note",
        "participation", "post_title",   "panel_title",    "exam_name",      "hashtag",       "coordinator_name",
        "value_text",   "sunday",        "monday",         "tuesday",        "wednesday",     "thursday",
        "period_label", "branch_name",   "class_title",    "name_en",        "label_en",      "fname",
        "lname",        "student",       "genre",          "Result",         "Step",          "Numbers",
        "Reading",      "Writing"};
    return keys;
}

// Words hostile text decorates besides: names of classes and galleries, user
// names, e-mails, day names, exam types, payment methods, template options,
// attendance types and the devices of sessions. The routes compare them
// undecorated (SampleData::plain), so filters and sign-in keep working.
bool decoratedKey(const std::string& key)
{
    static const std::set<std::string> more{"class",       "gallery",        "username", "stud_username",
                                            "email",       "day",            "exam_type", "payment_method",
                                            "options",     "a_type",         "os"};
    // Decorating covers both sets, while lengthen uses wordKeys alone, so names that routes
    // compare are never lengthened.
    return wordKeys().count(key) > 0 || more.count(key) > 0;
}

// Texts that carry a value rather than words: empty, "null", numbers and
// dates or times (digits with separators only).
bool keepsItsValue(const QString& text)
{
    if (text.trimmed().isEmpty() || text == QLatin1String("null"))
        return true;
    // "2024-05-01 10:30" keeps its value, while "Grade 5" does not, because of its letters.
    // isDigit also accepts digits of other scripts, such as Arabic ones.
    for (QChar c : text) {
        if (!c.isDigit() && !QStringLiteral(" -:+.,/").contains(c))
            return false;
    }
    return true;
}

// A table field's options name its columns, the keys of its rows' values:
// they stay, as the field keys do.
bool namesColumns(const Json& row, const std::string& key)
{
    // The row must be a JSON object, as value() throws on other types; decorateTexts calls this
    // only from its object branch.
    return key == "options" && row.value("field_type", Json()) == "table";
}

// An object decides anew for each key, while an array passes the decision on to its elements, so
// every text in {"options": ["a", "b"]} follows "options". Numbers, flags and nulls are never
// touched.
void decorateTexts(Json& value, bool hostileKey)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            decorateTexts(it.value(), decoratedKey(it.key()) && !namesColumns(value, it.key()));
    } else if (value.is_array()) {
        for (Json& element : value)
            decorateTexts(element, hostileKey);
    } else if (value.is_string() && hostileKey) {
        const QString text = QString::fromStdString(value.get<std::string>());
        if (!keepsItsValue(text))
            value = SampleData::decorate(text).toStdString();
    }
}

void lengthen(Json& value, bool textKey, qsizetype characters)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            lengthen(it.value(), wordKeys().count(it.key()) > 0, characters);
    } else if (value.is_array()) {
        for (Json& element : value)
            lengthen(element, textKey, characters);
    } else if (value.is_string() && textKey) {
        const QString text = QString::fromStdString(value.get<std::string>());
        if (keepsItsValue(text) || text.size() >= characters)
            return;
        // The added space keeps the unit from being empty, so the division is defined. For "abc"
        // and 10 characters the unit has 4, is repeated 10 / 4 + 1 = 3 times and is cut from 12 to
        // "abc abc ab".
        const QString unit = text + QLatin1Char(' ');
        QString longer = unit.repeated(characters / unit.size() + 1);
        longer.truncate(characters);
        value = longer.toStdString();
    }
}

} // namespace

void SampleData::lengthenTexts(Json& value, qsizetype characters)
{
    if (characters > 0)
        lengthen(value, false, characters);
}

namespace {

// Judges by the first element only; an empty list does not count as rows.
bool isListOfRows(const Json& value)
{
    return value.is_array() && !value.empty() && value.front().is_object();
}

// The answer's list of rows: the answer itself, or its longest member that
// is one ({"data": [...]}); none when it holds no list of rows.
Json* listOfRows(Json& value)
{
    if (isListOfRows(value))
        return &value;
    if (!value.is_object())
        return nullptr;
    Json* longest = nullptr;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Looks one level deep, and the first of equally long lists wins.
        if (isListOfRows(it.value()) && (!longest || it.value().size() > longest->size()))
            longest = &it.value();
    }
    return longest;
}

void growRows(Json& value, qsizetype bytes, qint64 firstId)
{
    Json* rows = listOfRows(value);
    if (!rows)
        return;
    // Copied because the list itself grows below, while the copies must cycle through the original
    // rows alone.
    const Json original = *rows;
    const auto size = qsizetype(value.dump().size());
    const qsizetype perRow = std::max<qsizetype>(1, size / qsizetype(original.size()));
    // An answer of 1000 bytes with 10 rows counts 100 bytes a row, so a target of 5000 adds 40
    // copies. A target at or below the present size adds none.
    const qsizetype copies = (bytes - size) / perRow;
    for (qsizetype copy = 0; copy < copies; ++copy) {
        Json row = original[std::size_t(copy) % original.size()];
        // Copies get consecutive ids as texts, starting at firstId; the caller picks a start that
        // does not meet existing ids. Rows without an id get none.
        if (auto id = row.find("id"); id != row.end())
            *id = std::to_string(firstId + copy);
        rows->push_back(std::move(row));
    }
}

// Reaches the size by longer texts, keeping the number of rows. The guess is in characters but the
// target in UTF-8 bytes, where an Arabic letter takes two, so the result is measured and the guess
// corrected.
void growTexts(Json& value, qsizetype bytes)
{
    const Json original = value;
    qsizetype characters = std::max<qsizetype>(1000, bytes / 16);
    // Lengthened again from the original, each guess scaled by how far the last one missed.
    for (int round = 0; round < 4; ++round) {
        value = original;
        Json* rows = listOfRows(value);
        if (rows) {
            // Only the first two rows carry the long texts; the others stay as they were.
            for (std::size_t row = 0; row < std::min<std::size_t>(2, rows->size()); ++row)
                SampleData::lengthenTexts((*rows)[row], characters);
        } else {
            SampleData::lengthenTexts(value, characters);
        }
        const auto size = qsizetype(value.dump().size());
        // An unchanged size means there was nothing to lengthen, so more rounds would not help.
        // Otherwise a miss of under 2 percent is good enough.
        if (size == qsizetype(original.dump().size()) || std::abs(size - bytes) < bytes / 50)
            return;
        // If 6250 characters gave 50000 bytes for a target of 100000, the next round tries 12500.
        // After the fourth round the last result stands.
        characters = std::max<qsizetype>(1, qsizetype(double(characters) * double(bytes) / double(size)));
    }
}

} // namespace

bool SampleData::holdsRows(const Json& value)
{
    // The cast is sound because listOfRows only reads, and its pointer is merely compared with
    // null.
    return listOfRows(const_cast<Json&>(value)) != nullptr;
}

void SampleData::growAnswer(Json& value, qsizetype bytes, Growth growth, qint64 firstId)
{
    if (growth == Growth::ManyRows)
        growRows(value, bytes, firstId);
    else
        growTexts(value, bytes);
}

namespace {

const QString kDecorationStart = QStringLiteral("<b>");
const QString kDecorationEnd = QStringLiteral("</b> R&D <img src=x> ") + QChar(0x202E);

} // namespace

QString SampleData::decorate(const QString& text)
{
    return kDecorationStart + text + kDecorationEnd;
}

QString SampleData::plain(const QString& text)
{
    // The length test keeps start and end from overlapping and the length below from going
    // negative. Text without the full decoration is returned unchanged, so plain and decorated
    // input can be compared alike.
    if (text.size() < kDecorationStart.size() + kDecorationEnd.size() || !text.startsWith(kDecorationStart)
        || !text.endsWith(kDecorationEnd))
        return text;
    return text.mid(kDecorationStart.size(), text.size() - kDecorationStart.size() - kDecorationEnd.size());
}

void SampleData::setHostileText(bool on)
{
    // Without this, switching on twice would save the decorated documents as the plain ones.
    if (on == hostileText())
        return;
    if (!on) {
        // Brings back the saved copy, so document changes made while hostile text was on are lost.
        m_documents = std::move(*m_plainDocuments);
        m_plainDocuments.reset();
        return;
    }
    // Has to be copied before the loop decorates the documents in place.
    m_plainDocuments = m_documents;
    for (auto& [name, document] : m_documents)
        decorateTexts(document, false);
}

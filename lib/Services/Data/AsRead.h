#pragma once
// What an edit form read, and what it sends back. An edit sends each field
// the user did not change exactly as the record held it, byte for byte, and
// leaves out a field the record did not carry unless the user gave it a
// value: a widget's own spelling of a value (a time without its seconds, a
// picker's default, a text editor's line ends) never reaches the server.

#include "Services/Network/Json.h"

#include <QString>

#include <optional>

namespace as_read {

// A record's value as text: texts as they are, numbers and booleans in
// their JSON form; none when the key is absent or null (or holds a list or
// map, which no text field is).
std::optional<QString> valueOf(const Json& row, const char* key);

// One field of a stored record as its form read it and first showed it.
class Field {
public:
    Field() = default;
    // stored: the record's value (none: the record did not carry the field);
    // shown: what the form put in its widget for it.
    Field(std::optional<QString> stored, QString shown) : m_stored(std::move(stored)), m_shown(std::move(shown)) {}
    static Field of(const Json& row, const char* key, const QString& shown);

    bool carried() const { return m_stored.has_value(); }
    const std::optional<QString>& stored() const { return m_stored; }
    const QString& shown() const { return m_shown; }
    // Whether shownNow differs from what the form first showed.
    bool changed(const QString& shownNow) const { return shownNow != m_shown; }
    // What to send for the field now showing shownNow: the stored value while
    // the user left it as shown, shownNow once changed; none when the record
    // lacked the field and the user left it so.
    std::optional<QString> sendBack(const QString& shownNow) const;

private:
    std::optional<QString> m_stored;
    QString m_shown;
};

} // namespace as_read

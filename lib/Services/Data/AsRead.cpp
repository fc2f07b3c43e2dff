#include "Services/Data/AsRead.h"

namespace as_read {

std::optional<QString> valueOf(const Json& row, const char* key)
{
    const Json* value = json::member(row, key);
    // A list or map is no text field: read as absent, never sent back as text.
    if (!value || value->is_null() || value->is_structured())
        return std::nullopt;
    return json::textOf(*value);
}

Field Field::of(const Json& row, const char* key, const QString& shown)
{
    return Field(valueOf(row, key), shown);
}

std::optional<QString> Field::sendBack(const QString& shownNow) const
{
    if (!changed(shownNow))
        return m_stored;
    return shownNow;
}

} // namespace as_read

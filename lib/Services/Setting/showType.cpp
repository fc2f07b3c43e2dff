/*
 * Holds the layout in one process-wide string; choosing one also writes the preference, while a
 * reset clears the string and leaves the preference alone.
 */
#include "Services/Setting/showType.h"

#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"

namespace {

QString& runValue()
{
    static QString value;
    return value;
}

} // namespace

QString showChapterType()
{
    return runValue();
}

void settingShowType(const QString& layout)
{
    runValue() = layout;
    services().preferences().setValue(QStringLiteral("show_chapter_type"), layout);
}

void resetShowChapterType()
{
    runValue().clear();
}

/*
 * Maps a tab position to the type code sent to the server and reads a row's subject id as a
 * number.
 */
#include "Providers/Library/UnitItem.h"

namespace units {

const QStringList& kindCodes()
{
    // The order must follow Kind, because the position is the index: 2 gives "Summary", while -1
    // or 5 gives an empty code.
    static const QStringList codes{QStringLiteral("Unit-Weekly Buzz"), QStringLiteral("Unit-newsletter"),
                                   QStringLiteral("Summary"), QStringLiteral("Schedule"),
                                   QStringLiteral("Unit-Weekly Plan")};
    return codes;
}

QString kindCode(int position)
{
    return isTabPosition(position) ? kindCodes().at(position) : QString();
}

bool isTabPosition(int position)
{
    return position >= 0 && position < KindCount;
}

qint64 subjectNumber(const UnitItem& row)
{
    bool ok = false;
    const qint64 number = json::field(row, "subjectID").trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

} // namespace units

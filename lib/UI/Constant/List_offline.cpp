/*
 * Hands out one shared list of year ranges, built on the first call and reused afterwards.
 */
#include "UI/Constant/List_offline.h"

const QStringList& items_year()
{
    static const QStringList years{
        QStringLiteral("2027-2028"), QStringLiteral("2026-2027"), QStringLiteral("2025-2026"),
        QStringLiteral("2024-2025"), QStringLiteral("2023-2024"), QStringLiteral("2022-2023"),
    };
    return years;
}

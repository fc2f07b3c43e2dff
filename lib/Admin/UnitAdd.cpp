/*
 * Opens the add form with no class chosen and year 2026-2027.
 */
#include "Admin/UnitAdd.h"

UnitAdd::UnitAdd(QWidget* parent)
    : UnitForm(Kind::Add, Values{QString(), std::nullopt, 0, QStringLiteral("2026-2027"), QString(), std::nullopt, {}}, QString(),
               QString(), parent)
{
}

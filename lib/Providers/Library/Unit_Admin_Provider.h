#pragma once
// The teaching-unit documents of every class, for administrators and owners.
// Unlike Unit_Provider it does not notify when a load starts: its screen
// keeps the previous list until the first answer.

#include "Providers/Library/Unit_Provider.h"

class Unit_Admin_Provider : public UnitListProvider {
    Q_OBJECT
public:
    explicit Unit_Admin_Provider(QObject* parent = nullptr);
    QString address(const QString& kind) const override;
};

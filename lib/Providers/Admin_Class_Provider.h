#pragma once
// The classes of the season, loaded as soon as the provider is created.

#include "Providers/WholeListProvider.h"

class Admin_Class_Provider : public WholeListProvider {
    Q_OBJECT
public:
    explicit Admin_Class_Provider(QObject* parent = nullptr);
    QString address() const override;
};

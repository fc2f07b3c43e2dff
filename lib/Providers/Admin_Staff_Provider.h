#pragma once
// The staff of the season, loaded as soon as the provider is created.

#include "Providers/WholeListProvider.h"

class Admin_Staff_Provider : public WholeListProvider {
    Q_OBJECT
public:
    explicit Admin_Staff_Provider(QObject* parent = nullptr);
    QString address() const override;
};

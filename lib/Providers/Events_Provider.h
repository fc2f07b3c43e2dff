#pragma once
// The events list (public events page and the website administration's events).

#include "Providers/PagedListProvider.h"

class Events_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Events_Provider(QObject* parent = nullptr);
    QString address(int page) const override;
};

#pragma once
// The season's other notifications, page by page.

#include "Providers/PagedListProvider.h"

class Admin_Notifications_Provider_Other : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_Notifications_Provider_Other(QObject* parent = nullptr);
    QString address(int page) const override;
};

#pragma once
// The season's notifications that their students have not seen, page by page.

#include "Providers/PagedListProvider.h"

class Admin_Notifications_Provider_NotSee : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_Notifications_Provider_NotSee(QObject* parent = nullptr);
    QString address(int page) const override;
};

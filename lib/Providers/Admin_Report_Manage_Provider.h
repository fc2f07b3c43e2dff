#pragma once
// The administration's weekly-report files, page by page.

#include "Providers/PagedListProvider.h"

class Admin_Report_Manage_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_Report_Manage_Provider(QObject* parent = nullptr);
    QString address(int page) const override;
};

#pragma once
// The administration's grade files, page by page.

#include "Providers/PagedListProvider.h"

class Admin_Degree_Manage_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_Degree_Manage_Provider(QObject* parent = nullptr);
    QString address(int page) const override;
};

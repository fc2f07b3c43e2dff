#pragma once
// The web site's registered users, page by page (no season code).

#include "Providers/PagedListProvider.h"

class Admin_Users_Show_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_Users_Show_Provider(QObject* parent = nullptr);
    QString address(int page) const override;
};

#pragma once
// The contact-form messages, page by page.

#include "Providers/PagedListProvider.h"

class Admin_ContactUs_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_ContactUs_Provider(QObject* parent = nullptr);
    QString address(int page) const override;
};

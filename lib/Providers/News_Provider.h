#pragma once
// The news list (public news page and the website administration's news).

#include "Providers/PagedListProvider.h"

class News_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit News_Provider(QObject* parent = nullptr);
    QString address(int page) const override;
};

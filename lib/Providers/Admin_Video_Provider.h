#pragma once
// The web site's videos in the administration, page by page.

#include "Providers/PagedListProvider.h"

class Admin_Video_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_Video_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    // After the server accepted a new poster: "poster" of every row with that
    // "id" becomes posterName; notifies (also when no row matched).
    void editVideo(const QString& posterName, const QString& videoId);
};

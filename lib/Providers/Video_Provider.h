#pragma once
// The school's videos (videos page).

#include "Providers/PagedListProvider.h"

class Video_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Video_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    // The videos list's address, shared with the short-video feed.
    static QString videosAddress(int page, int limit);
};

#pragma once
// The announcements of type "All", to the whole school. Guests, teachers and
// employees read the public list.

#include "Providers/Library/AdsShowProvider.h"

class AdsShowAll_Provider : public AdsShowProvider {
    Q_OBJECT
public:
    explicit AdsShowAll_Provider(QObject* parent = nullptr);
};

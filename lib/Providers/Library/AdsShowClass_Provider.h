#pragma once
// The announcements of type "Class", to the student's class. Guests,
// teachers and employees read the public list.

#include "Providers/Library/AdsShowProvider.h"

class AdsShowClass_Provider : public AdsShowProvider {
    Q_OBJECT
public:
    explicit AdsShowClass_Provider(QObject* parent = nullptr);
};

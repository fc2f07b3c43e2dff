#pragma once
// The announcements of type "Student", to one student. Guests, teachers and
// employees read the public list.

#include "Providers/Library/AdsShowProvider.h"

class AdsShowStudent_Provider : public AdsShowProvider {
    Q_OBJECT
public:
    explicit AdsShowStudent_Provider(QObject* parent = nullptr);
};

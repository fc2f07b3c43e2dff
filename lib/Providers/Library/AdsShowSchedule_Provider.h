#pragma once
// The schedules (type "Schedule") of the student's class; further pages
// carry no class. Guests, teachers and employees ask nothing: the list stays
// as it is, in its loading state.

#include "Providers/Library/AdsShowProvider.h"

class AdsShowSchedule_Provider : public AdsShowProvider {
    Q_OBJECT
public:
    explicit AdsShowSchedule_Provider(QObject* parent = nullptr);
};

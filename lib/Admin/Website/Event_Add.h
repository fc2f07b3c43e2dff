#pragma once
// The entry form of one school event: title, English and Arabic
// descriptions and a poster, sent as one URL-encoded form with the poster as
// standard Base64 text; the answer is decoded before its status is looked
// at. Every user is then notified with the payload "event" (the push a later
// deletion of the event withdraws).

#include "Admin/Website/WebsiteForm.h"

class Event_Add : public WebsiteAddForm {
    Q_OBJECT
public:
    explicit Event_Add(QWidget* parent = nullptr);
};

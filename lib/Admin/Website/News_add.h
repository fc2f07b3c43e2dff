#pragma once
// The entry form of one news item: title, English and Arabic texts and a
// cover picture, sent as one URL-encoded form with the picture as standard
// Base64 text; every user is then notified with the payload "news".

#include "Admin/Website/WebsiteForm.h"

class News_add : public WebsiteAddForm {
    Q_OBJECT
public:
    explicit News_add(QWidget* parent = nullptr);
};

#pragma once
// The form that adds an event to the season's calendar: it opens on the
// current day from "00:00:00" to "23:59:00"; its texts are Arabic.

#include "Admin/CalenderForm.h"

class CalenderAdd : public CalenderForm {
    Q_OBJECT
public:
    explicit CalenderAdd(QWidget* parent = nullptr);
};

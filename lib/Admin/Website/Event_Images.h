#pragma once
// The photos of one school event: pictures chosen several at a time, shown
// in a grid from which each can be taken out again, and uploaded together as
// one multipart form, optionally asking the server to drop the event's
// earlier photos first. The files are numbered by their place in the grid at
// the moment of the upload; the pictures stay on screen afterwards. Only
// pictures are sent. An upload goes on when the screen is closed; its
// result is then not shown.

#include "Admin/PhotoUpload.h"

class Event_Images : public photo_upload::PhotoSetScreen {
    Q_OBJECT
public:
    explicit Event_Images(const QString& id, QWidget* parent = nullptr);
};

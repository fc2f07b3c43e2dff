#pragma once
// The photo set of one activity: pictures chosen several at a time, shown in
// a grid from which each can be taken out again, and uploaded together as
// one multipart form, optionally asking the server to drop the earlier
// photos first. The files are numbered by their place in the grid at the
// moment of the upload; the pictures stay on screen afterwards.

#include "Admin/PhotoUpload.h"

class Activities_Images : public photo_upload::PhotoSetScreen {
    Q_OBJECT
public:
    explicit Activities_Images(const QString& id, QWidget* parent = nullptr);
};

/*
 * Describes the event's variant of the shared photo screen: look() fills in names, title, upload
 * path and two switches, and the constructor passes them on with the event's id.
 */
#include "Admin/Website/Event_Images.h"

namespace event_images {

photo_upload::PhotoSetLook look()
{
    photo_upload::PhotoSetLook look;
    look.screenName = QStringLiteral("eventImages");
    look.prefix = QStringLiteral("event");
    look.title = QStringLiteral("أضافة صور الحدث");
    look.updatePath = QStringLiteral("API/Admin_kw/Event/Event_image_Update");
    look.textPick = true;
    look.picturesOnly = true;
    return look;
}

} // namespace event_images

Event_Images::Event_Images(const QString& id, QWidget* parent) : PhotoSetScreen(event_images::look(), id, parent)
{
}

/*
 * Supplies the names, title and upload path of the activity photo set to the shared
 * PhotoSetScreen, which does the work for the id it is given.
 */
#include "Admin/Activities_Images.h"

namespace activities_images {

photo_upload::PhotoSetLook look()
{
    photo_upload::PhotoSetLook look;
    look.screenName = QStringLiteral("activitiesImages");
    look.prefix = QStringLiteral("activity");
    look.title = QStringLiteral("أضافة صور الفعالية");
    look.updatePath = QStringLiteral("API/Admin_kw/Activities/Activities_image_Update");
    return look;
}

} // namespace activities_images

Activities_Images::Activities_Images(const QString& id, QWidget* parent)
    : PhotoSetScreen(activities_images::look(), id, parent)
{
}

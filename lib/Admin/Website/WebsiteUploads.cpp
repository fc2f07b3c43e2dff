/*
 * Ties two screen names to functions that build the screens, so registerWebsiteUploads must run
 * before either name is asked for.
 */
#include "Admin/Website/WebsiteUploads.h"

#include "Admin/Website/Event_Images.h"
#include "Admin/Website/Slider_Manage.h"
#include "UI/ScreenRegistry.h"

#include <QDebug>
#include <QVariantMap>

void registerWebsiteUploads()
{
    screens::registerScreen(QStringLiteral("Event_Images"), [](const QVariantMap& arguments) -> QWidget* {
        // A missing argument gives an invalid QVariant, whose text is empty, so it ends in the
        // same refusal as an empty id.
        const QString id = arguments.value(QStringLiteral("id")).toString();
        // The photos belong to one event: without its id there is nothing to open.
        if (id.isEmpty()) {
            qWarning() << "Event_Images not opened: no event id";
            return nullptr;
        }
        return new Event_Images(id);
    });
    screens::registerScreen(QStringLiteral("Slider_Manage"),
                            [](const QVariantMap&) -> QWidget* { return new Slider_Manage; });
}

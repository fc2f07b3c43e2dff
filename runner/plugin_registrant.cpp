#include "plugin_registrant.h"

#include <corvel/engine.h>

void RegisterPluginSet(corvel::Engine* engine)
{
    static const char* const kPlugins[] = {
        "local_notifications", "video_thumbnail", "file_selector", "core",
        "secure_storage", "printing", "screen_retriever", "share",
        "pdf_viewer", "url_launcher", "window_manager", "single_instance",
    };
    for (const char* name : kPlugins)
        engine->registrarForPlugin(QString::fromLatin1(name));
}

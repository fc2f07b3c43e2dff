/*
 * Asks the engine for a registrar for each shared plug-in name, in array order.
 */
#include "plugin_registrant.h"

#include "plugin_names.h"

#include <corvel/engine.h>

void RegisterPluginSet(corvel::Engine* engine)
{
    for (std::string_view name : corvel_host::kPluginNames)
        engine->registrarForPlugin(QString::fromLatin1(name.data(), qsizetype(name.size())));
}

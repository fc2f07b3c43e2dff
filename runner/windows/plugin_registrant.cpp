#include "plugin_registrant.h"

#include "../plugin_names.h"
#include "engine/engine.h"

void RegisterPluginSet(corvel::Engine* engine)
{
    // Each plug-in finds its channels through the registrar the engine keeps
    // under its name.
    for (std::string_view name : corvel_host::kPluginNames)
        engine->registrarForPlugin(std::string(name));
}

#pragma once

namespace corvel { class Engine; }

// Registers the native plug-ins with the engine, in their fixed order.
void RegisterPluginSet(corvel::Engine* engine);

// The symbol the engine calls when it has loaded this library.

#include "Services/Diagnostics/FirstPaintReport.h"
#include "main.h"

#include <corvel/app_entry.h>

extern "C" __attribute__((visibility("default"))) int corvel_main(corvel::EngineContext* context)
{
    diagnostics::reportFirstMainPagePaintIfAsked();
    return context ? velmora::main(*context) : 1;
}

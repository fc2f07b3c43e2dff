// The symbol the engine calls when it has loaded this library.

#include "Services/Diagnostics/FirstPaintReport.h"
#include "main.h"

#include <corvel/app_entry.h>

extern "C" __attribute__((visibility("default"))) int corvel_main(corvel::EngineContext* context)
{
    diagnostics::reportFirstMainPagePaintIfAsked();
    return context ? velmora::main(*context) : 1;
}

#ifdef VELMORA_PACKED_RELOCATIONS
// Binding this marker makes the linker record the need for glibc's
// GLIBC_ABI_DT_RELR version, without which glibc refuses packed relocations.
extern "C" const char GLIBC_ABI_DT_RELR __attribute__((weak));
__attribute__((used)) const void* const velmoraPackedRelocationsMarker = &GLIBC_ABI_DT_RELR;
#endif

#pragma once
// Control and records of the fake embedding library the runner tests link in
// place of the engine's: it records what the host hands it and asks of it.
// velmora.exe started by a test reads its orders from the environment:
// CORVEL_FAKE_RECORD (a file the engine's creation is written to) and
// CORVEL_FAKE_FAIL ("engine" or "view").

#include <windows.h>

#ifdef CORVEL_WINDOWS_BUILDING
#define FAKE_ENGINE_API __declspec(dllexport)
#else
#define FAKE_ENGINE_API __declspec(dllimport)
#endif

extern "C" {

FAKE_ENGINE_API void FakeEngineReset();
FAKE_ENGINE_API void FakeEngineSetDpi(UINT dpi);
FAKE_ENGINE_API void FakeEngineSetFailures(bool failEngine, bool failView);
// The engine handles this message itself and answers result.
FAKE_ENGINE_API void FakeEngineClaimMessage(UINT message, LRESULT result);

FAKE_ENGINE_API int FakeEngineLiveControllers();
FAKE_ENGINE_API HWND FakeEngineViewWindow();
FAKE_ENGINE_API int FakeEngineCreatedWidth();
FAKE_ENGINE_API int FakeEngineCreatedHeight();
// Paths and entry point of the last engine created; wide texts as UTF-8.
FAKE_ENGINE_API const char* FakeEngineProjectValue(const char* key);
FAKE_ENGINE_API int FakeEngineArgumentCount();
FAKE_ENGINE_API const char* FakeEngineArgument(int index);
FAKE_ENGINE_API int FakeEngineRegistrarCount();
FAKE_ENGINE_API const char* FakeEngineRegistrarName(int index);
// How often message was offered to the engine since the last reset.
FAKE_ENGINE_API int FakeEngineOfferedCount(UINT message);
FAKE_ENGINE_API int FakeEngineFontReloads();
}

#pragma once
// Finds and loads the QR plug-in on first use. It lives beside the library
// holding this code (data/qrreader.so beside data/app.so). When it is
// missing or cannot load, no code can be read; the screens say so
// (missingText) instead of crashing.

#include "Services/Qr/QrBackend.h"

#include <QString>

class Languages;

namespace qrplugin {

// The plug-in file tried by reader().
QString pluginPath();
// Tries path on the next reader() call instead (empty: the default beside
// the library). A plug-in already loaded stays loaded.
void setPluginPath(const QString& path);

// The plug-in's reader, loading it on the first call; null when it is
// missing or failed to load (the failure is logged once).
qr::Reader* reader();
// Whether a reader is there, loading the plug-in on the first call.
bool available();

// What the screens say when no reader is there.
QString missingText(const Languages& texts);

} // namespace qrplugin

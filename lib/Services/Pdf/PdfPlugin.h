#pragma once
// Finds and loads the PDF plug-in on first use. It lives beside the library
// holding this code (data/pdfsupport.so beside data/app.so). When it is
// missing or cannot load, documents cannot be shown or printed; the screens
// say so instead of crashing (pdfwidgets).

#include "Services/Pdf/PdfBackend.h"

#include <QString>

namespace pdfplugin {

// The plug-in file tried by backend().
QString pluginPath();
// Tries path on the next backend() call instead (empty: the default beside
// the library). A plug-in already loaded stays loaded.
void setPluginPath(const QString& path);

// The plug-in's back end, loading it on the first call; null when it is
// missing or failed to load (the failure is logged once).
pdf::Backend* backend();

} // namespace pdfplugin

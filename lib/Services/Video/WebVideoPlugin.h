#pragma once
// Finds and loads the web video plug-in on first use. It lives beside the
// library holding this code (data/webvideo.so beside data/app.so). When it is
// missing or cannot load (no web engine on this system), hosted videos are
// offered in the browser instead.

#include "Services/Video/WebVideoViewFactory.h"

#include <QString>
#include <QUrl>

namespace webvideo {

// The plug-in file tried by viewFactory().
QString pluginPath();
// Tries path on the next viewFactory() call instead (empty: the default
// beside the library). A plug-in already loaded stays loaded.
void setPluginPath(const QString& path);

// The plug-in's factory, loading it on the first call; null when it is
// missing or failed to load (the failure is logged once).
WebVideoViewFactory* viewFactory();

// Where the player's outside pages go: the external browser, for http and
// https links only. False when the link was not handed over.
bool openElsewhere(const QUrl& url);

} // namespace webvideo

#pragma once
// Finds and loads the media plug-in on first use. It lives beside the library
// holding this code (data/videomedia.so beside data/app.so). When it is
// missing or cannot load, videos cannot be played and no camera is offered;
// the screens say so instead of crashing.

#include "Services/Video/MediaBackend.h"

#include <QDebug>
#include <QPluginLoader>
#include <QString>

namespace mediaplugin {

// The plug-in file tried by backend().
QString pluginPath();
// Tries path on the next backend() call instead (empty: the default beside
// the library). A plug-in already loaded stays loaded.
void setPluginPath(const QString& path);

// The plug-in's back end, loading it on the first call; null when it is
// missing or failed to load (the failure is logged once).
media::Backend* backend();

// Once the last player or camera has been gone for releaseDelayMs(), the
// memory the back end held goes back to the system: the heap its threads
// freed, and the resident pages of the libraries it brought in. Qt keeps
// its multimedia back end (and the libraries under it) loaded for the rest
// of the process, so they stay mapped and page in again with the next video.
int releaseDelayMs();
// How many times that release has happened, and how many bytes of library
// pages the last one handed back to the system.
int releaseCount();
qint64 lastReleasedBytes();

// The folder of the shared object this code was linked into (data/ for
// app.so); the executable's folder when that cannot be told.
QString libraryFolder();

// The plug-in at path as Interface, or nullptr with a warning saying why
// ("<what> plug-in not loaded: ..."). The application's plug-ins are never
// unloaded: what they made may live until the process ends.
template <class Interface>
Interface* instanceOf(const QString& path, const char* what)
{
    QPluginLoader loader(path);
    QObject* instance = loader.instance();
    auto* typed = qobject_cast<Interface*>(instance);
    if (!typed)
        qWarning().noquote() << what << "plug-in not loaded:"
                             << (instance ? QStringLiteral("another kind of plug-in") : loader.errorString());
    return typed;
}

} // namespace mediaplugin

#pragma once
// Finds and loads the media plug-in on first use. It lives beside the library
// holding this code (data/videomedia.so beside data/app.so). When it is
// missing or cannot load, videos cannot be played and no camera is offered;
// the screens say so instead of crashing.

#include "Services/Video/MediaBackend.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QString>

#include <functional>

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

// One plug-in file, by default beside the library, loaded on first use and
// kept; after setPath the next use tries the new file.
template <class Interface>
class PluginSlot {
public:
    PluginSlot(const char* fileName, const char* what) : m_fileName(fileName), m_what(what) {}

    QString path() const
    {
        return m_path.isEmpty() ? QDir(libraryFolder()).filePath(QString::fromLatin1(m_fileName)) : m_path;
    }

    void setPath(const QString& path)
    {
        m_path = path;
        m_tried = false;
        m_instance = nullptr;
    }

    // The plug-in once loaded, else nullptr; never loads it.
    Interface* loaded() const { return m_instance; }

    // The plug-in, loaded on the first call only: when no file is there,
    // missing(path) says so; prepare runs right before loading, and
    // onLoaded once with what was loaded.
    Interface* instance(const std::function<void(const QString& path)>& missing,
                        const std::function<void()>& prepare = {},
                        const std::function<void(Interface&)>& onLoaded = {})
    {
        if (m_tried)
            return m_instance;
        m_tried = true;
        const QString file = path();
        if (!QFileInfo::exists(file)) {
            missing(file);
            return nullptr;
        }
        if (prepare)
            prepare();
        m_instance = instanceOf<Interface>(file, m_what);
        if (m_instance && onLoaded)
            onLoaded(*m_instance);
        return m_instance;
    }

private:
    const char* m_fileName;
    const char* m_what;
    QString m_path;
    bool m_tried = false;
    Interface* m_instance = nullptr;
};

} // namespace mediaplugin

#include "Services/Video/MediaPlugin.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>

#include <dlfcn.h>

namespace mediaplugin {

namespace {

struct PluginState {
    QString path;
    bool tried = false;
    media::Backend* backend = nullptr;
};

PluginState& state()
{
    static PluginState instance;
    return instance;
}

} // namespace

QString libraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&libraryFolder), &info) != 0 && info.dli_fname && *info.dli_fname) {
        const QFileInfo file(QFile::decodeName(info.dli_fname));
        if (file.isAbsolute())
            return file.absolutePath();
    }
    return QCoreApplication::applicationDirPath();
}

QString pluginPath()
{
    PluginState& s = state();
    if (s.path.isEmpty())
        return QDir(libraryFolder()).filePath(QStringLiteral("videomedia.so"));
    return s.path;
}

void setPluginPath(const QString& path)
{
    PluginState& s = state();
    s.path = path;
    s.tried = false;
    s.backend = nullptr;
}

media::Backend* backend()
{
    PluginState& s = state();
    if (s.tried)
        return s.backend;
    s.tried = true;
    const QString path = pluginPath();
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << "No media plug-in at" << path << "- videos cannot be played";
        return nullptr;
    }
    // Never unloaded: Qt Multimedia keeps its back end (and the decoders'
    // threads) for the rest of the process once it has started, so the
    // plug-in's code must stay. What a video holds goes with its player.
    QPluginLoader loader(path);
    QObject* instance = loader.instance();
    s.backend = qobject_cast<media::Backend*>(instance);
    if (!s.backend)
        qWarning().noquote() << "Media plug-in not loaded:"
                             << (instance ? QStringLiteral("another kind of plug-in") : loader.errorString());
    return s.backend;
}

} // namespace mediaplugin

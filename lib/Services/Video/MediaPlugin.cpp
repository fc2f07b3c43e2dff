#include "Services/Video/MediaPlugin.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <dlfcn.h>

#ifdef Q_OS_LINUX
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace mediaplugin {

namespace {

struct PluginState {
    PluginSlot<media::Backend> plugin{"videomedia.so", "Media"};
    // The shared objects mapped before the first plug-in was loaded.
    QSet<QByteArray> earlierLibraries;
    bool librariesNoted = false;
    quint64 releaseGeneration = 0;
    int releases = 0;
    qint64 releasedBytes = 0;
};

PluginState& state()
{
    static PluginState instance;
    return instance;
}

constexpr int kReleaseDelayMs = 2000;

#ifdef Q_OS_LINUX
// One line of /proc/self/maps: its range, whether it may be written, and the
// file mapped (empty for memory that is no file's).
struct Mapping {
    quintptr from = 0;
    quintptr to = 0;
    bool writable = false;
    QByteArray file;
};

QList<Mapping> mappings()
{
    QList<Mapping> result;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return result;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields[5].startsWith('/'))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        if (range.size() != 2 || fields[1].size() < 2)
            continue;
        Mapping mapping;
        mapping.from = quintptr(range[0].toULongLong(nullptr, 16));
        mapping.to = quintptr(range[1].toULongLong(nullptr, 16));
        mapping.writable = fields[1].at(1) == 'w';
        // A path with spaces comes back whole.
        mapping.file = fields.mid(5).join(' ');
        result.append(mapping);
    }
    return result;
}

bool isSharedObject(const QByteArray& file)
{
    return file.endsWith(".so") || file.contains(".so.");
}
#endif

void noteEarlierLibraries(PluginState& s)
{
    if (s.librariesNoted)
        return;
    s.librariesNoted = true;
#ifdef Q_OS_LINUX
    for (const Mapping& mapping : mappings()) {
        if (isSharedObject(mapping.file))
            s.earlierLibraries.insert(mapping.file);
    }
#endif
}

// The back end is idle: the heap its decoders' threads freed goes back to
// the system (the allocator keeps it otherwise), and so do the resident
// pages of the libraries that came with it. Those stay mapped, read only
// and backed by their files: the next video pages them in again.
void releaseIdleBackend()
{
    PluginState& s = state();
    if (!s.plugin.loaded() || s.plugin.loaded()->liveObjects() > 0)
        return;
    qint64 bytes = 0;
#ifdef Q_OS_LINUX
    malloc_trim(0);
    for (const Mapping& mapping : mappings()) {
        if (mapping.writable || !isSharedObject(mapping.file) || s.earlierLibraries.contains(mapping.file))
            continue;
        if (madvise(reinterpret_cast<void*>(mapping.from), mapping.to - mapping.from, MADV_PAGEOUT) == 0)
            bytes += qint64(mapping.to - mapping.from);
    }
#endif
    s.releasedBytes = bytes;
    ++s.releases;
}

void scheduleRelease()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // A player made in the meantime puts the release off to its own end.
    const quint64 generation = ++state().releaseGeneration;
    QTimer::singleShot(kReleaseDelayMs, app, [generation] {
        if (generation == state().releaseGeneration)
            releaseIdleBackend();
    });
}

} // namespace

int releaseDelayMs()
{
    return kReleaseDelayMs;
}

int releaseCount()
{
    return state().releases;
}

qint64 lastReleasedBytes()
{
    return state().releasedBytes;
}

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
    return state().plugin.path();
}

void setPluginPath(const QString& path)
{
    state().plugin.setPath(path);
}

media::Backend* backend()
{
    PluginState& s = state();
    // Never unloaded: Qt Multimedia keeps its back end (and the decoders'
    // threads) for the rest of the process once it has started, and loads
    // it so that it cannot be unloaded, so the plug-in's code must stay.
    // What a video holds goes with its player; what the back end holds is
    // released once it is idle.
    return s.plugin.instance(
        [](const QString& path) { qWarning().noquote() << "No media plug-in at" << path << "- videos cannot be played"; },
        [&s] { noteEarlierLibraries(s); },
        [](media::Backend& loaded) { loaded.setIdleListener(&scheduleRelease); });
}

} // namespace mediaplugin

#include "utils.h"

#include <QStringDecoder>

#include <cstring>

#include <glib.h>
#include <malloc.h>

QStringList CollectLaunchArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(QByteArrayView(argv[i]));
        arguments << (decoder.hasError() ? QString() : text);
    }
    return arguments;
}

void LimitAllocatorArenas()
{
    // The window's thread does nearly all the work; the few helper threads
    // (X events, network, picture decoding) share the second arena.
    mallopt(M_ARENA_MAX, 2);
    // Fixed thresholds instead of glibc's moving ones. Freeing a mapped
    // block (a video frame) raises the trim threshold to twice its size, and
    // a helper arena gives back its free end only past that threshold
    // (malloc_trim leaves a helper arena's end alone): after the video
    // pages several megabytes stayed resident that way.
    mallopt(M_MMAP_THRESHOLD, kAllocatorMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, 2 * kAllocatorMmapThreshold);
}

namespace {

// GLib's slice allocator (before GLib 2.76) keeps every freed slice in caches
// of its own for the rest of the run, and the video back end frees thousands
// when its pages close; through malloc they go back to the heap, as later
// GLib does anyway. GLib settles this at its first allocation, which its own
// constructor already makes, so it is set from the program's
// pre-initialisation array, before any library's constructor (an
// environment variable set there would be lost: the C library's own start
// resets the environment). A G_SLICE set for debugging wins.
void useMallocForGLibSlices(int, char**, char** environment)
{
    for (char** entry = environment; entry && *entry; ++entry) {
        if (std::strncmp(*entry, "G_SLICE=", 8) == 0)
            return;
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    g_slice_set_config(G_SLICE_CONFIG_ALWAYS_MALLOC, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

__attribute__((section(".preinit_array"), used)) void (*const kUseMallocForGLibSlices)(int, char**, char**) =
    useMallocForGLibSlices;

} // namespace

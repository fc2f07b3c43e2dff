#include "utils.h"

#include <QStringDecoder>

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
}

void ReturnGLibSlicesToAllocator()
{
    // The slice allocator of older GLib keeps every freed slice in caches of
    // its own for the rest of the run. The video back end frees thousands of
    // them when its pages close; through malloc they go back to the heap. A
    // G_SLICE set for debugging wins.
    if (!qEnvironmentVariableIsSet("G_SLICE"))
        qputenv("G_SLICE", "always-malloc");
}

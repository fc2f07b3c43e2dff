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

#pragma once
// Milliseconds since this process started, from the kernel's record of the
// start, so a measurement includes what happens before main(). Header-only:
// the bare-window benchmark uses it without linking the application.

#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

namespace diagnostics {

// Negative when unknown.
inline long long msSinceProcessStart()
{
    // Field 22 of /proc/self/stat is the start time in clock ticks since
    // boot; the fields after the command name (which may hold spaces) start
    // at field 3.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const long long startTicks = fields.at(19).toLongLong(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const long long nowMs = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return nowMs - startTicks * 1000 / ticksPerSecond;
}

// Processor time of the whole process so far (every thread), in ms.
inline long long processCpuMs()
{
    timespec cpu{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu) != 0)
        return -1;
    return static_cast<long long>(cpu.tv_sec) * 1000 + cpu.tv_nsec / 1000000;
}

} // namespace diagnostics

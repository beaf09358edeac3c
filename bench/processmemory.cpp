/*
 * Parses one memory counter from procfs text and restarts the kernel's peak counter.
 */
#include "processmemory.h"

#include <QFile>
#include <QList>

double processStatusMb(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The kernel counts in kB: "VmHWM: 20480 kB" gives 20480 / 1024 = 20.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // If the open fails, the earlier peak stays in later readings.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

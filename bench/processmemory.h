#pragma once
// The benchmarks' memory figures, read from the kernel's account of this
// process (Linux).

#include <QByteArray>

// A line of /proc/self/status ("VmRSS:", "VmHWM:") in megabytes; -1 where
// it cannot be read.
double processStatusMb(const QByteArray &key);

// The peak of resident memory ("VmHWM:") counts again from what is
// resident now.
void resetPeakMemory();

// The program's resident memory, as memory benchmarks read it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench_support {

// A figure of /proc/self/status ("VmRSS", "VmHWM"), in megabytes.
inline double statusMb(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray label = field + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(label))
            return line.mid(label.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The resident memory now (VmRSS), in megabytes.
inline double residentMb() {
    return statusMb("VmRSS");
}

// The most the program has held resident so far (VmHWM), in megabytes.
inline double peakResidentMb() {
    return statusMb("VmHWM");
}

}  // namespace bench_support

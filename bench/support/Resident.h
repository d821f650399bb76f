// The program's resident memory, as memory benchmarks read it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench_support {

// VmRSS of /proc/self/status, in megabytes.
inline double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

}  // namespace bench_support

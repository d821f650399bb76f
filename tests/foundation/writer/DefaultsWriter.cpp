// Helper process for the crash test: writes the user defaults and an archive over and over, each
// write replacing the whole value, until it is killed.
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    platform::Sandbox::setHome(QString::fromLocal8Bit(argv[1]));
    auto& defaults = platform::UserDefaults::standard();
    const QString archivePath = platform::Sandbox::caches() + QStringLiteral("/list.archive");
    for (int i = 0;; ++i) {
        // Values big enough that a write spans several system calls.
        const QString value = QString(20000, QLatin1Char(i % 2 ? 'b' : 'a'));
        defaults.setString(QStringLiteral("payload"), value);
        platform::Sandbox::writeAtomically(archivePath, value.toUtf8());
    }
}

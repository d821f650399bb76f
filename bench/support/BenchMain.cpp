// Entry point of every benchmark program: an offscreen application with the real clock and a
// throw-away home, then Google Benchmark.
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    platform::Sandbox::setHome(home.path());
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

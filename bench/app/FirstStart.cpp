// One first start of the app in a fresh process, as a person starts it: the app launched against the
// service at argv[1] with its home in argv[2] (empty), in a window when Qt has a display, else
// offscreen, until the first drawn frame shows a page of the market board's rows. Prints
// "launch_to_rows_ms=N process_to_rows_ms=N" and exits 0, or exits 1 when no rows showed in time.
// The start-up benchmark (AppBench.cpp) runs it once a round.
#include "app/Startup.h"
#include "bench/app/FirstRows.h"
#include "core/ServiceConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Automation.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

constexpr qint64 kDeadlineMs = 10'000;
}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceProcess;
    sinceProcess.start();
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    platform::Sandbox::setHome(QString::fromLocal8Bit(argv[2]));
    ServiceConfig::setBaseUrl(QString::fromLocal8Bit(argv[1]));
    platform::Clock::installReal();
    const bool offscreen = QGuiApplication::platformName() == u"offscreen";

    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    const std::shared_ptr<ui::Window> window = startApplication();
    std::unique_ptr<ui::HostWidget> host;
    if (!offscreen) {
        host = std::make_unique<ui::HostWidget>(window);
        host->show();
    }
    ui::Automation driver(window.get());
    driver.setAdvancesClock(false);
    bool shown = false;
    QTimer deadline;  // wakes the wait below when nothing else does
    deadline.start(kDeadlineMs);
    while (!shown && sinceLaunch.elapsed() < kDeadlineMs) {
        // Looks for the rows only after the app has done something, so that looking costs the app
        // no time of its own.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        window->layoutIfNeeded();
        if (!bench_app::rowsShown(driver)) continue;
        // The frame that shows them: the window's own paint, or offscreen a paint of the whole window
        // at scale 2 as the host would.
        if (host)
            host->repaint();
        else
            bench_app::drawFrame(*window);
        shown = true;
    }
    const double launchMs = double(sinceLaunch.nsecsElapsed()) / 1e6;
    const double processMs = double(sinceProcess.nsecsElapsed()) / 1e6;
    host.reset();
    stopApplication();
    if (!shown) return 1;
    QTextStream(stdout) << "launch_to_rows_ms=" << launchMs << " process_to_rows_ms=" << processMs
                        << Qt::endl;
    return 0;
}

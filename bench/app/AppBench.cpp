// From the launch to the first drawn frame that shows a page of the market board's rows, against the
// sample service on loopback: start-up builds the drawer, the push token registers the device, the
// board asks for the market list and then for its first page, the rows are laid out and the window
// is painted once. Each round is a first start in a fresh home.
//
// The board cannot show rows before the refresh header's opening animation (0.3 s) has run, so each
// benchmark reports the app's own share: the time to the rows less that animation, against a goal of
// 30 ms. Two ways of starting:
// - BM_StartToFirstBoardRows: twenty starts in this process (offscreen; from the second on, Qt's fonts
//   are loaded already);
// - BM_FirstStartOfANewProcess: a new program each round (FirstStart.cpp), as a person starts the app:
//   offscreen, and in a window when the machine has a display. The service is then the sample-service
//   program, as a real service runs apart from the app.
// The homes live in the machine's temporary folder: on a disk that other programs keep busy, each of
// the settings' writes at start-up waits for its flush (TMPDIR=/dev/shm shows the app's share without).
#include "app/Startup.h"
#include "bench/app/FirstRows.h"
#include "core/ServiceConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"
#include "tools/sample-service/SampleService.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

constexpr double kOpeningAnimationMs = 300;
constexpr double kGoalMs = 30;
constexpr qint64 kDeadlineMs = 10'000;
void reportShare(benchmark::State& state, double totalMs, double worstMs) {
    const double meanMs = state.iterations() ? totalMs / double(state.iterations()) : 0;
    state.counters["first_rows_ms"] = meanMs;
    state.counters["worst_ms"] = worstMs;
    state.counters["opening_animation_ms"] = kOpeningAnimationMs;
    state.counters["app_share_ms"] = meanMs - kOpeningAnimationMs;
    state.counters["worst_app_share_ms"] = worstMs - kOpeningAnimationMs;
    state.counters["goal_ms"] = kGoalMs;
}

void BM_StartToFirstBoardRows(benchmark::State& state) {
    platform::setLogSink([](const QString&) {});
    platform::Clock::installReal();
    sample::SampleService service;
    if (!service.listen()) {
        state.SkipWithError(service.errorString().toStdString().c_str());
        return;
    }
    ServiceConfig::setBaseUrl(service.baseUrl().toString());
    double totalMs = 0, worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        platform::Sandbox::setHome(home.path());
        platform::resetAll();
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        const auto window = startApplication();
        ui::Automation driver(window.get());
        driver.setAdvancesClock(false);
        bool shown = false;
        QTimer deadline;  // wakes the wait below when nothing else does
        deadline.start(kDeadlineMs);
        while (timer.elapsed() < kDeadlineMs) {
            // Looks for the rows only after the app has done something, so that looking costs the
            // app no time of its own.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            window->layoutIfNeeded();
            if (bench_app::rowsShown(driver)) {
                bench_app::drawFrame(*window);
                shown = true;
                break;
            }
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        stopApplication();
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the board showed no rows");
            break;
        }
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
    }
    reportShare(state, totalMs, worstMs);
}
BENCHMARK(BM_StartToFirstBoardRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The sample-service program on a free loopback port, for as long as it lives.
class ServiceProgram {
  public:
    ServiceProgram() {
        process_.start(testing_support::besideProgram(SAMPLE_SERVICE_PROGRAM), {});
        if (process_.waitForStarted() && process_.waitForReadyRead(kDeadlineMs))
            url_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~ServiceProgram() {
        process_.terminate();
        if (!process_.waitForFinished(kDeadlineMs)) process_.kill();
    }
    QString url() const { return url_; }

  private:
    QProcess process_;
    QString url_;
};

enum Display { Offscreen = 0, InAWindow = 1 };

void BM_FirstStartOfANewProcess(benchmark::State& state) {
    const bool window = state.range(0) == InAWindow;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (window) {
        if (!environment.contains(QStringLiteral("DISPLAY"))) {
            state.SkipWithError("no display for a window (DISPLAY is not set)");
            return;
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    ServiceProgram service;
    if (service.url().isEmpty()) {
        state.SkipWithError("the sample service did not start");
        return;
    }
    static const QRegularExpression figure(QStringLiteral("launch_to_rows_ms=([0-9.]+)"));
    double totalMs = 0, worstMs = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        QProcess start;
        start.setProcessEnvironment(environment);
        start.setStandardErrorFile(QProcess::nullDevice());
        start.start(testing_support::besideProgram(FIRST_START_PROGRAM), {service.url(), home.path()});
        start.waitForFinished(2 * kDeadlineMs);
        const QRegularExpressionMatch match = figure.match(QString::fromUtf8(start.readAllStandardOutput()));
        if (start.exitCode() != 0 || !match.hasMatch()) {
            state.SkipWithError("the board showed no rows");
            break;
        }
        const double ms = match.captured(1).toDouble();
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
    }
    reportShare(state, totalMs, worstMs);
}
BENCHMARK(BM_FirstStartOfANewProcess)
    ->ArgName("window")
    ->Arg(Offscreen)
    ->Arg(InAWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace

// From the launch to the first drawn frame that shows a page of the market board's rows, against the
// sample service on loopback: start-up builds the drawer, the push token registers the device, the
// board asks for the market list and then for its first page, the rows are laid out and the window
// is painted once.
//
// The board cannot show rows before the refresh header's opening animation (0.3 s) has run, so each
// benchmark judges the app's own share beside that animation. Two ways of starting:
// - BM_PersonStart: a person's start. A new `vantorel --first-rows` process each round, timed from
//   just before its exec (loading the libraries and the toolkit's set-up included) to the line it
//   writes once the frame with the rows is drawn, against the sample-service program already running
//   apart, as a real service runs. Each round also starts bench-bare-window, a bare toolkit program
//   that shows a window with one line of text, on the same display: the yardstick of the same run.
//   Goal: the app's share beyond the opening animation and above the bare window at most half the
//   bare window's own time (medians of the rounds). Offscreen, and in a window when the machine has
//   a display; the first start of an installation (a fresh home each round) and a later start (the
//   home the previous start left).
// - BM_StartToFirstBoardRows: twenty starts inside this process (offscreen; from the second on, Qt's
//   fonts are loaded already), each in a fresh home: the app's own start-up without the process.
//   Goal: the main thread's processor time from the start to the drawn rows (the animation waits on
//   the clock and costs none) at most 21 ms (median of the starts).
// The homes live in the machine's temporary folder (TMPDIR).
#include "app/Startup.h"
#include "app/program/FirstRows.h"
#include "bench/support/CpuTime.h"
#include "bench/support/Goals.h"
#include "core/ServiceConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"
#include "tools/sample-service/SampleService.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using bench_support::median;

constexpr double kOpeningAnimationMs = 300;
// The app's share above the bare window, beside the bare window's own time.
constexpr double kShareOverBareWindow = 0.5;
// The main thread's processor time of an in-process start.
constexpr double kInProcessGoalCpuMs = 21;
constexpr qint64 kDeadlineMs = 10'000;

void BM_StartToFirstBoardRows(benchmark::State& state) {
    platform::setLogSink([](const QString&) {});
    platform::Clock::installReal();
    sample::SampleService service;
    if (!service.listen()) {
        state.SkipWithError(service.errorString().toStdString().c_str());
        return;
    }
    ServiceConfig::setBaseUrl(service.baseUrl().toString());
    std::vector<double> walls, cpus;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        platform::Sandbox::setHome(home.path());
        platform::resetAll();
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        const double cpuAtStart = bench_support::threadCpuMs();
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
            if (first_rows::shown(driver)) {
                first_rows::drawFrame(*window, nullptr);
                shown = true;
                break;
            }
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const double cpuMs = bench_support::threadCpuMs() - cpuAtStart;

        state.PauseTiming();
        stopApplication();
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the board showed no rows");
            break;
        }
        walls.push_back(ms);
        cpus.push_back(cpuMs);
    }
    if (walls.empty()) return;
    state.counters["first_rows_ms"] = median(walls);
    state.counters["opening_animation_ms"] = kOpeningAnimationMs;
    state.counters["cpu_ms"] = median(cpus);
    state.counters["worst_cpu_ms"] = *std::max_element(cpus.begin(), cpus.end());
    state.counters["goal_cpu_ms"] = kInProcessGoalCpuMs;
    state.counters["met"] = median(cpus) <= kInProcessGoalCpuMs ? 1 : 0;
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
enum Home { FreshHome = 0, KeptHome = 1 };

// One start of a program: milliseconds from just before its exec to the line it writes once its
// frame is drawn, or nothing when it wrote none in time.
std::optional<double> startOnce(const QProcessEnvironment& environment, const char* path,
                                const QStringList& arguments, const QByteArray& drawnLine) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer sinceExec;
    sinceExec.start();
    program.start(testing_support::besideProgram(path), arguments);
    std::optional<double> ms;
    while (!ms && program.waitForReadyRead(int(std::max<qint64>(1, kDeadlineMs - sinceExec.elapsed())))) {
        while (program.canReadLine())
            if (program.readLine().trimmed() == drawnLine) ms = double(sinceExec.nsecsElapsed()) / 1e6;
    }
    if (!program.waitForFinished(int(kDeadlineMs))) program.kill();
    return ms;
}

void BM_PersonStart(benchmark::State& state) {
    const bool window = state.range(0) == InAWindow;
    const bool keptHome = state.range(1) == KeptHome;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VANTOREL_BASE_URL"));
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
    QTemporaryDir kept;
    auto startIn = [&](const QString& home) {
        environment.insert(QStringLiteral("VANTOREL_HOME"), home);
        return startOnce(environment, VANTOREL_PROGRAM, {"--first-rows", "--base-url", service.url()},
                         "first rows drawn");
    };
    auto startBare = [&] {
        return startOnce(environment, BARE_WINDOW_PROGRAM, {ui::Font::systemFamily()}, "first frame drawn");
    };
    // Not counted: brings the program's files into the page cache, and fills the kept home, so that
    // every counted round of it is a later start.
    if (!startIn(kept.path())) {
        state.SkipWithError("the board showed no rows");
        return;
    }
    startBare();
    std::vector<double> rounds, floors;
    for (auto _ : state) {
        QTemporaryDir fresh;
        // In turns first, so that neither always finds the machine as the other left it.
        const bool bareFirst = rounds.size() % 2 == 1;
        std::optional<double> bare = bareFirst ? startBare() : std::nullopt;
        const std::optional<double> ms = startIn(keptHome ? kept.path() : fresh.path());
        if (!bareFirst) bare = startBare();
        if (!ms || !bare) {
            state.SkipWithError(ms ? "the bare window drew nothing" : "the board showed no rows");
            break;
        }
        state.SetIterationTime(*ms / 1e3);
        rounds.push_back(*ms);
        floors.push_back(*bare);
    }
    if (rounds.empty() || floors.empty()) return;
    const double share = median(rounds) - kOpeningAnimationMs - median(floors);
    state.counters["first_rows_ms"] = median(rounds);
    state.counters["worst_ms"] = *std::max_element(rounds.begin(), rounds.end());
    state.counters["opening_animation_ms"] = kOpeningAnimationMs;
    state.counters["bare_window_ms"] = median(floors);
    state.counters["app_above_bare_ms"] = share;
    state.counters["ratio_to_bare"] = share / median(floors);
    state.counters["goal_ratio"] = kShareOverBareWindow;
    state.counters["met"] = share <= kShareOverBareWindow * median(floors) ? 1 : 0;
}
BENCHMARK(BM_PersonStart)
    ->ArgNames({"window", "kept_home"})
    ->ArgsProduct({{Offscreen, InAWindow}, {FreshHome, KeptHome}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

}  // namespace

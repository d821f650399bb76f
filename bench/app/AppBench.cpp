// From the launch to the first drawn frame that shows a page of the market board's rows, against the
// sample service on loopback: start-up builds the drawer, the push token registers the device, the
// board asks for the market list and then for its first page, the rows are laid out and the window
// is painted once. Each round is a first start in a fresh home. The budget is 400 ms.
#include "app/Startup.h"
#include "core/ServiceConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Window.h"
#include "tools/sample-service/SampleService.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

constexpr double kBudgetMs = 400;
constexpr qint64 kDeadlineMs = 10'000;
// A page is on screen when this many rows show their texts.
constexpr std::size_t kRowsOnScreen = 5;

bool rowsShown(const ui::Automation& driver) {
    std::size_t filled = 0;
    for (ui::View* cell : driver.findByClass(QStringLiteral("StockTableViewCell")))
        if (!driver.textsIn(*cell).isEmpty()) ++filled;
    return filled >= kRowsOnScreen;
}

// Paints the whole window once, as the host does for a frame.
void drawFrame(ui::Window& window) {
    QImage frame(int(window.bounds().width()) * 2, int(window.bounds().height()) * 2,
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    painter.scale(2, 2);
    window.renderAll(painter);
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
        while (timer.elapsed() < kDeadlineMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            window->layoutIfNeeded();
            if (rowsShown(driver)) {
                drawFrame(*window);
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
    const double meanMs = state.iterations() ? totalMs / double(state.iterations()) : 0;
    state.counters["first_rows_ms"] = meanMs;
    state.counters["worst_ms"] = worstMs;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["share_of_budget"] = meanMs / kBudgetMs;
}
BENCHMARK(BM_StartToFirstBoardRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

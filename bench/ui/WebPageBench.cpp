// A long chart page in the web view, served over loopback: from the load to the page shown, the
// longest time the main thread went without turning its event loop (the worst frame the window would
// show while the page loads), against the 16.7 ms budget of a frame; then one frame of the page's end.
// The page is a table of 40 000 rows, about 2 MB of HTML.
#include "bench/support/FrameBudget.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/FakeService.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kRows = 40'000;
constexpr qint64 kDeadlineMs = 120'000;

QByteArray chartPage() {
    QByteArray rows;
    for (int i = 0; i < kRows; ++i)
        rows += QStringLiteral("<tr><td>%1:%2:%3</td><td>%4</td></tr>\n")
                    .arg(9 + i / 3600 % 15)
                    .arg(i / 60 % 60, 2, 10, QChar('0'))
                    .arg(i % 60, 2, 10, QChar('0'))
                    .arg(12.5 + i % 100 / 100.0, 0, 'f', 2)
                    .toUtf8();
    return "<html><head><meta charset=\"utf-8\"><title>分时走势</title></head><body><table border=\"1\">" +
           rows + "</table></body></html>";
}

struct Finished : ui::WebViewDelegate {
    bool done = false;
    void webViewDidFinishLoad(ui::WebView&) override { done = true; }
    void didFailLoadWithError(ui::WebView&, const ui::WebError&) override { done = true; }
};

void BM_LongChartPageLoad(benchmark::State& state) {
    platform::Clock::installReal();
    testing_support::FakeService service;
    testing_support::FakeReply page;
    page.contentType = "text/html";
    page.body = chartPage();
    service.on("/market/kLineM", page);
    const QUrl url(service.baseUrl().toString() + "/market/kLineM");

    double worstStallMs = 0, shownMs = 0, endFrameMs = 0;
    for (auto _ : state) {
        auto window = std::make_shared<ui::Window>();
        auto web = std::make_shared<ui::WebView>(ui::Rect{8, 64, 304, 400});
        window->addSubview(web);
        auto finished = std::make_shared<Finished>();
        web->setDelegate(finished);

        QElapsedTimer sinceTurn;
        double stallMs = 0;
        QTimer everyTurn;
        everyTurn.setInterval(0);
        QObject::connect(&everyTurn, &QTimer::timeout, [&] {
            stallMs = std::max(stallMs, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        QElapsedTimer load;
        load.start();
        sinceTurn.start();
        everyTurn.start();
        web->loadRequest(url);
        while (!finished->done && load.elapsed() < kDeadlineMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        everyTurn.stop();
        if (web->isLoading() || web->shownText().isEmpty()) {
            state.SkipWithError("the page did not show");
            break;
        }
        shownMs = std::max(shownMs, double(load.nsecsElapsed()) / 1e6);
        worstStallMs = std::max(worstStallMs, stallMs);

        ui::ScrollView& scroll = web->scrollView();
        scroll.setContentOffset(scroll.maximumContentOffset());
        QElapsedTimer frame;
        frame.start();
        benchmark::DoNotOptimize(ui::snapshot(*window));
        endFrameMs = std::max(endFrameMs, double(frame.nsecsElapsed()) / 1e6);
    }
    state.counters["worst_stall_ms"] = worstStallMs;
    state.counters["budget_ms"] = bench_support::kFrameBudgetMs;
    state.counters["stall_share_of_budget"] = worstStallMs / bench_support::kFrameBudgetMs;
    state.counters["page_shown_ms"] = shownMs;
    state.counters["end_frame_ms"] = endFrameMs;
}
BENCHMARK(BM_LongChartPageLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

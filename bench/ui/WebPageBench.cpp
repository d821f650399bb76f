// A long chart page in the web view, served over loopback, a table of 40 000 rows (about 2 MB of
// HTML): from the load to the page shown, the longest the main thread went without turning its event
// loop (the worst frame the window would show while the page loads) and the processor time the main
// thread spent in it, against the 16.7 ms budget of a frame; the time to the page shown, against
// laying the same page out the bare way in the same run (a QTextDocument given the HTML and laid out
// at the same width, on the main thread); and one frame of the page's end. Goal: the worst stall's
// processor time within the frame's budget, and the page shown within the ratio below of the bare
// layout (the view also fetches the page, bounds its markup and lays it out off the main thread).
#include "bench/support/CpuTime.h"
#include "bench/support/FrameBudget.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Font.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/FakeService.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextDocument>
#include <QTimer>

namespace {

constexpr int kRows = 40'000;
constexpr qint64 kDeadlineMs = 120'000;
constexpr double kShownOverBareLayout = 1.5;
constexpr double kViewWidth = 304;

// The page laid out the bare way: a QTextDocument given the HTML, in the view's font and margin, laid
// out at the view's width; milliseconds.
double bareLayoutMs(const QByteArray& html) {
    QElapsedTimer timer;
    timer.start();
    QTextDocument document;
    document.setDefaultFont(ui::Font(16).toQt());
    document.setDocumentMargin(8);
    document.setUndoRedoEnabled(false);
    document.setHtml(QString::fromUtf8(html));
    document.setTextWidth(kViewWidth);
    benchmark::DoNotOptimize(document.documentLayout()->documentSize().height());
    return double(timer.nsecsElapsed()) / 1e6;
}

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

    // The stalls' worst of the loads; the quickest load and bare layout (the least waiting for the
    // processor).
    double worstStallMs = 0, worstStallCpuMs = 0, shownMs = 1e12, bareMs = 1e12, endFrameMs = 0;
    for (auto _ : state) {
        bareMs = std::min(bareMs, bareLayoutMs(page.body));
        auto window = std::make_shared<ui::Window>();
        auto web = std::make_shared<ui::WebView>(ui::Rect{8, 64, kViewWidth, 400});
        window->addSubview(web);
        auto finished = std::make_shared<Finished>();
        web->setDelegate(finished);

        QElapsedTimer sinceTurn;
        double stallMs = 0, stallCpuMs = 0, cpuAtTurn = bench_support::threadCpuMs();
        QTimer everyTurn;
        everyTurn.setInterval(0);
        QObject::connect(&everyTurn, &QTimer::timeout, [&] {
            stallMs = std::max(stallMs, double(sinceTurn.nsecsElapsed()) / 1e6);
            const double cpu = bench_support::threadCpuMs();
            stallCpuMs = std::max(stallCpuMs, cpu - cpuAtTurn);
            cpuAtTurn = cpu;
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
        shownMs = std::min(shownMs, double(load.nsecsElapsed()) / 1e6);
        worstStallMs = std::max(worstStallMs, stallMs);
        worstStallCpuMs = std::max(worstStallCpuMs, stallCpuMs);

        ui::ScrollView& scroll = web->scrollView();
        scroll.setContentOffset(scroll.maximumContentOffset());
        QElapsedTimer frame;
        frame.start();
        benchmark::DoNotOptimize(ui::snapshot(*window));
        endFrameMs = std::max(endFrameMs, double(frame.nsecsElapsed()) / 1e6);
        // The page is taken apart off the main thread; the next load starts once it has been, so that
        // no load waits behind the one before.
        web.reset();
        window.reset();
        while (platform::globalWorkPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    state.counters["worst_stall_ms"] = worstStallMs;
    state.counters["worst_stall_cpu_ms"] = worstStallCpuMs;
    state.counters["budget_ms"] = bench_support::kFrameBudgetMs;
    state.counters["page_shown_ms"] = shownMs;
    state.counters["bare_layout_ms"] = bareMs;
    state.counters["ratio_bare_layout"] = shownMs / bareMs;
    state.counters["goal_bare_layout"] = kShownOverBareLayout;
    state.counters["end_frame_ms"] = endFrameMs;
    state.counters["met"] =
        worstStallCpuMs <= bench_support::kFrameBudgetMs && shownMs <= kShownOverBareLayout * bareMs ? 1 : 0;
}
BENCHMARK(BM_LongChartPageLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

// The row heights of the collectors' feed for its thousand posts, as the table asks for them when the
// list shows its rows: each row's text measured as the row's rich label lays it out (faces, links,
// line spacing), and the quoted box. Once, in a fresh process, so that the first pass with its cold
// caches counts (the face tables and patterns, every layout, the memory the layouts keep), in the
// state the app is in when the feed lists posts: its font loaded and its glyphs met, since it has
// drawn text before (a one-off cost of a new process, reported beside the figure as font_load_us).
// The posts are made on a thread of their own, as the list's worker makes them.
// Yardstick, in the same process just before: a thousand other posts of the same kind laid out the
// bare way (a QTextLayout of each text at the row's text width in the row's font, kept as a list keeps
// what it will draw). Goal: the main thread's processor time at most the ratio below to the
// yardstick's.
#include "FeedPosts.h"

#include "bench/support/BareText.h"
#include "bench/support/CpuTime.h"
#include "bench/support/Goals.h"
#include "community/DynamicCell.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

// The rich rows beside plain text laid out bare: faces, links and the attributed layout they need.
constexpr double kHeightsOverBare = 1.5;

void BM_FeedRowHeightsOf1000Posts_FirstPass(benchmark::State& state) {
    std::vector<std::shared_ptr<DynamicModel>> posts;
    std::thread([&] {
        for (const QJsonValue& row : bench_community::feedRows(QStringLiteral("http://127.0.0.1"))) {
            auto post = std::make_shared<DynamicModel>();
            post->setKeyValues(row.toObject());
            posts.push_back(std::move(post));
        }
    }).join();
    const std::vector<QString> others = bench_richtext::postTexts(bench_community::kPosts, 20261);
    const double fontUs =
        bench_support::loadFontAsTheAppHas(13, DynamicCell::textWidth(), bench_richtext::postTexts(100, 7));
    double ms = 0, bareMs = 0, total = 0;
    std::vector<bench_support::BareText> bareKept;
    for (auto _ : state) {
        bareMs += bench_support::bareFirstPassMs(others, ui::Font::systemFont(13).toQt(),
                                                 DynamicCell::textWidth(), 4, bareKept);
        const double start = bench_support::threadCpuMs();
        for (const auto& post : posts)
            total += DynamicCell::heightForDynamic(*post, DynamicCell::ObjBox::Shown);
        ms += bench_support::threadCpuMs() - start;
    }
    benchmark::DoNotOptimize(total);
    bench_support::reportRatio(state, "row_heights_cpu", ms * 1e3, "bare_qtextlayout_cpu", bareMs * 1e3,
                               kHeightsOverBare);
    state.counters["font_load_us"] = fontUs;
}
// One pass only: a second would find every layout cached.
BENCHMARK(BM_FeedRowHeightsOf1000Posts_FirstPass)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The row heights of the collectors' feed for its thousand posts, as the table asks for them when
// the list shows its rows: each row's text measured as the row's rich label lays it out (faces,
// links, line spacing), and the quoted box. Once, in a fresh process, so that the first pass with
// its cold caches counts (the face tables and patterns, every layout), in the state the app is in
// when the feed lists posts: its font loaded, since it has drawn text before. Loading the font is a
// one-off cost of a new process; it is reported beside the figure (font_load_us). Goal: 25 ms for
// the 1000.
#include "FeedPosts.h"

#include "bench/support/Goals.h"
#include "community/DynamicCell.h"
#include "platform/ui/Label.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

constexpr double kGoalMs = 25;

// What the app has done before its feed shows: text set in the system font.
double loadFont() {
    QElapsedTimer timer;
    timer.start();
    ui::Label label(ui::Rect{0, 0, 260, 40});
    label.setFont(ui::Font::systemFont(13));
    label.setText(QStringLiteral("藏友圈 所有动态 我关注的 发表 2025-12-28 20:15"));
    benchmark::DoNotOptimize(label.sizeThatFits({260, 0}));
    return double(timer.nsecsElapsed()) / 1e3;
}

void BM_FeedRowHeightsOf1000Posts_FirstPass(benchmark::State& state) {
    std::vector<std::shared_ptr<DynamicModel>> posts;
    for (const QJsonValue& row : bench_community::feedRows(QStringLiteral("http://127.0.0.1"))) {
        auto post = std::make_shared<DynamicModel>();
        post->setKeyValues(row.toObject());
        posts.push_back(std::move(post));
    }
    const double fontUs = loadFont();
    double ms = 0, total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const auto& post : posts)
            total += DynamicCell::heightForDynamic(*post, DynamicCell::ObjBox::Shown);
        ms += double(timer.nsecsElapsed()) / 1e6;
    }
    benchmark::DoNotOptimize(total);
    bench_support::reportBelow(state, "row_heights_1000_posts", ms * 1000, kGoalMs * 1000);
    state.counters["font_load_us"] = fontUs;
}
// One pass only: a second would find every layout cached.
BENCHMARK(BM_FeedRowHeightsOf1000Posts_FirstPass)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

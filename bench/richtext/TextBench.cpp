// Laying out and measuring 1000 post texts with faces and links as a row's height is found (a fresh
// rich label set up like a comment row's: face pattern, image table, text, then its preferred size at
// the screen width less 60), once, in a fresh process, so the first pass with its cold caches counts.
// Goal: 25 ms for the 1000.
#include "PostTexts.h"

#include "bench/support/Goals.h"
#include "richtext/RovaEmojiLabel.h"
#include "richtext/VeskEmojHelper.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

constexpr double kGoalMs = 25;
constexpr int kTexts = 1000;

void BM_RichLabel_Measure1000PostTexts_FirstPass(benchmark::State& state) {
    const std::vector<QString> texts = bench_richtext::postTexts(kTexts);
    double ms = 0, height = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const QString& text : texts) {
            RovaEmojiLabel label;
            label.setFont(ui::Font::systemFont(13));
            label.setCustomEmojiRegex(VeskEmojHelper::kEmojCodePattern);
            label.setCustomEmojiPlistName(QStringLiteral("expression"));
            label.setEmojiText(text);
            label.setIsNeedAtAndPoundSign(true);
            label.setLineBreakMode(ui::LineBreakMode::WordWrap);
            height += label.preferredSizeWithMaxWidth(320 - 60).height;
        }
        ms += double(timer.nsecsElapsed()) / 1e6;
    }
    benchmark::DoNotOptimize(height);
    bench_support::reportBelow(state, "measure_1000_posts", ms * 1000, kGoalMs * 1000);
}
// One pass only: a second would find every layout cached.
BENCHMARK(BM_RichLabel_Measure1000PostTexts_FirstPass)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

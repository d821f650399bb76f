// Laying out and measuring 1000 post texts with faces and links as a row's height is found (one rich
// label set up as the rows' measuring label is, with their face pattern and image table, given each
// text in turn, then its preferred size at the screen width less 60), once, in a fresh process, so that the
// first pass with its cold caches counts (the face tables and patterns, every layout, the memory the layouts
// keep), in the state the app is in when a list measures its rows: its font loaded and its glyphs met, since
// it has drawn text before (a one-off cost of a new process, reported beside the figure as font_load_us).
// Yardstick, in the same process just before: a thousand other texts of the same kind laid out the
// bare way (a QTextLayout of each at the same width in the same font, kept as a list keeps what it will
// draw). Goal: the main thread's processor time at most the ratio below to the yardstick's.
#include "PostTexts.h"

#include "bench/support/BareText.h"
#include "bench/support/CpuTime.h"
#include "bench/support/Goals.h"
#include "richtext/RovaEmojiLabel.h"
#include "richtext/VeskEmojHelper.h"

#include <benchmark/benchmark.h>

namespace {

// The rich label beside plain text laid out bare: faces, links and the attributed layout they need.
constexpr double kRichOverBare = 1.5;
constexpr int kTexts = 1000;
constexpr double kWidth = 320 - 60;

void BM_RichLabel_Measure1000PostTexts_FirstPass(benchmark::State& state) {
    const std::vector<QString> texts = bench_richtext::postTexts(kTexts);
    const std::vector<QString> others = bench_richtext::postTexts(kTexts, 20261);
    const double fontUs = bench_support::loadFontAsTheAppHas(13, kWidth, bench_richtext::postTexts(100, 7));
    double ms = 0, bareMs = 0, height = 0;
    std::vector<bench_support::BareText> bareKept;
    for (auto _ : state) {
        bareMs +=
            bench_support::bareFirstPassMs(others, ui::Font::systemFont(13).toQt(), kWidth, 4, bareKept);
        const double start = bench_support::threadCpuMs();
        RovaEmojiLabel label;
        label.setFont(ui::Font::systemFont(13));
        label.setIsNeedAtAndPoundSign(true);
        label.setNumberOfLines(0);
        label.setLineBreakMode(ui::LineBreakMode::WordWrap);
        label.setCustomEmojiRegex(VeskEmojHelper::kEmojCodePattern);
        label.setCustomEmojiPlistName(QStringLiteral("expression"));
        for (const QString& text : texts) {
            label.setEmojiText(text);
            height += label.preferredSizeWithMaxWidth(kWidth).height;
        }
        ms += bench_support::threadCpuMs() - start;
    }
    benchmark::DoNotOptimize(height);
    bench_support::reportRatio(state, "measure_1000_posts_cpu", ms * 1e3, "bare_qtextlayout_cpu",
                               bareMs * 1e3, kRichOverBare);
    state.counters["font_load_us"] = fontUs;
}
// One pass only: a second would find every layout cached.
BENCHMARK(BM_RichLabel_Measure1000PostTexts_FirstPass)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

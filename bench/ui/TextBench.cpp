// Measuring 1000 multi-line Chinese texts as labels do (sizeThatFits at a cell's width), in turns with
// the same texts measured the bare way in the same run: a QTextLayout of each in the same font,
// broken into lines at the same width and its lines' heights summed. Every pass measures texts not
// measured before, by labels made for it (outside the timing), so that what counts is laying a text
// out, not finding a label's layout kept from the pass before. Goal: at most the ratio below to the
// bare measure (medians of the turns); the share of a 60 Hz frame is reported beside it.
#include "bench/support/BareText.h"
#include "bench/support/Turns.h"
#include "platform/ui/Label.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kTexts = 1000;
constexpr double kWidth = 300;
// The labels' measure beside the bare one: they also keep each line's glyphs for drawing.
constexpr double kLabelsOverBare = 1.4;

// Comment-like texts of 20 to 160 characters: Chinese phrases with numbers, Latin words and the odd
// line break, different for every label so nothing is measured twice in a frame; each `pass` draws
// other texts.
std::vector<std::shared_ptr<ui::Label>> makeLabels(std::uint32_t pass) {
    const QStringList phrases = {
        QStringLiteral("上海邮币卡交易中心今日成交活跃"),
        QStringLiteral("多个藏品涨停"),
        QStringLiteral("其中生肖邮票系列表现尤为突出"),
        QStringLiteral("成交量"),
        QStringLiteral("总成交额"),
        QStringLiteral("万元"),
        QStringLiteral("纪念币申购将于下周一开始"),
        QStringLiteral("请各位藏友注意风险"),
        QStringLiteral("我关注的圈友发表了新动态"),
        QStringLiteral("Vantorel"),
        QStringLiteral("一键关注所有推荐用户"),
        QStringLiteral("感谢您的建议！"),
        QStringLiteral("服务出错或者当前网络连接失败"),
        QStringLiteral("\n"),
    };
    std::vector<std::shared_ptr<ui::Label>> labels;
    std::uint32_t seed = 12345 + pass * 7919u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < kTexts; ++i) {
        QString text;
        const int length = 20 + int(next() % 140);
        while (text.size() < length) {
            text += phrases[int(next() % phrases.size())];
            text += next() % 3 == 0 ? QStringLiteral("，") : QString::number(next() % 100000);
        }
        auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, kWidth, 0});
        label->setFont(ui::Font::systemFont(14));
        label->setNumberOfLines(0);
        label->setLineBreakMode(ui::LineBreakMode::WordWrap);
        label->setText(text);
        labels.push_back(std::move(label));
    }
    return labels;
}

void BM_LabelSizeThatFits_1000ChineseTexts(benchmark::State& state) {
    const QFont font = ui::Font::systemFont(14).toQt();
    std::uint32_t pass = 0;
    std::vector<std::shared_ptr<ui::Label>> labels;
    bench_support::Turns turns({{"labels",
                                 [&] {
                                     double height = 0;
                                     for (const auto& label : labels)
                                         height += label->sizeThatFits({kWidth, 0}).height;
                                     benchmark::DoNotOptimize(height);
                                 }},
                                {"bare_qtextlayout", [&] {
                                     double height = 0;
                                     for (const auto& label : labels)
                                         height +=
                                             bench_support::bareLayout(label->text(), font, kWidth).height;
                                     benchmark::DoNotOptimize(height);
                                 }}});
    for (auto _ : state) {
        state.PauseTiming();
        labels = makeLabels(pass++);
        state.ResumeTiming();
        turns.turn();
    }
    turns.report(state, {{"bare_qtextlayout", kLabelsOverBare}});
    state.counters["share_of_16.7ms_frame"] = state.counters["labels_us"] / 1000 / kFrameBudgetMs;
}
BENCHMARK(BM_LabelSizeThatFits_1000ChineseTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

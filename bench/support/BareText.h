// Text laid out the bare way, the yardstick of the text benchmarks: a QTextLayout of the text in one
// font, broken into lines at a width (at word boundaries, else anywhere), as a careful caller measures
// text with Qt; kept when the caller would draw it later. And the state a process is in once it has
// drawn text, for the first passes of the text benchmarks.
#pragma once

#include "bench/support/CpuTime.h"
#include "platform/ui/Label.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace bench_support {

struct BareText {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
};

// `text` laid out `width` wide in `font`, its lines' heights and `lineSpacing` between them summed.
inline BareText bareLayout(QString text, const QFont& font, double width, double lineSpacing = 0) {
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    BareText out{std::make_unique<QTextLayout>(text, font), 0};
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    out.layout->setTextOption(option);
    out.layout->beginLayout();
    for (QTextLine line = out.layout->createLine(); line.isValid(); line = out.layout->createLine()) {
        line.setLineWidth(width);
        out.height += line.height() + lineSpacing;
    }
    out.layout->endLayout();
    return out;
}

// Every one of `texts` laid out the bare way and kept in `kept`, as a list keeps what it will draw: the
// processor time it took, in milliseconds. The caller keeps them until the pass it is the yardstick of
// has been measured too: letting them go frees thousands of blocks, and the allocator sorts what was
// freed on its next allocations, which would be the measured pass's.
inline double bareFirstPassMs(const std::vector<QString>& texts, const QFont& font, double width,
                              double lineSpacing, std::vector<BareText>& kept) {
    kept.reserve(kept.size() + texts.size());
    const double start = threadCpuMs();
    for (const QString& text : texts) kept.push_back(bareLayout(text, font, width, lineSpacing));
    return threadCpuMs() - start;
}

// What the app has done before a list measures its rows: text set in the system font at `size`, and
// `met` laid out, texts of the kind the list shows; the microseconds it took (a one-off cost of a new
// process).
inline double loadFontAsTheAppHas(double size, double width, const std::vector<QString>& met) {
    QElapsedTimer timer;
    timer.start();
    ui::Label label(ui::Rect{0, 0, width, 40});
    label.setFont(ui::Font::systemFont(size));
    label.setText(QStringLiteral("藏友圈 所有动态 我关注的 发表 2025-12-28 20:15"));
    benchmark::DoNotOptimize(label.sizeThatFits({width, 0}));
    const QFont font = ui::Font::systemFont(size).toQt();
    for (const QString& text : met) benchmark::DoNotOptimize(bareLayout(text, font, width).height);
    return double(timer.nsecsElapsed()) / 1e3;
}

}  // namespace bench_support

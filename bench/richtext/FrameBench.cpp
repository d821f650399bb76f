// Frames of a feed of 1000 posts drawn by rich labels (13 points, at the screen width less 60, rows
// measured by the label as the post rows are), painted at scale 2 as the window does: a frame that
// scrolls 40 points, as a finger drags, and a frame that brings a whole new screenful of rows. Goal:
// 8 ms of the main thread's processor time for every frame, and for 99 frames in 100 the figure
// below, aiming for a mean of 4.
#include "PostTexts.h"

#include "bench/support/FrameBudget.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "richtext/RovaEmojiLabel.h"
#include "richtext/VeskEmojHelper.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

constexpr double kGoalMs = 8;
constexpr double kAimMs = 4;
// The 99th percentile of the frames' processor time: the frame that scrolls by 40 points mostly puts
// rows it has drawn together again; every frame of the other brings new rows.
constexpr double kScrollingP99GoalMs = 2;
constexpr double kNewScreenfulP99GoalMs = 2.8;
constexpr int kPosts = 1000;
// Frames enough that the 99th percentile is not one frame's luck but some twenty frames' figure.
constexpr int kFrames = 2000;
constexpr double kTextLeft = 30;
constexpr double kPadding = 16;

void setUpLabel(RovaEmojiLabel& label) {
    label.setFont(ui::Font::systemFont(13));
    label.setCustomEmojiRegex(VeskEmojHelper::kEmojCodePattern);
    label.setCustomEmojiPlistName(QStringLiteral("expression"));
    label.setIsNeedAtAndPoundSign(true);
}

class PostCell : public ui::TableViewCell {
  public:
    PostCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "PostCell") {
        label = std::make_shared<RovaEmojiLabel>();
        setUpLabel(*label);
        contentView()->addSubview(label);
    }
    std::shared_ptr<RovaEmojiLabel> label;
};

class FeedScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    std::vector<QString> posts = bench_richtext::postTexts(kPosts);
    std::shared_ptr<ui::TableView> table;

    void viewDidLoad() override {
        const ui::Rect b = view()->bounds();
        table =
            std::make_shared<ui::TableView>(ui::Rect{0, ui::kStatusBarHeight, b.width(), b.height() - 20});
        auto self = std::dynamic_pointer_cast<FeedScreen>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
        view()->addSubview(table);
    }
    int numberOfRowsInSection(ui::TableView&, int) override { return kPosts; }
    double heightForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& path) override {
        RovaEmojiLabel measure;
        setUpLabel(measure);
        measure.setEmojiText(posts[std::size_t(path.row)]);
        return measure.preferredSizeWithMaxWidth(t.bounds().width() - 2 * kTextLeft).height + 2 * kPadding;
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t,
                                                             const ui::IndexPath& path) override {
        auto cell = std::static_pointer_cast<PostCell>(t.dequeueReusableCellWithIdentifier("PostCell"));
        if (!cell) cell = std::make_shared<PostCell>();
        const double width = t.bounds().width() - 2 * kTextLeft;
        cell->label->setEmojiText(posts[std::size_t(path.row)]);
        cell->label->setFrame(
            {kTextLeft, kPadding, width, cell->label->preferredSizeWithMaxWidth(width).height});
        return cell;
    }
};

struct Feed {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<FeedScreen> screen = std::make_shared<FeedScreen>();
    Feed() {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        benchmark::DoNotOptimize(ui::snapshot(*window));
    }
};

// The frames against this list's goal, and the mean frame against the aim.
void report(benchmark::State& state, const bench_support::Frames& frames, double p99GoalMs) {
    frames.report(state, kGoalMs, p99GoalMs);
    state.counters["aim_ms"] = kAimMs;
    state.counters["mean_met_aim"] = state.counters["frame_ms"] <= kAimMs ? 1 : 0;
}

void scrollFrames(benchmark::State& state, double step, double p99GoalMs) {
    Feed feed;
    auto& table = *feed.screen->table;
    const double end = table.contentSize().height - table.bounds().height();
    double y = 0;
    bench_support::Frames frames;
    for (auto _ : state) {
        frames.start();
        y += step;
        if (y > end) y = 0;
        table.setContentOffset({0, y});
        benchmark::DoNotOptimize(ui::snapshot(*feed.window));
        frames.stop();
    }
    report(state, frames, p99GoalMs);
}

void BM_RichFeedFrame_Scrolling40Points(benchmark::State& state) {
    scrollFrames(state, 40, kScrollingP99GoalMs);
}
BENCHMARK(BM_RichFeedFrame_Scrolling40Points)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kFrames);

void BM_RichFeedFrame_NewScreenful(benchmark::State& state) {
    scrollFrames(state, 548, kNewScreenfulP99GoalMs);
}
BENCHMARK(BM_RichFeedFrame_NewScreenful)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);

}  // namespace

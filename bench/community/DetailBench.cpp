// Every frame of a post's detail with 200 comments in the desktop window at scale 2 while a finger
// flings it down through its comments and back up, against a goal of 8 ms for the worst frame and
// 4 ms for the 99th percentile. The post, its comments with faces, links and avatars come from the
// loopback FakeService; the comment rows come in new as the list runs on and fill themselves.
#include "FeedPosts.h"

#include "bench/support/AppInWindow.h"
#include "community/DynamicDetailViewController.h"

#include <benchmark/benchmark.h>

namespace {

using bench_community::kAuthors;
using testing_support::FakeReply;

constexpr int kComments = 200;

QJsonArray comments(const QString& baseUrl) {
    const std::vector<QString> texts = bench_richtext::postTexts(kComments + 1);
    QJsonArray rows;
    for (int i = 0; i < kComments; ++i) {
        const int author = (i * 7) % kAuthors;
        rows.append(QJsonObject{{"id", 900000 + i},
                                {"user_id", QString::number(5000 + author)},
                                {"user_icon", baseUrl + bench_community::avatarPath(author)},
                                {"nick_name", QStringLiteral("藏友第%1号").arg(author)},
                                {"user_check", QString::number(author % 3 == 0 ? 1 : 0)},
                                {"create_time", QStringLiteral("2025-12-%1 10:%2")
                                                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                                    .arg(i % 60, 2, 10, QLatin1Char('0'))},
                                {"content", texts[std::size_t(i + 1)]}});
    }
    return rows;
}

// The detail of one post at the top of the drawer's centre; the first page of its comments holds all
// of them, later pages none.
struct DetailInWindow : bench_support::AppInWindow {
    std::shared_ptr<DynamicDetailViewController> detail = std::make_shared<DynamicDetailViewController>();
    bool filled = false;

    DetailInWindow() {
        bench_community::serveFeed(service);
        const QJsonArray rows = bench_community::feedRows(service.baseUrl().toString());
        service.on("/topic/getTopicInfo", FakeReply::envelope(QJsonObject{{"topic", rows[1]}}));
        const QJsonArray all = comments(service.baseUrl().toString());
        service.on("/topic/getCommentList", [all](const testing_support::RecordedRequest& r) {
            const bool first = r.queryValue("page_flag").value_or("1") == "1";
            return FakeReply::envelope(QJsonObject{{"data_news_list", first ? all : QJsonArray{}}});
        });
        detail->setDynamicId(QStringLiteral("100001"));
        show(detail);
        filled = runUntil([&] {
            return detail->listModel()->rows().size() == std::size_t(kComments) &&
                   !table().visibleCells().empty();
        });
        settle();
    }

    ui::TableView& table() const { return *detail->tableView(); }
};

void BM_DetailFlingThrough200CommentsInWindowAtScale2(benchmark::State& state) {
    DetailInWindow d;
    if (!d.filled) {
        state.SkipWithError("the comments were not filled");
        return;
    }
    bench_support::Frames frames;
    for (auto _ : state) {
        // Down to the last comment, then back up: five quick moves, released while moving, and the
        // list runs on until it rests.
        d.flingDownAndBack(d.table(), frames, 200, 400, 50);
    }
    frames.report(state, bench_support::kFlingWorstGoalMs, bench_support::kFlingP99GoalMs);
    state.counters["rows"] = double(d.detail->listModel()->rows().size());
}
BENCHMARK(BM_DetailFlingThrough200CommentsInWindowAtScale2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

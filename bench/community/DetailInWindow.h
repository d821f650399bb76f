// A post's detail at the top of the drawer's centre, in the desktop window at scale 2 (AppInWindow):
// the post, and its comments with faces, links and avatars from the loopback FakeService. The first
// page of comments holds `firstPage` of them, the next pages each the `nextPages` after them
// (bench_support::listPages), later pages none.
#pragma once

#include "FeedPosts.h"

#include "bench/support/AppInWindow.h"
#include "community/DynamicDetailViewController.h"

#include <memory>

namespace bench_community {

constexpr int kComments = 200;

// Comments `from` to `from + count`; another `seed` gives comments of other texts.
inline QJsonArray comments(const QString& baseUrl, int count, int from = 0, std::uint32_t seed = 20260) {
    const std::vector<QString> texts = bench_richtext::postTexts(from + count + 1, seed);
    QJsonArray rows;
    for (int i = from; i < from + count; ++i) {
        const int author = (i * 7) % kAuthors;
        rows.append(QJsonObject{{"id", 900000 + i},
                                {"user_id", QString::number(5000 + author)},
                                {"user_icon", baseUrl + avatarPath(author)},
                                {"nick_name", QStringLiteral("藏友第%1号").arg(author)},
                                {"user_check", QString::number(author % 3 == 0 ? 1 : 0)},
                                {"create_time", QStringLiteral("2025-12-%1 10:%2")
                                                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                                    .arg(i % 60, 2, 10, QLatin1Char('0'))},
                                {"content", texts[std::size_t(i + 1)]}});
    }
    return rows;
}

struct DetailInWindow : bench_support::AppInWindow {
    std::shared_ptr<DynamicDetailViewController> detail = std::make_shared<DynamicDetailViewController>();
    bool filled = false;

    explicit DetailInWindow(int firstPage = kComments, int nextPages = 0, std::uint32_t seed = 20260) {
        using testing_support::FakeReply;
        serveFeed(service);
        const QString base = service.baseUrl().toString();
        const QJsonArray rows = feedRows(base);
        service.on("/topic/getTopicInfo", FakeReply::envelope(QJsonObject{{"topic", rows[1]}}));
        service.on(
            "/topic/getCommentList",
            bench_support::pagedList(QStringLiteral("data_news_list"),
                                     bench_support::listPages(firstPage, nextPages, [&](int count, int from) {
                                         return comments(base, count, from, seed);
                                     })));
        detail->setDynamicId(QStringLiteral("100001"));
        show(detail);
        filled = runUntil([&] {
            return detail->listModel()->rows().size() == std::size_t(firstPage) &&
                   !table().visibleCells().empty();
        });
        settle();
    }

    ui::TableView& table() const { return *detail->tableView(); }
};

}  // namespace bench_community

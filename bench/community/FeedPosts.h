// A thousand posts as the feed's service sends them: texts with faces, links and the odd line break
// (the rich text benchmarks' texts), forty authors with avatars, levels and verified marks, every
// third post quoting an item and every seventh quoting a post. Avatars are small pictures that the
// fake service serves, so that the image cache downloads and keeps them as it does in the app.
#pragma once

#include "bench/richtext/PostTexts.h"
#include "bench/support/AppInWindow.h"
#include "support/FakeService.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

namespace bench_community {

constexpr int kPosts = 1000;
constexpr int kAuthors = 40;

inline QString avatarPath(int author) {
    return QStringLiteral("/avatar/%1.png").arg(author);
}

// Posts `from` to `from + count` of the feed, the same posts whatever the split; another `seed` gives
// posts of other texts.
inline QJsonArray feedRows(const QString& baseUrl, int count = kPosts, int from = 0,
                           std::uint32_t seed = 20260) {
    const std::vector<QString> texts = bench_richtext::postTexts(from + count, seed);
    QJsonArray rows;
    for (int i = from; i < from + count; ++i) {
        const int author = i % kAuthors;
        QJsonObject row{{"id", 100000 + i},
                        {"type", "1"},
                        {"title", texts[std::size_t(i)]},
                        {"content", texts[std::size_t(i)]},
                        {"create_time", QStringLiteral("2025-12-%1 %2:%3")
                                            .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                            .arg(i % 24, 2, 10, QLatin1Char('0'))
                                            .arg(i % 60, 2, 10, QLatin1Char('0'))},
                        {"user_id", QString::number(5000 + author)},
                        {"user_icon", baseUrl + avatarPath(author)},
                        {"nick_name", QStringLiteral("藏友第%1号").arg(author)},
                        {"love_num", QString::number(i % 97)},
                        {"comment_num", QString::number(i % 5)},
                        {"forward_num", QString::number(i % 3)},
                        {"user_level", QString::number(author % 4)},
                        {"user_check", QString::number(author % 3 == 0 ? 1 : 0)}};
        if (i % 3 == 0) {
            row.insert("obj_sort_id", "1");
            row.insert("obj_id", QStringLiteral("21-80%1").arg(1000 + i % 30));
            row.insert("obj_title", QStringLiteral("澄江邮币卡交易中心-丹顶鹤舞整版票第%1号").arg(i % 30));
        } else if (i % 7 == 0) {
            row.insert("obj_sort_id", "3");
            row.insert("obj_id", QString::number(100000 + i - 1));
            row.insert("obj_title",
                       QStringLiteral("@藏友第%1号:%2").arg(author).arg(texts[std::size_t(i - 1)]));
        }
        rows.append(row);
    }
    return rows;
}

inline QByteArray avatarPicture(int author) {
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv(author * 9 % 360, 140, 200));
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(30, 30, 60, 60));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The feed's path answers its first page with `firstPage` posts, so that the list holds them at once,
// its next pages each with the `nextPages` posts after them (bench_support::listPages); later pages
// are empty. The avatars are
// served at their paths.
inline void serveFeed(testing_support::FakeService& service, int firstPage = kPosts, int nextPages = 0,
                      std::uint32_t seed = 20260) {
    using testing_support::FakeReply;
    const QString base = service.baseUrl().toString();
    service.on("/topic/dongtai", bench_support::pagedList(
                                     QStringLiteral("dongtai_list"),
                                     bench_support::listPages(firstPage, nextPages, [&](int count, int from) {
                                         return feedRows(base, count, from, seed);
                                     })));
    for (int author = 0; author < kAuthors; ++author) {
        FakeReply picture;
        picture.contentType = "image/png";
        picture.body = avatarPicture(author);
        service.on(avatarPath(author), picture);
    }
}

}  // namespace bench_community

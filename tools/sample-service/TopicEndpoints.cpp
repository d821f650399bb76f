// The discussion of an item: its posts, newest first, a page at a time, and their number. Posts
// about an item carry the object kind "1" and the object key "<market id>-<item code>".
#include "tools/sample-service/SampleState.h"

#include <algorithm>

namespace sample {

namespace {

constexpr int kDefaultPageSize = 10;
const QString kItemObject = QStringLiteral("1");

std::vector<const PostRecord*> postsAbout(const SampleState& state, const ServiceRequest& request) {
    std::vector<const PostRecord*> found;
    if (request.text(QStringLiteral("obj_sort_id")) != kItemObject) return found;
    const QString object = request.text(QStringLiteral("obj_id"));
    for (const PostRecord& post : state.data.posts)
        if (post.fields.value(QLatin1String("obj_id")).toString() == object) found.push_back(&post);
    std::stable_sort(found.begin(), found.end(), [](const PostRecord* a, const PostRecord* b) {
        const QString ta = a->fields.value(QLatin1String("create_time")).toString();
        const QString tb = b->fields.value(QLatin1String("create_time")).toString();
        if (ta != tb) return ta > tb;
        return a->fields.value(QLatin1String("id")).toInteger() >
               b->fields.value(QLatin1String("id")).toInteger();
    });
    return found;
}

// The post's row: its own fields, what it points at, and its author as the post cell shows them.
QJsonObject postRow(SampleState& state, const PostRecord& post) {
    QJsonObject row = post.fields;
    row.insert(QStringLiteral("type"), QStringLiteral("1"));
    row.insert(QStringLiteral("obj_sort_id"), kItemObject);
    const Quote* item = state.quotes.findKey(post.fields.value(QLatin1String("obj_id")).toString());
    row.insert(QStringLiteral("obj_title"),
               item ? item->market->name + QLatin1Char('-') + item->item->name : QString());
    const Account* author = state.accounts.byId(post.fields.value(QLatin1String("user_id")).toString());
    const QJsonObject profile = author ? author->profile : QJsonObject();
    row.insert(QStringLiteral("nick_name"), profile.value(QLatin1String("nick_name")).toString());
    row.insert(QStringLiteral("user_icon"), profile.value(QLatin1String("user_icon")).toString());
    row.insert(QStringLiteral("user_level"), profile.value(QLatin1String("level")).toString());
    row.insert(QStringLiteral("user_check"), profile.value(QLatin1String("user_check")).toString());
    return row;
}

}  // namespace

void addTopicEndpoints(EndpointTable& table, SampleState& state) {
    table[QStringLiteral("/topic/getCommentList")] = [&state](const ServiceRequest& request) {
        const auto paging = Paging::of(request, kDefaultPageSize);
        if (!paging) return ServiceReply::refused(texts::kBadParameter);
        QJsonArray rows;
        for (const PostRecord* post : paging->slice(postsAbout(state, request)))
            rows.append(postRow(state, *post));
        return ServiceReply::accepted(QJsonObject{{QStringLiteral("data_news_list"), rows}});
    };
    table[QStringLiteral("/topic/getCommentNum")] = [&state](const ServiceRequest& request) {
        return ServiceReply::accepted(
            QJsonObject{{QStringLiteral("num"), QString::number(postsAbout(state, request).size())}});
    };
}

}  // namespace sample

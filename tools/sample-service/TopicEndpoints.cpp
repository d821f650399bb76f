// The community's posts: all posts, the posts of the users someone follows, one user's posts and the
// discussion of an item, each newest first a page at a time; the number of an item's posts; and
// likes, which count once a user and post. A row carries what its post points at ("obj_title": the
// item as "<market>-<item>", or a quoted post as "@<author>:<text>") and its author as the post cell
// shows them.
#include "tools/sample-service/SampleState.h"

#include <algorithm>
#include <functional>

namespace sample {

namespace {

constexpr int kDefaultPageSize = 10;
const QString kItemObject = QStringLiteral("1");
const QString kPostObject = QStringLiteral("3");
const QString kNoSuchPost = QStringLiteral("动态不存在");
const QString kLikedAlready = QStringLiteral("您已经赞过了");

QString text(const PostRecord& post, const char* key) {
    return post.fields.value(QLatin1String(key)).toString();
}

qint64 idOf(const PostRecord& post) {
    return post.fields.value(QLatin1String("id")).toInteger();
}

std::vector<const PostRecord*> newestFirst(const SampleState& state,
                                           const std::function<bool(const PostRecord&)>& wanted) {
    std::vector<const PostRecord*> found;
    for (const PostRecord& post : state.data.posts)
        if (wanted(post)) found.push_back(&post);
    std::stable_sort(found.begin(), found.end(), [](const PostRecord* a, const PostRecord* b) {
        const QString ta = text(*a, "create_time"), tb = text(*b, "create_time");
        if (ta != tb) return ta > tb;
        return idOf(*a) > idOf(*b);
    });
    return found;
}

std::vector<const PostRecord*> postsAbout(const SampleState& state, const ServiceRequest& request) {
    if (request.text(QStringLiteral("obj_sort_id")) != kItemObject) return {};
    const QString object = request.text(QStringLiteral("obj_id"));
    return newestFirst(state, [&](const PostRecord& post) {
        return text(post, "obj_sort_id") == kItemObject && text(post, "obj_id") == object;
    });
}

PostRecord* postById(SampleState& state, qint64 id) {
    for (PostRecord& post : state.data.posts)
        if (idOf(post) == id) return &post;
    return nullptr;
}

QJsonObject authorProfile(SampleState& state, const QString& userId) {
    const Account* author = state.accounts.byId(userId);
    return author ? author->profile : QJsonObject();
}

QString objectTitle(SampleState& state, const PostRecord& post) {
    const QString kind = text(post, "obj_sort_id");
    if (kind == kItemObject) {
        const Quote* item = state.quotes.findKey(text(post, "obj_id"));
        return item ? item->market->name + QLatin1Char('-') + item->item->name : QString();
    }
    if (kind == kPostObject) {
        const PostRecord* quoted = postById(state, text(post, "obj_id").toLongLong());
        if (!quoted) return QString();
        const QString author =
            authorProfile(state, text(*quoted, "user_id")).value(QLatin1String("nick_name")).toString();
        return QStringLiteral("@%1:%2").arg(author, text(*quoted, "title"));
    }
    return QString();
}

// The post's row: its own fields, what it points at, and its author as the post cell shows them.
QJsonObject postRow(SampleState& state, const PostRecord& post) {
    QJsonObject row = post.fields;
    row.insert(QStringLiteral("type"), QStringLiteral("1"));
    row.insert(QStringLiteral("obj_sort_id"), text(post, "obj_sort_id"));
    row.insert(QStringLiteral("obj_id"), text(post, "obj_id"));
    row.insert(QStringLiteral("obj_title"), objectTitle(state, post));
    const QJsonObject profile = authorProfile(state, text(post, "user_id"));
    row.insert(QStringLiteral("nick_name"), profile.value(QLatin1String("nick_name")).toString());
    row.insert(QStringLiteral("user_icon"), profile.value(QLatin1String("user_icon")).toString());
    row.insert(QStringLiteral("user_level"), profile.value(QLatin1String("level")).toString());
    row.insert(QStringLiteral("user_check"), profile.value(QLatin1String("user_check")).toString());
    return row;
}

// One page of `posts` under `key`.
ServiceReply page(SampleState& state, const ServiceRequest& request, const QString& key,
                  const std::vector<const PostRecord*>& posts) {
    const auto paging = Paging::of(request, kDefaultPageSize);
    if (!paging) return ServiceReply::refused(texts::kBadParameter);
    QJsonArray rows;
    for (const PostRecord* post : paging->slice(posts)) rows.append(postRow(state, *post));
    return ServiceReply::accepted(QJsonObject{{key, rows}});
}

QStringList followsOf(SampleState& state, const QString& userId) {
    const Account* account = state.accounts.byId(userId);
    return account ? account->follows : QStringList();
}

}  // namespace

void addTopicEndpoints(EndpointTable& table, SampleState& state) {
    const QString feedKey = QStringLiteral("dongtai_list");
    table[QStringLiteral("/topic/dongtai")] = [&state, feedKey](const ServiceRequest& request) {
        return page(state, request, feedKey, newestFirst(state, [](const PostRecord&) { return true; }));
    };
    table[QStringLiteral("/topic/dongtaiMyAt")] = [&state, feedKey](const ServiceRequest& request) {
        const QStringList follows = followsOf(state, request.text(QStringLiteral("user_id")));
        return page(state, request, feedKey, newestFirst(state, [&](const PostRecord& post) {
                        return follows.contains(text(post, "user_id"));
                    }));
    };
    table[QStringLiteral("/topic/userDongtai")] = [&state, feedKey](const ServiceRequest& request) {
        const QString author = request.text(QStringLiteral("topic_user_id"));
        return page(state, request, feedKey, newestFirst(state, [&](const PostRecord& post) {
                        return !author.isEmpty() && text(post, "user_id") == author;
                    }));
    };
    table[QStringLiteral("/topic/getCommentList")] = [&state](const ServiceRequest& request) {
        return page(state, request, QStringLiteral("data_news_list"), postsAbout(state, request));
    };
    table[QStringLiteral("/topic/getCommentNum")] = [&state](const ServiceRequest& request) {
        return ServiceReply::accepted(
            QJsonObject{{QStringLiteral("num"), QString::number(postsAbout(state, request).size())}});
    };
    table[QStringLiteral("/user/loveTopicAdd")] = [&state](const ServiceRequest& request) {
        const auto user = state.signedInUser(request);
        if (const ServiceReply* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
        const QString topic = request.text(QStringLiteral("topic_id"));
        bool ok = false;
        PostRecord* post = postById(state, topic.toLongLong(&ok));
        if (!ok || !post) return ServiceReply::refused(kNoSuchPost);
        if (!state.likes.insert({std::get<Account*>(user)->userId, idOf(*post)}).second)
            return ServiceReply::refused(kLikedAlready);
        const qint64 likes = text(*post, "love_num").toLongLong() + 1;
        post->fields.insert(QStringLiteral("love_num"), QString::number(likes));
        return ServiceReply::accepted(QJsonObject{});
    };
}

}  // namespace sample

// The community's posts: all posts, the posts of the users someone follows, one user's posts and the
// discussion of an item, each newest first a page at a time; the number of an item's posts; one post;
// likes, which count once a user and post; and writing: new posts, forwards and comments from
// signed-in users (their fields sealed with the sender's token key), stored so that the lists show
// them at once, and the deletion of one's own comments. The share pages of a post and an item. A row carries
// what its post points at ("obj_title": the item as "<market>-<item>", or a quoted post as
// "@<author>:<text>") and its author as the post cell shows them.
#include "tools/sample-service/FieldCipher.h"
#include "tools/sample-service/SampleState.h"
#include "tools/sample-service/ServiceClock.h"

#include <algorithm>
#include <functional>

namespace sample {

namespace {

constexpr int kDefaultPageSize = 10;
const QString kItemObject = QStringLiteral("1");
const QString kPostObject = QStringLiteral("3");
const QString kNoSuchPost = QStringLiteral("动态不存在");
const QString kLikedAlready = QStringLiteral("您已经赞过了");
const QString kEmptyContent = QStringLiteral("内容不能为空");
const QString kNoSuchComment = QStringLiteral("评论不存在");
const QString kNotYourComment = QStringLiteral("只能删除自己的评论");

QString text(const PostRecord& post, const char* key) {
    return post.fields.value(QLatin1String(key)).toString();
}

qint64 idOf(const PostRecord& post) {
    return post.fields.value(QLatin1String("id")).toInteger();
}

// Later time first; of the same time, the later id.
bool newerFirst(const PostRecord* a, const PostRecord* b) {
    const QString ta = text(*a, "create_time"), tb = text(*b, "create_time");
    if (ta != tb) return ta > tb;
    return idOf(*a) > idOf(*b);
}

std::vector<const PostRecord*> newestFirst(const SampleState& state,
                                           const std::function<bool(const PostRecord&)>& wanted) {
    std::vector<const PostRecord*> found;
    for (const PostRecord& post : state.data.posts)
        if (wanted(post)) found.push_back(&post);
    std::stable_sort(found.begin(), found.end(), newerFirst);
    return found;
}

std::vector<const PostRecord*> postsAbout(const SampleState& state, const ServiceRequest& request) {
    if (request.text(QStringLiteral("obj_sort_id")) != kItemObject) return {};
    const QString object = request.text(QStringLiteral("obj_id"));
    return newestFirst(state, [&](const PostRecord& post) {
        return text(post, "obj_sort_id") == kItemObject && text(post, "obj_id") == object;
    });
}

// The comments on the post `postId`, newest first.
std::vector<const PostRecord*> commentsOn(const SampleState& state, const QString& postId) {
    std::vector<const PostRecord*> found;
    for (const PostRecord& comment : state.data.comments)
        if (text(comment, "obj_id") == postId) found.push_back(&comment);
    std::stable_sort(found.begin(), found.end(), newerFirst);
    return found;
}

// The forwards of the post `postId`.
qsizetype forwardsOf(const SampleState& state, const QString& postId) {
    return std::count_if(state.data.posts.begin(), state.data.posts.end(), [&](const PostRecord& post) {
        return text(post, "obj_sort_id") == kPostObject && text(post, "obj_id") == postId;
    });
}

// Posts and comments draw their ids from one series, so that an id names one thing.
qint64 nextId(const SampleState& state) {
    qint64 last = 0;
    for (const PostRecord& post : state.data.posts) last = std::max(last, idOf(post));
    for (const PostRecord& comment : state.data.comments) last = std::max(last, idOf(comment));
    return last + 1;
}

// A sealed field of the request; nothing when it is absent, unreadable, or blank (blanks, line breaks
// and ideographic spaces only).
std::optional<QString> filledField(const ServiceRequest& request, const char* key) {
    const auto value = FieldCipher::field(request, QLatin1String(key));
    if (!value || value->trimmed().isEmpty()) return std::nullopt;
    return value;
}

// Stores a new post of `author` and answers with nothing, as the service does.
ServiceReply addPost(SampleState& state, const QString& author, const QString& content, const QString& kind,
                     const QString& object) {
    QJsonObject fields{
        {QStringLiteral("id"), nextId(state)},
        {QStringLiteral("user_id"), author},
        {QStringLiteral("title"), content},
        {QStringLiteral("content"), content},
        {QStringLiteral("create_time"), serviceDateTime(serviceNow()).toString("yyyy-MM-dd HH:mm")},
        {QStringLiteral("love_num"), QStringLiteral("0")}};
    if (!kind.isEmpty()) {
        fields.insert(QStringLiteral("obj_sort_id"), kind);
        fields.insert(QStringLiteral("obj_id"), object);
    }
    state.data.posts.push_back({fields});
    return ServiceReply::accepted(QJsonObject{});
}

// A small page of the service's web host that a share links to.
ServiceReply sharePage(const QString& heading, const QString& body) {
    return ServiceReply::page(htmlDocument(
        heading,
        QStringLiteral("<h1>%1</h1>\n<p>%2</p>\n").arg(heading.toHtmlEscaped(), body.toHtmlEscaped())));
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

// The post's row: its own fields, its numbers of comments and forwards, what it points at, and its
// author as the post cell shows them.
QJsonObject postRow(SampleState& state, const PostRecord& post) {
    QJsonObject row = post.fields;
    const QString id = QString::number(idOf(post));
    row.insert(QStringLiteral("comment_num"), QString::number(commentsOn(state, id).size()));
    row.insert(QStringLiteral("forward_num"), QString::number(forwardsOf(state, id)));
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
        const QString listKey = QStringLiteral("data_news_list");
        if (request.text(QStringLiteral("obj_sort_id")) != kPostObject)
            return page(state, request, listKey, postsAbout(state, request));
        // A post's comments, each with its author as the comment row shows them.
        const auto paging = Paging::of(request, kDefaultPageSize);
        if (!paging) return ServiceReply::refused(texts::kBadParameter);
        QJsonArray rows;
        for (const PostRecord* comment :
             paging->slice(commentsOn(state, request.text(QStringLiteral("obj_id"))))) {
            QJsonObject row = comment->fields;
            const QJsonObject profile = authorProfile(state, text(*comment, "user_id"));
            row.insert(QStringLiteral("nick_name"), profile.value(QLatin1String("nick_name")).toString());
            row.insert(QStringLiteral("user_icon"), profile.value(QLatin1String("user_icon")).toString());
            row.insert(QStringLiteral("user_check"), profile.value(QLatin1String("user_check")).toString());
            rows.append(row);
        }
        return ServiceReply::accepted(QJsonObject{{listKey, rows}});
    };
    table[QStringLiteral("/topic/getTopicInfo")] = [&state](const ServiceRequest& request) {
        bool ok = false;
        const PostRecord* post = postById(state, request.text(QStringLiteral("id")).toLongLong(&ok));
        if (!ok || !post) return ServiceReply::refused(kNoSuchPost);
        return ServiceReply::accepted(QJsonObject{{QStringLiteral("topic"), postRow(state, *post)}});
    };
    table[QStringLiteral("/topic/dongtaiAdd")] = [&state](const ServiceRequest& request) {
        const auto user = state.signedInUser(request);
        if (const ServiceReply* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
        const auto content = filledField(request, "content");
        if (!content) return ServiceReply::refused(kEmptyContent);
        return addPost(state, std::get<Account*>(user)->userId, *content, QString(), QString());
    };
    table[QStringLiteral("/topic/forwardAdd")] = [&state](const ServiceRequest& request) {
        const auto user = state.signedInUser(request);
        if (const ServiceReply* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
        const auto content = filledField(request, "content");
        if (!content) return ServiceReply::refused(kEmptyContent);
        if (FieldCipher::field(request, QStringLiteral("obj_sort_id")) != kPostObject)
            return ServiceReply::refused(texts::kBadParameter);
        const QString object = FieldCipher::field(request, QStringLiteral("obj_id")).value_or(QString());
        bool ok = false;
        const PostRecord* forwarded = postById(state, object.toLongLong(&ok));
        if (!ok || !forwarded) return ServiceReply::refused(kNoSuchPost);
        return addPost(state, std::get<Account*>(user)->userId, *content, kPostObject,
                       QString::number(idOf(*forwarded)));
    };
    table[QStringLiteral("/topic/commentAdd")] = [&state](const ServiceRequest& request) {
        const auto user = state.signedInUser(request);
        if (const ServiceReply* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
        const QString author = std::get<Account*>(user)->userId;
        const auto content = filledField(request, "content");
        if (!content) return ServiceReply::refused(kEmptyContent);
        const QString kind = FieldCipher::field(request, QStringLiteral("obj_sort_id")).value_or(QString());
        const QString object = FieldCipher::field(request, QStringLiteral("obj_id")).value_or(QString());
        // A comment on an item is a post about it, in the item's discussion.
        if (kind == kItemObject) {
            if (!state.quotes.findKey(object)) return ServiceReply::refused(texts::kNoSuchItem);
            return addPost(state, author, *content, kItemObject, object);
        }
        if (kind != kPostObject) return ServiceReply::refused(texts::kBadParameter);
        bool ok = false;
        const PostRecord* post = postById(state, object.toLongLong(&ok));
        if (!ok || !post) return ServiceReply::refused(kNoSuchPost);
        state.data.comments.push_back({QJsonObject{
            {QStringLiteral("id"), nextId(state)},
            {QStringLiteral("obj_id"), QString::number(idOf(*post))},
            {QStringLiteral("user_id"), author},
            {QStringLiteral("content"), *content},
            {QStringLiteral("create_time"), serviceDateTime(serviceNow()).toString("yyyy-MM-dd HH:mm")}}});
        return ServiceReply::accepted(QJsonObject{});
    };
    table[QStringLiteral("/topic/topicDel")] = [&state](const ServiceRequest& request) {
        const auto user = state.signedInUser(request);
        if (const ServiceReply* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
        bool ok = false;
        const qint64 id = request.text(QStringLiteral("id")).toLongLong(&ok);
        const auto found = std::find_if(state.data.comments.begin(), state.data.comments.end(),
                                        [&](const PostRecord& comment) { return ok && idOf(comment) == id; });
        if (found == state.data.comments.end()) return ServiceReply::refused(kNoSuchComment);
        if (text(*found, "user_id") != std::get<Account*>(user)->userId)
            return ServiceReply::refused(kNotYourComment);
        state.data.comments.erase(found);
        return ServiceReply::accepted(QJsonObject{});
    };
    table[QStringLiteral("/share/topic")] = [&state](const ServiceRequest& request) {
        bool ok = false;
        const PostRecord* post = postById(state, request.text(QStringLiteral("id")).toLongLong(&ok));
        if (!ok || !post) return ServiceReply::page(htmlDocument(kNoSuchPost, QString()), 404);
        const QString author =
            authorProfile(state, text(*post, "user_id")).value(QLatin1String("nick_name")).toString();
        return sharePage(author, text(*post, "content"));
    };
    table[QStringLiteral("/share/stock")] = [&state](const ServiceRequest& request) {
        const Quote* item = state.quotes.findKey(request.text(QStringLiteral("market_stock_code")));
        if (!item) return ServiceReply::page(htmlDocument(texts::kNoSuchItem, QString()), 404);
        return sharePage(item->item->name, item->market->name);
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

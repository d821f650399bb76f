// The endpoints of the featured articles and the exchanges' announcements: the sorts, one sort's list
// (with its top record as a JSON text on the first page), the pages of one record and their share
// pages, and the pictures they name. And a path of the sample service's own that sends a news push to
// the app, through the push inbox the service was given.
#include "tools/sample-service/SampleState.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace sample {

namespace {

// The page size passed to Paging::of when listing a sort.
constexpr int kDefaultPageSize = 10;
// The same prefix builds the table paths of the pictures, the absolute addresses in list rows and
// the relative img sources in pages, so all three agree.
const QString kPicturePrefix = QStringLiteral("/pictures/");

// What tells the article pages and lists from the announcement ones.
struct Kind {
    // A reference into state.content; the Kinds copied into the handlers stay tied to that shelf,
    // as do the handlers that capture `state` itself.
    const ContentShelf& shelf;
    QString rowsKey;
    QString pagePath;
    // Chooses the row keys, the page layout and the not-found text.
    bool announcement;
};

// Keeps the scheme, host and port of the service's base address and replaces only its path.
QString pictureAddress(const SampleState& state, const QString& name) {
    QUrl address = state.base;
    address.setPath(kPicturePrefix + name);
    return address.toString();
}

QJsonObject row(const SampleState& state, const Kind& kind, const ContentRecord& record) {
    const ContentSort* sort = kind.shelf.sort(record.sortId);
    // A record whose sort is not on the shelf still gets a row, with an empty sort name.
    const QString sortName = sort ? sort->name : QString();
    // Announcement rows name the picture "icon" and carry the author and "news_time". Article rows
    // name it "img" and give the same time under both "article_time" and "create_time".
    if (kind.announcement)
        return {{QStringLiteral("id"), record.id},
                {QStringLiteral("icon"), pictureAddress(state, record.picture)},
                {QStringLiteral("sort_id"), record.sortId},
                {QStringLiteral("title"), record.title},
                {QStringLiteral("sort_name"), sortName},
                {QStringLiteral("author"), record.author},
                {QStringLiteral("news_time"), record.time}};
    return {{QStringLiteral("id"), record.id},
            {QStringLiteral("img"), pictureAddress(state, record.picture)},
            {QStringLiteral("sort_id"), record.sortId},
            {QStringLiteral("title"), record.title},
            {QStringLiteral("article_time"), record.time},
            {QStringLiteral("create_time"), record.time},
            {QStringLiteral("sort_name"), sortName}};
}

ServiceReply sorts(const ContentShelf& shelf) {
    QJsonArray list;
    for (const ContentSort& sort : shelf.sorts)
        list.append(QJsonObject{{QStringLiteral("id"), sort.id},
                                {QStringLiteral("name"), sort.name},
                                {QStringLiteral("sort_id"), sort.sortId}});
    return ServiceReply::accepted(QJsonObject{{QStringLiteral("sort_list"), list}});
}

// One page of a sort; the first carries the sort's top record as a JSON text, every other page an
// empty text. An unknown sort has no rows.
ServiceReply list(const SampleState& state, const Kind& kind, const ServiceRequest& request) {
    const auto paging = Paging::of(request, kDefaultPageSize);
    // Paging that Paging::of cannot read is refused as a bad parameter.
    if (!paging) return ServiceReply::refused(texts::kBadParameter);
    const QString sortId = request.text(QStringLiteral("sort_id"));
    QJsonArray rows;
    for (const ContentRecord* record : paging->slice(kind.shelf.rows(sortId)))
        rows.append(row(state, kind, *record));
    QString top;
    // The top record is looked up only on page 1. Every other page, like a sort without a top
    // record, carries an empty text, so the key is always present.
    if (const ContentRecord* record = kind.shelf.top(sortId); record && paging->page == 1)
        top = QString::fromUtf8(QJsonDocument(row(state, kind, *record)).toJson(QJsonDocument::Compact));
    return ServiceReply::accepted(
        QJsonObject{{kind.rowsKey, rows}, {QStringLiteral("data_article_top"), top}});
}

QString escaped(const QJsonValue& text) {
    // A value that is not a string becomes an empty text.
    return text.toString().toHtmlEscaped();
}

QString items(const QJsonArray& entries) {
    QString out;
    for (const QJsonValue& entry : entries) out += QStringLiteral("<li>%1</li>").arg(escaped(entry));
    return out;
}

QString blocks(const QJsonArray& body) {
    QString out;
    // Each block is rendered by the first key it has in the order h, p, ul, ol, quote, img. A
    // block with several of these keys shows only the first, and a block with none is dropped.
    for (const QJsonValue& value : body) {
        const QJsonObject block = value.toObject();
        if (block.contains(QLatin1String("h")))
            out += QStringLiteral("<h3>%1</h3>\n").arg(escaped(block.value(QLatin1String("h"))));
        else if (block.contains(QLatin1String("p")))
            out += QStringLiteral("<p>%1</p>\n").arg(escaped(block.value(QLatin1String("p"))));
        else if (block.contains(QLatin1String("ul")))
            out += QStringLiteral("<ul>%1</ul>\n").arg(items(block.value(QLatin1String("ul")).toArray()));
        else if (block.contains(QLatin1String("ol")))
            out += QStringLiteral("<ol>%1</ol>\n").arg(items(block.value(QLatin1String("ol")).toArray()));
        else if (block.contains(QLatin1String("quote")))
            out += QStringLiteral("<blockquote><i>%1</i></blockquote>\n")
                       .arg(escaped(block.value(QLatin1String("quote"))));
        else if (block.contains(QLatin1String("img"))) {
            // A relative source under /pictures/, resolved against the page's own address, unlike
            // the absolute addresses of the list rows.
            out += QStringLiteral("<p align=\"center\"><img src=\"%1\"></p>\n")
                       .arg((kPicturePrefix + block.value(QLatin1String("img")).toString()).toHtmlEscaped());
            // A caption is shown only under a picture.
            if (block.contains(QLatin1String("caption")))
                out +=
                    QStringLiteral("<p align=\"center\"><font color=\"#8c8c8c\" size=\"2\">%1</font></p>\n")
                        .arg(escaped(block.value(QLatin1String("caption"))));
        }
    }
    return out;
}

// The page of a record; `request` gives the device and the user that related links carry on with.
// A share page has no related links.
QString recordPage(const Kind& kind, const ContentRecord& record, const ServiceRequest* request) {
    const ContentSort* sort = kind.shelf.sort(record.sortId);
    QString body;
    if (kind.announcement) {
        body += QStringLiteral("<h3 align=\"center\">%1</h3>\n").arg(record.title.toHtmlEscaped());
        body += QStringLiteral("<p align=\"center\"><font color=\"#8c8c8c\">%1　%2</font></p>\n")
                    .arg((sort ? sort->name : QString()).toHtmlEscaped(), record.time.toHtmlEscaped());
        // An announcement's blocks sit between a fixed salutation and a fixed closing line. The
        // page is signed with the author and the first ten characters of the time.
        body += QStringLiteral("<p>各会员单位、投资者：</p>\n") + blocks(record.body);
        body += QStringLiteral("<p>特此公告。</p>\n<p align=\"right\">%1<br>%2</p>\n")
                    .arg(record.author.toHtmlEscaped(), record.time.left(10).toHtmlEscaped());
    } else {
        body += QStringLiteral("<h2>%1</h2>\n").arg(record.title.toHtmlEscaped());
        body +=
            QStringLiteral("<p><font color=\"#a08a5c\">%1</font>　<font color=\"#8c8c8c\">%2</font></p>\n")
                .arg((sort ? sort->name : QString()).toHtmlEscaped(), record.time.toHtmlEscaped());
        body += blocks(record.body);
    }
    QString related;
    for (qint64 id : record.related) {
        const ContentRecord* other = kind.shelf.record(id);
        // A share page, which has no request, skips every related link, as it does ids that are
        // not on the shelf.
        if (!other || !request) continue;
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), QString::number(id));
        // The links carry the current request's "udid" and "user_id", empty when it has none, so
        // the linked page sees the same device and user.
        query.addQueryItem(QStringLiteral("udid"), request->text(QStringLiteral("udid")));
        query.addQueryItem(QStringLiteral("user_id"), request->text(QStringLiteral("user_id")));
        QUrl link;
        link.setPath(kind.pagePath);
        link.setQuery(query);
        related += QStringLiteral("<li><a href=\"%1\">%2</a></li>")
                       .arg(link.toString(QUrl::FullyEncoded).toHtmlEscaped(), other->title.toHtmlEscaped());
    }
    // The related heading appears only when at least one link was built.
    if (!related.isEmpty()) body += QStringLiteral("<hr>\n<h4>相关阅读</h4>\n<ul>%1</ul>\n").arg(related);
    // Only share pages get the footer.
    if (!request) body += QStringLiteral("<hr>\n<p><font color=\"#8c8c8c\">分享自 Vantorel</font></p>\n");
    return htmlDocument(record.title, body);
}

// The page (or share page) of the record the request's "id" names; an unknown id is a page of 404.
ServiceReply page(const Kind& kind, const ServiceRequest& request, bool share) {
    bool ok = false;
    const qint64 id = request.text(QStringLiteral("id")).toLongLong(&ok);
    // A non-numeric id, or one not on the shelf, gives a page with status 404, still in HTML and
    // with the kind's own not-found text.
    const ContentRecord* record = ok ? kind.shelf.record(id) : nullptr;
    if (!record) {
        const QString missing =
            kind.announcement ? QStringLiteral("公告不存在") : QStringLiteral("文章不存在");
        return ServiceReply::page(htmlDocument(missing, QStringLiteral("<p>%1</p>\n").arg(missing)), 404);
    }
    // A share page passes no request, which drops the related links and adds the share footer.
    return ServiceReply::page(recordPage(kind, *record, share ? nullptr : &request));
}

}  // namespace

void addContentEndpoints(EndpointTable& table, SampleState& state) {
    // Each Kind is built once and copied into every handler that uses it; its page path is also
    // the table key below, so related links reach the same handler.
    const Kind articles{state.content.articles, QStringLiteral("data_article_list"),
                        QStringLiteral("/article/getArticleInfo"), false};
    const Kind news{state.content.news, QStringLiteral("data_news_list"), QStringLiteral("/news/getNewsInfo"),
                    true};

    table[QStringLiteral("/article/getAllArticleSort")] = [&state](const ServiceRequest&) {
        return sorts(state.content.articles);
    };
    table[QStringLiteral("/news/getAllNewsSort")] = [&state](const ServiceRequest&) {
        return sorts(state.content.news);
    };
    table[QStringLiteral("/article/getArticleList")] = [&state, articles](const ServiceRequest& request) {
        return list(state, articles, request);
    };
    table[QStringLiteral("/news/getNewsList")] = [&state, news](const ServiceRequest& request) {
        return list(state, news, request);
    };
    table[articles.pagePath] = [articles](const ServiceRequest& request) {
        return page(articles, request, false);
    };
    table[news.pagePath] = [news](const ServiceRequest& request) { return page(news, request, false); };
    table[QStringLiteral("/share/article")] = [articles](const ServiceRequest& request) {
        return page(articles, request, true);
    };
    table[QStringLiteral("/share/news")] = [news](const ServiceRequest& request) {
        return page(news, request, true);
    };

    for (const auto& [name, bytes] : state.content.pictures) {
        // Each handler keeps its own copy of the picture's bytes and serves them as JPEG.
        table[kPicturePrefix + name] = [bytes = bytes](const ServiceRequest&) {
            return ServiceReply{200, "image/jpeg", bytes};
        };
    }

    // Not a path of the service the app talks to, but the service's own way to send it a news push:
    // the announcement "id" (the newest when none is given), delivered to the push inbox.
    table[QStringLiteral("/sample/sendNewsPush")] = [&state, news](const ServiceRequest& request) {
        // Without a push outbox callback the path answers 503 and sends nothing.
        if (!state.pushOutbox)
            return ServiceReply::plain(503, "no push inbox: start the service with --push-inbox DIR");
        const std::optional<QString> asked = request.value(QStringLiteral("id"));
        // With no "id" the shelf's first record is sent. A non-numeric id reads as 0 and is looked
        // up like any other.
        const ContentRecord* record =
            asked ? news.shelf.record(asked->toLongLong()) : &news.shelf.records.front();
        if (!record) return ServiceReply::plain(404, "no such announcement");
        // The "aps" object follows the Apple push layout (alert, badge, sound); the app-level
        // fields name the push type and carry the record id as a string.
        const QJsonObject payload{
            {QStringLiteral("aps"), QJsonObject{{QStringLiteral("alert"), record->title},
                                                {QStringLiteral("badge"), 1},
                                                {QStringLiteral("sound"), QStringLiteral("default")}}},
            {QStringLiteral("type"), QStringLiteral("news")},
            {QStringLiteral("noticid"), QString::number(record->id)}};
        // The outbox callback reports whether it kept the payload; a failure gives 500.
        if (!state.pushOutbox(payload)) return ServiceReply::plain(500, "the push inbox cannot be written");
        // A plain-text confirmation naming the id and title that were sent.
        return ServiceReply::plain(
            200, QStringLiteral("sent news push %1: %2\n").arg(record->id).arg(record->title).toUtf8());
    };
}

}  // namespace sample

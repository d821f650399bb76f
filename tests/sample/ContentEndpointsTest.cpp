// The sample service's articles and announcements: the sorts, a sort's pages with the top record as a
// JSON text on the first, the record pages and share pages with their pictures, and the news push it
// sends to the push kit's inbox.
#include "SampleTestSupport.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>

using sample_test::SampleServiceTest;

namespace {

// One row of the table that lets each test run once for articles and once for announcements: the
// paths and keys differ between the two kinds, the assertions do not.
struct Kind {
    const char* name;
    QString sortsPath, listPath, pagePath, sharePath, rowsKey, pictureKey, timeKey;
    QString topSort;    // a sort with a top record
    QString plainSort;  // a sort without one
    // The exact key set the decoded top record must have; both lists are sorted before comparing,
    // so key order does not matter.
    QStringList rowKeys;
};

// Both kinds carry their top record under "data_article_top" (read at each place below), so only
// the rows key differs between them.
const Kind kArticles{"articles",
                     "/article/getAllArticleSort",
                     "/article/getArticleList",
                     "/article/getArticleInfo",
                     "/share/article",
                     "data_article_list",
                     "img",
                     "article_time",
                     "101",
                     "105",
                     {"id", "img", "sort_id", "title", "article_time", "create_time", "sort_name"}};
// Announcements name their picture "icon" and their time "news_time". Sort 11 has a top record and
// sort 12 has none.
const Kind kNews{"announcements",
                 "/news/getAllNewsSort",
                 "/news/getNewsList",
                 "/news/getNewsInfo",
                 "/share/news",
                 "data_news_list",
                 "icon",
                 "news_time",
                 "11",
                 "12",
                 {"id", "icon", "sort_id", "title", "sort_name", "author", "news_time"}};

// Adds nothing to SampleServiceTest, whose rawData, raw and service_ all tests here use.
class ContentEndpointsTest : public SampleServiceTest {};

}  // namespace

// For each kind, checks its sort list, then the top sort's first, second and ninth pages, a sort
// with no top record, an unknown sort, a bad page number, and the first row's picture.
TEST_F(ContentEndpointsTest, EachKindHasItsSortsAndPagesOfTenWithTheTopRecordOnTheFirst) {
    for (const Kind* kind : {&kArticles, &kNews}) {
        SCOPED_TRACE(kind->name);
        // At least four sorts, each with a numeric id and non-empty name and sort_id texts.
        const QJsonArray sorts = rawData(kind->sortsPath, {{"udid", "u1"}}).value("sort_list").toArray();
        ASSERT_GE(sorts.size(), 4);
        for (const QJsonValue& sort : sorts) {
            EXPECT_TRUE(sort.toObject().value("id").isDouble());
            EXPECT_FALSE(sort.toObject().value("name").toString().isEmpty());
            EXPECT_FALSE(sort.toObject().value("sort_id").toString().isEmpty());
        }

        // Asks for ten rows of the given sort and page; pages count from 1.
        const auto page = [&](const QString& sort, int number) {
            return rawData(kind->listPath, {{"req_num", "10"},
                                            {"page_flag", QString::number(number)},
                                            {"udid", "u1"},
                                            {"sort_id", sort}});
        };
        const QJsonObject first = page(kind->topSort, 1);
        const QJsonArray rows = first.value(kind->rowsKey).toArray();
        // A full first page of ten is what makes the non-empty second page at 90 possible.
        ASSERT_EQ(rows.size(), 10) << "a sort long enough for a second page";
        const QString top = first.value("data_article_top").toString();
        const QJsonObject topRecord = QJsonDocument::fromJson(top.toUtf8()).object();
        // The top record is text that must parse as a JSON object; an unparsable string gives an
        // empty object and fails here.
        EXPECT_FALSE(topRecord.isEmpty()) << "the top record is a JSON document carried as text";
        QStringList keys = topRecord.keys();
        keys.sort();
        QStringList expected = kind->rowKeys;
        expected.sort();
        EXPECT_EQ(keys, expected);
        // "9999" sorts above any time text, so the first row always passes. Times are compared as
        // strings, which gives newest first only while every time has the same fixed-width form.
        QString previous = "9999";
        for (const QJsonValue& value : rows) {
            const QJsonObject row = value.toObject();
            // The top record is shown only as the banner and must not reappear among the page's
            // rows.
            EXPECT_NE(row.value("id"), topRecord.value("id")) << "the top record stands in the banner only";
            EXPECT_EQ(row.value("sort_id").toString(), kind->topSort);
            EXPECT_LE(row.value(kind->timeKey).toString(), previous) << "newest first";
            previous = row.value(kind->timeKey).toString();
        }
        const QJsonObject second = page(kind->topSort, 2);
        EXPECT_FALSE(second.value(kind->rowsKey).toArray().isEmpty());
        EXPECT_EQ(second.value("data_article_top").toString(), "") << "later pages name no top record";
        // Page 9 lies past the end of the sort and gives an empty list, not an error.
        EXPECT_TRUE(page(kind->topSort, 9).value(kind->rowsKey).toArray().isEmpty());
        EXPECT_EQ(page(kind->plainSort, 1).value("data_article_top").toString(), "");
        EXPECT_TRUE(page("nope", 1).value(kind->rowsKey).toArray().isEmpty());
        // A page_flag that is not a number is refused with the error text "参数错误" in the envelope.
        EXPECT_EQ(
            raw(kind->listPath, {{"page_flag", "x"}, {"sort_id", kind->topSort}}).envelope().value("error"),
            "参数错误");

        // Every record's picture is served by the service.
        const QUrl picture(rows[0].toObject().value(kind->pictureKey).toString());
        // Picture addresses point at the local service, so only their path is requested through
        // raw.
        EXPECT_EQ(picture.host(), "127.0.0.1");
        const auto image = raw(picture.path());
        EXPECT_EQ(image.status, 200);
        EXPECT_EQ(image.contentType, "image/jpeg");
        // The body must decode as an image, not just carry the JPEG content type.
        EXPECT_FALSE(QImage::fromData(image.body).isNull());
    }
}

TEST_F(ContentEndpointsTest, ARecordsPageAndItsSharePageShowItsBlocksAndPicturesWithoutScripts) {
    // A record to open, and the fragments its HTML page must contain.
    struct Case {
        const Kind* kind;
        QString id;
        QStringList shows;
    };
    const Case cases[] = {
        {&kArticles,
         "1001",
         {"<h2>牡丹小版张", "<ol>", "<img src=\"/pictures/stamp-peony.jpg\"", "<blockquote>"}},
        {&kNews,
         "601",
         {"各会员单位、投资者", "特此公告", "澄江邮币卡交易中心",
          "<img src=\"/pictures/news-calendar.jpg\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind->name);
        // The udid holds a space and an ampersand, so the escaping of the related links can be
        // checked at 145.
        const auto page = raw(c.kind->pagePath, {{"id", c.id}, {"udid", "a b&c"}, {"user_id", "1001"}});
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.contentType, "text/html");
        const QString html = QString::fromUtf8(page.body);
        for (const QString& part : c.shows) EXPECT_TRUE(html.contains(part)) << part.toStdString();
        EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive));
        // Captures each quoted img src; every picture the page names must answer 200.
        const QRegularExpression picture("<img src=\"([^\"]+)\"");
        for (const auto& match : picture.globalMatch(html)) EXPECT_EQ(raw(match.captured(1)).status, 200);

        const auto shared = raw(c.kind->sharePath, {{"id", c.id}});
        EXPECT_EQ(shared.status, 200);
        EXPECT_TRUE(QString::fromUtf8(shared.body).contains("分享自 Vantorel"));
        // An unknown id gives 404 on the record page, and an id that is not a number gives 404 on
        // the share page.
        EXPECT_EQ(raw(c.kind->pagePath, {{"id", "99999"}}).status, 404);
        EXPECT_EQ(raw(c.kind->sharePath, {{"id", "abc"}}).status, 404);
    }
    // An article's related reading links carry the device and the user on, escaped.
    const QString html = QString::fromUtf8(
        raw(kArticles.pagePath, {{"id", "1001"}, {"udid", "a b&c"}, {"user_id", "1001"}}).body);
    // The space becomes %20 and the ampersand inside the value becomes %26, while the separators
    // between parameters appear as &amp; in the HTML.
    EXPECT_TRUE(html.contains("/article/getArticleInfo?id=1002&amp;udid=a%20b%26c&amp;user_id=1001"));
}

TEST_F(ContentEndpointsTest, ANewsPushGoesToThePushInboxAsOneWholeFile) {
    // Until a push inbox is set, the service answers 503 and writes nothing.
    const auto withoutInbox = raw("/sample/sendNewsPush", {{"id", "601"}});
    EXPECT_EQ(withoutInbox.status, 503);

    const QString inbox = testing_support::home() + "/inbox";
    service_.setPushInbox(inbox);
    // Of the three pushes after the inbox is set, 641 and the no-id push succeed and 5 is unknown,
    // which gives the two files expected at 160.
    const auto sent = raw("/sample/sendNewsPush", {{"id", "641"}});
    EXPECT_EQ(sent.status, 200);
    EXPECT_EQ(raw("/sample/sendNewsPush", {{"id", "5"}}).status, 404);
    EXPECT_EQ(raw("/sample/sendNewsPush").status, 200) << "without an id: the newest announcement";

    // Hidden files are listed too, so a dot-named temporary file left behind would make the count
    // wrong. The name order must put the push for 641 first, since files[0] is read as it.
    const QStringList files = QDir(inbox).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_EQ(files.size(), 2) << "no half-written file stays behind";
    QFile file(inbox + "/" + files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject payload = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(payload.value("type"), "news");
    EXPECT_EQ(payload.value("noticid"), "641");
    // The alert is the announcement's title.
    EXPECT_EQ(payload.value("aps").toObject().value("alert"), "关于“癸卯兔年整版票”临时停牌的公告");
}

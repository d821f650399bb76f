// The page of an article and of an announcement: the address it asks for, the wait while it loads,
// how the article's page takes its whole height, and what sharing hands the share kit.
#include "ContentFixture.h"

#include "BuildConfig.h"
#include "frame/Style.h"
#include "platform/kits/ShareKit.h"
#include "platform/kits/ShareSheet.h"

#include <QBuffer>
#include <QImage>
#include <QUrlQuery>

#include <optional>

using namespace content_test;

namespace {

// Wraps a body as an HTML reply for the fake service. The content type is what makes the web view
// treat the body as markup.
FakeReply html(const QByteArray& body) {
    FakeReply reply;
    reply.contentType = "text/html";
    reply.body = body;
    return reply;
}

// Encodes a solid image of the given size as PNG into memory through a QBuffer, so no file is
// written. The layout test asks for 1200×800, wider than the page, so the picture has to scale
// down to the page's width.
FakeReply picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    FakeReply reply;
    reply.contentType = "image/png";
    reply.body = bytes;
    return reply;
}

// A record's page titled `title`, `paragraphs` long, ending with a related link to `related` when given.
QByteArray recordPage(const QString& title, int paragraphs, const QString& related = {}) {
    // The title element becomes the page's own title, which the related-link test expects in the
    // bar after navigating.
    QString body = "<html><head><title>" + title + "</title></head><body><h2>正文开始</h2>";
    // Each paragraph carries its index, so a test can tell that the last one, "第N-1段", was
    // rendered.
    for (int i = 0; i < paragraphs; ++i) body += "<p>第" + QString::number(i) + "段：邮票的齿孔与刷色。</p>";
    // Only the page given a related address ends with a link. The page it leads to has none.
    if (!related.isEmpty())
        body += "<hr><h4>相关阅读</h4><ul><li><a href='" + related + "'>下一篇</a></li></ul>";
    return (body + "</body></html>").toUtf8();
}

// A point of the window over a link of the page, found where the page shows on screen.
std::optional<ui::Point> linkOnScreen(ui::WebView& web) {
    const ui::ScrollView& page = web.scrollView();
    // Scans the window in a grid 4 points wide and 2 tall, converting each point into the page's
    // coordinates. A point counts only inside the page's visible bounds and when both it and the
    // point 4 below hit a link. The tap then goes at y+2, between them, so it lands inside the
    // link's line rather than on its edge.
    for (double y = 64; y < 560; y += 2)
        for (double x = 8; x < 300; x += 4) {
            const ui::Point at = page.convertPointFromWindow({x, y});
            const ui::Point below = page.convertPointFromWindow({x, y + 4});
            if (page.bounds().contains(at) && !web.linkAt(at).isEmpty() && !web.linkAt(below).isEmpty())
                return ui::Point{x, y + 2};
        }
    // No link lies anywhere in the scanned area (x 8 to 300, y 64 to 560).
    return std::nullopt;
}

// Adds to ContentFixture a way to open one record's page the way the app reaches it.
class ContentPageTest : public ContentFixture {
  protected:
    // The page of the record pushed over a root screen, as a row pushes it.
    std::shared_ptr<ContentPageViewController> open(const Kind& kind, qint64 id, const QString& title) {
        // A root screen goes in first so the page lands on a stack with a screen under it. Pushing
        // without animation and then one driver step lays the page out before the test reads it.
        installInDrawer(std::make_shared<CommonViewController>());
        auto page = kind.makePage(id, title);
        centre->pushViewController(page, false);
        driver.step();
        return page;
    }
};

}  // namespace

// For both kinds, the page's request must carry exactly the keys id, udid and user_id, in that
// order, and each must decode back to its given value.
TEST_F(ContentPageTest, ThePageAsksForItsRecordWithTheDeviceAndTheUserEscaped) {
    struct Case {
        const char* title;
        QString udid, userId;
    };
    const Case cases[] = {
        {"plain", "udid-7", "1001"},
        {"signed out", "udid-7", ""},
        {"values that would break the address", "a b&c=d#e+f", "7&user_id=8"},
    };
    for (const Kind* kind : bothKinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind->name) + ": " + c.title);
            // Clearing per case makes the count of 1 below refer to this case's request alone.
            service.clearRequests();
            service.on(kind->pagePath, html("<p>正文</p>"));
            AppCache::setServerUDID(c.udid);
            // Signed out means no cached user, and user_id is still sent, empty, so the key list
            // stays three long.
            if (c.userId.isEmpty()) {
                AppCache::clearCache();
            } else {
                auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(
                    QJsonObject{{"user_id", c.userId}});
                AppCache::cacheObject(*user, AppCache::kUserInfoKey);
            }
            auto page = open(*kind, 42, "公告");
            ASSERT_TRUE(runUntil([&] { return service.countTo(kind->pagePath) == 1; }));
            const RecordedRequest asked = service.requestsTo(kind->pagePath)[0];
            EXPECT_EQ(asked.queryKeys(), (std::vector<QString>{"id", "udid", "user_id"}));
            EXPECT_EQ(asked.queryValue("id"), "42");
            EXPECT_EQ(asked.queryValue("udid"), c.udid);
            EXPECT_EQ(asked.queryValue("user_id"), c.userId);
            // The page's full address must appear in the captured log.
            EXPECT_TRUE(log.contains(page->pageURL().toString())) << "the address is logged";
            // Lets this page's pending work run out before the next case builds a new frame.
            idle(0.5);
        }
    }
}

TEST_F(ContentPageTest, TheHudWaitsForThePageAndGoesWhenItHasLoaded) {
    for (const Kind* kind : bothKinds()) {
        SCOPED_TRACE(kind->name);
        // A held reply waits until released, so the HUD can be seen while the load is still in
        // flight.
        service.on(kind->pagePath, FakeReply::held(html("<h2>标题</h2><p>正文</p>")));
        auto page = open(*kind, 5, "藏品申购公告");
        EXPECT_EQ(page->title(), "藏品申购公告");
        EXPECT_TRUE(hudShows("加载中..."));
        // The release has to find the held reply waiting, proving the page arrived only after the
        // HUD was checked.
        ASSERT_TRUE(service.release(kind->pagePath)) << "the page comes while the HUD shows";
        ASSERT_TRUE(runUntil([&] { return !page->webView()->isLoading(); }));
        idle(0.5);
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        EXPECT_TRUE(page->webView()->shownText().contains("正文"));
    }

    // A page that never comes leaves the HUD to go by itself.
    service.on(articles().pagePath, FakeReply::never());
    open(articles(), 6, "不来的一页");
    idle(1);
    EXPECT_TRUE(hudShows("加载中..."));
    testing_support::advance(platform::Seconds(40));
    idle(0.5);
    EXPECT_FALSE(LumoProgressHUD::isVisible());
}

// Thirty paragraphs and a 1200×800 picture make the content far taller than the screen, which the
// check of more than 1000 relies on.
TEST_F(ContentPageTest, AnArticlesWebViewTakesThePagesWholeHeightInsideAScrollViewThatScrollsAsOne) {
    QByteArray body = "<h2>熊猫金币四十余年</h2><img src='/pic/coin.png'>";
    for (int i = 0; i < 30; ++i) body += "<p>熊猫金币的一大特点是每年更换背面图案，一年一景。</p>";
    service.on(articles().pagePath, html(body));
    service.on("/pic/coin.png", picture(1200, 800));
    // Only the articles' page is a TopicDetailViewController. For any other type the cast yields
    // null and the assertion stops the test.
    auto page = std::dynamic_pointer_cast<TopicDetailViewController>(open(articles(), 2001, "熊猫金币"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return !page->webView()->isLoading(); }));
    idle(0.2);
    ui::WebView& web = *page->webView();
    const double height = web.scrollView().contentSize().height;
    EXPECT_GT(height, 1000) << "the text and the picture scaled to the page's width";
    // The web view is as tall as its content, so its own scroll view has nothing to scroll. The
    // outer content is 320 wide and ends 20 below the web view. For example, a web view at y 100
    // with content 2000 tall gives 2120.
    EXPECT_EQ(web.frame().height(), height);
    EXPECT_EQ(page->scrollView()->contentSize(), (ui::Size{320, web.frame().y() + height + 20}));
    EXPECT_FALSE(web.scrollView().canScrollVertically()) << "the page scrolls with the outer scroll view";
    EXPECT_TRUE(page->scrollView()->canScrollVertically());
    EXPECT_EQ(web.backgroundColor(), Style::kPageTopic);
}

TEST_F(ContentPageTest, ARelatedLinkOpensTheOtherPageAtItsTopUnderItsOwnTitle) {
    for (const Kind* kind : bothKinds()) {
        SCOPED_TRACE(kind->name);
        // The related link points at the same path with id 2, so the handler below tells the two
        // pages apart by id alone.
        const QString related = kind->pagePath + "?id=2&udid=udid-7&user_id=";
        // A 10-paragraph page is shorter than the 60-paragraph one and cannot keep its old offset.
        // A 120-paragraph page could keep it, so only a real reset to the top passes in both
        // cases.
        for (const int otherLength : {10, 120}) {  // shorter and longer than the page it is reached from
            SCOPED_TRACE(otherLength);
            service.on(kind->pagePath, [&](const RecordedRequest& asked) {
                return asked.queryValue("id") == "2" ? html(recordPage("另一篇的标题", otherLength))
                                                     : html(recordPage("这一篇的标题", 60, related));
            });
            auto page = open(*kind, 1, "这一篇");
            ASSERT_TRUE(runUntil([&] { return !page->webView()->isLoading(); }));
            idle(0.5);
            auto article = std::dynamic_pointer_cast<TopicDetailViewController>(page);
            // An article scrolls in the outer scroll view, while an announcement scrolls its web
            // view itself.
            ui::ScrollView& scrolled = article ? *article->scrollView() : page->webView()->scrollView();
            // Scrolls to the end so the related link at the bottom is on screen for linkOnScreen.
            scrolled.setContentOffset(scrolled.maximumContentOffset());
            driver.step();

            const std::optional<ui::Point> link = linkOnScreen(*page->webView());
            ASSERT_TRUE(link) << "the related link shows at the page's end";
            // Counting before the tap makes exactly one more request the proof that the tap loaded
            // the other page.
            const std::size_t asked = service.countTo(kind->pagePath);
            driver.tapAt(*link);
            ASSERT_TRUE(runUntil([&] {
                return service.countTo(kind->pagePath) == asked + 1 && !page->webView()->isLoading();
            }));
            idle(0.5);
            EXPECT_EQ(service.requestsTo(kind->pagePath).back().queryValue("id"), "2");
            EXPECT_TRUE(
                page->webView()->shownText().contains("第" + QString::number(otherLength - 1) + "段"));
            EXPECT_EQ(scrolled.contentOffset(), scrolled.minimumContentOffset())
                << "the page starts at its top";
            EXPECT_EQ(page->webView()->scrollView().contentOffset(), (ui::Point{0, 0}));
            EXPECT_EQ(page->title(), "另一篇的标题");
            EXPECT_TRUE(driver.viewWithText("另一篇的标题")) << "the bar shows the page's own title";
            EXPECT_FALSE(driver.viewWithText("这一篇")) << "not the title of the page before";
            if (article) {
                // After the new page loads, the article must re-fit the web view to the new
                // content height and end the outer content kBottomMargin below it.
                EXPECT_EQ(page->webView()->frame().height(),
                          page->webView()->scrollView().contentSize().height);
                EXPECT_EQ(article->scrollView()->contentSize().height,
                          page->webView()->frame().maxY() + TopicDetailViewController::kBottomMargin)
                    << "the outer scroll view ends with the other page";
            }
            // Pops the page so the next length starts from a fresh push.
            centre->popViewController(false);
            idle(0.5);
        }
    }
}

// An announcement's web view fills the whole view, and with 40 paragraphs its own scroll view has
// room to scroll.
TEST_F(ContentPageTest, AnAnnouncementsWebViewFillsTheScreenAndScrollsByItself) {
    QByteArray body = "<h3>公告</h3>";
    for (int i = 0; i < 40; ++i) body += "<p>各会员单位、投资者：本中心将于近日调整交易时间。</p>";
    service.on(announcements().pagePath, html(body));
    auto page = open(announcements(), 601, "交易时间调整");
    ASSERT_TRUE(runUntil([&] { return !page->webView()->isLoading(); }));
    idle(0.2);
    EXPECT_EQ(page->webView()->frame(), page->view()->bounds());
    EXPECT_TRUE(page->webView()->scrollView().canScrollVertically());
}

TEST_F(ContentPageTest, SharingHandsTheKitTheLinkOnTheWebHostAndTheTitle) {
    for (const Kind* kind : bothKinds()) {
        SCOPED_TRACE(kind->name);
        service.on(kind->pagePath, html("<p>正文</p>"));
        auto page = open(*kind, 1001, "牡丹小版张");
        ASSERT_TRUE(runUntil([&] { return !page->webView()->isLoading(); }));
        idle(0.5);
        // ShareKit::shared() is one object kept across both kinds, so sheets are counted before
        // the tap and exactly one more is expected.
        const std::size_t sheets = kits::ShareKit::shared().sheets().size();
        ASSERT_TRUE(driver.tapShown("分享"));
        idle(0.5);
        auto& kit = kits::ShareKit::shared();
        ASSERT_EQ(kit.sheets().size(), sheets + 1);
        const auto& sheet = kit.sheets().back();
        // The link is built from the fake service's base URL, which the fixture sets as the app's,
        // plus the kind's share path and the id only, with no udid or user id.
        const QString link = service.baseUrl().toString() + kind->sharePath + "?id=1001";
        EXPECT_EQ(page->shareLink(), link);
        // The sheet text is the page's title behind a fixed bracketed prefix.
        EXPECT_EQ(sheet.text, "[Vantorel]牡丹小版张");
        EXPECT_EQ(sheet.platformNames, (QStringList{"wxsession", "wxtimeline", "sina"}));
        EXPECT_EQ(sheet.image.name(), "ImageAppIcon");
        EXPECT_FALSE(sheet.image.isNull());
        EXPECT_EQ(sheet.appKey, QString::fromUtf8(buildconfig::kShareAppKey));
        // The sheet holds its owner weakly, and locking it must give back this page.
        EXPECT_EQ(sheet.owner.lock(), page);
        EXPECT_EQ(kit.defaultData().wechatSession.url, link);
        EXPECT_EQ(kit.defaultData().wechatTimeline.url, link);
        // The third platform's default text is the title followed directly by the link, with no
        // separator.
        EXPECT_EQ(kit.defaultData().sina.text, "牡丹小版张" + link);

        // Clearing the log makes the check below see only the line written by this share.
        log.clear();
        ASSERT_TRUE(driver.tapShown("新浪微博"));
        idle(1);
        ASSERT_FALSE(kit.shares().empty());
        EXPECT_EQ(kit.shares().back().text, "牡丹小版张" + link);
        EXPECT_TRUE(log.contains("share to sns name is sina"));
    }
}

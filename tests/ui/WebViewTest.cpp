#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ui;
using testing_support::FakeReply;
using testing_support::FakeService;
using testing_support::pumpUntil;

namespace {

struct Recorder : WebViewDelegate {
    QStringList seen;
    std::vector<QUrl> asked;
    bool allow = true;
    WebError lastError;
    bool shouldStartLoadWithRequest(WebView&, const QUrl& url, WebViewNavigationType type) override {
        asked.push_back(url);
        seen << QStringLiteral("should %1").arg(int(type));
        return allow;
    }
    void webViewDidStartLoad(WebView&) override { seen << "start"; }
    void webViewDidFinishLoad(WebView&) override { seen << "finish"; }
    void didFailLoadWithError(WebView&, const WebError& error) override {
        lastError = error;
        seen << QStringLiteral("fail %1").arg(error.code);
    }
};

FakeReply html(const QByteArray& body) {
    FakeReply reply;
    reply.contentType = "text/html";
    reply.body = body;
    return reply;
}

const QByteArray kLongPage =
    "<html><head><title>公告</title><script>document.write('SCRIPT')</script></head><body>"
    "<h1>系统公告</h1>" +
    QByteArray("<p>第一段文字，内容很长很长。</p>").repeated(80) +
    "<p><a href='/news/next?id=2'>下一篇</a></p></body></html>";

}  // namespace

TEST(WebView, LoadsAPageThroughTheHttpClientAndShowsItWithoutScripts) {
    FakeService service;
    service.on("/news/getNewsInfo", html(kLongPage));
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 400});
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    const QUrl url(service.baseUrl().toString() + "/news/getNewsInfo?id=7&udid=u1");
    web->loadRequest(url);
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(web->request(), url);
    ASSERT_TRUE(pumpUntil([&] { return recorder->seen.contains("finish"); }));
    EXPECT_EQ(recorder->seen, (QStringList{"should 5", "start", "finish"}));
    EXPECT_FALSE(web->isLoading());
    ASSERT_EQ(service.requestsTo("/news/getNewsInfo").size(), 1u);
    EXPECT_EQ(service.requestsTo("/news/getNewsInfo")[0].queryValue("id"), "7");
    EXPECT_EQ(web->pageTitle(), "公告");
    EXPECT_TRUE(web->shownText().startsWith("系统公告"));
    EXPECT_FALSE(web->shownText().contains("SCRIPT"));
    EXPECT_GT(web->scrollView().contentSize().height, 400) << "the content height is the page's";
    EXPECT_EQ(web->scrollView().contentSize().width, 320);
}

TEST(WebView, OnlyHttpAndHttpsLoadAndARefusedOrEmptyRequestLoadsNothing) {
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 400});
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);

    web->loadRequest(QUrl("file:///etc/passwd"));
    testing_support::pumpEvents();
    EXPECT_EQ(recorder->seen, (QStringList{"should 5", "fail -1002"}));
    EXPECT_EQ(recorder->lastError.domain, "NSURLErrorDomain");
    EXPECT_TRUE(web->shownText().isEmpty());

    recorder->seen.clear();
    web->loadRequest(QUrl());
    testing_support::pumpEvents();
    EXPECT_TRUE(recorder->seen.isEmpty()) << "a help topic without a link stays blank";

    FakeService service;
    service.on("/help", html("<p>帮助</p>"));
    recorder->allow = false;
    web->loadRequest(QUrl(service.baseUrl().toString() + "/help"));
    testing_support::pumpEvents();
    EXPECT_EQ(recorder->seen, (QStringList{"should 5"}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(service.countTo("/help"), 0u);
}

TEST(WebView, AFailedTransportIsReportedAndAStoppedLoadReportsNothing) {
    FakeService service;
    service.on("/drop", FakeReply::drop());
    FakeReply slow = html("<p>迟到的页面</p>");
    slow.delayMs = 200;
    service.on("/slow", slow);
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 400});
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    web->loadRequest(QUrl(service.baseUrl().toString() + "/drop"));
    ASSERT_TRUE(pumpUntil([&] { return recorder->seen.size() == 3; }));
    EXPECT_TRUE(recorder->seen.last().startsWith("fail"));

    recorder->seen.clear();
    web->loadRequest(QUrl(service.baseUrl().toString() + "/slow"));
    ASSERT_TRUE(pumpUntil([&] { return service.countTo("/slow") == 1; }));
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    // Past the moment the reply would have come.
    testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(recorder->seen, (QStringList{"should 5", "start"}));
    EXPECT_TRUE(web->shownText().isEmpty());
}

TEST(WebView, ATappedLinkAsksTheDelegateThenLoadsAgainstThePagesAddress) {
    FakeService service;
    service.on("/next", html("<p>第二页</p>"));
    auto window = std::make_shared<Window>();
    auto web = std::make_shared<WebView>(Rect{0, 64, 320, 504});
    window->addSubview(web);
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    web->loadHTMLString("<p><a href='next?from=1'>下一页的链接文字</a></p>",
                        QUrl(service.baseUrl().toString() + "/dir/"));
    EXPECT_EQ(recorder->seen, (QStringList{"should 5"})) << "start and finish come later, as on the platform";
    testing_support::pumpEvents();
    EXPECT_EQ(recorder->seen, (QStringList{"should 5", "start", "finish"}));

    // Find the link's place on the page and tap it through the window.
    std::optional<Point> where;
    for (double y = 0; y < 60 && !where; y += 2)
        for (double x = 0; x < 200 && !where; x += 4)
            if (!web->linkAt({x, y}).isEmpty()) where = Point{x, y};
    ASSERT_TRUE(where);
    EXPECT_EQ(web->linkAt(*where), QUrl(service.baseUrl().toString() + "/dir/next?from=1"));
    recorder->seen.clear();
    window->sendTouch(Touch::Phase::Began, {where->x, where->y + 64});
    window->sendTouch(Touch::Phase::Ended, {where->x, where->y + 64});
    EXPECT_EQ(recorder->seen.value(0), "should 0") << "a link click";
    ASSERT_TRUE(
        pumpUntil([&] { return recorder->seen.contains("fail -1") || recorder->seen.contains("finish"); }));
    EXPECT_EQ(web->request().path(), "/dir/next");
}

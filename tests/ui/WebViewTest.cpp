#include "platform/foundation/Http.h"
#include "platform/ui/Animation.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QTimer>
#include <QWheelEvent>

#include <optional>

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
    void webViewDidFinishLoad(WebView& web) override {
        seen << "finish";
        heightAtFinish = web.scrollView().contentSize().height;
    }
    double heightAtFinish = 0;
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

// A point a little inside the first link in the page's rows from `top` to `top + height`.
std::optional<Point> findLink(const WebView& web, double top, double height) {
    for (double y = top; y < top + height; y += 2)
        for (double x = 0; x < 200; x += 4)
            if (!web.linkAt({x, y}).isEmpty() && !web.linkAt({x, y + 4}).isEmpty()) return Point{x, y + 4};
    return std::nullopt;
}

// Waits until the page asked for is laid out and shown (or its load ended otherwise).
bool pageShown(const WebView& web) {
    return pumpUntil([&] { return !web.isLoading(); });
}

int inkOf(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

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

TEST(WebView, ALongPageIsLaidOutWhileTheMainLoopKeepsTurningAndThenShowsWhole) {
    // A chart page of a long day: thousands of rows in one table.
    QByteArray rows;
    for (int i = 0; i < 6000; ++i)
        rows += QStringLiteral("<tr><td>%1:%2:%3</td><td>%4</td></tr>\n")
                    .arg(9 + i / 3600)
                    .arg(i / 60 % 60, 2, 10, QChar('0'))
                    .arg(i % 60, 2, 10, QChar('0'))
                    .arg(12.5 + i % 100 / 100.0, 0, 'f', 2)
                    .toUtf8();
    FakeService service;
    service.on("/market/kLineM", html("<html><head><title>分时走势</title></head><body><table border=\"1\">" +
                                      rows + "</table><p>以上为全天行情</p></body></html>"));
    auto window = std::make_shared<Window>();
    auto web = std::make_shared<WebView>(Rect{0, 64, 320, 300});
    window->addSubview(web);
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);

    // The turns of the main loop between the page's arrival and its showing, counted by a timer that
    // fires at every turn.
    int turns = 0;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        if (recorder->seen.contains("start") && !recorder->seen.contains("finish") &&
            platform::HttpClient::shared().inFlight() == 0)
            ++turns;
    });
    everyTurn.start();
    web->loadRequest(QUrl(service.baseUrl().toString() + "/market/kLineM?market_id=21"));
    ASSERT_TRUE(pumpUntil([&] { return recorder->seen.contains("finish"); }, std::chrono::seconds(60)));
    EXPECT_GE(turns, 10) << "the main loop stood still while the page was laid out";

    EXPECT_EQ(recorder->seen, (QStringList{"should 5", "start", "finish"}));
    EXPECT_GT(recorder->heightAtFinish, 6000 * 20) << "the whole page's height when the load ends";
    EXPECT_EQ(web->pageTitle(), "分时走势");
    EXPECT_TRUE(web->shownText().endsWith("以上为全天行情"));
    ScrollView& page = web->scrollView();
    page.setContentOffset(page.maximumContentOffset());
    EXPECT_GT(inkOf(snapshot(*web, 1.0)), 1000) << "the page's end is drawn";
}

FakeReply png(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    picture.save(&bytes, "PNG");
    FakeReply image;
    image.contentType = "image/png";
    image.body = bytes.data();
    return image;
}

TEST(WebView, APageShowsItsTextFirstAndFinishesOnceItsPicturesAreLaidOut) {
    FakeService service;
    // The picture comes once the text has been seen without it.
    service.on("/pic.png", FakeReply::held(png(100, 400)));
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 200});
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    web->loadHTMLString(QString::fromUtf8(kLongPage).replace("<h1>", "<img src='/pic.png'><h1>"),
                        service.baseUrl());
    ASSERT_TRUE(pumpUntil([&] { return !web->shownText().isEmpty(); }));
    ScrollView& page = web->scrollView();
    const double withoutPicture = page.contentSize().height;
    EXPECT_TRUE(web->isLoading()) << "the picture is still on its way";
    EXPECT_FALSE(recorder->seen.contains("finish"));

    ASSERT_TRUE(service.release("/pic.png"));
    ASSERT_TRUE(pageShown(*web));
    EXPECT_GT(page.contentSize().height, withoutPicture + 300) << "the picture takes its height in the page";
    EXPECT_EQ(recorder->heightAtFinish, page.contentSize().height) << "the finish tells the whole height";
    EXPECT_EQ(service.countTo("/pic.png"), 1u);

    web->setFrame({0, 0, 200, 200});
    web->layoutIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return page.contentSize().width == 200; }));
    EXPECT_GT(page.contentSize().height, withoutPicture + 300) << "narrower, the text takes more lines";
    EXPECT_EQ(service.countTo("/pic.png"), 1u) << "the picture is kept, not fetched again";
    EXPECT_TRUE(web->shownText().contains("系统公告"));
}

TEST(WebView, PicturesWiderThanThePageAreDrawnAsWideAsThePageAndKeepTheirShape) {
    FakeService service;
    service.on("/wide.png", png(1200, 600));
    service.on("/narrow.png", png(100, 50));
    struct Case {
        const char* title;
        const char* body;
        double height;  // of the page without its margins and the paragraph after the picture
    };
    // The page is 320 wide; the pictures stand in 304 points between the margins.
    const Case cases[] = {
        {"a wide picture", "<img src='/wide.png'>", 152},
        {"a narrow picture", "<img src='/narrow.png'>", 50},
        {"a picture the page sizes wider", "<img src='/narrow.png' width='608' height='100'>", 50},
        {"a picture of a cache already holding it", "<img src='/wide.png'>", 152},
    };
    for (const Case& c : cases) {
        auto web = std::make_shared<WebView>(Rect{0, 0, 320, 20});
        web->loadHTMLString(QString(c.body), service.baseUrl());
        ASSERT_TRUE(pageShown(*web)) << c.title;
        const double height = web->scrollView().contentSize().height;
        EXPECT_GE(height, c.height + 16) << c.title;
        EXPECT_LT(height, c.height + 16 + 10) << c.title;
    }
    EXPECT_EQ(service.countTo("/wide.png"), 1u) << "the image cache keeps the picture";
}

TEST(WebView, ThePartDrawnWithTheLayoutLooksAsThePartDrawnInTheFrame) {
    // The layout draws the view's part of the page and the screen below it ahead (rows to 768 points
    // here); beyond, the frame draws the page itself. Where a part drawn ahead and a part drawn in the
    // frame show the same rows of the page (600 to 700), every pixel is the same: of text, and of a
    // picture. The frames draw on one picture they keep: the next frame (500 to 800) shows nothing of
    // the one before.
    FakeService service;
    service.on("/tall.png", png(120, 700));
    const QString pages[] = {QString::fromUtf8(kLongPage),
                             QString::fromUtf8(kLongPage).replace("<h1>", "<img src='/tall.png'><h1>")};
    for (const QString& body : pages) {
        auto web = std::make_shared<WebView>(Rect{0, 0, 320, 300});
        web->loadHTMLString(body, service.baseUrl());
        ASSERT_TRUE(pageShown(*web));
        ScrollView& page = web->scrollView();
        page.setContentOffset({0, 400});
        const QImage ahead = snapshot(*web, 2.0);
        page.setContentOffset({0, 600});
        const QImage inFrame = snapshot(*web, 2.0);
        const QImage rows = ahead.copy(0, 400, 640, 200);
        EXPECT_GT(inkOf(rows), 1000) << "the rows hold text or the picture";
        EXPECT_EQ(rows, inFrame.copy(0, 0, 640, 200));
        page.setContentOffset({0, 500});
        EXPECT_EQ(ahead.copy(0, 200, 640, 400), snapshot(*web, 2.0).copy(0, 0, 640, 400));
    }
}

// The frames that draw the page themselves draw it on a picture the layout made for them, off the main
// thread: a fresh one every frame cost the frames that showed photos arriving more than a frame's time.
TEST(WebView, TheFramesDrawThePageOnAPictureTheLayoutMade) {
    FakeService service;
    service.on("/tall.png", png(120, 700));
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 300});
    web->loadHTMLString(QString::fromUtf8(kLongPage).replace("<h1>", "<img src='/tall.png'><h1>"),
                        service.baseUrl());
    ASSERT_TRUE(pageShown(*web));
    const std::size_t made = WebView::picturesMadeInFrames();
    for (const double top : {600.0, 900.0, 1500.0, 2400.0}) {
        web->scrollView().setContentOffset({0, top});
        EXPECT_GT(inkOf(snapshot(*web, 2.0)), 1000) << "the page shows at " << top;
    }
    EXPECT_EQ(WebView::picturesMadeInFrames(), made);
}

// Pages a hostile service could send, each of which once hung the layout for minutes or overflowed its
// thread's stack: each shows within bounds, its text kept, and the program goes on.
TEST(WebView, HostilePagesShowWithinBounds) {
    auto nestedTables = [](int depth) {
        return QByteArray("<table><tr><td>").repeated(depth) + "最里层" +
               QByteArray("</td></tr></table>").repeated(depth);
    };
    struct Case {
        const char* title;
        QByteArray body;
    };
    const Case cases[] = {
        {"tables nested forty deep in 1.3 KB", nestedTables(40)},
        {"tables nested three thousand deep", nestedTables(3000)},
        {"ten thousand unclosed blocks", QByteArray("<div>").repeated(10000) + "最里层"},
        {"ten thousand unclosed inline elements", QByteArray("<font><b>").repeated(5000) + "最里层"},
        {"a paragraph of nine megabytes",
         "<p>" + QByteArray("很长的段落 ").repeated(9 << 20 >> 4) + "</p>最里层"},
        {"a word of a megabyte", "<p>" + QByteArray("a").repeated(1 << 20) + "</p>最里层"},
    };
    FakeService service;
    auto window = std::make_shared<Window>();
    auto web = std::make_shared<WebView>(Rect{0, 64, 320, 504});
    window->addSubview(web);
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        const QString path = QString("/hostile/%1").arg(i);
        service.on(path, html(c.body));
        recorder->seen.clear();
        web->loadRequest(QUrl(service.baseUrl().toString() + path));
        ASSERT_TRUE(pumpUntil([&] { return !web->isLoading(); }, std::chrono::seconds(120)));
        EXPECT_EQ(recorder->seen.last(), "finish");
        EXPECT_TRUE(web->shownText().endsWith("最里层")) << "the text after it is there";
        EXPECT_LT(web->shownText().size(), 64 * 1024) << "what is shown is bounded";
        ScrollView& page = web->scrollView();
        page.setContentOffset(page.maximumContentOffset());
        EXPECT_GT(inkOf(snapshot(*web, 1.0)), 100) << "the page's end is drawn";
    }
}

// The deadline of a layout, on the app's clock: a page not laid out by then fails as timed out, the
// page before it stays, and the layout given up never shows.
TEST(WebView, APageNotLaidOutByItsDeadlineFailsAsTimedOutAndThePageBeforeStays) {
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 400});
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    web->loadHTMLString("<p>第一页</p>", QUrl("http://127.0.0.1:1/first"));
    ASSERT_TRUE(pageShown(*web));

    web->loadHTMLString("<p>第二页</p>" + QString("<p>很长的一页，一段又一段。</p>").repeated(3000),
                        QUrl("http://127.0.0.1:1/second"));
    ASSERT_TRUE(pumpUntil([&] { return recorder->seen.count("start") == 2; }));
    testing_support::advance(platform::Seconds(WebView::kLayoutDeadline - 1));
    EXPECT_TRUE(web->isLoading()) << "not yet";
    testing_support::advance(platform::Seconds(2));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(recorder->seen.last(), "fail -1001");
    EXPECT_EQ(recorder->lastError.failingURL, QUrl("http://127.0.0.1:1/second"));
    // Whatever the given-up layout had done comes to nothing.
    testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(web->shownText(), "第一页");
    EXPECT_EQ(web->url(), QUrl("http://127.0.0.1:1/first"));
    EXPECT_EQ(recorder->seen.count("finish"), 1);

    // The view lays out again as before.
    web->loadHTMLString("<p>第三页</p>");
    ASSERT_TRUE(pageShown(*web));
    EXPECT_EQ(web->shownText(), "第三页");
}

TEST(WebView, OnlyHttpAndHttpsAreLoadedAndNothingElseBreaksThePage) {
    // A picture on this machine the page must never show.
    const QString local = testing_support::home() + "/secret.png";
    QImage secret(50, 400, QImage::Format_RGB32);
    secret.fill(Qt::black);
    ASSERT_TRUE(secret.save(local));
    FakeService service;
    service.on("/broken.png", FakeReply::json("not a picture"));
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 100});
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    web->loadHTMLString(
        QString("<p>图</p><img src='%1'><img src='file://%1'><img src='data:image/png;base64,AAAA'>"
                "<img src='/broken.png'><img src='ftp://example.invalid/a.png'>")
            .arg(local),
        service.baseUrl());
    ASSERT_TRUE(pageShown(*web));
    EXPECT_EQ(recorder->seen.count("finish"), 1) << "a picture that fails ends the wait too";
    EXPECT_LT(web->scrollView().contentSize().height, 200) << "no local picture takes its place in the page";
    EXPECT_EQ(service.countTo("/broken.png"), 1u);
    const QString shown = web->shownText();

    for (const char* address : {"file:///etc/hostname", "javascript:alert(1)", "qrc:/page.html",
                                "about:blank", "data:text/html,<p>x</p>"}) {
        recorder->seen.clear();
        web->followLink(QUrl(address));
        ASSERT_TRUE(pumpUntil([&] { return !web->isLoading(); })) << address;
        EXPECT_TRUE(recorder->seen.contains("fail -1002")) << address;
        EXPECT_EQ(web->shownText(), shown) << address;
    }
}

TEST(WebView, ALoadStoppedWhileItsPageIsLaidOutShowsNothingAndReportsNothing) {
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 200});
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    web->loadHTMLString("<p>第一页</p>");
    ASSERT_TRUE(pageShown(*web));

    const QString longPage = "<p>第二页</p>" + QString("<p>很长的一页，一段又一段。</p>").repeated(3000);
    web->loadHTMLString(longPage);
    ASSERT_TRUE(pumpUntil([&] { return recorder->seen.count("start") == 2; }));
    web->stopLoading();
    web->loadHTMLString("<p>第三页</p>");
    ASSERT_TRUE(pageShown(*web));
    web->loadHTMLString(longPage);
    ASSERT_TRUE(pumpUntil([&] { return recorder->seen.count("start") == 4; }));
    web->stopLoading();
    // The stopped layout gives up, and nothing of it ever arrives.
    testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(recorder->seen.count("finish"), 2);
    EXPECT_EQ(web->shownText(), "第三页");
}

TEST(WebView, ANewPageOfTheSameSizeReplacesTheOneOnScreen) {
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 200});
    web->loadHTMLString("<h1>第一页</h1>");
    ASSERT_TRUE(pageShown(*web));
    const QImage first = snapshot(*web, 1.0);
    web->loadHTMLString("<p>第二页的文字在这里</p>");
    ASSERT_TRUE(pageShown(*web));
    EXPECT_NE(snapshot(*web, 1.0), first);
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
    service.on("/slow", FakeReply::held(html("<p>迟到的页面</p>")));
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
    // The page is sent after the stop, and whatever the view still waits for has come.
    EXPECT_EQ(service.releaseHeld(), 1u);
    ASSERT_TRUE(testing_support::finishOutsideWork());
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
    ASSERT_TRUE(pageShown(*web));
    EXPECT_EQ(recorder->seen, (QStringList{"should 5", "start", "finish"}));

    // Find the link's place on the page and tap it through the window.
    const std::optional<Point> where = findLink(*web, 0, 60);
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

TEST(WebView, ThePageScrollsAsAnyScrollViewDoes) {
    struct Scrolls : ScrollViewDelegate {
        QStringList seen;
        void scrollViewWillBeginDragging(ScrollView&) override { seen << "willBeginDragging"; }
        void scrollViewDidEndDragging(ScrollView&, bool) override { seen << "didEndDragging"; }
        void scrollViewDidScrollToTop(ScrollView&) override { seen << "didScrollToTop"; }
    };
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto web = std::make_shared<WebView>(Rect{0, 64, 320, 504});
    window->addSubview(web);
    auto scrolls = std::make_shared<Scrolls>();
    web->scrollView().setDelegate(scrolls);
    web->loadHTMLString(QString::fromUtf8(kLongPage));
    ASSERT_TRUE(pageShown(*web));
    ScrollView& page = web->scrollView();
    ASSERT_GT(page.contentSize().height, 1000);

    // A finger drags the page up; the indicator shows while it moves.
    window->sendTouch(Touch::Phase::Began, {160, 500});
    for (double y = 480; y >= 300; y -= 20) {
        testing_support::advance(platform::Seconds(kFrameInterval));
        window->sendTouch(Touch::Phase::Moved, {160, y});
    }
    EXPECT_TRUE(page.isDragging());
    EXPECT_TRUE(page.areScrollIndicatorsShown());
    EXPECT_NEAR(page.contentOffset().y, 200 - kTouchSlop, 10);
    window->sendTouch(Touch::Phase::Ended, {160, 300});
    EXPECT_EQ(scrolls->seen, (QStringList{"willBeginDragging", "didEndDragging"}));

    // The mouse wheel over the page, through the desktop host.
    HostWidget host(window);
    const double before = page.contentOffset().y;
    QWheelEvent wheel(QPointF(160, 300), QPointF(160, 300), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&host, &wheel);
    EXPECT_GT(page.contentOffset().y, before);

    // The status bar's tap brings the page back from its end to its top, painted all the way.
    page.setContentOffset(page.maximumContentOffset());
    EXPECT_TRUE(scrollToTopForStatusBarTap(*window));
    testing_support::advance(platform::Seconds(ScrollView::kScrollAnimationDuration / 2));
    ASSERT_GT(page.presentationBounds().y(), page.bounds().height()) << "midway, far from either end";
    EXPECT_GT(inkOf(snapshot(*web, 1.0)), 1000);
    testing_support::advance(platform::Seconds(ScrollView::kScrollAnimationDuration / 2));
    EXPECT_EQ(page.contentOffset(), (Point{0, 0}));
    EXPECT_EQ(scrolls->seen.last(), "didScrollToTop");
}

TEST(WebView, OnlyATapOnAStillPageFollowsALink) {
    auto window = std::make_shared<Window>();
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 200});
    window->addSubview(web);
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    web->loadHTMLString(QString::fromUtf8(kLongPage), QUrl("http://127.0.0.1:1/"));
    ASSERT_TRUE(pageShown(*web));
    recorder->seen.clear();
    recorder->allow = false;  // a followed link is asked about and loads nothing
    ScrollView& page = web->scrollView();
    const Point end = page.maximumContentOffset();
    page.setContentOffset(end);
    std::optional<Point> link = findLink(*web, end.y, 200);
    ASSERT_TRUE(link) << "the last link is on screen";
    link->y -= end.y;  // where the finger finds it
    auto tap = [&] {
        window->sendTouch(Touch::Phase::Began, *link);
        window->sendTouch(Touch::Phase::Ended, *link);
    };

    // Sideways, so that the page stays where it is.
    window->sendTouch(Touch::Phase::Began, {link->x + 100, link->y});
    window->sendTouch(Touch::Phase::Moved, {link->x + 50, link->y});
    window->sendTouch(Touch::Phase::Ended, *link);
    EXPECT_TRUE(recorder->seen.isEmpty()) << "a drag that ends on the link";

    page.setContentOffset({end.x, end.y - 1}, true);
    tap();
    EXPECT_FALSE(page.isScrollAnimating());
    EXPECT_TRUE(recorder->seen.isEmpty()) << "a tap that stops the page moving";

    tap();
    EXPECT_EQ(recorder->seen.value(0), "should 0");
}

// The page on screen is drawn with the fonts of the thread that laid it out, while that thread lays
// out the page again at a new width and draws its first rows. Were the two to use the fonts at once,
// their caches of drawn glyphs would break: the sanitizers find the heap corrupted as the program ends.
TEST(WebView, APageDrawnWhileItsNextLayoutIsMadeLeavesTheFontsWhole) {
    auto web = std::make_shared<WebView>(Rect{0, 0, 320, 400});
    web->loadHTMLString(QString::fromUtf8(kLongPage), QUrl("http://127.0.0.1/"));
    ASSERT_TRUE(pageShown(*web));
    for (int i = 0; i < 100; ++i) {
        web->setFrame({0, 0, 300.0 + i % 20, 400});
        web->layoutIfNeeded();
        // Off the layout's scale and on it, so that the glyphs are drawn at two sizes meanwhile.
        for (const double scale : {3.0, 1.5}) snapshot(*web, scale);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(pageShown(*web));
    EXPECT_TRUE(web->shownText().startsWith("系统公告"));
}

// Help and about from the side menu, against a loopback service: the topics in the reply's order
// with their pages, what a failed list shows, links that are no web address, and the about page's
// address for this device.
#include "AppFixture.h"

#include "app/AboutViewController.h"
#include "app/HelpDetailViewController.h"
#include "app/HelpViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

using app_fixture::App;
using testing_support::FakeReply;
using testing_support::FakeService;

namespace {

// Builds a bare HTML reply, without the envelope, for pages that web views load directly.
FakeReply page(const QByteArray& html) {
    FakeReply reply;
    reply.contentType = "text/html";
    reply.body = html;
    return reply;
}

// One topic as the list reply carries it; sort_id is "9" followed by the id, so topics "3", "1",
// "2" carry 93, 91, 92, and sorting by it would give 1, 2, 3 rather than the expected reply order
// 3, 1, 2.
QJsonObject topic(const QString& id, const QString& title, const QString& link) {
    return QJsonObject{{"helpId", id},        {"title", title},        {"help_link", link},
                       {"sort_id", "9" + id}, {"create_time", "2026"}, {"view_count", 3}};
}

class HelpTest : public ::testing::Test {
  protected:
    // Every test's service answers registration with udid "srv-1" and the market requests, so
    // start() can reach the board.
    HelpTest() {
        service.on("/app/init", app_fixture::registration("srv-1"));
        app_fixture::answerMarkets(service);
    }

    // The app started with the board shown and the device registered.
    std::unique_ptr<App> start() {
        // Waits for board rows and then for outstanding requests, so the registration's udid is in
        // place before any help request is made.
        auto app = std::make_unique<App>(service.baseUrl());
        EXPECT_TRUE(app->runUntil([&] { return app->showsBoardRows(); }));
        app->finishRequests();
        return app;
    }

    // Opens the side menu and picks the entry; the screen it put in the centre.
    template <class Screen>
    std::shared_ptr<Screen> pick(App& app, const QString& entry) {
        app.openMenu();
        // Cleared after the menu opens and before the tap, so request counts cover only what the
        // picked screen asks for.
        service.clearRequests();
        EXPECT_TRUE(app.driver.tapShown(entry));
        app.settle();
        const auto centre = app.delegate->rootNavigationController();
        // Null when there is no centre navigation controller or its top is another screen type;
        // callers assert on it.
        return centre ? std::dynamic_pointer_cast<Screen>(centre->topViewController()) : nullptr;
    }

    // Titles of section 0's cells in row order; a row whose cell comes back null is skipped.
    static QStringList rows(HelpViewController& help) {
        QStringList titles;
        auto table = help.tableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r)
            if (auto cell = table->cellForRowAtIndexPath({0, r})) titles << cell->textLabel()->text();
        return titles;
    }

    // An absolute address on the fake service, so a topic's web view can load it.
    QString link(const QString& path) const { return service.baseUrl().toString() + path; }

    FakeService service;
};

}  // namespace

TEST_F(HelpTest, TopicsShowInTheRepliesOrderAndATapOpensTheTopicsPageUnderItsTitle) {
    service.on(
        "/help/getNewUserHelpList",
        FakeReply::envelope(QJsonObject{{"help_list", QJsonArray{topic("3", "如何注册", link("/p/3")),
                                                                 topic("1", "如何看行情", link("/p/1")),
                                                                 topic("2", "如何加自选", link("/p/2"))}}}));
    service.on("/p/1", page("<h3>看行情</h3><p>打开行情中心。</p>"));
    auto app = start();
    auto help = pick<HelpViewController>(*app, "新手帮助");
    ASSERT_TRUE(help);
    EXPECT_FALSE(app->menuOpen());
    EXPECT_EQ(help->title(), "新手必读");
    // The list arrives asynchronously, so the rows are read only once all three items are in.
    ASSERT_TRUE(app->runUntil([&] { return help->dataArray().size() == 3; }));
    EXPECT_EQ(rows(*help), (QStringList{"如何注册", "如何看行情", "如何加自选"})) << "the reply's order";
    EXPECT_EQ(help->tableView()->rectForRowAtIndexPath({0, 1}).height(), 44);
    ASSERT_EQ(service.countTo("/help/getNewUserHelpList"), 1u);
    // The list request carries the device's udid as its only query parameter.
    EXPECT_EQ(service.requestsTo("/help/getNewUserHelpList")[0].query,
              (std::vector<std::pair<QString, QString>>{{"udid", "srv-1"}}));

    ASSERT_TRUE(app->driver.tapShown("如何看行情"));
    app->settle();
    auto detail = std::dynamic_pointer_cast<HelpDetailViewController>(app->driver.topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "如何看行情");
    EXPECT_EQ(detail->webView()->request(), QUrl(link("/p/1")));
    ASSERT_TRUE(app->runUntil([&] { return detail->webView()->shownText().contains("打开行情中心。"); }));
    EXPECT_TRUE(app->driver.viewWithText("返回")) << "the way back is titled 返回";

    // Back on the list, the drawer button opens the menu.
    ASSERT_TRUE(app->driver.tapShown("返回"));
    app->settle();
    EXPECT_EQ(app->driver.topViewController(), help);
    app->openMenu();
}

// Each failure must show exactly one toast: a refused envelope shows its own message, a
// 30-character message is replaced by the generic network text, and a dropped connection shows the
// maintenance text.
TEST_F(HelpTest, AFailedListShowsWhyAndStaysEmpty) {
    struct Case {
        const char* what;
        FakeReply reply;
        QString toast;
    };
    const Case cases[] = {
        {"refused", FakeReply::envelope(QJsonValue::Null, "1", "帮助暂不可用"), "帮助暂不可用"},
        {"refused at length", FakeReply::envelope(QJsonValue::Null, "1", QString(30, QChar(u'错'))),
         "服务出错或者当前网络连接失败"},
        {"dropped", FakeReply::drop(), "服务器维护中，请稍后再试"},
    };
    auto app = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("/help/getNewUserHelpList", c.reply);
        auto help = pick<HelpViewController>(*app, "新手帮助");
        ASSERT_TRUE(help);
        app->finishRequests();
        EXPECT_EQ(app->toasts(), QStringList{c.toast});
        EXPECT_TRUE(help->dataArray().empty());
        EXPECT_EQ(help->tableView()->numberOfRowsInSection(0), 0);
        // Letting the toast disappear keeps the next case's toast list to one entry.
        app->settle(3);  // the toast goes
    }
}

// Only http and https addresses load: a topic linking anything else shows a blank page and nothing
// leaves the app.
TEST_F(HelpTest, TopicsLinkingAnythingButAWebAddressOpenNothing) {
    // Non-web schemes, a relative path and an empty string; none of them may load anything.
    const QStringList links = {"file:///etc/passwd",
                               "javascript:alert(1)",
                               "ftp://127.0.0.1/x",
                               "about:blank",
                               "data:text/html,<p>x</p>",
                               "mailto:a@b.c",
                               "/p/1",
                               ""};
    QJsonArray topics;
    for (int i = 0; i < links.size(); ++i)
        topics.append(topic(QString::number(i), QString("话题%1").arg(i), links[i]));
    service.on("/help/getNewUserHelpList", FakeReply::envelope(QJsonObject{{"help_list", topics}}));
    auto app = start();
    auto help = pick<HelpViewController>(*app, "新手帮助");
    ASSERT_TRUE(help);
    ASSERT_TRUE(app->runUntil([&] { return help->dataArray().size() == std::size_t(links.size()); }));
    app->finishRequests();
    for (int i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(links[i].toStdString());
        const auto& sent = platform::HttpClient::shared().sentRequests();
        // The number of the app's last sent HTTP request; if it is unchanged after the tap, the
        // detail sent nothing.
        const std::uint64_t before = sent.empty() ? 0 : sent.back().number;
        ASSERT_TRUE(app->driver.tapShown(QString("话题%1").arg(i)));
        app->settle();
        auto detail = std::dynamic_pointer_cast<HelpDetailViewController>(app->driver.topViewController());
        ASSERT_TRUE(detail);
        app->settle();
        // Pumps events for 50 ms with a condition that never holds, giving any load time to start
        // before the checks.
        testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(50));
        EXPECT_FALSE(detail->webView()->isLoading());
        EXPECT_TRUE(detail->webView()->shownText().isEmpty());
        EXPECT_EQ(sent.empty() ? 0 : sent.back().number, before) << "nothing left the app";
        // Pops without animation so the list is on top for the next link.
        app->delegate->rootNavigationController()->popViewController(false);
        app->settle();
    }
}

TEST_F(HelpTest, TheAboutPageIsAskedWithThisDevicesIdEscaped) {
    struct Case {
        QString udid;
        QByteArray query;
    };
    // The udid is percent-encoded in the query: "&", "=", " ", "#", "+", "/", "?" become %26, %3D,
    // %20, %23, %2B, %2F, %3F, and an empty udid still sends "udid=".
    const Case cases[] = {
        {"srv-1", "udid=srv-1"},
        {"a&b=c #+/?", "udid=a%26b%3Dc%20%23%2B%2F%3F"},
        {"", "udid="},
    };
    service.on("/help/aboutUs", page("<h3>关于我们</h3><p>收藏者的行情工具。</p>"));
    auto app = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.udid.toStdString());
        // Set before the menu pick so the page opened in this case uses it.
        AppCache::setServerUDID(c.udid);
        auto about = pick<AboutViewController>(*app, "关于我们");
        ASSERT_TRUE(about);
        EXPECT_EQ(about->title(), "关于我们");
        ASSERT_TRUE(
            app->runUntil([&] { return about->webView()->shownText().contains("收藏者的行情工具。"); }));
        EXPECT_EQ(about->webView()->request().toEncoded(),
                  service.baseUrl().toEncoded() + "/help/aboutUs?" + c.query);
        // pick() cleared the requests, so each case sees exactly one about request.
        ASSERT_EQ(service.countTo("/help/aboutUs"), 1u);
        EXPECT_EQ(service.requestsTo("/help/aboutUs")[0].rawQuery, c.query);
        EXPECT_EQ(service.requestsTo("/help/aboutUs")[0].queryValue("udid"), c.udid);
    }
}

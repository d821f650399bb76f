// A news notification reaches its announcement: opened by the user, it pushes the announcement's
// page titled with the alert; sent by the sample service through the push kit's inbox, it comes as
// the "推送消息" alert of a running app and "查看" opens the page the service serves.
#include "AppFixture.h"

#include "community/AnnounceDetailViewController.h"
#include "platform/kits/PushKit.h"
#include "tools/sample-service/SampleService.h"

#include <QDir>
#include <QUrlQuery>

using app_fixture::App;
using testing_support::FakeReply;
using testing_support::FakeService;

namespace {

// Null when the centre's top screen is not an announcement.
std::shared_ptr<AnnounceDetailViewController> shownAnnouncement(App& app) {
    return std::dynamic_pointer_cast<AnnounceDetailViewController>(
        app.delegate->rootNavigationController()->topViewController());
}

}  // namespace

TEST(NewsPush, ANotificationTheUserOpensPushesItsAnnouncementTitledWithTheAlert) {
    FakeService service;
    service.on("/app/init", app_fixture::registration("srv-3"));
    app_fixture::answerMarkets(service);
    FakeReply page;
    page.contentType = "text/html";
    page.body = "<p>正文</p>";
    // The same HTML page answers the news request whatever id it asks for.
    service.on("/news/getNewsInfo", page);
    App app(service.baseUrl());
    app.finishRequests();

    struct Case {
        // The notification's "noticid" as given, and the announcement id it should open.
        QVariant noticid;
        qint64 id;
    };
    // A "noticid" that is no number opens the announcement of id 0, as the routing always has.
    for (const Case& c : {Case{QString("601"), 601}, Case{42, 42}, Case{QString("公告"), 0}}) {
        SCOPED_TRACE(c.noticid.toString().toStdString());
        service.clearRequests();
        auto& application = ui::Application::shared();
        // Going to the background and back leaves the app inactive, the state in which an arriving
        // notification counts as one the user opened.
        application.enterBackground();
        application.enterForeground();  // inactive: the user tapped the notification
        application.receiveRemoteNotification(
            QVariantMap{{"aps", QVariantMap{{"alert", "关于交易时间调整的公告"}}},
                        {"type", "news"},
                        {"noticid", c.noticid}});
        app.settle();
        const auto announcement = shownAnnouncement(app);
        ASSERT_TRUE(announcement);
        EXPECT_EQ(announcement->title(), "关于交易时间调整的公告");
        EXPECT_EQ(announcement->newsModel()->hostID(), c.id);
        ASSERT_TRUE(app.runUntil([&] { return service.countTo("/news/getNewsInfo") == 1; }));
        EXPECT_EQ(service.requestsTo("/news/getNewsInfo")[0].queryValue("id"), QString::number(c.id));
        EXPECT_EQ(service.requestsTo("/news/getNewsInfo")[0].queryValue("udid"), "srv-3");
        EXPECT_EQ(announcement->shareLink(),
                  service.baseUrl().toString() + "/share/news?id=" + QString::number(c.id));
        // Restores the active state and pops to the board so the next case starts from the same
        // screen.
        application.becomeActive();
        app.delegate->rootNavigationController()->popToRootViewController(false);
        app.settle();
    }
}

TEST(NewsPush, TheSampleServiceSendsANewsPushThatTheRunningAppShowsAndOpens) {
    sample::SampleService service;
    // The service writes notifications into the push kit's inbox folder, from which the kit
    // delivers them to the running app.
    service.setPushInbox(kits::PushKit::inboxPath());
    ASSERT_TRUE(service.listen()) << service.errorString().toStdString();
    App app(service.baseUrl());
    app.finishRequests();

    platform::HttpRequest send;
    // Asks the sample service to send the news push for announcement 641; the HTTP status is
    // recorded when the reply arrives.
    send.url = QUrl(service.baseUrl().toString() + "/sample/sendNewsPush?id=641");
    std::optional<int> status;
    platform::HttpClient::shared().send(send, [&](const platform::HttpResponse& r) { status = r.status; });
    ASSERT_TRUE(app.runUntil([&] { return !app.driver.alerts().empty(); }));
    EXPECT_EQ(status, 200);
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(app.driver.alerts()[0]);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "推送消息");
    EXPECT_EQ(alert->message(), "关于“癸卯兔年整版票”临时停牌的公告");
    EXPECT_TRUE(QDir(kits::PushKit::inboxPath()).isEmpty()) << "a notification is delivered once";

    app.driver.clickAlert("查看");
    app.settle();
    const auto announcement = shownAnnouncement(app);
    ASSERT_TRUE(announcement);
    EXPECT_EQ(announcement->title(), "关于“癸卯兔年整版票”临时停牌的公告");
    ASSERT_TRUE(app.runUntil([&] { return !announcement->webView()->isLoading(); }));
    EXPECT_TRUE(announcement->webView()->shownText().contains("临时停牌一个交易日"));
    // The kit records the notification opened through "查看" once.
    EXPECT_EQ(kits::PushKit::shared().clickedNotifications().size(), 1u);
}

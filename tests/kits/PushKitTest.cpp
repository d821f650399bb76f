/*
 * Exercises the push kit singleton: registration that delivers a device token, tag changes and
 * their recorded calls, and an inbox folder of JSON notifications. Handlers and callbacks are
 * deferred until the test pumps the event loop, so tests check that nothing arrived before
 * pumpEvents and everything did after. platform::resetAll acts as a restart of the app. State kept
 * under the sandbox home survives it, while removing the home first gives a fresh installation.
 * setRegistrationFailure and setTagFailure switch the kit into failing so that the error paths can
 * be checked.
 */
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/PushKit.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using kits::PushKit;
using testing_support::pumpEvents;

TEST(PushKit, RegistrationHandsOverOneTokenPerInstallation) {
    auto& kit = PushKit::shared();
    std::vector<QByteArray> delivered;
    kit.setRegistrationHandlers([&](const QByteArray& token) { delivered.push_back(token); }, nullptr);
    kit.startWithAppkey("key", {{"remote", true}});
    kit.registerForRemoteNotificationTypes(PushKit::kBadge | PushKit::kSound | PushKit::kAlert,
                                           {{"category1", {{"action1_identifier", "确认"}}}});
    EXPECT_TRUE(delivered.empty()) << "the token arrives later, on the main queue";
    pumpEvents();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].size(), 32);
    EXPECT_EQ(kit.appKey(), "key");
    // kBadge | kSound | kAlert is expected to be stored as 7.
    EXPECT_EQ(kit.registeredTypes(), std::optional<int>(7));
    EXPECT_EQ(kit.categories().at(0).actions.at(0).title, "确认");

    // The next start of the app gets the same token; another installation gets another.
    platform::resetAll();
    // After the reset, shared() is a rebuilt kit that reads back the token kept under the home.
    EXPECT_EQ(PushKit::shared().deviceToken(), delivered[0]);
    platform::Sandbox::removeItem(platform::Sandbox::home());
    platform::resetAll();
    // With the home removed there is no stored token, so a different one is produced.
    EXPECT_NE(PushKit::shared().deviceToken(), delivered[0]);
}

TEST(PushKit, RegistrationFailureReachesTheFailureHandler) {
    auto& kit = PushKit::shared();
    QString failure;
    kit.setRegistrationHandlers([](const QByteArray&) { FAIL() << "no token on failure"; },
                                [&](const QString& error) { failure = error; });
    // The failure is set before registering. Its text reaches the failure handler verbatim, and
    // the token handler must not run.
    kit.setRegistrationFailure(QStringLiteral("no push entitlement"));
    kit.registerForRemoteNotificationTypes(7);
    pumpEvents();
    EXPECT_EQ(failure, "no push entitlement");
}

TEST(PushKit, TagsAreKeptAcrossRestartsAndEveryCallIsRecorded) {
    auto& kit = PushKit::shared();
    int answered = 0;
    kit.addTags({"t1", "t2", "m1"}, [&](const std::optional<QString>& error) {
        EXPECT_FALSE(error);
        ++answered;
    });
    kit.removeTag("t2", [&](const std::optional<QString>&) { ++answered; });
    kit.addTag("m4");
    // No callback has run yet. addTag("m4") has none, so the count only reaches 2.
    EXPECT_EQ(answered, 0);
    pumpEvents();
    EXPECT_EQ(answered, 2);
    // Every call is recorded with its kind and tags in call order, including the add that had no
    // callback.
    const std::vector<PushKit::TagCall> calls = {{PushKit::TagCall::Kind::Add, {"t1", "t2", "m1"}},
                                                 {PushKit::TagCall::Kind::Remove, {"t2"}},
                                                 {PushKit::TagCall::Kind::Add, {"m4"}}};
    EXPECT_EQ(kit.tagCalls(), calls);

    platform::resetAll();
    std::optional<QSet<QString>> read;
    PushKit::shared().getTags([&](const QSet<QString>& tags, int, const std::optional<QString>& error) {
        EXPECT_FALSE(error);
        read = tags;
    });
    pumpEvents();
    // t1, t2 and m1 were added, then t2 removed and m4 added, giving {t1, m1, m4}, read back after
    // the reset.
    EXPECT_EQ(read, (QSet<QString>{"t1", "m1", "m4"}));
}

TEST(PushKit, AFailingKitChangesNothingAndSaysSo) {
    auto& kit = PushKit::shared();
    // Added before failures are switched on, so it stays.
    kit.addTag("t1");
    kit.setTagFailure(QStringLiteral("network"));
    std::vector<std::optional<QString>> errors;
    kit.addTag("t2", [&](const std::optional<QString>& e) { errors.push_back(e); });
    kit.removeTag("t1", [&](const std::optional<QString>& e) { errors.push_back(e); });
    kit.getTags([&](const QSet<QString>& tags, int, const std::optional<QString>& e) {
        EXPECT_TRUE(tags.isEmpty());
        errors.push_back(e);
    });
    pumpEvents();
    // Each of the three calls reports the same error, and getTags hands back an empty set instead
    // of the stored tags.
    EXPECT_EQ(errors, (std::vector<std::optional<QString>>(3, QStringLiteral("network"))));
    // The failed add and remove left the stored tags unchanged.
    EXPECT_EQ(kit.tags(), QSet<QString>{"t1"});
}

TEST(PushKit, RecordsTokensAndClicks) {
    auto& kit = PushKit::shared();
    // Tokens and clicks are recorded without pumping the event loop.
    kit.registerDeviceToken("\x01\x02");
    kit.handleRemoteNotification({{"type", "news"}, {"noticid", "12"}});
    EXPECT_EQ(kit.registeredTokens(), std::vector<QByteArray>{"\x01\x02"});
    ASSERT_EQ(kit.clickedNotifications().size(), 1u);
    EXPECT_EQ(kit.clickedNotifications()[0].value("noticid").toString(), "12");
}

TEST(PushKit, NotificationsDroppedIntoTheInboxAreDeliveredOnceInNameOrder) {
    const QString inbox = PushKit::inboxPath();
    auto drop = [&](const QString& name, const QByteArray& bytes) {
        QDir().mkpath(inbox);
        QFile file(inbox + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // One lay there before the app said where notifications go.
    drop("1-000001.json", R"({"type": "news", "noticid": "3", "aps": {"alert": "第一条"}})");
    auto& kit = PushKit::shared();
    QStringList alerts;
    kit.setNotificationHandler([&](const QVariantMap& payload) {
        alerts << payload.value("aps").toMap().value("alert").toString();
    });
    pumpEvents();
    EXPECT_EQ(alerts, QStringList{"第一条"});

    // A leading dot marks a file still being written, and it is skipped until renamed.
    drop(".2-000002.json", R"({"aps": {"alert": "还在写"}})");
    // Dropped before 2-000002 but delivered after it, because delivery goes by name order.
    drop("2-000003.json", R"({"aps": {"alert": "第三条"}})");
    drop("2-000002.json", R"({"aps": {"alert": "第二条"}})");
    // Invalid JSON is removed without calling the handler: alerts stay at three and the file is
    // absent from the final listing.
    drop("2-000004.json", "not a notification");
    ASSERT_TRUE(testing_support::pumpUntil([&] { return alerts.size() == 3; }));
    // An extra pump shows that no file is delivered twice.
    pumpEvents();
    EXPECT_EQ(alerts, (QStringList{"第一条", "第二条", "第三条"}));
    EXPECT_EQ(QDir(inbox).entryList(QDir::Files | QDir::Hidden), QStringList{".2-000002.json"})
        << "what was read is gone; a file still being written waits for its name";
}

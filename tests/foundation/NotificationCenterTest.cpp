#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndSenderWithUserInfo) {
    auto& center = NotificationCenter::defaultCenter();
    auto owner = std::make_shared<int>(0);
    int senderA = 0, senderB = 0;
    std::vector<QString> seen;
    center.addObserver(owner, QStringLiteral("ReloadUserInfoNotify"), [&](const Notification& n) {
        seen.push_back(QStringLiteral("any:") + n.userInfo.value("k").toString());
    });
    center.addObserver(
        owner, QStringLiteral("ReloadUserInfoNotify"),
        [&](const Notification&) { seen.push_back(QStringLiteral("onlyA")); }, &senderA);

    center.post(QStringLiteral("ReloadUserInfoNotify"), &senderA, {{"k", "1"}});
    center.post(QStringLiteral("ReloadUserInfoNotify"), &senderB, {{"k", "2"}});
    center.post(QStringLiteral("changeHeadImageNotify"));
    EXPECT_EQ(seen, (std::vector<QString>{"any:1", "onlyA", "any:2"}));
}

TEST(NotificationCenter, NoCallReachesADestroyedOwner) {
    auto& center = NotificationCenter::defaultCenter();
    int calls = 0;
    auto owner = std::make_shared<int>(0);
    center.addObserver(owner, QStringLiteral("n"), [&](const Notification&) { ++calls; });
    center.post(QStringLiteral("n"));
    owner.reset();
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, AnObserverRemovedDuringAPostIsNotCalled) {
    auto& center = NotificationCenter::defaultCenter();
    auto first = std::make_shared<int>(0);
    auto second = std::make_shared<int>(0);
    int secondCalls = 0;
    center.addObserver(first, QStringLiteral("n"), [&](const Notification&) { second.reset(); });
    center.addObserver(second, QStringLiteral("n"), [&](const Notification&) { ++secondCalls; });
    int plain = 0;
    center.addObserver(&plain, QStringLiteral("n"), [&](const Notification&) {
        ++plain;
        center.removeObserver(&plain);
    });
    center.post(QStringLiteral("n"));
    center.post(QStringLiteral("n"));
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(plain, 1);
}

#include "list/CoreArchive.h"

#include "core/models/CoreModels.h"
#include "core/models/HistoryUserModel.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CoreArchive, RefreshTimesKeepTheFloatStepOf128SecondsAndSurviveARestart) {
    const double base = std::floor(1'767'225'600.0 / 128) * 128;  // a present-day multiple of 128 s
    struct Case {
        double stored;
        double read;
    } cases[] = {{base, base}, {base + 50, base}, {base + 100, base + 128}};
    for (const Case& c : cases) {
        CoreArchive::setFloat(c.stored, QStringLiteral("NewsListTVC"));
        EXPECT_EQ(CoreArchive::floatForKey(QStringLiteral("NewsListTVC")), c.read) << c.stored - base;
    }
    EXPECT_EQ(CoreArchive::floatForKey(QStringLiteral("BoardViewController")), 0) << "never stored";

    platform::resetAll();  // a new run of the app on the same home
    EXPECT_EQ(CoreArchive::floatForKey(QStringLiteral("NewsListTVC")), base + 128);
}

TEST(CoreArchive, TypedEntriesAndArchiveFiles) {
    CoreArchive::setStr(QStringLiteral("值"), QStringLiteral("s"));
    CoreArchive::setInt(-7, QStringLiteral("i"));
    CoreArchive::setBool(true, QStringLiteral("b"));
    EXPECT_EQ(CoreArchive::strForKey(QStringLiteral("s")), QStringLiteral("值"));
    EXPECT_EQ(CoreArchive::intForKey(QStringLiteral("i")), -7);
    EXPECT_TRUE(CoreArchive::boolForKey(QStringLiteral("b")));
    CoreArchive::removeStrForKey(QStringLiteral("s"));
    EXPECT_FALSE(CoreArchive::strForKey(QStringLiteral("s")));
    EXPECT_EQ(CoreArchive::intForKey(QStringLiteral("absent")), 0);
    EXPECT_FALSE(CoreArchive::boolForKey(QStringLiteral("absent")));

    registerCoreModelClasses();
    const QString path = platform::Sandbox::caches() + QStringLiteral("/list/entry.archive");
    HistoryUserModel entry;
    entry.setName(QStringLiteral("熊猫"));
    ASSERT_TRUE(CoreArchive::archiveRootObject(&entry, path));
    auto back = std::dynamic_pointer_cast<HistoryUserModel>(CoreArchive::unarchiveObjectWithFile(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "熊猫");
    // Removing writes an archive of nothing over the file; the file stays.
    ASSERT_TRUE(CoreArchive::removeRootObjectWithFile(path));
    EXPECT_TRUE(platform::Sandbox::fileExists(path));
    EXPECT_FALSE(CoreArchive::unarchiveObjectWithFile(path));
}

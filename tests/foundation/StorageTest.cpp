#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <csignal>
#include <thread>

using platform::Sandbox;
using platform::UserDefaults;

namespace {
// What a new process sees: the shared state dropped, the same home on disk.
void restartProcess() {
    platform::resetAll();
}
}  // namespace

TEST(UserDefaults, TypedValuesSurviveARestart) {
    auto& d = UserDefaults::standard();
    d.setString("HLocalUserInfo-text", QStringLiteral("张三 & co"));
    d.setDouble("CACHE_VERSION", 1.1);
    d.setFloat("BoardViewController", 1767225600.5f);
    d.setBool("flag", true);
    d.setInteger("big", 9007199254740993LL);
    d.setData("bytes", QByteArray("\x00\x01\xff", 3));
    d.setString("gone", "x");
    d.removeObjectForKey("gone");

    restartProcess();
    EXPECT_EQ(d.stringForKey("HLocalUserInfo-text"), QStringLiteral("张三 & co"));
    EXPECT_EQ(d.doubleForKey("CACHE_VERSION"), 1.1);
    EXPECT_EQ(d.floatForKey("BoardViewController"), 1767225600.5f);
    EXPECT_TRUE(d.boolForKey("flag"));
    EXPECT_EQ(d.integerForKey("big"), 9007199254740993LL);
    EXPECT_EQ(d.dataForKey("bytes"), QByteArray("\x00\x01\xff", 3));
    EXPECT_FALSE(d.objectForKey("gone").isValid());
    EXPECT_EQ(d.doubleForKey("missing"), 0.0);
    EXPECT_FALSE(d.stringForKey("missing").has_value());
    EXPECT_TRUE(d.synchronize());
}

TEST(UserDefaults, ACorruptFileReadsAsEmptyAndIsKeptAsideWithAConsoleLine) {
    const QString path = UserDefaults::standard().filePath();
    ASSERT_TRUE(Sandbox::writeAtomically(path, "{ not json"));
    QStringList lines;
    platform::setLogSink([&](const QString& line) { lines << line; });
    restartProcess();
    EXPECT_FALSE(UserDefaults::standard().objectForKey("anything").isValid());
    platform::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("unreadable"));
    EXPECT_EQ(Sandbox::read(path + ".corrupt"), QByteArray("{ not json"));
    UserDefaults::standard().setString("k", "v");
    restartProcess();
    EXPECT_EQ(UserDefaults::standard().stringForKey("k"), QStringLiteral("v"));
}

TEST(UserDefaults, AWriterKilledMidWriteNeverLeavesATornFile) {
    const QString home = testing_support::home();
    const QString defaultsPath = UserDefaults::standard().filePath();
    const QString archivePath = Sandbox::caches() + "/list.archive";
    const QString a(20000, 'a'), b(20000, 'b');
    auto* rng = QRandomGenerator::global();
    for (int round = 0; round < 25; ++round) {
        Sandbox::removeItem(defaultsPath);
        QProcess writer;
        writer.start(testing_support::besideProgram(DEFAULTS_WRITER), {home});
        ASSERT_TRUE(writer.waitForStarted());
        // Kill it at a random moment once it is writing.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return Sandbox::fileExists(defaultsPath); },
                                               std::chrono::milliseconds(20000)));
        QThread::msleep(rng->bounded(30));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        writer.waitForFinished();

        restartProcess();
        const auto value = UserDefaults::standard().stringForKey("payload");
        ASSERT_TRUE(value) << "round " << round;
        EXPECT_TRUE(*value == a || *value == b) << "round " << round;
        EXPECT_FALSE(Sandbox::fileExists(defaultsPath + ".corrupt")) << "round " << round;
        if (const auto archive = Sandbox::read(archivePath)) {
            EXPECT_TRUE(*archive == a.toUtf8() || *archive == b.toUtf8()) << "round " << round;
        }
    }
}

TEST(Sandbox, ASweepForLeftoversBesideWritesInProgressTakesNoneOfTheirFiles) {
    const QString folder = Sandbox::caches() + "/busy";
    std::atomic<bool> done{false};
    std::atomic<int> failed{0};
    std::thread writer([&] {
        for (int i = 0; i < 100; ++i)
            if (!Sandbox::writeAtomically(folder + "/f" + QString::number(i % 3), QByteArray(4000, 'x')))
                ++failed;
        done = true;
    });
    int sweeps = 0;
    for (; !done; ++sweeps) Sandbox::removeLeftoverTemporaries(folder);
    writer.join();
    EXPECT_EQ(failed, 0) << "of 100 writes, beside " << sweeps << " sweeps";
    EXPECT_EQ(Sandbox::contentsOfDirectory(folder), (QStringList{"f0", "f1", "f2"}));
}

// --- keyed archives ---------------------------------------------------------------------------------

namespace {
struct Tag : platform::Coding {
    QString name;
    QString className() const override { return "UserTagModel"; }
    void encodeWithCoder(platform::ArchiveEncoder& c) const override { c.encodeString("tag_name", name); }
};

struct User : platform::Coding {
    QString userId, score;
    bool isPublic = false;
    QByteArray avatar;
    std::shared_ptr<Tag> mainTag;
    std::vector<std::shared_ptr<Tag>> tags;
    QString className() const override { return "LocalUserInfoModelClass"; }
    void encodeWithCoder(platform::ArchiveEncoder& c) const override {
        c.encodeString("user_id", userId);
        c.encodeValue("score", QJsonValue(42));
        c.encodeBool("is_public", isPublic);
        c.encodeBytes("avatar", avatar);
        c.encodeObject("main_tag", mainTag.get());
        c.encodeObjects("tagList", platform::CodingList(tags.begin(), tags.end()));
    }
};

void registerClasses() {
    platform::KeyedArchiver::registerClass("UserTagModel", [](const platform::ArchiveDecoder& d) {
        auto t = std::make_shared<Tag>();
        t->name = d.decodeString("tag_name").value_or("");
        return t;
    });
    platform::KeyedArchiver::registerClass("LocalUserInfoModelClass", [](const platform::ArchiveDecoder& d) {
        auto u = std::make_shared<User>();
        u->userId = d.decodeString("user_id").value_or("");
        u->score = d.decodeString("score").value_or("");
        u->isPublic = d.decodeBool("is_public").value_or(false);
        u->avatar = d.decodeBytes("avatar").value_or(QByteArray());
        u->mainTag = d.decodeObjectOf<Tag>("main_tag");
        u->tags = d.decodeObjectsOf<Tag>("tagList");
        return u;
    });
}
}  // namespace

TEST(KeyedArchive, NestedObjectsAndListsRoundTrip) {
    registerClasses();
    User u;
    u.userId = "1001";
    u.isPublic = true;
    u.avatar = QByteArray("\x89PNG", 4);
    u.mainTag = std::make_shared<Tag>();
    u.mainTag->name = "邮票";
    for (const char* n : {"钱币", "卡片"}) {
        auto t = std::make_shared<Tag>();
        t->name = QString::fromUtf8(n);
        u.tags.push_back(t);
    }
    auto back = std::dynamic_pointer_cast<User>(
        platform::KeyedArchiver::unarchiveObject(platform::KeyedArchiver::archivedData(u)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userId, "1001");
    EXPECT_EQ(back->score, "42") << "a number reads back as its text";
    EXPECT_TRUE(back->isPublic);
    EXPECT_EQ(back->avatar, u.avatar);
    ASSERT_TRUE(back->mainTag);
    EXPECT_EQ(back->mainTag->name, "邮票");
    ASSERT_EQ(back->tags.size(), 2u);
    EXPECT_EQ(back->tags[1]->name, "卡片");

    const auto list = platform::KeyedArchiver::unarchiveList(
        platform::KeyedArchiver::archivedData(platform::CodingList{u.mainTag, u.tags[0]}));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
}

TEST(KeyedArchive, BytesThatDoNotDecodeYieldNothing) {
    registerClasses();
    Tag t;
    const QByteArray good = platform::KeyedArchiver::archivedData(t);
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("garbage"), good.left(good.size() / 2), QByteArray("[1,2]"),
          QByteArray(R"({"$archive":1,"$root":{"$class":"Unknown"}})"),
          QByteArray(R"({"$archive":1,"$root":{"$class":"UserTagModel","tag_name":{}}})")}) {
        auto object = platform::KeyedArchiver::unarchiveObject(bad);
        if (object) {
            EXPECT_EQ(std::dynamic_pointer_cast<Tag>(object)->name, "") << bad.constData();
        }
        EXPECT_FALSE(platform::KeyedArchiver::unarchiveList(bad)) << bad.constData();
    }
}

// --- sandbox ----------------------------------------------------------------------------------------

TEST(Sandbox, FoldersLiveUnderTheHomeAndTreesAreRemoved) {
    EXPECT_EQ(Sandbox::home(), testing_support::home());
    EXPECT_TRUE(Sandbox::caches().endsWith("/Library/Caches"));
    EXPECT_TRUE(Sandbox::preferences().endsWith("/Library/Preferences"));
    const QString tree = Sandbox::caches() + "/AppCache";
    ASSERT_TRUE(Sandbox::writeAtomically(tree + "/sub/MarketArray.archive", "x"));
    ASSERT_TRUE(Sandbox::writeAtomically(tree + "/top", "y"));
    EXPECT_EQ(Sandbox::contentsOfDirectory(tree), (QStringList{"sub", "top"}));
    bool isDir = false;
    EXPECT_TRUE(Sandbox::fileExists(tree, &isDir));
    EXPECT_TRUE(isDir);
    EXPECT_TRUE(Sandbox::removeItem(tree));
    EXPECT_FALSE(Sandbox::fileExists(tree));
    EXPECT_TRUE(Sandbox::removeItem(tree)) << "removing nothing succeeds";
    EXPECT_FALSE(Sandbox::read(tree + "/top"));
}

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

using platform::Sandbox;
using platform::UserDefaults;

namespace {
// What a new process sees: the shared state dropped, the same home on disk.
void restartProcess() {
    platform::resetAll();
}

// The file's identity on disk: every atomic replace gives the path a new one. 0 when there is none.
ino_t inodeOf(const QString& path) {
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

mode_t modeOf(const QString& path) {
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Keeps the writer busy with a write whose bytes wait until release(), so that a test sees what the
// writes asked for meanwhile do.
class HeldWriter {
  public:
    explicit HeldWriter(const QString& path) {
        Sandbox::writeSoon(path, [this]() -> std::optional<QByteArray> {
            while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return QByteArray("held");
        });
    }
    // The held write reads the flag until it ends.
    ~HeldWriter() {
        release();
        Sandbox::finishWrites();
    }
    void release() { released_ = true; }

  private:
    std::atomic<bool> released_{false};
};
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

TEST(UserDefaults, ASetReturnsBeforeTheDiskAndTheWriterWritesItSoon) {
    auto& d = UserDefaults::standard();
    d.setString("before", "1");
    Sandbox::finishWrites();
    HeldWriter held(Sandbox::caches() + "/held");
    d.setString("token", "tok-7");
    EXPECT_EQ(d.stringForKey("token"), QStringLiteral("tok-7"));
    EXPECT_FALSE(Sandbox::read(d.filePath())->contains("tok-7")) << "the caller did not wait for the disk";
    held.release();
    Sandbox::finishWrites();
    EXPECT_TRUE(Sandbox::read(d.filePath())->contains("tok-7"));
}

TEST(UserDefaults, OnlyAChangeIsWrittenAndTheLastChangeWins) {
    auto& d = UserDefaults::standard();
    for (int i = 0; i < 200; ++i) d.setInteger("n", i);
    Sandbox::finishWrites();
    const ino_t written = inodeOf(d.filePath());
    ASSERT_NE(written, 0u);
    d.setInteger("n", 199);
    d.removeObjectForKey("absent");
    EXPECT_TRUE(d.synchronize());
    Sandbox::finishWrites();
    EXPECT_EQ(inodeOf(d.filePath()), written) << "what is held already is not written again";
    restartProcess();
    EXPECT_EQ(d.integerForKey("n"), 199) << "an earlier value never overwrites a later one";
}

TEST(UserDefaults, AFailedWriteIsReportedAndWrittenAgainOnSynchronize) {
    auto& d = UserDefaults::standard();
    // A folder in the file's place makes every write of the file fail.
    ASSERT_TRUE(Sandbox::createDirectory(d.filePath() + "/blocker"));
    QStringList lines;
    platform::setLogSink([&](const QString& line) { lines << line; });
    d.setString("k", "v");
    Sandbox::finishWrites();
    platform::setLogSink(nullptr);
    EXPECT_FALSE(d.synchronize());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("could not write")) << lines[0].toStdString();
    ASSERT_TRUE(Sandbox::removeItem(d.filePath()));
    d.synchronize();
    Sandbox::finishWrites();
    EXPECT_TRUE(d.synchronize());
    restartProcess();
    EXPECT_EQ(d.stringForKey("k"), QStringLiteral("v"));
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

TEST(Sandbox, TheWriterKeepsTheOrderAndAWaitingWriteTakesTheNewerBytes) {
    const QString a = Sandbox::caches() + "/a", b = Sandbox::caches() + "/b";
    std::mutex mutex;
    QStringList told;
    auto tell = [&](const QString& what) {
        return [&, what](bool written) {
            std::lock_guard lock(mutex);
            told << what + (written ? "" : " failed");
        };
    };
    {
        HeldWriter held(Sandbox::caches() + "/held");
        Sandbox::writeSoon(b, QByteArray("b1"), tell("b1"));
        Sandbox::writeSoon(a, QByteArray("a2"), tell("a2"));
        Sandbox::writeSoon(b, QByteArray("b2"), tell("b2"));
        Sandbox::writeSoon(Sandbox::tmp() + "/gone/c", QByteArray("c"), tell("c"));
        Sandbox::cancelWrites(Sandbox::tmp() + "/gone");
    }
    Sandbox::finishWrites();
    EXPECT_EQ(told, (QStringList{"b2", "a2"})) << "b2 took b1's place in the queue; c was dropped";
    EXPECT_EQ(Sandbox::read(a), QByteArray("a2"));
    EXPECT_EQ(Sandbox::read(b), QByteArray("b2"));
    EXPECT_FALSE(Sandbox::fileExists(Sandbox::tmp() + "/gone/c"));
}

TEST(Sandbox, FoldersTheAppMakesAreItsOwnAlone) {
    ASSERT_TRUE(Sandbox::createDirectory(Sandbox::caches() + "/one/two"));
    ASSERT_TRUE(Sandbox::writeAtomically(Sandbox::documents() + "/three/file", "x"));
    for (const char* folder : {"/Library", "/Library/Caches", "/Library/Caches/one",
                               "/Library/Caches/one/two", "/Documents", "/Documents/three"})
        EXPECT_EQ(modeOf(Sandbox::home() + folder), 0700u) << folder;
    EXPECT_EQ(modeOf(Sandbox::documents() + "/three/file"), 0600u);
    EXPECT_TRUE(Sandbox::createDirectory(Sandbox::caches() + "/one")) << "a folder already there counts";
    ASSERT_TRUE(Sandbox::writeAtomically(Sandbox::tmp() + "/plain", "x"));
    EXPECT_FALSE(Sandbox::createDirectory(Sandbox::tmp() + "/plain/below")) << "a file in the way";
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

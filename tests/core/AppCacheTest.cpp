/*
 * Tests AppCache's persistence. Covered are the bundle-version wipe on first use, the signed-in
 * user record in UserDefaults, and the in-memory store of named lists, which sends its least
 * recently used name to disk past ten. Also covered are delayed and flushed writes through
 * Sandbox's writer, sign-out wipes, the keyed-archive file format and the watch-list rules.
 * HeldWriter keeps the writer busy so queued writes can be ordered against other calls, and
 * inodeOf tells whether a file was replaced. Tests with pending writes call writesLand, so both
 * the disk write and its answer on the main thread have happened before they check.
 */
#include "CoreTestSupport.h"

#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/OpenSSLRSAWrapper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

#include <sys/stat.h>

#include <atomic>
#include <thread>

namespace {

// The bundle key whose rising value makes AppCache wipe its caches on first use.
const QString kVersion = QStringLiteral("CFBundleVersion");

// A search-history entry holding only a name.
std::shared_ptr<HistoryUserModel> entry(const QString& name) {
    auto e = std::make_shared<HistoryUserModel>();
    e->setName(name);
    return e;
}

// A null `collect` leaves is_collect unset, which the watch-list tests keep apart from an explicit
// "0".
std::shared_ptr<StockModel> stock(const QString& market, const QString& code, const QString& collect = "1",
                                  const QString& name = QString()) {
    auto s = std::make_shared<StockModel>();
    s->setMarket_id(market);
    s->setStock_code(code);
    if (!collect.isNull()) s->setIs_collect(collect);
    s->setStock_name(name);
    return s;
}

// Stock names in list order; an absent list gives an empty list of names.
QStringList names(const std::optional<AppCache::List<StockModel>>& list) {
    QStringList out;
    if (list)
        for (const auto& s : *list) out << s->stock_name();
    return out;
}

// A later start of the app at another bundle version, with the same home.
void restartAt(const QString& version) {
    // The reset ends the run but keeps the home folder, so files and settings carry over to the
    // next start.
    platform::resetAll();
    platform::Bundle::setInfoValue(kVersion, version);
}

QString cacheFile(const QString& name) {
    return AppCache::cacheDirectory() + "/" + name;
}

// The writes asked for so far have ended, and their answers have reached the store.
void writesLand() {
    // Finishes the queued writes, then pumps events so their completions reach AppCache on the
    // main thread.
    platform::Sandbox::finishWrites();
    testing_support::pumpEvents();
}

// The writer busy with another file until release(): writes asked meanwhile wait behind it.
class HeldWriter {
  public:
    HeldWriter() {
        // Queues a write whose contents are only produced once released. Writes run one after
        // another, so later writes wait behind this one.
        platform::Sandbox::writeSoon(platform::Sandbox::tmp() + "/held",
                                     [released = released_]() -> std::optional<QByteArray> {
                                         while (!*released)
                                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                         return QByteArray("held");
                                     });
    }
    // Releasing in the destructor frees the writer when a test leaves the scope early.
    ~HeldWriter() { release(); }
    void release() { *released_ = true; }

  private:
    std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>(false);
};

// `count` markets named "<prefix><i>", ids from 31.
AppCache::List<MarketModel> markets(int count, const QString& prefix) {
    AppCache::List<MarketModel> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(std::make_shared<MarketModel>());
        // Ids start at 31, so each market's id can be checked against its index.
        list.back()->setMarket_id(QString::number(31 + i));
        list.back()->setMarket_name(prefix + QString::number(i));
    }
    return list;
}

QStringList marketNames(const std::optional<AppCache::List<MarketModel>>& list) {
    QStringList out;
    if (list)
        for (const auto& m : *list) out << m->market_name();
    return out;
}

// The file's identity on disk: every atomic replace gives the path a new one. 0 when there is none.
ino_t inodeOf(const QString& path) {
    struct stat info = {};
    // A failed stat, e.g. on a missing file, gives 0; this is why callers assert the inode is
    // nonzero.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

// The cache is wiped only when the bundle version, compared as a number, is above the stored
// CACHE_VERSION. So 1.10 after 1.9 keeps the cache, 2.0 after 1.9 wipes it, and 12 after 3 wipes
// it even though "12" sorts before "3" as text.
TEST(AppCacheVersion, WipesOnlyWhenTheBundleNumberRises) {
    struct Step {
        const char* version;
        // Whether this start is expected to wipe the left-over list and the signed-in user.
        bool wiped;
        // CACHE_VERSION expected after this start: it changes only on a wipe.
        double stored;
    };
    // Each table runs from a fresh installation, one start per step.
    const std::vector<std::vector<Step>> tables = {
        {{"1.9", true, 1.9}, {"1.10", false, 1.9}, {"2.0", true, 2.0}},
        {{"2.0", true, 2.0}, {"2.0.1", false, 2.0}, {"2.0", false, 2.0}},
        {{"3", true, 3.0}, {"2.5", false, 3.0}, {"12", true, 12.0}},
    };
    for (const auto& table : tables) {
        // The last table's writes land before its installation goes.
        platform::Sandbox::finishWrites();
        // Removing home makes the next start a fresh installation, with no stored version.
        platform::Sandbox::removeItem(platform::Sandbox::home());
        for (const Step& step : table) {
            restartAt(step.version);
            // What a previous run left: a cached list and a signed-in user.
            QFile::remove(cacheFile(AppCache::kMarketFile));
            platform::Sandbox::createDirectory(AppCache::cacheDirectory());
            platform::Sandbox::writeAtomically(cacheFile(AppCache::kMarketFile), "left over");
            // A user record with a token, so a wipe shows as an empty token.
            auto user = std::make_shared<LocalUserInfoModelClass>();
            user->setToken("t");
            platform::UserDefaults::standard().setData(AppCache::kUserInfoKey,
                                                       platform::KeyedArchiver::archivedData(*user));

            AppCache::getServerUDID();  // the first use of the class runs its initialisation
            EXPECT_EQ(!QFile::exists(cacheFile(AppCache::kMarketFile)), step.wiped) << step.version;
            EXPECT_EQ(AppCache::getToken().isEmpty(), step.wiped) << step.version;
            EXPECT_DOUBLE_EQ(platform::UserDefaults::standard().doubleForKey("CACHE_VERSION"), step.stored)
                << step.version;
        }
    }
}

// While signed out, the getters give empty strings and no records. Once a record is stored,
// numeric fields read back as text, e.g. user_id 1024 as "1024" and point 30 as "30".
TEST(AppCacheUser, GettersWhileSignedOutAndSignedIn) {
    EXPECT_EQ(AppCache::getUserId(), "");
    EXPECT_EQ(AppCache::getToken(), "");
    EXPECT_EQ(AppCache::getMobile(), "");
    EXPECT_EQ(AppCache::getUserAvatar(), "");
    EXPECT_EQ(AppCache::getServerUDID(), "");
    EXPECT_FALSE(AppCache::getUserInfo());
    EXPECT_FALSE(AppCache::getUserTags());

    auto record = JSONModel::initWithDictionary<LocalUserInfoModelClass>(
        QJsonObject{{"user_id", 1024},
                    {"user_account", "13800000000"},
                    {"user_icon", "http://x/a.png"},
                    {"point", 30},
                    {"tags", QJsonArray{QJsonObject{{"tag_name", "a"}, {"tag_state", "1"}}}}});
    record->setToken("tok");
    // Storing under kUserInfoKey is what signs the user in for the getters.
    AppCache::cacheObject(*record, AppCache::kUserInfoKey);

    EXPECT_EQ(AppCache::getUserId(), "1024");
    EXPECT_EQ(AppCache::getToken(), "tok");
    EXPECT_EQ(AppCache::getMobile(), "13800000000");
    EXPECT_EQ(AppCache::getUserAvatar(), "http://x/a.png");
    EXPECT_EQ(AppCache::getUserPoint(), "30");
    ASSERT_TRUE(AppCache::getUserTags());
    EXPECT_EQ(AppCache::getUserTags()->at(0)->tag_name(), "a");

    // Every call decodes anew: a change lasts only when stored again.
    auto first = AppCache::getUserInfo();
    first->setNick_name("改");
    EXPECT_NE(AppCache::getUserInfo()->nick_name(), "改");
    // Two calls give two distinct decoded objects.
    EXPECT_NE(AppCache::getUserInfo(), AppCache::getUserInfo());
    AppCache::cacheObject(*first, AppCache::kUserInfoKey);
    // The changed nick name is visible only because the record was stored again.
    EXPECT_EQ(AppCache::getUserName(), "改");
}

// userInfoOf returns a copy only for the signed-in user's id; "8" and the empty id give nothing. A
// change reaches the store only through storeUserInfo.
TEST(AppCacheUser, AChangeReachesTheStoredRecordOnlyForTheUserStillSignedIn) {
    EXPECT_FALSE(AppCache::userInfoOf("7")) << "signed out";
    auto record = std::make_shared<LocalUserInfoModelClass>();
    record->setUser_id("7");
    AppCache::storeUserInfo(*record);
    EXPECT_EQ(AppCache::getUserId(), "7");

    for (const char* other : {"8", ""}) EXPECT_FALSE(AppCache::userInfoOf(other)) << other;
    auto mine = AppCache::userInfoOf("7");
    ASSERT_TRUE(mine);
    mine->setPoint("40");
    EXPECT_EQ(AppCache::getUserPoint(), "") << "a copy: nothing changes until it is stored";
    AppCache::storeUserInfo(*mine);
    EXPECT_EQ(AppCache::getUserPoint(), "40");
}

// With no record in the settings, getUserInfo falls back to the login holder's user. It returns a
// decoded copy and writes that copy to the settings.
TEST(AppCacheUser, FallsBackToTheDelegatesRecordAndStoresIt) {
    AppCache::getServerUDID();  // past the first start's wipe, which clears the delegate's record too
    auto held = std::make_shared<LocalUserInfoModelClass>();
    held->setUser_id("5");
    AppCache::loginUserHolder().setLoginUser(held);
    // The settings start without a record, so the record found below can only come from the
    // holder.
    EXPECT_FALSE(platform::UserDefaults::standard().dataForKey(AppCache::kUserInfoKey));

    auto got = AppCache::getUserInfo();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->user_id(), "5");
    EXPECT_NE(got, held) << "a decoded copy, not the delegate's object";
    // The fallback also stores the record, so later reads find it in the settings.
    EXPECT_TRUE(platform::UserDefaults::standard().dataForKey(AppCache::kUserInfoKey));
}

// Sign-out empties the cache folder, drops every list from memory and disk, clears the user and
// the holder, and runs the image cache cleaner once. It keeps the server UDID, the device token,
// the RSA public key and key pair file, and the stored version.
TEST(AppCacheWipe, SignOutClearsTheUserAndListsButKeepsDeviceValues) {
    core_test::signIn("tok");
    int imageCacheCleans = 0;
    // Counts cleaner runs, so the check can require exactly one.
    AppCache::setImageCacheCleaner([&] { ++imageCacheCleans; });
    AppCache::loginUserHolder().setLoginUser(AppCache::getUserInfo());
    AppCache::setServerUDID("udid-1");
    AppCache::setAppDeviceToken("abcd");
    AppCache::setRSAPublicKey("key text");
    OpenSSLRSAWrapper::shareInstance().saveRSAKeyPair("pem");
    AppCache::cacheMarketItems({std::make_shared<MarketModel>()});
    AppCache::cacheSearchUserHistoryItems({entry("甲")});
    // Flushed, so the market and user-history files exist on disk and must be removed.
    AppCache::saveMemoryCacheToDisk();
    AppCache::cacheSearchStockHistoryItems({entry("乙")});  // only in memory
    // A nested folder checks that sign-out empties subfolders too, not just files.
    platform::Sandbox::createDirectory(AppCache::cacheDirectory() + "/sub/folder");

    AppUtils::sharedAppUtilsInstance().appLogoutAction();

    EXPECT_TRUE(platform::Sandbox::contentsOfDirectory(AppCache::cacheDirectory()).isEmpty());
    EXPECT_TRUE(QFile::exists(AppCache::cacheDirectory())) << "the folder itself stays";
    EXPECT_FALSE(AppCache::getMarketArray());
    EXPECT_FALSE(AppCache::getSearchUserHistoryArray());
    EXPECT_FALSE(AppCache::getSearchStockHistoryArray());
    EXPECT_FALSE(AppCache::getUserInfo());
    EXPECT_FALSE(AppCache::loginUserHolder().loginUser());
    EXPECT_EQ(imageCacheCleans, 1);

    EXPECT_EQ(AppCache::getServerUDID(), "udid-1");
    EXPECT_EQ(AppCache::getAppDeviceToken(), std::optional<QString>("abcd"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("RSA_PUBLICK_KEY"),
              std::optional<QString>("key text"));
    EXPECT_TRUE(QFile::exists(OpenSSLRSAWrapper::shareInstance().publicKeyPath()));
    // The stored version survives the sign-out.
    EXPECT_GT(platform::UserDefaults::standard().doubleForKey("CACHE_VERSION"), 0);
}

// The memory store holds one entry per name, most recent first. A write or a read moves a name to
// the front. Past ten names the oldest is written to its file and leaves memory only once that
// write has landed.
TEST(AppCacheMemory, TenNamesInMemoryTheLeastRecentGoesToDisk) {
    // cacheData takes the bytes first, then the name; "again" replaces "a"'s bytes and moves it to
    // the front.
    AppCache::cacheData("first", "a");
    AppCache::cacheData("b", "b");
    AppCache::cacheData("again", "a");
    EXPECT_EQ(AppCache::memoryCacheNames(), (QStringList{"a", "b"}))
        << "one entry per name, most recent first";
    EXPECT_EQ(AppCache::dataForFile("a"), std::optional<QByteArray>("again"));

    // Eight more names bring the store to exactly ten: a, b and n0 to n7.
    for (int i = 0; i < 8; ++i) AppCache::cacheData(QByteArray::number(i), QString("n%1").arg(i));
    EXPECT_EQ(AppCache::memoryCacheNames().size(), 10);
    EXPECT_FALSE(QFile::exists(cacheFile("b"))) << "nothing is written while the store has room";

    AppCache::dataForFile("b");  // a read makes "b" the most recent, so "a" is now the oldest
    AppCache::cacheData("eleventh", "k");
    // Eleven names until the write lands: "a" is on its way to disk, not yet gone.
    EXPECT_EQ(AppCache::memoryCacheNames().size(), 11) << "the oldest stays until its file holds it";
    writesLand();
    EXPECT_EQ(AppCache::memoryCacheNames().size(), 10);
    EXPECT_FALSE(AppCache::memoryCacheNames().contains("a"));
    EXPECT_EQ(platform::Sandbox::read(cacheFile("a")), std::optional<QByteArray>("again"));
    EXPECT_EQ(AppCache::dataForFile("a"), std::optional<QByteArray>("again")) << "read back from its file";
    // Reading "a" back from its file puts it back in memory at the front.
    EXPECT_EQ(AppCache::memoryCacheNames().front(), "a");
    EXPECT_FALSE(AppCache::dataForFile("never stored"));
}

// Entering the background, a memory warning and termination each flush every list to disk and
// empty the store. A fresh start then reads the lists back in order.
TEST(AppCacheMemory, FlushesOnBackgroundMemoryWarningAndTermination) {
    for (const QString& name :
         {platform::notifications::kDidEnterBackground, platform::notifications::kDidReceiveMemoryWarning,
          platform::notifications::kWillTerminate}) {
        // Two entries, so the restart can check that the order is kept.
        AppCache::cacheSearchUserHistoryItems({entry("邮票"), entry(name)});
        EXPECT_FALSE(AppCache::memoryCacheNames().isEmpty());
        platform::NotificationCenter::defaultCenter().post(name);
        writesLand();
        EXPECT_TRUE(AppCache::memoryCacheNames().isEmpty()) << name.toStdString();

        // A fresh start reads what the flush wrote.
        platform::resetAll();
        const auto history = AppCache::getSearchUserHistoryArray();
        ASSERT_TRUE(history) << name.toStdString();
        ASSERT_EQ(history->size(), 2u);
        EXPECT_EQ(history->at(0)->name(), "邮票");
        EXPECT_EQ(history->at(1)->name(), name);
    }
}

// A list whose write fails stays in memory: first on a flush, then when it is the oldest of eleven
// names. Once the file can be written, the next flush empties the store and a restart reads the
// list back.
TEST(AppCacheMemory, AFailedWriteKeepsTheListInMemoryForTheNextFlush) {
    AppCache::cacheMarketItems({std::make_shared<MarketModel>(), std::make_shared<MarketModel>()});
    // A folder in the file's place makes every write of that file fail.
    ASSERT_TRUE(platform::Sandbox::createDirectory(cacheFile(AppCache::kMarketFile) + "/blocker"));
    AppCache::saveMemoryCacheToDisk();
    writesLand();
    // After the failed flush, the market list is the one name left in memory.
    EXPECT_EQ(AppCache::memoryCacheNames(), QStringList{AppCache::kMarketFile});
    // The market list is now the least recent of eleven names and cannot be written: it stays.
    for (int i = 0; i < 10; ++i) AppCache::cacheData("x", QString("n%1").arg(i));
    writesLand();
    EXPECT_EQ(AppCache::memoryCacheNames().size(), 11);
    EXPECT_EQ(AppCache::memoryCacheNames().back(), AppCache::kMarketFile);
    EXPECT_EQ(AppCache::getMarketArray()->size(), 2u);

    // Removing the folder, and the blocker within, lets the next write of the file succeed.
    ASSERT_TRUE(platform::Sandbox::removeItem(cacheFile(AppCache::kMarketFile)));
    AppCache::saveMemoryCacheToDisk();
    writesLand();
    EXPECT_TRUE(AppCache::memoryCacheNames().isEmpty());
    platform::resetAll();
    ASSERT_TRUE(AppCache::getMarketArray());
    EXPECT_EQ(AppCache::getMarketArray()->size(), 2u);
}

// A stored list is written one second after the store: at 0.5 s nothing is on disk, at 1.0 s the
// file exists. After the write the list also stays in memory for reads.
TEST(AppCacheMemory, AStoredListIsOnDiskASecondLaterSoACrashLosesLittle) {
    AppCache::cacheSearchStockHistoryItems({entry("熊猫")});
    testing_support::advance(platform::Seconds(0.5));
    writesLand();
    EXPECT_FALSE(QFile::exists(cacheFile(AppCache::kSearchStockHistoryFile))) << "a burst of changes waits";
    testing_support::advance(platform::Seconds(0.5));
    writesLand();
    EXPECT_TRUE(QFile::exists(cacheFile(AppCache::kSearchStockHistoryFile)));
    EXPECT_EQ(AppCache::memoryCacheNames(), QStringList{AppCache::kSearchStockHistoryFile})
        << "reads stay in memory";

    platform::resetAll();  // a crash: nothing flushed
    const auto history = AppCache::getSearchStockHistoryArray();
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 1u);
    EXPECT_EQ(history->at(0)->name(), "熊猫");
}

// A flush writes only a changed list. The same list stored after a restart leaves the file's inode
// as it was, even past the one-second delay. A changed id replaces the file.
TEST(AppCacheMemory, OnlyAChangeIsWritten) {
    const QString file = cacheFile(AppCache::kMarketFile);
    auto market = std::make_shared<MarketModel>();
    market->setMarket_id("21");
    AppCache::cacheMarketItems({market});
    AppCache::saveMemoryCacheToDisk();
    writesLand();
    const ino_t written = inodeOf(file);
    // A nonzero inode shows the first flush wrote the file.
    ASSERT_NE(written, 0u);

    // The next start receives the same list: the file holds it already.
    platform::resetAll();
    AppCache::cacheMarketItems({market});
    testing_support::advance(platform::Seconds(2));
    AppCache::saveMemoryCacheToDisk();
    writesLand();
    EXPECT_EQ(inodeOf(file), written);

    market->setMarket_id("22");
    AppCache::cacheMarketItems({market});
    AppCache::saveMemoryCacheToDisk();
    writesLand();
    EXPECT_NE(inodeOf(file), written);
}

// A flush queued behind a busy writer, then a clearCache before the writer reaches it, leaves no
// file and no list once the writes land.
TEST(AppCacheWipe, AListOnItsWayToDiskDoesNotComeBackAfterTheSignOut) {
    HeldWriter writer;
    AppCache::cacheSearchUserHistoryItems({entry("甲")});
    AppCache::saveMemoryCacheToDisk();
    AppCache::clearCache();
    // Released only after clearCache, so the queued write meets the sign-out first.
    writer.release();
    writesLand();
    EXPECT_FALSE(QFile::exists(cacheFile(AppCache::kSearchUserHistoryFile)));
    EXPECT_FALSE(AppCache::getSearchUserHistoryArray());
}

// The lists are encoded as the writer comes to them: whatever waits, the disk ends with the last
// store, and a sign-out between two stores leaves only the later one.
TEST(AppCacheWipe, StoresAndASignOutReachTheDiskInTheirOrder) {
    struct Case {
        const char* title;
        bool signOutBetween;
    };
    // Both orders must end with only the later list, 乙0 and 乙1, on disk and in memory.
    for (const Case c : {Case{"two stores", false}, Case{"a store, a sign-out, a store", true}}) {
        SCOPED_TRACE(c.title);
        // Each case starts from a fresh run, so the first case's file cannot satisfy the second.
        platform::resetAll();
        {
            // With the writer held, both flushes queue behind it, so their order on disk depends
            // on the queue.
            HeldWriter writer;
            AppCache::cacheMarketItems(markets(3, "甲"));
            AppCache::saveMemoryCacheToDisk();
            if (c.signOutBetween) AppCache::clearCache();
            AppCache::cacheMarketItems(markets(2, "乙"));
            EXPECT_EQ(marketNames(AppCache::getMarketArray()), (QStringList{"乙0", "乙1"}))
                << "a read right after the store";
            AppCache::saveMemoryCacheToDisk();
        }
        writesLand();
        EXPECT_TRUE(AppCache::memoryCacheNames().isEmpty());
        // A restart reads only the disk, showing which store the file ended with.
        platform::resetAll();
        EXPECT_EQ(marketNames(AppCache::getMarketArray()), (QStringList{"乙0", "乙1"}));
    }
}

// When the settings file is cut off right after the user record, the next start cannot read it:
// the token is empty, and the unreadable file is kept aside. A sign-out removes that copy, record
// and token included.
TEST(AppCacheWipe, SignOutRemovesTheSettingsSetAsideAsUnreadable) {
    core_test::signIn("tok-aside-3391");
    // Finished first, so the settings file on disk holds the signed-in record.
    platform::Sandbox::finishWrites();
    auto& defaults = platform::UserDefaults::standard();
    // A settings file cut short: the record with the token is in it, but it no longer reads.
    const QByteArray whole = platform::Sandbox::read(defaults.filePath()).value_or(QByteArray());
    // The settings file holds the record base64 encoded, so the record is looked for in that form.
    const QByteArray record = defaults.dataForKey(AppCache::kUserInfoKey)->toBase64();
    ASSERT_TRUE(whole.contains(record));
    // Keeps the file up to the end of the record and drops the rest.
    ASSERT_TRUE(platform::Sandbox::writeAtomically(defaults.filePath(),
                                                   whole.left(whole.indexOf(record) + record.size())));
    platform::resetAll();
    EXPECT_EQ(AppCache::getToken(), "");
    ASSERT_TRUE(
        platform::Sandbox::read(defaults.unreadableCopyPath()).value_or(QByteArray()).contains(record));

    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    EXPECT_FALSE(QFile::exists(defaults.unreadableCopyPath()));
}

// Each read of a list decodes new records, so a change to one is not seen by the next read. Bytes
// that are not an archive give no list.
TEST(AppCacheLists, EachReadIsANewListAndBadBytesGiveNothing) {
    AppCache::cacheUserCollectStockItems({stock("1", "A", "1", "甲")});
    auto list = AppCache::getCachedUserCollectStockItems();
    list->at(0)->setStock_name("改");
    EXPECT_EQ(names(AppCache::getCachedUserCollectStockItems()), QStringList{"甲"});

    // The non-archive bytes are stored under the market file's name, so the market read must fail.
    AppCache::cacheData("not an archive", AppCache::kMarketFile);
    EXPECT_FALSE(AppCache::getMarketArray());
}

// A long list costs the main thread no encoding when stored, and no decoding when read while the
// store holds it; the writer encodes a snapshot, so a record the caller changes after storing it
// changes nothing stored.
TEST(AppCacheLists, ALongListIsEncodedOnTheWriterAndReadFromMemory) {
    // 5000 markets, so any encoding or decoding on the main thread would show in the counters.
    constexpr int kMarkets = 5000;
    const auto stored = markets(kMarkets, "市场");
    const std::size_t encodedBefore = platform::KeyedArchiver::objectsEncodedOnMainThread();
    const std::size_t decodedBefore = platform::KeyedArchiver::objectsDecodedOnMainThread();
    AppCache::cacheMarketItems(stored);
    // Changes made after the store: reads must still show the stored values, so the store holds a
    // snapshot.
    stored[0]->setMarket_name("改");
    stored[1]->setIsOn(true);
    for (int read = 0; read < 2; ++read) {
        auto list = AppCache::getMarketArray();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), std::size_t(kMarkets));
        EXPECT_EQ(list->at(0)->market_name(), "市场0");
        EXPECT_FALSE(list->at(1)->isOn());
        EXPECT_NE(list->at(2), stored[2]) << "a list of the reader's own";
        // A change by one reader must not show in the next read.
        list->at(2)->setMarket_name("读者的");
    }
    // One second triggers the delayed write of the list.
    testing_support::advance(platform::Seconds(1));
    writesLand();
    EXPECT_TRUE(QFile::exists(cacheFile(AppCache::kMarketFile)));
    // Zero on both counters: the main thread neither encoded the list to store it nor decoded it
    // to read it.
    EXPECT_EQ(platform::KeyedArchiver::objectsEncodedOnMainThread() - encodedBefore, 0u);
    EXPECT_EQ(platform::KeyedArchiver::objectsDecodedOnMainThread() - decodedBefore, 0u);

    // A later start reads the file back as stored, decoding it once.
    platform::resetAll();
    const std::size_t decodedAtStart = platform::KeyedArchiver::objectsDecodedOnMainThread();
    for (int read = 0; read < 2; ++read) {
        const auto list = AppCache::getMarketArray();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), std::size_t(kMarkets));
        for (int i : {0, 2, kMarkets - 1}) {
            EXPECT_EQ(list->at(i)->market_name(), QString("市场%1").arg(i));
            EXPECT_EQ(list->at(i)->market_id(), QString::number(31 + i));
        }
    }
    // After the restart the first read decodes the file on the main thread, 5000 objects, and the
    // second read decodes nothing.
    EXPECT_EQ(platform::KeyedArchiver::objectsDecodedOnMainThread() - decodedAtStart, std::size_t(kMarkets));
}

// The files keep their keyed archive format: a file of an earlier run reads, and a stored list is
// written in the same bytes.
TEST(AppCacheLists, TheFilesKeepTheirFormat) {
    // These bytes are compared exactly after the lists are stored again, so any change in key
    // order or spacing fails.
    const QByteArray markets =
        R"({"$archive":1,"$root":[{"$class":"MarketModel","all_num":12,"market_id":"21","market_name":"澄江"}]})";
    const QByteArray watchList =
        R"({"$archive":1,"$root":[{"$class":"StockModel","is_collect":"1","market_id":"21","stock_code":"801"}]})";
    const QByteArray history = R"({"$archive":1,"$root":[{"$class":"HistoryUserModel","name":"熊猫"}]})";
    AppCache::getServerUDID();  // past the first start's wipe
    for (const auto& [file, bytes] :
         {std::pair{AppCache::kMarketFile, markets}, std::pair{AppCache::kUserCollectStockFile, watchList},
          std::pair{AppCache::kSearchStockHistoryFile, history}})
        ASSERT_TRUE(platform::Sandbox::writeAtomically(cacheFile(file), bytes));

    const auto market = AppCache::getMarketArray();
    ASSERT_TRUE(market && market->size() == 1);
    EXPECT_EQ(market->at(0)->market_name(), "澄江");
    EXPECT_EQ(market->at(0)->all_num(), "12");
    EXPECT_TRUE(AppCache::isStockUserCollect("801", "21"));
    const auto searched = AppCache::getSearchStockHistoryArray();
    ASSERT_TRUE(searched && searched->size() == 1);
    EXPECT_EQ(searched->at(0)->name(), "熊猫");

    // Stored again, each list is written back in the same bytes.
    AppCache::clearCache();
    AppCache::cacheMarketItems(*market);
    // The stock has no name, and the expected bytes have no stock_name key.
    AppCache::cacheUserCollectStockItems({stock("21", "801")});
    AppCache::cacheSearchStockHistoryItems(*searched);
    AppCache::saveMemoryCacheToDisk();
    writesLand();
    EXPECT_EQ(platform::Sandbox::read(cacheFile(AppCache::kMarketFile)), std::optional<QByteArray>(markets));
    EXPECT_EQ(platform::Sandbox::read(cacheFile(AppCache::kUserCollectStockFile)),
              std::optional<QByteArray>(watchList));
    EXPECT_EQ(platform::Sandbox::read(cacheFile(AppCache::kSearchStockHistoryFile)),
              std::optional<QByteArray>(history));
}

// A stock counts as watched only when its code and its market match a cached entry whose
// is_collect is "1". A "0" or missing flag does not count, nor does a match in another market or
// with another code.
TEST(WatchList, MembershipNeedsCodeMarketAndTheFlag) {
    EXPECT_FALSE(AppCache::isStockUserCollect("A", "1")) << "nothing cached";
    AppCache::cacheUserCollectStockItems(
        {stock("1", "A"), stock("1", "B", "0"), stock("2", "C", QString()), stock("3", "D", "1")});
    EXPECT_TRUE(AppCache::isStockUserCollect("A", "1"));
    EXPECT_FALSE(AppCache::isStockUserCollect("A", "2")) << "same code, other market";
    EXPECT_FALSE(AppCache::isStockUserCollect("D", "1")) << "same market, other code";
    EXPECT_FALSE(AppCache::isStockUserCollect("B", "1")) << "flag 0";
    EXPECT_FALSE(AppCache::isStockUserCollect("C", "2")) << "no flag";
}

// Each case starts from a cleared cache, then calls setStockUserCollect with stock X of market 1.
// It checks the cached names and the flag left on the passed stock.
TEST(WatchList, ToggleRules) {
    struct Case {
        const char* title;
        // With noCache false, an empty list is still cached; with it true, nothing is cached at
        // all.
        std::vector<std::shared_ptr<StockModel>> cached;  // empty with noCache: nothing cached
        bool noCache;
        bool collect;
        QStringList expected;
        // The is_collect the passed stock must end with: "1" for an add, "0" for a remove,
        // whatever the cache held.
        QString flag;
    };
    const std::vector<Case> cases = {
        {"add with nothing cached", {}, true, true, {"S"}, "1"},
        {"remove the one match",
         {stock("1", "A", "1", "A"), stock("1", "X", "1", "X"), stock("1", "B", "1", "B")},
         false,
         false,
         {"A", "B"},
         "0"},
        {"remove takes only the last of two matches",
         {stock("1", "X", "1", "X1"), stock("1", "X", "0", "X2")},
         false,
         false,
         {"X1"},
         "0"},
        {"add over a match adds no second entry", {stock("1", "X", "0", "X")}, false, true, {"X"}, "1"},
        {"remove without a match", {stock("1", "A", "1", "A")}, false, false, {"A"}, "0"},
        {"add without a match appends", {stock("1", "A", "1", "A")}, false, true, {"A", "S"}, "1"},
        {"other market does not match", {stock("2", "X", "1", "X")}, false, false, {"X"}, "0"},
    };
    for (const Case& c : cases) {
        AppCache::clearCache();
        if (!c.noCache) AppCache::cacheUserCollectStockItems(c.cached);
        // Stock X in market 1, named S, with no flag, so the name shows whether it was added.
        auto s = stock("1", "X", QString(), "S");
        AppCache::setStockUserCollect(s, c.collect);
        EXPECT_EQ(names(AppCache::getCachedUserCollectStockItems()), c.expected) << c.title;
        EXPECT_EQ(s->is_collect(), c.flag) << c.title;
    }
    // A confirmed add over a cached row without the flag (or with "0") makes the item read as
    // watched; the other entries keep theirs.
    for (const QString& cachedFlag : {QString(), QStringLiteral("0")}) {
        AppCache::clearCache();
        AppCache::cacheUserCollectStockItems({stock("1", "X", cachedFlag, "X"), stock("1", "B", "0", "B")});
        ASSERT_FALSE(AppCache::isStockUserCollect("X", "1"));
        // The passed stock is a new object, so the cached row itself must be changed to read as
        // watched.
        AppCache::setStockUserCollect(stock("1", "X"), true);
        EXPECT_TRUE(AppCache::isStockUserCollect("X", "1")) << "cached flag " << cachedFlag.toStdString();
        // The other entry, B, keeps its "0".
        EXPECT_EQ(AppCache::getCachedUserCollectStockItems()->at(1)->is_collect(), "0");
    }
}

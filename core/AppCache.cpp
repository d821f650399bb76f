#include "core/AppCache.h"

#include "core/NumberText.h"
#include "core/models/CoreModels.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace {

class PlainLoginUserHolder final : public LoginUserHolder {
  public:
    std::shared_ptr<LocalUserInfoModelClass> loginUser() const override { return user_; }
    void setLoginUser(std::shared_ptr<LocalUserInfoModelClass> user) override { user_ = std::move(user); }

  private:
    std::shared_ptr<LocalUserInfoModelClass> user_;
};

// How long a stored list waits in memory before it is written: a burst of changes costs one write,
// and a crash loses no more than this.
constexpr platform::Seconds kSaveDelay{1.0};

// One archive file in the memory store: its list as records, its bytes, or both. Records are copies
// that no caller holds and nobody changes, so that the writer may encode them on its thread while the
// main thread goes on; a getter hands out copies of them. Bytes (read from the file, or stored as
// bytes) are what the file holds or is to hold; they are decoded into records on the first read of
// the list, and once the file holds them the records stand for them alone. The entry is unsaved until
// the writer confirms that the file holds it; the version tells a confirmation of this content from
// one of an older one.
struct Entry {
    std::shared_ptr<const platform::CodingList> records;  // null: not decoded (yet)
    std::optional<QByteArray> bytes;                      // none: the records, encoded when written
    bool unsaved = false;
    std::uint64_t version = 0;
    std::uint64_t writeAsked = 0;  // the version whose write is on its way; 0 when none
    bool leaving = false;          // flushed: it leaves the store once its content is on disk
};

struct State {
    bool initialized = false;
    std::map<QString, Entry> memory;
    std::deque<QString> order;  // most recently used first
    std::uint64_t versions = 0;
    bool saveScheduled = false;
    std::shared_ptr<int> observerOwner;
    std::shared_ptr<LoginUserHolder> loginUserHolder = std::make_shared<PlainLoginUserHolder>();
    std::function<void()> cleanImageCache;
    // The signed-in record as last decoded, kept until the user defaults change: every getter of the
    // record reads it without decoding the archive again.
    std::shared_ptr<const LocalUserInfoModelClass> user;
    std::uint64_t userDecodedAt = 0;
    bool userKnown = false;
};

State& state() {
    static State s;
    static const bool registered = (platform::registerReset([] { s = State{}; }), true);
    (void)registered;
    return s;
}

const QString kAppDeviceTokenKey = QStringLiteral("AppDeviceToken");
const QString kRSAPublicKeyKey = QStringLiteral("RSA_PUBLICK_KEY");
const QString kCacheVersionKey = QStringLiteral("CACHE_VERSION");

// The server device id is kept under a key that holds the bundle version, so that a new build
// registers the device again.
QString serverUDIDKey() {
    return platform::Bundle::infoValue(QStringLiteral("CFBundleVersion")) + QStringLiteral("APPUDID");
}

// A record of its own: the fields and every tag copied, so that changing it changes nothing kept.
std::shared_ptr<LocalUserInfoModelClass> ownCopy(const LocalUserInfoModelClass& user) {
    auto copy = JSONModel::copyOf(user);
    LocalUserInfoModelClass::TagList tags;
    for (const auto& tag : user.tagList())
        if (tag) tags.push_back(JSONModel::copyOf(*tag));
    copy->setTagList(std::move(tags));
    return copy;
}

QString filePath(const QString& fileName) {
    return AppCache::cacheDirectory() + QLatin1Char('/') + fileName;
}

void touch(State& s, const QString& fileName) {
    s.order.erase(std::remove(s.order.begin(), s.order.end(), fileName), s.order.end());
    s.order.push_front(fileName);
}

void forget(State& s, const QString& fileName) {
    s.order.erase(std::remove(s.order.begin(), s.order.end(), fileName), s.order.end());
    s.memory.erase(fileName);
}

void written(const QString& fileName, std::uint64_t version, bool ok);

// Asks the writer for the entry's file, unless its content is saved or on its way. Records are
// encoded there, when the write begins. The writer's answer comes back to the main thread, in this
// run only.
void askWrite(State& s, const QString& fileName) {
    Entry& entry = s.memory.at(fileName);
    if (!entry.unsaved || entry.writeAsked == entry.version) return;
    entry.writeAsked = entry.version;
    auto done = platform::Sandbox::doneOnMain(
        [fileName, version = entry.version](bool ok) { written(fileName, version, ok); });
    if (entry.bytes) return platform::Sandbox::writeSoon(filePath(fileName), *entry.bytes, std::move(done));
    platform::Sandbox::writeSoon(
        filePath(fileName),
        [records = entry.records]() -> std::optional<QByteArray> {
            return platform::KeyedArchiver::archivedData(*records);
        },
        std::move(done));
}

// Past ten names the least recently used leaves. An unsaved one is written first and stays until
// its bytes are on disk, past the limit (also when its write fails), so that what the user stored is
// never lost; reads meanwhile come from memory.
void trim(State& s) {
    while (static_cast<int>(s.order.size()) > AppCache::kMemoryCacheLimit) {
        const QString oldest = s.order.back();
        if (s.memory.at(oldest).unsaved) {
            askWrite(s, oldest);
            return;
        }
        forget(s, oldest);
    }
}

void written(const QString& fileName, std::uint64_t version, bool ok) {
    State& s = state();
    auto it = s.memory.find(fileName);
    if (it == s.memory.end() || it->second.version != version) return;
    Entry& entry = it->second;
    if (!ok) {
        // Asked again by the next save, flush or trim.
        entry.writeAsked = 0;
        platform::log(QStringLiteral("app cache: could not write %1; it stays in memory").arg(fileName));
        return;
    }
    entry.unsaved = false;
    if (entry.records) entry.bytes.reset();  // the records stand for what the file holds
    if (entry.leaving)
        forget(s, fileName);
    else
        trim(s);
}

void saveSoon(State& s) {
    if (s.saveScheduled) return;
    s.saveScheduled = true;
    platform::dispatchAfter(kSaveDelay, platform::inThisRun([] {
                                State& now = state();
                                now.saveScheduled = false;
                                for (const auto& entry : now.memory) askWrite(now, entry.first);
                            }));
}

// Bytes read from the file: in memory as saved.
Entry& rememberSaved(State& s, const QByteArray& data, const QString& fileName) {
    s.memory[fileName] = Entry{nullptr, data, false, ++s.versions, 0, false};
    touch(s, fileName);
    trim(s);
    return s.memory.at(fileName);
}

// A new content of the file: held in memory at once, written a second later.
void change(State& s, const QString& fileName, std::shared_ptr<const platform::CodingList> records,
            std::optional<QByteArray> bytes) {
    Entry& entry = s.memory[fileName];
    entry.records = std::move(records);
    entry.bytes = std::move(bytes);
    entry.unsaved = true;
    entry.version = ++s.versions;
    entry.leaving = false;
    touch(s, fileName);
    saveSoon(s);
    trim(s);
}

// The file's entry, from memory or else read from the file; null when there is neither.
Entry* held(State& s, const QString& fileName) {
    if (auto it = s.memory.find(fileName); it != s.memory.end()) {
        it->second.leaving = false;
        touch(s, fileName);
        return &it->second;
    }
    const std::optional<QByteArray> bytes = platform::Sandbox::read(filePath(fileName));
    return bytes ? &rememberSaved(s, *bytes, fileName) : nullptr;
}

// A list of the caller's own: copies of the records of class T.
template <class T>
std::optional<AppCache::List<T>> copiesOf(const std::shared_ptr<const platform::CodingList>& records) {
    if (!records) return std::nullopt;
    AppCache::List<T> list;
    list.reserve(records->size());
    for (const auto& record : *records)
        if (const auto* typed = dynamic_cast<const T*>(record.get()))
            list.push_back(JSONModel::copyOf(*typed));
    return list;
}

// Records to hold: copies, so that the caller may go on changing its own while the writer encodes.
template <class T>
std::shared_ptr<const platform::CodingList> recordsOf(const AppCache::List<T>& list) {
    auto records = std::make_shared<platform::CodingList>();
    records->reserve(list.size());
    for (const auto& record : list)
        if (record) records->push_back(JSONModel::copyOf(*record));
    return records;
}

bool matches(const StockModel& entry, const QString& stockCode, const QString& marketId) {
    return entry.stock_code() == stockCode && entry.market_id() == marketId;
}

}  // namespace

// --- class initialisation ----------------------------------------------------------------------

void AppCache::ensureInitialized() {
    State& s = state();
    if (s.initialized) return;
    s.initialized = true;
    registerCoreModelClasses();

    platform::Sandbox::createDirectory(cacheDirectory());

    auto& defaults = platform::UserDefaults::standard();
    const double stored = defaults.doubleForKey(kCacheVersionKey);
    const double bundle = NumberText::doubleValue(appVersion());
    if (stored == 0 || stored < bundle) {
        clearCache();
        defaults.setDouble(kCacheVersionKey, bundle);
        defaults.synchronize();
    }

    s.observerOwner = std::make_shared<int>(0);
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const QString& name :
         {platform::notifications::kDidReceiveMemoryWarning, platform::notifications::kDidEnterBackground,
          platform::notifications::kWillTerminate})
        center.addObserver(s.observerOwner, name,
                           [](const platform::Notification&) { saveMemoryCacheToDisk(); });
}

QString AppCache::cacheDirectory() {
    return platform::Sandbox::caches() + QStringLiteral("/AppCache");
}

QString AppCache::appVersion() {
    return platform::Bundle::infoValue(QStringLiteral("CFBundleVersion"));
}

// --- signed-in user ----------------------------------------------------------------------------

const LocalUserInfoModelClass* AppCache::signedInUser() {
    ensureInitialized();
    State& s = state();
    auto& defaults = platform::UserDefaults::standard();
    // Nobody kept: the delegate may hold a record that the defaults do not have yet.
    if (s.userKnown && s.userDecodedAt == defaults.changeCount() &&
        (s.user || !loginUserHolder().loginUser()))
        return s.user.get();
    std::optional<QByteArray> data = defaults.dataForKey(kUserInfoKey);
    if (!data) {
        auto held = loginUserHolder().loginUser();
        if (held) {
            storeUserInfo(*held);
            data = defaults.dataForKey(kUserInfoKey);
        }
    }
    s.userDecodedAt = defaults.changeCount();
    s.userKnown = true;
    s.user = data ? std::dynamic_pointer_cast<LocalUserInfoModelClass>(
                        platform::KeyedArchiver::unarchiveObject(*data))
                  : nullptr;
    return s.user.get();
}

std::shared_ptr<LocalUserInfoModelClass> AppCache::getUserInfo() {
    const LocalUserInfoModelClass* user = signedInUser();
    return user ? ownCopy(*user) : nullptr;
}

std::shared_ptr<LocalUserInfoModelClass> AppCache::userInfoOf(const QString& userId) {
    auto user = getUserInfo();
    if (!user || userId.isEmpty() || user->user_id() != userId) return nullptr;
    return user;
}

void AppCache::storeUserInfo(const LocalUserInfoModelClass& user) {
    cacheObject(user, kUserInfoKey);
}

void AppCache::cacheObject(const platform::Coding& object, const QString& key) {
    ensureInitialized();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setData(key, platform::KeyedArchiver::archivedData(object));
    defaults.synchronize();
}

QString AppCache::getUserId() {
    const auto* user = signedInUser();
    return user ? user->user_id() : QStringLiteral("");
}
QString AppCache::getToken() {
    const auto* user = signedInUser();
    return user ? user->token() : QStringLiteral("");
}
QString AppCache::getMobile() {
    const auto* user = signedInUser();
    return user ? user->user_account() : QStringLiteral("");
}
QString AppCache::getUserAvatar() {
    const auto* user = signedInUser();
    return user ? user->user_icon() : QStringLiteral("");
}
QString AppCache::getUserName() {
    const auto* user = signedInUser();
    return user ? user->nick_name() : QStringLiteral("");
}
QString AppCache::getUserPoint() {
    const auto* user = signedInUser();
    return user ? user->point() : QStringLiteral("");
}

std::optional<AppCache::List<UserTagModel>> AppCache::getUserTags() {
    auto user = getUserInfo();
    if (!user) return std::nullopt;
    return user->tagList();
}

// --- device values -----------------------------------------------------------------------------

void AppCache::setServerUDID(const QString& udid) {
    ensureInitialized();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(serverUDIDKey(), udid);
    defaults.synchronize();
}

QString AppCache::getServerUDID() {
    ensureInitialized();
    return platform::UserDefaults::standard().stringForKey(serverUDIDKey()).value_or(QStringLiteral(""));
}

void AppCache::setAppDeviceToken(const QString& token) {
    ensureInitialized();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(kAppDeviceTokenKey, token);
    defaults.synchronize();
}

std::optional<QString> AppCache::getAppDeviceToken() {
    ensureInitialized();
    return platform::UserDefaults::standard().stringForKey(kAppDeviceTokenKey);
}

void AppCache::setRSAPublicKey(const QString& key) {
    ensureInitialized();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(kRSAPublicKeyKey, key);
    defaults.synchronize();
}

// --- cached lists ------------------------------------------------------------------------------

std::shared_ptr<const platform::CodingList> AppCache::heldRecords(const QString& fileName) {
    ensureInitialized();
    State& s = state();
    Entry* entry = held(s, fileName);
    if (!entry) return nullptr;
    if (!entry->records) {
        // Decoded once. Bytes still to be written stay for the writer.
        auto decoded = platform::KeyedArchiver::unarchiveList(entry->bytes.value_or(QByteArray()));
        if (!decoded) return nullptr;
        entry->records = std::make_shared<const platform::CodingList>(decoded->begin(), decoded->end());
        if (!entry->unsaved) entry->bytes.reset();
    }
    return entry->records;
}

void AppCache::storeRecords(std::shared_ptr<const platform::CodingList> records, const QString& fileName) {
    ensureInitialized();
    change(state(), fileName, std::move(records), std::nullopt);
}

std::optional<AppCache::List<MarketModel>> AppCache::getMarketArray() {
    return copiesOf<MarketModel>(heldRecords(kMarketFile));
}
void AppCache::cacheMarketItems(const List<MarketModel>& markets) {
    storeRecords(recordsOf(markets), kMarketFile);
}
std::optional<AppCache::List<StockModel>> AppCache::getCachedUserCollectStockItems() {
    return copiesOf<StockModel>(heldRecords(kUserCollectStockFile));
}
void AppCache::cacheUserCollectStockItems(const List<StockModel>& stocks) {
    storeRecords(recordsOf(stocks), kUserCollectStockFile);
}
std::optional<AppCache::List<HistoryUserModel>> AppCache::getSearchStockHistoryArray() {
    return copiesOf<HistoryUserModel>(heldRecords(kSearchStockHistoryFile));
}
void AppCache::cacheSearchStockHistoryItems(const List<HistoryUserModel>& items) {
    storeRecords(recordsOf(items), kSearchStockHistoryFile);
}
std::optional<AppCache::List<HistoryUserModel>> AppCache::getSearchUserHistoryArray() {
    return copiesOf<HistoryUserModel>(heldRecords(kSearchUserHistoryFile));
}
void AppCache::cacheSearchUserHistoryItems(const List<HistoryUserModel>& items) {
    storeRecords(recordsOf(items), kSearchUserHistoryFile);
}

// --- watch-list --------------------------------------------------------------------------------

bool AppCache::isStockUserCollect(const QString& stockCode, const QString& marketId) {
    // The held records, read in place: no copy of the list.
    const auto records = heldRecords(kUserCollectStockFile);
    if (!records) return false;
    return std::any_of(
        records->begin(), records->end(), [&](const std::shared_ptr<const platform::Coding>& record) {
            const auto* entry = dynamic_cast<const StockModel*>(record.get());
            return entry && matches(*entry, stockCode, marketId) && entry->is_collect() == QLatin1String("1");
        });
}

void AppCache::setStockUserCollect(const std::shared_ptr<StockModel>& stock, bool collect) {
    if (!stock) return;
    List<StockModel> list = getCachedUserCollectStockItems().value_or(List<StockModel>{});
    const QString flag = collect ? QStringLiteral("1") : QStringLiteral("0");
    std::optional<std::size_t> removeAt;
    bool matched = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!matches(*list[i], stock->stock_code(), stock->market_id())) continue;
        matched = true;
        stock->setIs_collect(flag);
        // An add the service confirmed makes the cached entry count as watched, also when the row
        // it was cached from carried no flag.
        if (collect) list[i]->setIs_collect(flag);
        // Of several matches only the last goes.
        if (!collect) removeAt = i;
    }
    if (removeAt) list.erase(list.begin() + static_cast<std::ptrdiff_t>(*removeAt));
    if (!matched) {
        stock->setIs_collect(flag);
        if (collect) list.push_back(stock);
    }
    cacheUserCollectStockItems(list);
}

// --- wipe --------------------------------------------------------------------------------------

void AppCache::clearCache() {
    ensureInitialized();
    State& s = state();
    const QString directory = cacheDirectory();
    // A list on its way to disk would bring its file back after the wipe.
    platform::Sandbox::cancelWrites(directory);
    for (const QString& entry : platform::Sandbox::contentsOfDirectory(directory))
        platform::Sandbox::removeItem(directory + QLatin1Char('/') + entry);
    s.memory.clear();
    s.order.clear();
    if (s.cleanImageCache) s.cleanImageCache();
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(kUserInfoKey);
    defaults.synchronize();
    loginUserHolder().setLoginUser(nullptr);
}

// --- memory store ------------------------------------------------------------------------------

void AppCache::cacheData(const QByteArray& data, const QString& fileName) {
    ensureInitialized();
    State& s = state();
    // The same bytes as held cost no write; the writer leaves a file that holds them already.
    if (auto held = s.memory.find(fileName); held != s.memory.end() && held->second.bytes == data) {
        held->second.leaving = false;
        touch(s, fileName);
        return;
    }
    change(s, fileName, nullptr, data);
}

std::optional<QByteArray> AppCache::dataForFile(const QString& fileName) {
    ensureInitialized();
    Entry* entry = held(state(), fileName);
    if (!entry) return std::nullopt;
    if (entry->bytes) return entry->bytes;
    // A list held as records alone is encoded here, on this thread: the app itself never asks for it.
    return platform::KeyedArchiver::archivedData(*entry->records);
}

void AppCache::saveMemoryCacheToDisk() {
    ensureInitialized();
    State& s = state();
    // The saved lists leave at once; the others once the writer has them on disk (a list whose
    // write fails stays in memory for the next flush).
    std::vector<QString> names;
    for (const auto& entry : s.memory) names.push_back(entry.first);
    for (const QString& name : names) {
        Entry& entry = s.memory.at(name);
        if (!entry.unsaved) {
            forget(s, name);
            continue;
        }
        entry.leaving = true;
        askWrite(s, name);
    }
}

QStringList AppCache::memoryCacheNames() {
    const State& s = state();
    return QStringList(s.order.begin(), s.order.end());
}

// --- plugs -------------------------------------------------------------------------------------

void AppCache::setLoginUserHolder(std::shared_ptr<LoginUserHolder> holder) {
    state().loginUserHolder = holder ? std::move(holder) : std::make_shared<PlainLoginUserHolder>();
}

LoginUserHolder& AppCache::loginUserHolder() {
    return *state().loginUserHolder;
}

void AppCache::setImageCacheCleaner(std::function<void()> clean) {
    state().cleanImageCache = std::move(clean);
}

// The state the client keeps between runs: the signed-in user record and its getters, small device
// values (server device id, push token, RSA key text), the cached market list, watch-list and search
// histories (archive files behind a small in-memory store), the watch-list rules, and the wipes on
// sign-out and on a new bundle version. Class operations only; main thread.
#pragma once

#include "core/models/HistoryUserModel.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "core/models/MarketModel.h"
#include "core/models/StockModel.h"
#include "core/models/UserTagModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Where the signed-in user held in memory lives: the application delegate. The app frame installs
// its delegate; until then a plain holder keeps the record.
class LoginUserHolder {
  public:
    virtual ~LoginUserHolder() = default;
    virtual std::shared_ptr<LocalUserInfoModelClass> loginUser() const = 0;
    virtual void setLoginUser(std::shared_ptr<LocalUserInfoModelClass> user) = 0;
};

class AppCache {
  public:
    template <class T>
    using List = std::vector<std::shared_ptr<T>>;

    static inline const QString kUserInfoKey = QStringLiteral("HLocalUserInfo");
    static inline const QString kMarketFile = QStringLiteral("MarketArray.archive");
    static inline const QString kUserCollectStockFile = QStringLiteral("UserCollectStockItems.archive");
    static inline const QString kSearchStockHistoryFile = QStringLiteral("SearchStockHistoryArray.archive");
    static inline const QString kSearchUserHistoryFile = QStringLiteral("SearchUserHistoryArray.archive");
    static constexpr int kMemoryCacheLimit = 10;

    // Signed-in user. getUserInfo gives a new record of its own on every call (falling back to, and
    // storing, the delegate's loginUser when the defaults hold none); a change lasts once stored
    // again with cacheObject under "HLocalUserInfo". The record is decoded once and kept in memory
    // until the user defaults change, so the getters below cost no decoding.
    static std::shared_ptr<LocalUserInfoModelClass> getUserInfo();
    static void cacheObject(const platform::Coding& object, const QString& key);
    // The signed-in record to change, while the user `userId` is still the one signed in: a reply
    // that comes after a sign-out or another user's sign-in changes nobody's record. Nothing for an
    // empty id. Changes last once stored with storeUserInfo.
    static std::shared_ptr<LocalUserInfoModelClass> userInfoOf(const QString& userId);
    // Stores `user` as the signed-in record.
    static void storeUserInfo(const LocalUserInfoModelClass& user);
    // Text forms of the record's fields; "" when nobody is signed in.
    static QString getUserId();
    static QString getToken();
    static QString getMobile();
    static QString getUserAvatar();
    static QString getUserName();
    static QString getUserPoint();
    static std::optional<List<UserTagModel>> getUserTags();

    // Device values, kept through sign-out. The server device id lives under a key that holds the
    // bundle version, so a new build finds none and registers the device again.
    static void setServerUDID(const QString& udid);
    static QString getServerUDID();
    static void setAppDeviceToken(const QString& token);
    static std::optional<QString> getAppDeviceToken();
    static void setRSAPublicKey(const QString& key);

    // Cached lists: each getter gives a new list of its own (the caller may change its records), or
    // nothing when none is stored. A stored list is held in memory as copies of its records, which the
    // writer encodes on its thread; a list read from its file is decoded once, on its first read.
    static std::optional<List<MarketModel>> getMarketArray();
    static void cacheMarketItems(const List<MarketModel>& markets);
    static std::optional<List<StockModel>> getCachedUserCollectStockItems();
    static void cacheUserCollectStockItems(const List<StockModel>& stocks);
    static std::optional<List<HistoryUserModel>> getSearchStockHistoryArray();
    static void cacheSearchStockHistoryItems(const List<HistoryUserModel>& items);
    static std::optional<List<HistoryUserModel>> getSearchUserHistoryArray();
    static void cacheSearchUserHistoryItems(const List<HistoryUserModel>& items);

    // Watch-list rules: membership needs an entry with the same code and market whose is_collect is
    // "1"; the toggle brings the cached list in step after the service accepted an add or a remove
    // (an add marks matching entries "1", a remove drops the last match) and sets `stock`'s own
    // is_collect.
    static bool isStockUserCollect(const QString& stockCode, const QString& marketId);
    static void setStockUserCollect(const std::shared_ptr<StockModel>& stock, bool collect);

    // Sign-out wipe: cache files, memory store, the image cache's expired entries and memory, the
    // stored record and the delegate's loginUser. Device values stay.
    static void clearCache();

    // The memory store of archive files: by file name, a list's records or bytes, at most ten names,
    // the least recently used leaving when an eleventh comes. A change is written a second later on
    // the writer's worker, which encodes records there (a file that holds the bytes already is not
    // written again); a flush asks at once for what is unsaved and empties the store. A list stays in
    // memory until its file holds it, so reads never see an older file and a failed write loses
    // nothing. dataForFile encodes a list held as records on the calling thread (for tests).
    static void cacheData(const QByteArray& data, const QString& fileName);
    static std::optional<QByteArray> dataForFile(const QString& fileName);
    static void saveMemoryCacheToDisk();
    // Names in the memory store, most recently used first.
    static QStringList memoryCacheNames();

    static QString cacheDirectory();
    static QString appVersion();

    // The app frame plugs in its delegate and the image cache's clean-up.
    static void setLoginUserHolder(std::shared_ptr<LoginUserHolder> holder);
    static LoginUserHolder& loginUserHolder();
    static void setImageCacheCleaner(std::function<void()> clean);

  private:
    static void ensureInitialized();
    // A file's list as the store holds it (bytes decoded once, on the first read); null when none is
    // stored or its bytes are no list. Records held are never changed.
    static std::shared_ptr<const platform::CodingList> heldRecords(const QString& fileName);
    static void storeRecords(std::shared_ptr<const platform::CodingList> records, const QString& fileName);
    // The record kept in memory; null when nobody is signed in.
    static const LocalUserInfoModelClass* signedInUser();
};

/*
 * Keeps the sample service's accounts in memory: seeded from records, then grown by phone sign-up
 * and QQ sign-in. Accounts are owned through unique_ptr, so the pointers and references that
 * lookups and add hand out stay valid when the list grows. Sessions are a token-to-user-id map
 * resolved through byId, and SMS codes are held per mobile with an expiry time until used.
 * userInfo turns an account into a string-valued record, recomputing counts from live state rather
 * than the stored profile.
 */
#include "tools/sample-service/AccountBook.h"

#include "tools/sample-service/PasswordHash.h"

#include <QJsonArray>

#include <openssl/rand.h>

#include <algorithm>
#include <array>

namespace sample {

namespace {

// The text fields of the user record that "user_info" carries (the token travels apart).
const std::array<const char*, 28> kRecordFields = {
    "user_id",    "user_account", "user_source_id",  "user_source_name", "nick_name",
    "user_icon",  "op_open_id",   "op_token",        "op_expire_time",   "user_desc",
    "op_type",    "fans_num",     "at_num",          "is_check",         "level",
    "state",      "address",      "contact_name",    "contact_tel",      "is_public",
    "companyId",  "point",        "msg_push_market", "msg_push_sort",    "stock_num_collect",
    "level_name", "is_at",        "user_check"};

// The tags the service offers every new account, none chosen yet.
QJsonArray newcomerTags() {
    // Each tag starts with tag_state "0", and every new account gets its own copy in its profile.
    QJsonArray tags;
    for (const char* name : {"邮票", "钱币", "纪念币", "电话卡", "明信片", "生肖"})
        tags.append(QJsonObject{{QStringLiteral("tag_name"), QString::fromUtf8(name)},
                                {QStringLiteral("tag_state"), QStringLiteral("0")}});
    return tags;
}

// Returns an empty array when OpenSSL cannot supply the bytes; callers check for that before using
// the result.
QByteArray randomBytes(int count) {
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1) return {};
    return bytes;
}

}  // namespace

bool Account::watches(const QString& key) const {
    return std::any_of(watchList.begin(), watchList.end(), [&](const WatchEntry& e) { return e.key == key; });
}

// Ids, mobiles and points come from the profile's strings, and a non-numeric point or id reads as
// 0. nextUserId_ ends one past the largest seeded id: seeds 1001 and 1005 give 1006, so later ids
// follow every numeric seeded id. Each seeded watch entry is stamped with now.
AccountBook::AccountBook(const std::vector<AccountRecord>& records, double now) {
    for (const AccountRecord& record : records) {
        Account account;
        account.profile = record.profile;
        account.userId = record.profile.value(QLatin1String("user_id")).toString();
        account.mobile = record.profile.value(QLatin1String("user_account")).toString();
        account.passwordHash = record.passwordHash;
        account.points = record.profile.value(QLatin1String("point")).toString().toLongLong();
        for (const QString& key : record.watchList) account.watchList.push_back({key, now});
        account.follows = record.follows;
        nextUserId_ = std::max(nextUserId_, account.userId.toLongLong() + 1);
        add(std::move(account));
    }
}

Account& AccountBook::add(Account account) {
    accounts_.push_back(std::make_unique<Account>(std::move(account)));
    return *accounts_.back();
}

Account* AccountBook::byId(const QString& userId) {
    if (userId.isEmpty()) return nullptr;
    for (auto& account : accounts_)
        if (account->userId == userId) return account.get();
    return nullptr;
}

std::vector<Account*> AccountBook::all() {
    std::vector<Account*> accounts;
    accounts.reserve(accounts_.size());
    for (auto& account : accounts_) accounts.push_back(account.get());
    return accounts;
}

// Empty input returns null, since QQ accounts have no mobile and would otherwise match. The first
// matching account wins.
Account* AccountBook::byMobile(const QString& mobile) {
    if (mobile.isEmpty()) return nullptr;
    for (auto& account : accounts_)
        if (account->mobile == mobile) return account.get();
    return nullptr;
}

// Tokens hold the user id rather than a pointer, so the lookup goes through byId; an unknown token
// gives null.
Account* AccountBook::byToken(const QString& token) {
    const auto found = tokens_.find(token);
    return found == tokens_.end() ? nullptr : byId(found->second);
}

// Accounts with no password hash, such as those made by QQ sign-in, cannot sign in by password.
Account* AccountBook::signIn(const QString& mobile, const QString& password) {
    Account* account = byMobile(mobile);
    if (!account || account->passwordHash.isEmpty()) return nullptr;
    return PasswordHash::matches(password, account->passwordHash) ? account : nullptr;
}

// An account with the same open id is returned unchanged, so a new nick name or avatar is ignored.
// An empty open id never matches and always makes a new account, with no mobile or password.
Account& AccountBook::qqAccount(const QString& openId, const QString& nickName, const QString& avatarUrl) {
    for (auto& account : accounts_)
        if (!account->openId.isEmpty() && account->openId == openId) return *account;
    Account account;
    account.userId = QString::number(nextUserId_++);
    account.openId = openId;
    account.profile = QJsonObject{{QStringLiteral("nick_name"), nickName},
                                  {QStringLiteral("user_icon"), avatarUrl},
                                  {QStringLiteral("op_open_id"), openId},
                                  {QStringLiteral("op_type"), QStringLiteral("qq")},
                                  {QStringLiteral("tags"), newcomerTags()}};
    return add(std::move(account));
}

Account& AccountBook::registerPhone(const QString& mobile, const QString& nickName, const QString& password) {
    Account account;
    account.userId = QString::number(nextUserId_++);
    account.mobile = mobile;
    account.passwordHash = PasswordHash::make(password);
    account.profile =
        QJsonObject{{QStringLiteral("nick_name"), nickName}, {QStringLiteral("tags"), newcomerTags()}};
    return add(std::move(account));
}

void AccountBook::changePassword(Account& account, const QString& password) {
    account.passwordHash = PasswordHash::make(password);
}

// 16 random bytes become 32 hex characters. If the random source fails, the token is empty and
// nothing is stored, so callers must treat an empty result as failure. One user may hold several
// tokens.
QString AccountBook::issueToken(const Account& account) {
    const QString token = QString::fromLatin1(randomBytes(16).toHex());
    if (token.isEmpty()) return {};
    tokens_[token] = account.userId;
    return token;
}

// A second check-in on the same date returns false and adds nothing. An account that never checked
// in holds a null QDate, which differs from any real day.
bool AccountBook::checkIn(Account& account, const QDate& day) {
    if (account.lastCheckIn == day) return false;
    account.lastCheckIn = day;
    account.points += kCheckInPoints;
    return true;
}

// Four random bytes are read big-endian into 32 bits, reduced modulo 1,000,000 and zero-padded:
// bytes 00 00 01 2C give 300, sent as "000300". A new code replaces any earlier one for the
// mobile.
QString AccountBook::sendSmsCode(const QString& mobile, double now) {
    const QByteArray bytes = randomBytes(4);
    if (bytes.isEmpty()) return {};
    std::uint32_t value = 0;
    for (const char byte : bytes) value = (value << 8) | static_cast<unsigned char>(byte);
    const QString code = QStringLiteral("%1").arg(value % 1000000, 6, 10, QLatin1Char('0'));
    smsCodes_[mobile] = {code, now + kSmsCodeLifetime};
    return code;
}

// An expired code is dropped. A wrong or empty code fails but stays, so the user can retry until
// expiry. A matching code is erased, so each code works once; at exactly expiresAt it still
// passes.
bool AccountBook::takeSmsCode(const QString& mobile, const QString& code, double now) {
    const auto found = smsCodes_.find(mobile);
    if (found == smsCodes_.end()) return false;
    if (now > found->second.expiresAt) {
        smsCodes_.erase(found);
        return false;
    }
    if (code.isEmpty() || found->second.code != code) return false;
    smsCodes_.erase(found);
    return true;
}

// Adds the id at most once; unfollow removes every copy.
void AccountBook::follow(Account& follower, Account& followed) {
    if (!follower.follows.contains(followed.userId)) follower.follows.append(followed.userId);
}

void AccountBook::unfollow(Account& follower, Account& followed) {
    follower.follows.removeAll(followed.userId);
}

// Counted on demand by scanning every account's follow list.
qint64 AccountBook::fanCount(const Account& account) const {
    return std::count_if(accounts_.begin(), accounts_.end(), [&](const std::unique_ptr<Account>& other) {
        return other->follows.contains(account.userId);
    });
}

// Every field in kRecordFields is present as a string, and missing or non-string profile values
// become "". Identity and count fields are then overwritten from live state, is_at is always "0",
// an empty state becomes "1" and empty flags become "0". Tags are copied when they form an array,
// otherwise an empty array is sent.
QJsonObject AccountBook::userInfo(const Account& account) const {
    QJsonObject info;
    for (const char* field : kRecordFields) {
        const QJsonValue value = account.profile.value(QLatin1String(field));
        info.insert(QLatin1String(field), value.isString() ? value.toString() : QString());
    }
    info.insert(QStringLiteral("user_id"), account.userId);
    info.insert(QStringLiteral("user_account"), account.mobile);
    info.insert(QStringLiteral("point"), QString::number(account.points));
    info.insert(QStringLiteral("stock_num_collect"), QString::number(account.watchList.size()));
    info.insert(QStringLiteral("at_num"), QString::number(account.follows.size()));
    info.insert(QStringLiteral("fans_num"), QString::number(fanCount(account)));
    info.insert(QStringLiteral("is_at"), QStringLiteral("0"));
    if (info.value(QLatin1String("state")).toString().isEmpty()) info.insert(QStringLiteral("state"), "1");
    for (const char* zero : {"is_check", "level", "is_public", "user_check"})
        if (info.value(QLatin1String(zero)).toString().isEmpty()) info.insert(QLatin1String(zero), "0");
    const QJsonValue tags = account.profile.value(QLatin1String("tags"));
    info.insert(QStringLiteral("tags"), tags.isArray() ? tags.toArray() : QJsonArray());
    return info;
}

}  // namespace sample

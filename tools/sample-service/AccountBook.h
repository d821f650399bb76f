// The accounts of one run of the sample service: the sample accounts and those registered or
// signed in with QQ since the start, their watch-lists, points and check-ins, the tokens handed out
// at sign-in and the SMS codes sent for registration. In memory only; the service's thread.
#pragma once

#include "tools/sample-service/SampleData.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sample {

struct WatchEntry {
    QString key;  // "<market id>-<item code>"
    double addedAt = 0;
};

struct Account {
    QString userId;
    QString mobile;        // empty for a QQ account
    QString passwordHash;  // empty for a QQ account
    QString openId;        // the QQ open id of a QQ account
    QJsonObject profile;   // the user record's fields as the service hands them out, "tags" included;
                           // the counts are taken from the lists (AccountBook::userInfo)
    std::vector<WatchEntry> watchList;
    QStringList follows;  // the user ids this user follows, in the order followed
    qint64 points = 0;
    std::optional<QDate> lastCheckIn;

    bool watches(const QString& key) const;
};

class AccountBook {
  public:
    static constexpr qint64 kCheckInPoints = 10;
    static constexpr double kSmsCodeLifetime = 600;  // seconds

    AccountBook(const std::vector<AccountRecord>& records, double now);
    AccountBook(const AccountBook&) = delete;
    AccountBook& operator=(const AccountBook&) = delete;

    Account* byId(const QString& userId);
    Account* byMobile(const QString& mobile);
    Account* byToken(const QString& token);
    // Every account, in the order of the data and then as they were made.
    std::vector<Account*> all();

    // The phone account whose password is `password`; nothing otherwise (the same for an unknown
    // phone and a wrong password).
    Account* signIn(const QString& mobile, const QString& password);
    // The QQ account of `openId`, made on its first sign-in with the QQ name and avatar.
    Account& qqAccount(const QString& openId, const QString& nickName, const QString& avatarUrl);
    // A new phone account; the caller has checked that the phone is free.
    Account& registerPhone(const QString& mobile, const QString& nickName, const QString& password);

    // Keeps only the digest of the new password.
    void changePassword(Account& account, const QString& password);

    // A new random token for the account; earlier tokens stay valid.
    QString issueToken(const Account& account);

    // Adds the check-in points unless the account checked in on `day` already.
    bool checkIn(Account& account, const QDate& day);

    // A fresh six-digit code for the phone, replacing an earlier one.
    QString sendSmsCode(const QString& mobile, double now);
    // Whether `code` is the phone's live code; a matching code is used up.
    bool takeSmsCode(const QString& mobile, const QString& code, double now);

    // `follower` starts or stops following `followed`; following twice changes nothing.
    void follow(Account& follower, Account& followed);
    void unfollow(Account& follower, Account& followed);
    // The number of users who follow `account`.
    qint64 fanCount(const Account& account) const;

    // The user record as "user_info" carries it: every text field of the record, and "tags". The
    // counts are those of the lists: "at_num" the users followed, "fans_num" the followers,
    // "stock_num_collect" the watch-list.
    QJsonObject userInfo(const Account& account) const;

  private:
    Account& add(Account account);

    std::vector<std::unique_ptr<Account>> accounts_;
    std::map<QString, QString> tokens_;  // token → user id
    struct SmsCode {
        QString code;
        double expiresAt = 0;
    };
    std::map<QString, SmsCode> smsCodes_;
    qint64 nextUserId_ = 1;
};

}  // namespace sample

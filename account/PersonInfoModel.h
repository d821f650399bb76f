// What the profile screen shows and asks the service, apart from how it looks: the record of the user
// shown and the requests about it. The own profile shows the signed-in user's stored record, read again
// on every appearance; another user's profile fetches that user's record on every appearance. The own
// record's edits (one field at a time, the public or private choice, the tags, the avatar), the
// applications for verification and membership, the follow of another user and sign-out go through
// here. Every change the service accepts is written into the stored record of the user who made it,
// never after that user signed out, and then told to the observer.
//
// Each request's feedback (the progress HUD, the error's toast) goes with the request, so that it ends
// even when the screen has gone meanwhile. A fetch's reply is dropped once the model has gone, or a
// newer fetch or a follow has left. The follow and the public choice are sent once while they are on
// their way. The screen owns the model and observes it; the model holds its observer weakly, and
// replies hold the model weakly. Main thread only.
#pragma once

#include "core/Endpoints.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "core/models/UserTagModel.h"
#include "frame/OneAtATime.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the profile's screen is told. Each is told on the main thread, after the stored record holds
// the change.
class PersonInfoModelObserver {
  public:
    virtual ~PersonInfoModelObserver() = default;
    // The record is new (read from the store, or fetched): everything shown follows from it.
    virtual void recordChanged(const LocalUserInfoModelClass& record) = 0;
    // The service took a follow (`follows`) or an unfollow of the shown user.
    virtual void followChanged(bool follows) = 0;
    // The service took `text` for `field` of the own record.
    virtual void fieldChanged(api::ProfileField field, const QString& text) = 0;
    // The service took the public ("1") or private ("0") choice.
    virtual void publicChoiceChanged(const QString& value) = 0;
    // The service took the tags chosen, their names joined by ",".
    virtual void tagsChanged(const QString& joined) = 0;
    // The service took a new avatar, served at `icon`.
    virtual void avatarChanged(const QString& icon) = 0;
};

class PersonInfoModel : public std::enable_shared_from_this<PersonInfoModel> {
  public:
    using Tags = std::vector<std::shared_ptr<UserTagModel>>;

    static inline const QString kWaitingText = QStringLiteral("请稍候...");
    static inline const QString kLoadingText = QStringLiteral("加载中...");
    static inline const QString kUploadingText = QStringLiteral("正在上传头像，请稍后");
    static inline const QString kUploadedText = QStringLiteral("上传成功");
    static inline const QString kAppliedText = QStringLiteral("发送申请成功");
    static inline const QString kTagsSavedText = QStringLiteral("更新个人标签成功");
    // Posted once a new avatar is stored; the side menu redraws its header on it.
    static inline const QString kChangeHeadImageNotify = QStringLiteral("changeHeadImageNotify");

    // Another user's profile (else the own one), and that user's id.
    bool isOther() const { return isOther_; }
    void setIsOther(bool other) { isOther_ = other; }
    QString userId() const { return userId_; }
    void setUserId(const QString& userId) { userId_ = userId; }
    void setObserver(std::weak_ptr<PersonInfoModelObserver> observer) { observer_ = std::move(observer); }

    // The record shown: the stored one (own profile) or the last one fetched; null before.
    const std::shared_ptr<LocalUserInfoModelClass>& record() const { return record_; }
    // The user whose lists, posts and messages the profile opens: the own record's, else the one the
    // profile was opened with. Empty when there is none.
    QString shownUserId() const;
    // Another user's profile opened for the signed-in user (an own avatar in a post).
    bool showsSignedInUser() const;
    int appearances() const { return appearances_; }

    // On each appearance: the own profile reads the stored record (with the cached watch-list's size
    // as its count, when one is cached) and tells it, unless nobody is signed in any more; another
    // user's profile fetches the record.
    void appear();
    // Fetches the shown user's record, under the loading HUD during the first appearance. A failure
    // shows the error and keeps the record shown.
    void fetch();
    bool isFetching() const { return fetching_; }

    // --- edits of the own record ---
    // The text an edit of `field` starts from: the stored record's, which becomes the record shown.
    // None when nobody is signed in.
    std::optional<QString> beginEdit(api::ProfileField field);
    // Why `text` cannot be sent as `field` (the alert's text), or empty when it can.
    static QString refusalOf(api::ProfileField field, const QString& text);
    void saveField(api::ProfileField field, const QString& text);
    // Sent even when the choice is the stored one; the other choice waits for the one on its way.
    void choosePublic(bool isPublic);
    // The applications; a refusal is not shown.
    void applyForVerification();
    void applyForMembership();
    // The tags the picker offers: the stored ones; none when nobody is signed in.
    std::optional<Tags> tagsToChoose() const;
    void saveTags(const Tags& chosen);
    // Uploads the picture as the signed-in user's avatar. The picked photos' files in `files` are
    // removed once the upload has ended, whatever its outcome. Goes on, and stores its result, when
    // the model has gone meanwhile. Without a picture, or with a reply without the new address,
    // nothing is stored or posted and the generic message shows.
    static void uploadAvatar(std::weak_ptr<PersonInfoModel> model, const QImage& image, QStringList files);
    // Forgets the signed-in user and tells the app to show nobody.
    void signOut();

    // --- another user's ---
    // Follows the shown user, or stops following. False when nobody is signed in (sign-in comes
    // first). Before the record has come the hint says it is loading, and the record is asked for
    // again when no fetch is on its way.
    bool toggleFollow();

  private:
    void tell(const std::function<void(PersonInfoModelObserver&)>& what) const;
    void apply(const Endpoint<api::Application, reading::Nothing>& endpoint);

    bool isOther_ = false;
    QString userId_;
    std::shared_ptr<LocalUserInfoModelClass> record_;
    std::weak_ptr<PersonInfoModelObserver> observer_;
    int appearances_ = 0;
    // Each fetch of another user's record, and each follow, starts a new generation: a fetch's reply
    // of an older one is dropped.
    std::uint64_t generation_ = 0;
    bool fetching_ = false;
    OneAtATime following_;
    OneAtATime choosing_;
};

/*
 * Each request below follows one pattern: show the progress HUD, send through APIOperation with a
 * reply that holds the model only weakly, then dismiss the HUD or show the error's hint. On
 * success, the reply writes the change into the stored record of the user id captured when the
 * request left. Only after that is the observer told, through tell. Fetches of another user's
 * record are told apart by generation_, which toggleFollow also moves on. following_ and choosing_
 * keep the follow and the public choice to one request each.
 */
#include "account/PersonInfoModel.h"

#include "account/AfterSignIn.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/NumberText.h"
#include "core/RESTError.h"
#include "core/StringRegular.h"
#include "frame/LumoProgressHUD.h"
#include "platform/foundation/NotificationCenter.h"

#include <QFile>

namespace {

// With no error, as uploadAvatar passes for a picture that did not load, the hint is whatever
// RESTError::hintText gives for none.
void showError(const std::optional<RESTError>& error) {
    AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
}

}  // namespace

// The observer is locked anew for each message. Once the screen has gone, the change is simply not
// told, though the caller has already written it to the store.
void PersonInfoModel::tell(const std::function<void(PersonInfoModelObserver&)>& what) const {
    if (auto observer = observer_.lock()) what(*observer);
}

// For another user's profile this is the id it was opened with, usable before the record comes.
// For the own profile it stays empty until appear has read a stored record.
QString PersonInfoModel::shownUserId() const {
    if (isOther_) return userId_;
    return record_ ? record_->user_id() : QString();
}

bool PersonInfoModel::showsSignedInUser() const {
    // True only when the id given through setUserId is the signed-in user's id.
    return userId_ == AppCache::getUserId();
}

// --- the record -------------------------------------------------------------------------------------

void PersonInfoModel::appear() {
    // Counted before anything else, so the first appearance's fetch sees 1 and shows the loading
    // HUD, and later appearances fetch without it.
    ++appearances_;
    if (isOther_) {
        fetch();
        return;
    }
    // Signed out while the profile was on the stack (a refused token): what it shows stays.
    auto user = AppCache::getUserInfo();
    if (!user) return;
    // The record's own count stands when no watch-list is cached.
    if (const auto items = AppCache::getCachedUserCollectStockItems())
        user->setStock_num_collect(QString::number(items->size()));
    // record_ becomes the freshly read stored copy, and that copy is what the observer is given.
    record_ = std::move(user);
    tell([&](PersonInfoModelObserver& o) { o.recordChanged(*record_); });
}

void PersonInfoModel::fetch() {
    // Without an id there is no request, and fetching_ keeps its value.
    if (userId_.isEmpty()) return;
    if (appearances_ == 1) LumoProgressHUD::showWithStatus(kLoadingText, LumoProgressHUDMaskType::None);
    api::UserView asked{userId_, std::nullopt};
    // When someone is signed in, the request's user_id is the signed-in user's id.
    if (AppCache::getUserInfo()) asked.user_id = AppCache::getUserId();
    // For example, if generation_ is 4, this fetch is 5. A later fetch or follow makes it 6, and
    // this reply then ends at the check below.
    const std::uint64_t generation = ++generation_;
    // This stays true until the reply of the current generation comes, or until a follow's reply
    // clears it.
    fetching_ = true;
    std::weak_ptr<PersonInfoModel> weakSelf = weak_from_this();
    APIOperation::send(api::userView, asked,
                       [weakSelf, generation](const std::shared_ptr<LocalUserInfoModelClass>& record,
                                              const std::optional<RESTError>& error) {
                           auto self = weakSelf.lock();
                           // A reply from an older generation leaves fetching_, the HUD and the
                           // record to the newer request.
                           if (!self || generation != self->generation_) return;
                           self->fetching_ = false;
                           LumoProgressHUD::dismiss();
                           // An error, or a reply with no record, keeps the record shown. Without
                           // an error the hint is the one for none.
                           if (error || !record) {
                               showError(error);
                               return;
                           }
                           // record_ shares the reply's record, so later follow changes made
                           // through record_ reach the same object.
                           self->record_ = record;
                           self->tell([&](PersonInfoModelObserver& o) { o.recordChanged(*record); });
                       });
}

// --- edits of the own record ------------------------------------------------------------------------

std::optional<QString> PersonInfoModel::beginEdit(api::ProfileField field) {
    // The stored record is read on every edit, so the edit starts from what is stored even when
    // the shown record is older.
    auto user = AppCache::getUserInfo();
    if (!user) return std::nullopt;
    record_ = user;
    return user->valueForKey(api::profileFieldKey(field)).toString();
}

// The blank rule is checked first for every field. An empty phone number therefore gets the blank
// refusal, not the phone one.
QString PersonInfoModel::refusalOf(api::ProfileField field, const QString& text) {
    if (!StringRegular::isNotEmpty(text)) return QStringLiteral("内容不能为空");
    if (field == api::ProfileField::ContactTel && !StringRegular::isPhoneNumber(text))
        return QStringLiteral("请输入有效的联系电话");
    return QString();
}

void PersonInfoModel::saveField(api::ProfileField field, const QString& text) {
    // Captured now, so the reply writes into this user's stored record even if the model has gone.
    const QString userId = AppCache::getUserId();
    // There is no status text. The reply dismisses the HUD first, whatever the outcome.
    LumoProgressHUD::showWithMaskType(LumoProgressHUDMaskType::None);
    std::weak_ptr<PersonInfoModel> weakSelf = weak_from_this();
    APIOperation::send(
        api::userUpdate, api::ProfileUpdate::of(userId, field, text),
        [weakSelf, userId, field, text](const reading::Nothing&, const std::optional<RESTError>& error) {
            LumoProgressHUD::dismiss();
            if (error) {
                showError(error);
                return;
            }
            // The field is written by the same key that beginEdit reads, then the whole record is
            // stored again.
            if (auto user = AppCache::userInfoOf(userId)) {
                user->setValue(text, api::profileFieldKey(field));
                AppCache::storeUserInfo(*user);
            }
            if (auto self = weakSelf.lock())
                self->tell([&](PersonInfoModelObserver& o) { o.fieldChanged(field, text); });
        });
}

void PersonInfoModel::choosePublic(bool isPublic) {
    const QString value = isPublic ? QStringLiteral("1") : QStringLiteral("0");
    const QString userId = AppCache::getUserId();
    if (userId.isEmpty()) return;
    // Either choice waits for the one on its way, so that what is stored is what was sent last.
    if (!choosing_.begin()) return;
    LumoProgressHUD::showWithStatus(kWaitingText, LumoProgressHUDMaskType::None);
    std::weak_ptr<PersonInfoModel> weakSelf = weak_from_this();
    APIOperation::send(
        api::updateIsPublic, {userId, value},
        [weakSelf, userId, value](const reading::Nothing&, const std::optional<RESTError>& error) {
            auto self = weakSelf.lock();
            // This is released before the error check, so a failed request frees the next choice
            // as well.
            if (self) self->choosing_.end();
            LumoProgressHUD::dismiss();
            if (error) {
                showError(error);
                return;
            }
            if (auto user = AppCache::userInfoOf(userId)) {
                user->setIs_public(value);
                AppCache::storeUserInfo(*user);
            }
            if (self) self->tell([&](PersonInfoModelObserver& o) { o.publicChoiceChanged(value); });
        });
}

// No HUD is shown while sending, and the reply does not hold the model, so the success HUD shows
// even after the screen has gone.
void PersonInfoModel::apply(const Endpoint<api::Application, reading::Nothing>& endpoint) {
    const QString userId = AppCache::getUserId();
    if (userId.isEmpty()) return;
    APIOperation::send(endpoint, {userId},
                       [](const reading::Nothing&, const std::optional<RESTError>& error) {
                           if (!error) LumoProgressHUD::showSuccessWithStatus(kAppliedText);
                       });
}

void PersonInfoModel::applyForVerification() {
    apply(api::applyToCheck);
}

void PersonInfoModel::applyForMembership() {
    apply(api::applyTolevel);
}

std::optional<PersonInfoModel::Tags> PersonInfoModel::tagsToChoose() const {
    // Signed in but with no cached tags gives an empty list, not none.
    if (!AppCache::getUserInfo()) return std::nullopt;
    return AppCache::getUserTags().value_or(Tags{});
}

void PersonInfoModel::saveTags(const Tags& chosen) {
    const QString userId = AppCache::getUserId();
    if (userId.isEmpty()) return;
    QStringList names;
    // Chosen tags named "A" and "B" are sent as "A,B". An empty choice sends an empty string.
    for (const auto& tag : chosen) names << tag->tag_name();
    const QString joined = names.join(u',');
    LumoProgressHUD::showWithStatus(kWaitingText, LumoProgressHUDMaskType::None);
    std::weak_ptr<PersonInfoModel> weakSelf = weak_from_this();
    APIOperation::send(
        api::updateTags, {userId, joined},
        [weakSelf, userId, names, joined](const reading::Nothing&, const std::optional<RESTError>& error) {
            if (error) {
                LumoProgressHUD::dismiss();
                showError(error);
                return;
            }
            // On success the waiting HUD is replaced by the success status rather than dismissed.
            LumoProgressHUD::showSuccessWithStatus(kTagsSavedText);
            if (auto user = AppCache::userInfoOf(userId)) {
                // Each stored tag becomes "1" when its name was chosen and "0" otherwise. The
                // match is by name, so tags with the same name share one state.
                for (const auto& tag : user->tagList())
                    if (tag)
                        tag->setTag_state(names.contains(tag->tag_name()) ? QStringLiteral("1")
                                                                          : QStringLiteral("0"));
                AppCache::storeUserInfo(*user);
            }
            if (auto self = weakSelf.lock())
                self->tell([&](PersonInfoModelObserver& o) { o.tagsChanged(joined); });
        });
}

void PersonInfoModel::uploadAvatar(std::weak_ptr<PersonInfoModel> model, const QImage& image,
                                   QStringList files) {
    // This holds a copy of the paths and runs first on every path out of this function.
    const auto removeFiles = [files] {
        for (const QString& path : files) QFile::remove(path);
    };
    // A pick that left no readable picture: nothing to send.
    if (image.isNull()) {
        removeFiles();
        showError(std::nullopt);
        return;
    }
    LumoProgressHUD::showWithStatus(kUploadingText, LumoProgressHUDMaskType::Clear);
    // The id is read before the upload, so the result goes to the user who was signed in when it
    // started.
    const QString userId = AppCache::getUserId();
    APIOperation::uploadMedia(api::uploadIcon, {userId}, image,
                              [model, userId, removeFiles](const std::optional<QString>& icon,
                                                           const std::optional<RESTError>& error) {
                                  removeFiles();
                                  // A reply without the new address changed nothing the app can show: the old
                                  // picture stays, and the upload failed as far as the user can tell.
                                  if (error || !icon || icon->isEmpty()) {
                                      LumoProgressHUD::dismiss();
                                      showError(error);
                                      return;
                                  }
                                  LumoProgressHUD::showSuccessWithStatus(kUploadedText);
                                  if (auto user = AppCache::userInfoOf(userId)) {
                                      user->setUser_icon(*icon);
                                      AppCache::storeUserInfo(*user);
                                  }
                                  if (auto self = model.lock()) {
                                      // Only the own profile's record takes the new icon; another
                                      // user's record is left as it is.
                                      if (self->record_ && !self->isOther_)
                                          self->record_->setUser_icon(*icon);
                                      self->tell([&](PersonInfoModelObserver& o) { o.avatarChanged(*icon); });
                                  }
                                  // This is posted after the store write, so listeners that read
                                  // the stored record see the new icon.
                                  platform::NotificationCenter::defaultCenter().post(kChangeHeadImageNotify);
                              });
}

void PersonInfoModel::signOut() {
    // Sign-out runs before the reload notice, so anything reloading on the notice finds nobody
    // signed in.
    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    platform::NotificationCenter::defaultCenter().post(AfterSignIn::kReloadUserInfoNotify);
}

// --- another user's ---------------------------------------------------------------------------------

bool PersonInfoModel::toggleFollow() {
    // False makes the screen ask for sign-in.
    if (!AppCache::getUserInfo()) return false;
    // Until the shown user's record has come, the profile does not know whether the user follows: the
    // tap says so, and asks for the record again when no fetch is on its way (the last one failed).
    if (!record_ || record_->user_id().isEmpty()) {
        if (userId_.isEmpty()) return true;
        AppUtils::sharedAppUtilsInstance().showHint(AppUtils::kNotLoadedHint);
        if (!fetching_) fetch();
        return true;
    }
    // While a follow is on its way, the tap is swallowed and true keeps sign-in from showing.
    if (!following_.begin()) return true;
    const QString userId = AppCache::getUserId();
    // For example, is_at "1" means following: userAtUserDel is sent and the new state is "0". Any
    // other integer value works the other way round.
    const bool following = NumberText::integerValue(record_->is_at()) != 0;
    const auto& endpoint = following ? api::userAtUserDel : api::userAtUserAdd;
    const QString isAt = following ? QStringLiteral("0") : QStringLiteral("1");

    LumoProgressHUD::showWithStatus(kWaitingText, LumoProgressHUDMaskType::None);
    std::weak_ptr<PersonInfoModel> weakSelf = weak_from_this();
    // Held weakly, so the new state goes into the record that was shown when the follow left, and
    // only if that record still exists.
    const std::weak_ptr<LocalUserInfoModelClass> shown = record_;
    APIOperation::send(endpoint, {userId, record_->user_id()},
                       [weakSelf, shown, userId, isAt](const std::optional<QString>& atNum,
                                                       const std::optional<RESTError>& error) {
                           auto self = weakSelf.lock();
                           if (self) self->following_.end();
                           LumoProgressHUD::dismiss();
                           if (error) {
                               showError(error);
                               return;
                           }
                           // atNum is stored into the signed-in user's record, when the reply
                           // carries it.
                           if (atNum) {
                               if (auto user = AppCache::userInfoOf(userId)) {
                                   user->setAt_num(*atNum);
                                   AppCache::storeUserInfo(*user);
                               }
                           }
                           if (!self) return;
                           // A fetch that left before the follow brings the old state: it is dropped.
                           ++self->generation_;
                           // Cleared because the dropped fetch will never clear it, which lets
                           // toggleFollow fetch again.
                           self->fetching_ = false;
                           if (auto record = shown.lock()) record->setIs_at(isAt);
                           self->tell([&](PersonInfoModelObserver& o) { o.followChanged(isAt == u"1"); });
                       });
    return true;
}

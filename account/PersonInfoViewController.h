// The profile screen. The own profile (the side menu's header) shows the signed-in user's stored record
// and edits it: the address, contact and description in a panel over the keyboard, the public or
// private choice, the tags in the tag picker, the applications for verification and membership, the
// avatar (taken or picked, then uploaded), and sign-out. Another user's profile (an avatar, a user
// row) shows that user's record and offers follow, a private message and the user's avatar
// full-screen. Both lead to the user's watch-list and posts; the own profile to the password change.
// The screen lays out, draws and forwards taps: its model (PersonInfoModel) holds the record and sends
// every request, and the screen draws what the model tells it. Made by AccountScreens and pushed onto
// a navigation stack, which owns it; main thread only.
#pragma once

#include "account/CascadeView.h"
#include "account/PersonInfoModel.h"
#include "account/TaviPhotoBrowser.h"
#include "account/VeskImagePicker.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "frame/CommonViewController.h"
#include "frame/Style.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

class PersonInfoViewController : public CommonViewController,
                                 public ui::AlertViewDelegate,
                                 public ui::ActionSheetDelegate,
                                 public VeskImagePickerDelegate,
                                 public CascadeViewDelegate,
                                 public TaviPhotoBrowserDelegate,
                                 public PersonInfoModelObserver {
  public:
    static inline const QString kDefaultAvatar = Style::kDefaultAvatarImage;
    // Posted once a new avatar is stored; the side menu redraws its header on it.
    static inline const QString kChangeHeadImageNotify = PersonInfoModel::kChangeHeadImageNotify;
    // How long after the picker's answer the upload starts: the picker's screen has gone by then.
    static constexpr double kUploadDelay = 0.5;

    // Tags of the touch areas, by which walks find them.
    static constexpr int kTagAreaTag = 901;
    static constexpr int kDescAreaTag = 902;
    static constexpr int kPostsRowTag = 903;
    static constexpr int kAvatarTag = 904;

    // The number of rows between the level row and the end.
    static constexpr std::size_t kRowCount = 10;

    PersonInfoViewController() = default;

    bool isOther() const { return model_->isOther(); }
    void setIsOther(bool other) { model_->setIsOther(other); }
    QString userId() const { return model_->userId(); }
    void setUserId(const QString& userId) { model_->setUserId(userId); }
    const std::shared_ptr<PersonInfoModel>& model() const { return model_; }
    // The record on screen: the stored one (own profile) or the last one fetched; null before.
    const std::shared_ptr<LocalUserInfoModelClass>& userInfo() const { return model_->record(); }
    int appearNum() const { return model_->appearances(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void prepareViewsAndData();
    // Fills every element from the record.
    void loadPersonInfoView(const LocalUserInfoModelClass& record);

    // --- what the model tells ---
    void recordChanged(const LocalUserInfoModelClass& record) override;
    void followChanged(bool follows) override;
    void fieldChanged(api::ProfileField field, const QString& text) override;
    void publicChoiceChanged(const QString& value) override;
    void tagsChanged(const QString& joined) override;
    void avatarChanged(const QString& icon) override;

    // --- where the profile leads ---
    void showRecommendUserVC();
    void showSelfSelectVC();
    void showMyAtPersons();
    void showMyFans();
    void showMyActivity();
    // The message composer on another user's profile, else the password change.
    void changePasswd();
    void sendMsgTo(const QString& userId);

    // --- edits of the own record ---
    void updateAddress();
    void updateContactName();
    void updatePhoneAction();
    void updateDescAction();
    void okAction();
    void updateUserData();
    // Puts the keyboard and the edit panel away.
    void resignTextView();
    void publicAction();
    void privateAction();
    void applyVerifyAction();
    void applyLevelAction();
    void updateTagAction();
    void showTagSelectViewWithArray(const CascadeViewDelegate::Tags& tags, bool hidden);
    void removeCategoryView();
    void okSelectTagAction(const Tags& chosen) override;
    void cancelSelectAction() override;
    void logoutAction();
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // --- another user's ---
    void favorAction();
    // The tap on the avatar: another user's picture full-screen; on the own profile the avatar
    // change.
    void chooseAvatar();
    void showAvatar();
    // The sheet that offers the camera or the album.
    void setHeadImage();
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    // The picked photo is read from its file and uploaded a moment later (PersonInfoModel::uploadAvatar),
    // when the screen may have gone.
    void successed(VeskImagePicker& picker, const std::vector<PhotoInfo>& infos) override;
    unsigned numberOfPhotosInPhotoBrowser(TaviPhotoBrowser& browser) override;
    TaviPhotoPtr photoAtIndex(TaviPhotoBrowser& browser, unsigned index) override;

    // --- outlets (held by the view tree) ---
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<ui::View> headerView() const { return headerView_.lock(); }
    std::shared_ptr<ui::ImageView> avatarImageView() const { return avatarImageView_.lock(); }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_.lock(); }
    std::shared_ptr<ui::Label> pointLabel() const { return pointLabel_.lock(); }
    std::shared_ptr<ui::Button> verifyStateButton() const { return verifyStateButton_.lock(); }
    std::shared_ptr<ui::Button> levelButton() const { return levelButton_.lock(); }
    std::shared_ptr<ui::Label> accountLabel() const { return accountLabel_.lock(); }
    std::shared_ptr<ui::Button> selfSelectNumButton() const { return selfSelectNumButton_.lock(); }
    std::shared_ptr<ui::Button> atNumButton() const { return atNumButton_.lock(); }
    std::shared_ptr<ui::Button> fansNumButton() const { return fansNumButton_.lock(); }
    std::shared_ptr<ui::Button> favorButton() const { return favorButton_.lock(); }
    std::shared_ptr<ui::Button> addressButton() const { return addressButton_.lock(); }
    std::shared_ptr<ui::Button> contactNameButton() const { return contactNameButton_.lock(); }
    std::shared_ptr<ui::Button> contactPhoneButton() const { return contactPhoneButton_.lock(); }
    std::shared_ptr<ui::Button> publicButton() const { return publicButton_.lock(); }
    std::shared_ptr<ui::Button> privateButton() const { return privateButton_.lock(); }
    std::shared_ptr<ui::Label> tagLabel() const { return tagLabel_.lock(); }
    std::shared_ptr<ui::Label> descLabel() const { return descLabel_.lock(); }
    std::shared_ptr<ui::Label> dynamicDescLabel() const { return dynamicDescLabel_.lock(); }
    std::shared_ptr<ui::Button> changPwdButton() const { return changPwdButton_.lock(); }
    std::shared_ptr<ui::Button> logoutButton() const { return logoutButton_.lock(); }
    std::shared_ptr<ui::View> tagOpView() const { return tagOpView_.lock(); }
    std::shared_ptr<ui::View> descOpView() const { return descOpView_.lock(); }
    std::shared_ptr<ui::ImageView> modifyIconImageView() const { return modifyIconImageView_.lock(); }
    // modifyIcon1 to modifyIcon5.
    std::shared_ptr<ui::ImageView> modifyIcon(int number) const;
    std::shared_ptr<ui::Button> touchModifyButton() const { return touchModifyButton_.lock(); }
    std::shared_ptr<ui::View> infoContainerView() const { return infoContainerView_.lock(); }
    std::shared_ptr<ui::View> levelView() const { return levelView_.lock(); }
    // infoView1 to infoView10.
    std::shared_ptr<ui::View> infoView(int number) const;

    // The edit panel and what it is made of, made on first use.
    const std::shared_ptr<ui::TextField>& hiddenTextField();
    const std::shared_ptr<ui::View>& accessoryView();
    const std::shared_ptr<ui::TextView>& textView();
    const std::shared_ptr<ui::Button>& okButton();
    const std::shared_ptr<ui::Button>& cancelButton();
    // The tag picker and the dimming under it, made on first use.
    const std::shared_ptr<CascadeView>& cascadeView();
    const std::shared_ptr<ui::View>& maskView();

    // Which field the edit panel edits; none before it first opens.
    std::optional<api::ProfileField> editedField() const { return editedField_; }

  private:
    // The screen's views, as its layout has them before set-up changes them.
    void setUpViews();
    void openEditPanel(api::ProfileField field);
    void showPublicChoice(const QString& value);
    void push(std::shared_ptr<ui::ViewController> screen);
    // A button that runs `action` on the screen (if it still exists) when tapped.
    void onTap(ui::Control& control, void (PersonInfoViewController::*action)(), const QString& key = {});
    void onTap(ui::View& view, void (PersonInfoViewController::*action)());

    std::shared_ptr<PersonInfoModel> model_ = std::make_shared<PersonInfoModel>();
    std::optional<api::ProfileField> editedField_;

    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::View> headerView_;
    std::weak_ptr<ui::ImageView> avatarImageView_;
    std::weak_ptr<ui::Label> nameLabel_;
    std::weak_ptr<ui::Label> pointLabel_;
    std::weak_ptr<ui::Button> verifyStateButton_;
    std::weak_ptr<ui::Button> levelButton_;
    std::weak_ptr<ui::Label> accountLabel_;
    std::weak_ptr<ui::Button> selfSelectNumButton_;
    std::weak_ptr<ui::Button> atNumButton_;
    std::weak_ptr<ui::Button> fansNumButton_;
    std::weak_ptr<ui::Button> favorButton_;
    std::weak_ptr<ui::Button> addressButton_;
    std::weak_ptr<ui::Button> contactNameButton_;
    std::weak_ptr<ui::Button> contactPhoneButton_;
    std::weak_ptr<ui::Button> publicButton_;
    std::weak_ptr<ui::Button> privateButton_;
    std::weak_ptr<ui::Label> tagLabel_;
    std::weak_ptr<ui::Label> descLabel_;
    std::weak_ptr<ui::Label> dynamicDescLabel_;
    std::weak_ptr<ui::Button> changPwdButton_;
    std::weak_ptr<ui::Button> logoutButton_;
    std::weak_ptr<ui::View> tagOpView_;
    std::weak_ptr<ui::View> descOpView_;
    std::weak_ptr<ui::ImageView> modifyIconImageView_;
    std::array<std::weak_ptr<ui::ImageView>, 5> modifyIcons_;
    std::weak_ptr<ui::Button> touchModifyButton_;
    std::weak_ptr<ui::View> infoContainerView_;
    std::weak_ptr<ui::View> levelView_;
    std::array<std::weak_ptr<ui::View>, kRowCount> infoViews_;

    std::shared_ptr<ui::TextField> hiddenTextField_;
    std::shared_ptr<ui::View> accessoryView_;
    std::shared_ptr<ui::View> textContainerView_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> okButton_;
    std::shared_ptr<CascadeView> cascadeView_;
    std::shared_ptr<ui::View> maskView_;
};

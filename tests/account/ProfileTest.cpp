// The profile screen, own and another user's, pushed above the centre's root as the side menu and the
// avatars push it, against a fake service that opens sealed fields as the real one does: the display
// rules over record values in both modes, the collapsed rows of another user's profile, the fetch on
// every appearance, and every edit and action with what goes out and what is stored after it.
#include "SignInFrame.h"

#include "account/CascadeView.h"
#include "account/PersonInfoViewController.h"
#include "account/ProfileOpeners.h"
#include "core/RESTError.h"
#include "core/ServiceConfig.h"
#include "core/models/StockModel.h"
#include "frame/Style.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/ImagePickerController.h"
#include "support/TestImages.h"
#include "views/ViewFrame.h"

#include <QDir>

#include <QJsonArray>

using signin_test::openField;
using testing_support::FakeReply;
using testing_support::RecordedRequest;

namespace {

// The token given to every signed-in user; the follow test checks that the service receives
// exactly this value as its "token" query.
const QString kToken = QStringLiteral("TOKEN-1001");

// Builds a record's tag list in the order given. Each pair becomes an object with tag_name and
// tag_state, so tagsOf({{"A", "1"}, {"B", "0"}}) gives
// [{"tag_name":"A","tag_state":"1"},{"tag_name":"B","tag_state":"0"}]. The display rules and the
// tag picker both read tags in this order.
QJsonArray tagsOf(std::initializer_list<std::pair<const char*, const char*>> tags) {
    QJsonArray array;
    for (const auto& [name, state] : tags)
        array.append(QJsonObject{{"tag_name", name}, {"tag_state", state}});
    return array;
}

// A full record of a user; a case overrides what it tests.
QJsonObject recordOf(const QString& userId, const QJsonObject& overrides = {}) {
    // Every display field is filled, is_check is "1", level is "2" and the one tag has state "1",
    // so an unchanged record shows as verified, at level 2, with its tag and description in the
    // accent colour.
    QJsonObject record{{"user_id", userId},
                       {"user_account", "13800000001"},
                       {"nick_name", "邮海拾贝"},
                       {"point", "120"},
                       {"level", "2"},
                       {"is_check", "1"},
                       {"stock_num_collect", "7"},
                       {"at_num", "12"},
                       {"fans_num", "36"},
                       {"address", "东湖路18号"},
                       {"contact_name", "林先生"},
                       {"contact_tel", "13800000001"},
                       {"is_public", "1"},
                       {"user_desc", "只收全品。"},
                       {"tags", tagsOf({{"邮票", "1"}})}};
    // QJsonObject::insert replaces a key that is already present, so an override of "" blanks a
    // default rather than being skipped. Keys missing from the base, such as is_at, op_type or
    // user_icon, are added.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) record.insert(it.key(), it.value());
    return record;
}

// Reads the normal-state title, the only state these tests compare for buttons.
QString title(const std::shared_ptr<ui::Button>& button) {
    return button->titleForState(ui::ControlStateNormal);
}

// Each test gets its own fake service and SignInFrame. The frame `f` supplies the centre's
// navigation stack, the driver that taps and moves the clock, and the collected toasts and alerts.
class ProfileTest : public ::testing::Test {
  protected:
    // Points the service config at the fake before any screen is built, so every request the
    // profile sends is recorded by `service`.
    void SetUp() override { ServiceConfig::setBaseUrl(service.baseUrl().toString()); }

    // The user is built from the record, given kToken, cached under the user-info key, and the
    // copy read back from the cache becomes the delegate's login user. Calling it again replaces
    // the cached user, which the display-rule test does once per case and mode.
    void signIn(const QJsonObject& record) {
        auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(record);
        user->setToken(kToken);
        AppCache::cacheObject(*user, AppCache::kUserInfoKey);
        f.delegate->setLoginUser(AppCache::getUserInfo());
    }
    // The profile pushed above the root: the own one, or that of `userId`.
    std::shared_ptr<PersonInfoViewController> open(const QString& userId = QString()) {
        // Without an id the screen stays in own mode; with one it is put in other mode and given
        // the id before the push, because the fetch starts when it appears.
        auto screen = std::make_shared<PersonInfoViewController>();
        if (!userId.isEmpty()) {
            screen->setIsOther(true);
            screen->setUserId(userId);
        }
        f.centre->pushViewController(screen, true);
        // One second lets the animated push finish and the appearance run.
        f.driver.advance(1);
        return screen;
    }
    // Another user's profile once its record has come.
    std::shared_ptr<PersonInfoViewController> openOther(const QJsonObject& record) {
        // The reply is registered before the push, since the screen asks for /user/view as soon as
        // it appears.
        service.on("/user/view", FakeReply::envelope(QJsonObject{{"user_info", record}}));
        auto screen = open(record.value("user_id").toString());
        EXPECT_TRUE(f.driver.runUntil([&] { return screen->userInfo() != nullptr; })) << "the record came";
        settle();
        return screen;
    }
    // The predicate never holds, so the driver runs to the bound of 30 passed to runUntil, letting
    // pending replies, animations and toasts go through; the false it returns is ignored.
    void settle() {
        f.driver.runUntil([] { return false; }, 30);
    }
    bool waitFor(const QString& path, std::size_t count = 1) {
        // Counts accumulate over a test unless clearRequests is called, which is why a second
        // expected request is waited for with count 2.
        return f.driver.runUntil([&] { return service.countTo(path) >= count; });
    }
    // The user held in the app cache; it is null after a sign-out.
    std::shared_ptr<LocalUserInfoModelClass> stored() const { return AppCache::getUserInfo(); }
    // Each stored tag's name followed by its state.
    QStringList storedTags() const {
        QStringList states;
        const auto user = stored();
        // A tag named "A" with state "1" gives "A1", so a whole list can be compared with one
        // QStringList.
        for (const auto& tag : user->tagList()) states << tag->tag_name() + tag->tag_state();
        return states;
    }
    // The page scrolled to its end, where the tag and description rows are.
    void scrollToEnd(PersonInfoViewController& screen) {
        // The offset is max(0, content height - visible height). Content of 900 with bounds of 700
        // gives 200; content shorter than the bounds stays at 0. The step lays out the scrolled
        // page so taps reach the rows below the fold.
        auto scroll = screen.scrollView();
        scroll->setContentOffset(
            {0, std::max(0.0, scroll->contentSize().height - scroll->bounds().height())});
        f.driver.step();
    }

    // The own profile's avatar tapped: the sheet it raises.
    std::shared_ptr<ui::ActionSheet> tapAvatar(PersonInfoViewController& screen) {
        // The tap must land. The advance lets the sheet appear, and the cast yields null when the
        // topmost alert is not an action sheet.
        EXPECT_TRUE(f.driver.tap(*screen.avatarImageView()));
        f.driver.advance(1);
        return std::dynamic_pointer_cast<ui::ActionSheet>(ui::Alert::topmost());
    }
    std::shared_ptr<kits::ImagePickerController> presentedPicker() const {
        // The first presented controller that is an image picker, or null if there is none.
        for (const auto& shown : f.driver.presentedControllers())
            if (auto picker = std::dynamic_pointer_cast<kits::ImagePickerController>(shown)) return picker;
        return nullptr;
    }
    // The album chosen in the sheet and a square of `side` pixels chosen in the picker's move-and-scale
    // step; returns once the picker has gone, before the upload's delay has run.
    void pickFromAlbum(PersonInfoViewController& screen, int side = 200) {
        // An ASSERT in this void helper returns only from the helper, so the calling test goes on.
        ASSERT_TRUE(tapAvatar(screen));
        f.driver.clickAlert("从手机相册选择");
        f.driver.advance(1);
        const auto picker = presentedPicker();
        ASSERT_TRUE(picker);
        kits::MediaInfo info;
        // With editing allowed the picker hands back the edited image, so that is the one field
        // filled: a test image `side` pixels square.
        info.editedImage = ui::Image::fromQImage(testing_support::markedImage(side, side));
        picker->finishPicking(info);
        // The test clock moves 0.02 s per step until the picker has been dismissed. The upload's
        // later delay has not run yet, so callers wait for /user/uploadIcon themselves.
        ASSERT_TRUE(f.driver.runUntil([&] {
            testing_support::advance(platform::Seconds(0.02));
            return presentedPicker() == nullptr;
        }));
    }
    // How often "changeHeadImageNotify" is posted from now on.
    const int& countAvatarChanges() {
        // The observer is registered under avatarChangeCounter_. The returned reference is to the
        // fixture's counter, so a test that holds it sees every later increment.
        platform::NotificationCenter::defaultCenter().addObserver(
            avatarChangeCounter_, PersonInfoViewController::kChangeHeadImageNotify,
            [this](const platform::Notification&) { ++avatarChanges_; });
        return avatarChanges_;
    }
    static QStringList photoFiles() {
        // Lists only files in the photo folder of the sandbox's tmp directory, where a picked
        // photo waits for its upload.
        return QDir(platform::Sandbox::tmp() + "/PhotoUtils").entryList(QDir::Files);
    }

    testing_support::FakeService service;
    signin_test::SignInFrame f;

  private:
    // Serves only as the observer key passed to addObserver.
    std::shared_ptr<int> avatarChangeCounter_ = std::make_shared<int>();
    int avatarChanges_ = 0;
};

// --- the display rules --------------------------------------------------------------------------

TEST_F(ProfileTest, EveryElementFollowsItsRuleInBothModes) {
    // One mode's expected display. The colour is named as text and mapped to Style::kAccent or
    // Style::kTextOnColour in the check below.
    struct Expect {
        QString verify, verifyTitleColour;  // colour: "red" or "white"
        QString level;
        QString address, contactName, contactTel;
        QString tags, desc;
        bool tagsRed, descRed, publicSelected;
    };
    struct Case {
        const char* name;
        QJsonObject fields;
        Expect own, other;
    };
    // Each case runs in both modes. In the third case an empty level shows as level 0 on the own
    // profile, while another user's profile only prefixes the empty value, giving "级". The last
    // case shows that tag states of "2" count as chosen, so A and C are joined as "A,C".
    const Case cases[] = {
        {"a full record",
         {},
         {"已认证", "red", "2级", "东湖路18号", "林先生", "13800000001", "邮票", "只收全品。", true, true,
          true},
         {"已认证", "red", "2级", "东湖路18号", "林先生", "13800000001", "邮票", "只收全品。", true, true,
          true}},
        {"nothing filled in",
         {{"is_check", "0"},
          {"level", "0"},
          {"address", ""},
          {"contact_name", ""},
          {"contact_tel", ""},
          {"is_public", "0"},
          {"user_desc", ""},
          {"tags", tagsOf({{"邮票", "0"}})}},
         {"申请认证", "white", "申请会员", "点击修改", "点击修改", "点击修改", "您还没有设置任何标签",
          "您还没有填写个人简介", false, false, false},
         {"未认证", "red", "普通会员", "尚未设置", "尚未设置", "未公开", "他还没有设置任何标签",
          "这家伙很懒,什么都没有留下", false, false, false}},
        {"empty and unreadable numbers read as 0",
         {{"is_check", ""}, {"level", ""}, {"is_public", "x"}, {"tags", QJsonArray()}},
         {"申请认证", "white", "申请会员", "东湖路18号", "林先生", "13800000001", "您还没有设置任何标签",
          "只收全品。", false, true, false},
         {"未认证", "red", "级", "东湖路18号", "林先生", "13800000001", "他还没有设置任何标签", "只收全品。",
          false, true, false}},
        {"states of 1 and more are chosen, in list order, joined by ','",
         {{"is_check", "2"}, {"level", "3"}, {"tags", tagsOf({{"A", "1"}, {"B", "0"}, {"C", "2"}})}},
         {"已认证", "red", "3级", "东湖路18号", "林先生", "13800000001", "A,C", "只收全品。", true, true,
          true},
         {"已认证", "red", "3级", "东湖路18号", "林先生", "13800000001", "A,C", "只收全品。", true, true,
          true}},
    };
    const ui::Color red = Style::kAccent;
    for (const Case& c : cases) {
        for (const bool other : {false, true}) {
            // In other mode the case's fields go into the fetched record while the signed-in user
            // keeps a full record. In own mode they go into the signed-in user's cached record,
            // which the own profile displays without any fetch.
            const QJsonObject record = recordOf(other ? "1004" : "1001", c.fields);
            const Expect& e = other ? c.other : c.own;
            const QString name = QString("%1, %2").arg(c.name, other ? "other" : "own");
            // Signing in again on each pass replaces the cached user left by the previous pass.
            signIn(recordOf("1001", other ? QJsonObject{} : c.fields));
            auto screen = other ? openOther(record) : open();
            EXPECT_EQ(screen->nameLabel()->text(), "邮海拾贝") << name.toStdString();
            EXPECT_EQ(screen->pointLabel()->text(), "120") << name.toStdString();
            EXPECT_EQ(screen->accountLabel()->text(), "13800000001") << name.toStdString();
            EXPECT_EQ(title(screen->verifyStateButton()), e.verify) << name.toStdString();
            EXPECT_EQ(screen->verifyStateButton()->titleColorForState(ui::ControlStateNormal),
                      e.verifyTitleColour == "red" ? red : Style::kTextOnColour)
                << name.toStdString();
            EXPECT_EQ(title(screen->levelButton()), e.level) << name.toStdString();
            EXPECT_EQ(title(screen->addressButton()), e.address) << name.toStdString();
            EXPECT_EQ(title(screen->contactNameButton()), e.contactName) << name.toStdString();
            EXPECT_EQ(title(screen->contactPhoneButton()), e.contactTel) << name.toStdString();
            EXPECT_EQ(screen->tagLabel()->text(), e.tags) << name.toStdString();
            EXPECT_EQ(screen->tagLabel()->textColor() == red, e.tagsRed) << name.toStdString();
            EXPECT_EQ(screen->descLabel()->text(), e.desc) << name.toStdString();
            EXPECT_EQ(screen->descLabel()->textColor() == red, e.descRed) << name.toStdString();
            EXPECT_EQ(screen->publicButton()->isSelected(), e.publicSelected) << name.toStdString();
            EXPECT_EQ(screen->privateButton()->isSelected(), !e.publicSelected) << name.toStdString();
            EXPECT_EQ(title(screen->atNumButton()), "12") << name.toStdString();
            EXPECT_EQ(title(screen->fansNumButton()), "36") << name.toStdString();
            // Popping without animation and then advancing leaves only the root, so the next pass
            // pushes onto a clean stack.
            f.centre->popToRootViewController(false);
            f.driver.advance(1);
        }
    }
}

TEST_F(ProfileTest, TheFollowTitleFollowsIsAtAndTheMessageActionHidesForAQqUserOnlyOnTheOwnProfile) {
    signIn(recordOf("1001"));
    // Any is_at of "1" or more shows the unfollow title; "0" and "" show the follow title.
    const std::pair<QString, QString> follows[] = {
        {"1", "取消关注"}, {"0", "+关注"}, {"", "+关注"}, {"2", "取消关注"}};
    for (const auto& [isAt, expected] : follows) {
        auto screen = openOther(recordOf("1004", {{"is_at", isAt}}));
        EXPECT_FALSE(screen->favorButton()->isHidden());
        EXPECT_EQ(title(screen->favorButton()), expected) << isAt.toStdString();
        f.centre->popToRootViewController(false);
        f.driver.advance(1);
    }

    // A record with op_type "qq" hides the password action on the own profile. The follow button
    // is hidden there whatever the op_type.
    signIn(recordOf("1001", {{"op_type", "qq"}}));
    auto own = open();
    EXPECT_TRUE(own->changPwdButton()->isHidden()) << "a QQ user has no password to change";
    EXPECT_TRUE(own->favorButton()->isHidden());
}

TEST_F(ProfileTest, AnotherUsersProfileCollapsesItsEditableRowsAndOffersFollowAndMessage) {
    signIn(recordOf("1001"));
    auto own = open();
    EXPECT_EQ(own->title(), "我的资料");
    EXPECT_FALSE(own->logoutButton()->isHidden());
    EXPECT_EQ(own->dynamicDescLabel()->text(), "我的动态");
    // Row 2 has height only on the own profile; another user's profile collapses it to 0, and row
    // 8 as well.
    EXPECT_GT(ViewFrame::height(*own->infoView(2)), 0);
    f.centre->popToRootViewController(false);

    auto other = openOther(recordOf("1004"));
    EXPECT_EQ(other->title(), "用户资料");
    EXPECT_TRUE(other->logoutButton()->isHidden());
    EXPECT_FALSE(other->favorButton()->isHidden());
    EXPECT_EQ(title(other->changPwdButton()), "发私信");
    EXPECT_EQ(other->dynamicDescLabel()->text(), "TA的动态");
    EXPECT_TRUE(other->tagOpView()->isHidden());
    EXPECT_TRUE(other->descOpView()->isHidden());
    EXPECT_FALSE(other->addressButton()->isUserInteractionEnabled());
    for (int icon = 1; icon <= 4; ++icon) EXPECT_TRUE(other->modifyIcon(icon)->isHidden()) << icon;
    EXPECT_EQ(ViewFrame::height(*other->infoView(2)), 0);
    EXPECT_EQ(ViewFrame::height(*other->infoView(8)), 0);
    // Each row from 3 to 10 starts exactly where the row above ends, so collapsed rows leave no
    // gaps.
    for (int row = 3; row <= 10; ++row)
        EXPECT_EQ(ViewFrame::top(*other->infoView(row)), ViewFrame::bottom(*other->infoView(row - 1))) << row;
    EXPECT_EQ(ViewFrame::height(*other->infoView(9)), ViewFrame::height(*other->infoView(7)));
    EXPECT_GE(ViewFrame::height(*other->infoView(10)), ViewFrame::height(*other->infoView(7)))
        << "the description keeps room for its two lines";
    // The scroll content ends 20 points below the info container.
    EXPECT_EQ(other->scrollView()->contentSize().height, ViewFrame::bottom(*other->infoContainerView()) + 20);
    f.centre->popToRootViewController(false);

    // The signed-in user's own avatar in a post: the other mode, without the message action.
    auto self = openOther(recordOf("1001"));
    // Opening other mode with the signed-in user's own id keeps the other-mode title but hides the
    // message, follow and logout actions and modify icon 5.
    EXPECT_EQ(self->title(), "用户资料");
    EXPECT_TRUE(self->changPwdButton()->isHidden());
    EXPECT_TRUE(self->modifyIcon(5)->isHidden());
    EXPECT_TRUE(self->favorButton()->isHidden());
    EXPECT_TRUE(self->logoutButton()->isHidden());
}

// A description of two lines, on the own profile and on another user's, stands clear of the row's
// edges: of the separator under it above all.
TEST_F(ProfileTest, ATwoLineDescriptionStandsClearOfTheSeparatorUnderIt) {
    // Long enough to wrap to two lines at the label's width.
    const QString twoLines = QStringLiteral("只收全品，邮票钱币卡片都收，欢迎藏友来信交流，周末常在邮市东门");
    signIn(recordOf("1001", {{"user_desc", twoLines}}));
    // The text's lines stand in the middle of the label; `area` is what the separator underlines.
    const auto check = [&](PersonInfoViewController& screen, ui::View& area, const char* mode) {
        SCOPED_TRACE(mode);
        f.driver.step();
        const ui::Label& label = *screen.descLabel();
        ASSERT_EQ(label.text(), twoLines);
        // The text height is measured at the label's width with unbounded height; more than 1.5
        // line heights means at least two lines.
        const double textHeight = label.sizeThatFits({label.frame().width(), 0}).height;
        ASSERT_GT(textHeight, 1.5 * label.font().lineHeight()) << "two lines";
        ui::View& container = *screen.infoContainerView();
        // Both rects are in container coordinates, and the text block is taken as centred on the
        // label. A label whose middle is at 50 with 40 points of text has its text from 30 to 70;
        // a row from 20 to 80 then leaves 10 points above and below, which passes the 6-point
        // minimum.
        const ui::Rect text = label.convertRectTo(label.bounds(), &container);
        const ui::Rect row = area.convertRectTo(area.bounds(), &container);
        EXPECT_GE(text.midY() - textHeight / 2 - row.minY(), 6) << "room above the first line";
        EXPECT_GE(row.maxY() - (text.midY() + textHeight / 2), 6) << "room above the separator";
    };
    auto own = open();
    check(*own, *own->descOpView(), "own");
    // The logout button sits at least 8 points below the description area and ends within row 10.
    EXPECT_GE(ViewFrame::top(*own->logoutButton()), ViewFrame::bottom(*own->descOpView()) + 8);
    EXPECT_LE(ViewFrame::bottom(*own->logoutButton()), ViewFrame::height(*own->infoView(10)));
    f.centre->popToRootViewController(false);
    f.driver.advance(1);

    auto other = openOther(recordOf("1004", {{"user_desc", twoLines}}));
    check(*other, *other->infoView(10), "another's");
}

TEST_F(ProfileTest, AnotherUsersRecordIsFetchedOnEveryAppearanceWithTheLoadingHudOnlyTheFirstTime) {
    signIn(recordOf("1001"));
    bool holdFirst = true;  // the first record comes once the HUD has been seen
    // std::exchange returns true on the first request only, so only the first reply is held, which
    // keeps the loading HUD up long enough to be seen.
    service.on("/user/view", [&](const RecordedRequest&) {
        const FakeReply reply = FakeReply::envelope(QJsonObject{{"user_info", recordOf("1004")}});
        return std::exchange(holdFirst, false) ? FakeReply::held(reply) : reply;
    });
    auto screen = open("1004");
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "加载中...");
    ASSERT_TRUE(waitFor("/user/view"));
    const auto first = service.requestsTo("/user/view").at(0);
    // The viewed id goes out as user_id_query and the signed-in id as user_id.
    EXPECT_EQ(first.queryValue("user_id_query"), "1004");
    EXPECT_EQ(first.queryValue("user_id"), "1001");
    ASSERT_TRUE(service.release("/user/view"));
    ASSERT_TRUE(f.driver.runUntil([&] { return screen->userInfo() != nullptr; }));
    EXPECT_FALSE(LumoProgressHUD::isVisible());

    f.centre->pushViewController(std::make_shared<signin_test::PushedScreen>(), false);
    f.driver.advance(1);
    f.centre->popViewController(false);
    // Only 0.05 s passes, so a HUD shown on this appearance would still be visible.
    f.driver.advance(0.05);
    EXPECT_FALSE(LumoProgressHUD::isVisible()) << "no HUD on a later appearance";
    EXPECT_TRUE(waitFor("/user/view", 2));
    // appearNum counts appearances: the first push and the return after the pop.
    EXPECT_EQ(screen->appearNum(), 2);

    // Signed out, the asker is left out.
    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    // After the sign-out, the request made by the next open carries no user_id query at all.
    f.centre->popToRootViewController(false);
    service.clearRequests();
    open("1004");
    ASSERT_TRUE(waitFor("/user/view"));
    EXPECT_EQ(service.requestsTo("/user/view").at(0).queryValue("user_id"), std::nullopt);
}

TEST_F(ProfileTest, AFailedFetchShowsTheErrorAndKeepsWhatWasShown) {
    signIn(recordOf("1001"));
    // A message of 29 characters is shown as sent; one of 30 or more, or an empty one, is replaced
    // by the generic network text.
    const std::pair<QString, QString> cases[] = {
        {QString(29, u'错'), QString(29, u'错')},
        {QString(30, u'错'), "服务出错或者当前网络连接失败"},
        {"", "服务出错或者当前网络连接失败"},
    };
    for (const auto& [error, toast] : cases) {
        service.on("/user/view", FakeReply::envelope(QJsonValue(), "1", error));
        auto screen = open("1004");
        // Whatever the message, the HUD goes, no record is set and what was shown stays.
        EXPECT_TRUE(f.driver.runUntil([&] { return f.toasts().contains(toast); })) << toast.toStdString();
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        EXPECT_EQ(screen->userInfo(), nullptr);
        f.centre->popToRootViewController(false);
        // Five seconds lets the toast vanish before the next case looks for its own.
        f.driver.advance(5);
    }
}

TEST_F(ProfileTest, TheOwnWatchListCountIsTheCachedListsSizeElseTheRecords) {
    // With no watch-list cached, the count comes from the record's stock_num_collect.
    signIn(recordOf("1001", {{"stock_num_collect", "7"}}));
    auto screen = open();
    EXPECT_EQ(title(screen->selfSelectNumButton()), "7") << "no watch-list cached";
    f.centre->popToRootViewController(false);

    // Once three items are cached, their count of 3 wins over the record's 7, and the own profile
    // still sends no request.
    AppCache::cacheUserCollectStockItems(
        {std::make_shared<StockModel>(), std::make_shared<StockModel>(), std::make_shared<StockModel>()});
    screen = open();
    EXPECT_EQ(title(screen->selfSelectNumButton()), "3");
    EXPECT_TRUE(service.requests().empty()) << "the own profile asks the service nothing";
}

// --- edits of the own record --------------------------------------------------------------------

TEST_F(ProfileTest, AFieldEditSendsOneSealedJsonMemberAndStoresTheTextAsSent) {
    // Each request's sealed "data" field is opened and kept in order; every update must carry the
    // signed-in id.
    signIn(recordOf("1001"));
    std::vector<QString> opened;
    service.on("/user/update", [&](const RecordedRequest& request) {
        opened.push_back(openField(request, "data"));
        EXPECT_EQ(request.queryValue("user_id"), "1001");
        return FakeReply::envelope(QJsonObject());
    });
    auto screen = open();
    struct Case {
        ui::Button* button;  // null: the description area
        QString key, text, sent;
    };
    // The text is sent exactly as typed: a leading space is kept, and quotes, a newline, a
    // backslash and a tab come out JSON-escaped. Each body is a single member named after the key.
    const Case cases[] = {
        {screen->addressButton().get(), "address", "中山路1号/2栋", R"({"address":"中山路1号/2栋"})"},
        {screen->contactNameButton().get(), "contact_name", " 王先生", R"({"contact_name":" 王先生"})"},
        {screen->contactPhoneButton().get(), "contact_tel", "15912345678",
         R"({"contact_tel":"15912345678"})"},
        {nullptr, "user_desc", "说\"好\"\n\\再见\t", R"({"user_desc":"说\"好\"\n\\再见\t"})"},
    };
    for (const Case& c : cases) {
        // The description has no button, so the page is scrolled and its area tapped instead.
        if (c.button)
            ASSERT_TRUE(f.driver.tap(*c.button)) << c.key.toStdString();
        else {
            scrollToEnd(*screen);
            ASSERT_TRUE(f.driver.tap(*screen->descOpView()));
        }
        // Each edit raises the panel with the text view focused.
        EXPECT_TRUE(screen->textView()->isFirstResponder()) << c.key.toStdString();
        screen->textView()->setText(c.text);
        ASSERT_TRUE(f.driver.tap(*screen->okButton())) << c.key.toStdString();
        // The cached user's field must equal the typed text exactly, leading space included.
        ASSERT_TRUE(f.driver.runUntil([&] { return stored()->valueForKey(c.key).toString() == c.text; }))
            << c.key.toStdString();
        // After "确定" neither the hidden field nor the text view keeps focus, so the keyboard is
        // gone.
        EXPECT_FALSE(screen->hiddenTextField()->isFirstResponder());
        EXPECT_FALSE(screen->textView()->isFirstResponder());
    }
    const std::vector<QString> expected{cases[0].sent, cases[1].sent, cases[2].sent, cases[3].sent};
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(title(screen->addressButton()), "中山路1号/2栋");
    EXPECT_EQ(title(screen->contactNameButton()), " 王先生");
    EXPECT_EQ(screen->descLabel()->text(), cases[3].text);
    // A filled description is shown in the accent colour.
    EXPECT_EQ(screen->descLabel()->textColor(), Style::kAccent);
}

// Keys typed as the panel rises land in its box, Tab leaves them there, and "确定" sends what was typed.
TEST_F(ProfileTest, ThePanelsBoxTakesTheKeysAsSoonAsItRises) {
    signIn(recordOf("1001"));
    std::vector<QString> sent;
    service.on("/user/update", [&](const RecordedRequest& request) {
        sent.push_back(openField(request, "data"));
        return FakeReply::envelope(QJsonObject());
    });
    auto screen = open();
    // The panel opens with the current address, "东湖路18号", as its text, so the typed keys are
    // appended to it.
    ASSERT_TRUE(f.driver.tap(*screen->addressButton()));
    ui::Window& window = *f.driver.window();
    window.sendKeyboardText("，二");
    // Tab between the two pieces of text does not move focus, so both pieces land in the same box.
    window.sendKey(ui::WindowKey::Tab);
    window.sendKeyboardText("楼");
    f.driver.step();
    EXPECT_EQ(screen->textView()->text(), "东湖路18号，二楼");
    ASSERT_TRUE(f.driver.tap(*screen->okButton()));
    ASSERT_TRUE(waitFor("/user/update"));
    EXPECT_EQ(sent, std::vector<QString>{R"({"address":"东湖路18号，二楼"})"});
}

TEST_F(ProfileTest, BlankTextsAndBadPhonesRaiseTheirAlertAndSendNothing) {
    signIn(recordOf("1001"));
    service.on("/user/update", FakeReply::envelope(QJsonObject()));
    auto screen = open();
    struct Case {
        // A pointer to the action that raises the panel; the test calls it directly instead of
        // tapping.
        void (PersonInfoViewController::*open)();
        QString text, alert;  // alert empty: sent
    };
    // Text that is blank after trimming spaces and newlines is refused in every field. The phone
    // field also needs a valid number: "12812345678", ten or twelve digits, or a leading space are
    // refused, while "14812345678" goes out. The address field has no number check, so
    // "13812345678x" is sent.
    const Case cases[] = {
        {&PersonInfoViewController::updateAddress, " \n ", "内容不能为空"},
        {&PersonInfoViewController::updateDescAction, "", "内容不能为空"},
        {&PersonInfoViewController::updatePhoneAction, "  ", "内容不能为空"},
        {&PersonInfoViewController::updatePhoneAction, "12812345678", "请输入有效的联系电话"},
        {&PersonInfoViewController::updatePhoneAction, "1381234567", "请输入有效的联系电话"},
        {&PersonInfoViewController::updatePhoneAction, "138123456789", "请输入有效的联系电话"},
        {&PersonInfoViewController::updatePhoneAction, " 13812345678", "请输入有效的联系电话"},
        {&PersonInfoViewController::updateAddress, "13812345678x", ""},
        {&PersonInfoViewController::updatePhoneAction, "14812345678", ""},
    };
    std::size_t sent = 0;
    // Only accepted cases raise `sent`, so the final total counts the two that went out.
    for (const Case& c : cases) {
        ((*screen).*c.open)();
        screen->textView()->setText(c.text);
        screen->okAction();
        if (c.alert.isEmpty()) {
            ++sent;
            EXPECT_TRUE(waitFor("/user/update", sent)) << c.text.toStdString();
        } else {
            // takeAlert returns the alert's text; a refusal leaves the typed text in the panel.
            EXPECT_EQ(f.takeAlert(), c.alert) << c.text.toStdString();
            EXPECT_EQ(screen->textView()->text(), c.text) << "the panel keeps the text";
        }
    }
    // Settling first makes sure no refused text reached the service late.
    settle();
    EXPECT_EQ(service.countTo("/user/update"), sent);
}

TEST_F(ProfileTest, ThePublicChoiceIsSentEvenWhenAlreadySelectedAndStored) {
    signIn(recordOf("1001", {{"is_public", "1"}}));
    service.on("/user/updateIsPublic", FakeReply::envelope(QJsonObject()));
    auto screen = open();
    // The public button is already selected and the private button is tapped twice; every tap
    // still sends is_public.
    const std::pair<ui::Button*, QString> taps[] = {{screen->publicButton().get(), "1"},
                                                    {screen->privateButton().get(), "0"},
                                                    {screen->privateButton().get(), "0"}};
    std::size_t count = 0;
    for (const auto& [button, value] : taps) {
        ASSERT_TRUE(f.driver.tap(*button));
        // Each tap shows the "请稍候..." HUD while the request runs.
        EXPECT_EQ(LumoProgressHUD::sharedView().text(), "请稍候...");
        ASSERT_TRUE(waitFor("/user/updateIsPublic", ++count));
        EXPECT_EQ(service.requestsTo("/user/updateIsPublic").back().queryValue("is_public"), value);
        // The cached is_public follows the value sent once the reply has come.
        ASSERT_TRUE(f.driver.runUntil([&] { return stored()->is_public() == value; }));
        settle();
        EXPECT_EQ(screen->publicButton()->isSelected(), value == "1");
        EXPECT_EQ(screen->privateButton()->isSelected(), value == "0");
    }

    // A refused change shows the service's message as a toast and leaves the cached value and the
    // selected button as they were.
    service.on("/user/updateIsPublic", FakeReply::envelope(QJsonValue(), "1", "稍后再试"));
    ASSERT_TRUE(f.driver.tap(*screen->publicButton()));
    EXPECT_TRUE(f.driver.runUntil([&] { return f.toasts().contains("稍后再试"); }));
    EXPECT_EQ(stored()->is_public(), "0");
    EXPECT_TRUE(screen->privateButton()->isSelected());
}

TEST_F(ProfileTest, ApplicationsShowTheirSuccessAndARefusalNothingAndTheirTargetsAreAddedOnce) {
    // An is_check and level of "0" leave both application buttons active. The verification
    // application succeeds, while the level application is refused.
    signIn(recordOf("1001", {{"is_check", "0"}, {"level", "0"}}));
    service.on("/user/applyToCheck", FakeReply::envelope(QJsonObject()));
    service.on("/user/applyTolevel", FakeReply::envelope(QJsonValue(), "1", "已经申请过了"));
    auto screen = open();
    // Appearing again runs the display rules again.
    f.centre->pushViewController(std::make_shared<signin_test::PushedScreen>(), false);
    // Popping back runs the display rules again; each button still has exactly one touch-up
    // action, so its target is added only once however often the screen appears.
    f.centre->popViewController(false);
    f.driver.advance(1);
    EXPECT_EQ(screen->verifyStateButton()->actionCount(ui::ControlEventTouchUpInside), 1u);
    EXPECT_EQ(screen->levelButton()->actionCount(ui::ControlEventTouchUpInside), 1u);

    ASSERT_TRUE(f.driver.tap(*screen->verifyStateButton()));
    ASSERT_TRUE(waitFor("/user/applyToCheck"));
    // A successful application shows "发送申请成功" in the HUD.
    EXPECT_TRUE(f.driver.runUntil([] { return LumoProgressHUD::isVisible(); }));
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "发送申请成功");
    // Five seconds lets the success HUD go before the level application.
    f.driver.advance(5);

    ASSERT_TRUE(f.driver.tap(*screen->levelButton()));
    ASSERT_TRUE(waitFor("/user/applyTolevel"));
    settle();
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    // A refused application shows neither a HUD nor a toast.
    EXPECT_TRUE(f.toasts().isEmpty()) << "a refused application is silent";
    EXPECT_EQ(service.countTo("/user/applyToCheck"), 1u);
    EXPECT_EQ(service.requestsTo("/user/applyToCheck").at(0).queryValue("user_id"), "1001");
}

// --- follow -------------------------------------------------------------------------------------

TEST_F(ProfileTest, FollowAndUnfollowSendTheSealedIdAndStoreTheNewCount) {
    // Following returns at_num "13", which is stored; unfollowing returns nothing.
    signIn(recordOf("1001", {{"at_num", "12"}}));
    std::vector<QString> followed;
    service.on("/user/UserAtUserAdd", [&](const RecordedRequest& request) {
        // The followed id is sealed in user_id_at_to and opened here, while user_id and token go
        // out in plain.
        followed.push_back("+" + openField(request, "user_id_at_to"));
        EXPECT_EQ(request.queryValue("user_id"), "1001");
        EXPECT_EQ(request.queryValue("token"), kToken);
        return FakeReply::envelope(QJsonObject{{"at_num", "13"}});
    });
    service.on("/user/UserAtUserDel", [&](const RecordedRequest& request) {
        followed.push_back("-" + openField(request, "user_id_at_to"));
        return FakeReply::envelope(QJsonObject());
    });
    auto screen = openOther(recordOf("1004", {{"is_at", "0"}}));
    ASSERT_TRUE(f.driver.tap(*screen->favorButton()));
    ASSERT_TRUE(f.driver.runUntil([&] { return title(screen->favorButton()) == "取消关注"; }));
    // A successful follow flips the viewed record's is_at to "1" as well as the title.
    EXPECT_EQ(screen->userInfo()->is_at(), "1");
    EXPECT_EQ(stored()->at_num(), "13");

    ASSERT_TRUE(f.driver.tap(*screen->favorButton()));
    ASSERT_TRUE(f.driver.runUntil([&] { return title(screen->favorButton()) == "+关注"; }));
    // The unfollow reply has no at_num, so the stored count stays at "13".
    EXPECT_EQ(stored()->at_num(), "13") << "a reply without at_num leaves the stored count";
    EXPECT_EQ(followed, (std::vector<QString>{"+1004", "-1004"}));

    // A refused follow shows the message as a toast and changes neither the title nor is_at.
    service.on("/user/UserAtUserAdd", FakeReply::envelope(QJsonValue(), "1", "关注失败"));
    ASSERT_TRUE(f.driver.tap(*screen->favorButton()));
    EXPECT_TRUE(f.driver.runUntil([&] { return f.toasts().contains("关注失败"); }));
    EXPECT_EQ(title(screen->favorButton()), "+关注");
    EXPECT_EQ(screen->userInfo()->is_at(), "0");
}

TEST_F(ProfileTest, FollowSignedOutOpensSignInAndBeforeTheRecordSendsNothing) {
    // No user is signed in: following opens the login screen on top of the stack and sends
    // nothing.
    service.on("/user/view", FakeReply::envelope(QJsonObject{{"user_info", recordOf("1004")}}));
    auto screen = open("1004");
    settle();
    screen->favorAction();
    f.driver.advance(1);
    EXPECT_EQ(f.stack().value(f.stack().size() - 1), "LoginViewController");
    EXPECT_EQ(service.countTo("/user/UserAtUserAdd"), 0u);
    f.centre->popToRootViewController(false);

    // A record that never comes: the actions that name the user stay inert.
    signIn(recordOf("1001"));
    // The record never comes, so a follow has no record to act on and nothing goes out.
    service.on("/user/view", FakeReply::never());
    screen = open("1004");
    screen->favorAction();
    settle();
    EXPECT_EQ(service.countTo("/user/UserAtUserAdd"), 0u);
    EXPECT_EQ(service.countTo("/user/UserAtUserDel"), 0u);
}

TEST_F(ProfileTest, FollowBeforeTheRecordSaysItIsLoadingAndAfterAFailedFetchAsksAgain) {
    signIn(recordOf("1001"));
    // A fetch still on its way is not repeated when follow is tapped, giving 1 fetch; a refused
    // fetch is asked for again, giving 2. Both show "数据加载中，请稍候".
    const struct {
        const char* name;
        FakeReply reply;
        std::size_t fetches;
    } cases[] = {
        {"the record on its way", FakeReply::never(), 1},
        {"the record refused", FakeReply::envelope(QJsonValue(), "1", "稍后再试"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.on("/user/view", c.reply);
        auto screen = open("1004");
        ASSERT_TRUE(waitFor("/user/view"));
        settle();
        // The wait lets the toast from a refused fetch go, so only the loading toast is compared.
        f.driver.advance(3);
        // Swapped in before the tap, so a repeated fetch brings the record.
        service.on("/user/view", FakeReply::envelope(QJsonObject{{"user_info", recordOf("1004")}}));
        ASSERT_TRUE(f.driver.tap(*screen->favorButton()));
        EXPECT_EQ(f.toasts(), QStringList{"数据加载中，请稍候"});
        settle();
        EXPECT_EQ(service.countTo("/user/view"), c.fetches)
            << "a fetch on its way is waited for; a failed one is asked for again";
        EXPECT_EQ(service.countTo("/user/UserAtUserAdd"), 0u);
        // Only after the refused case does the record arrive; a second tap then sends the follow.
        if (c.fetches == 2) {
            ASSERT_TRUE(f.driver.runUntil([&] { return screen->userInfo() != nullptr; }));
            ASSERT_TRUE(f.driver.tap(*screen->favorButton()));
            EXPECT_TRUE(waitFor("/user/UserAtUserAdd")) << "once the record came, the follow goes";
        }
        f.centre->popToRootViewController(false);
        f.driver.advance(3);
    }
}

TEST_F(ProfileTest, NoReplyStoresARecordAfterASignOut) {
    signIn(recordOf("1001", {{"at_num", "12"}}));
    // One held reply serves both paths. Neither is released until after the sign-out, and neither
    // reply may write a user back into the cache.
    const FakeReply held = FakeReply::held(FakeReply::envelope(QJsonObject{{"at_num", "13"}}));
    service.on("/user/UserAtUserAdd", held);
    service.on("/user/update", held);
    auto screen = openOther(recordOf("1004"));
    screen->favorAction();
    // The own profile is pushed over the other one, so both requests are outstanding at the same
    // time.
    auto own = open();
    own->updateAddress();
    own->textView()->setText("新地址");
    own->okAction();
    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    ASSERT_TRUE(waitFor("/user/update"));
    // Both replies come after the sign-out.
    ASSERT_TRUE(service.release("/user/UserAtUserAdd"));
    ASSERT_TRUE(service.release("/user/update"));
    settle();
    f.driver.advance(1);
    settle();
    EXPECT_EQ(stored(), nullptr);
}

// --- tags ---------------------------------------------------------------------------------------

TEST_F(ProfileTest, TheTagPickerSendsTheChosenNamesInListOrderAndStoresTheirStates) {
    // A and B start chosen and C does not. Tapping C and then B toggles each one, so "A,C" goes
    // out in list order, not in the order tapped, and the stored states become A1, B0 and C1.
    signIn(recordOf("1001", {{"tags", tagsOf({{"A", "1"}, {"B", "1"}, {"C", "0"}})}}));
    service.on("/user/updateTags", FakeReply::envelope(QJsonObject()));
    auto screen = open();
    scrollToEnd(*screen);
    ASSERT_TRUE(f.driver.tap(*screen->tagOpView()));
    settle();
    auto panel = screen->cascadeView();
    // The picker has slid up to the bottom of the view, with the mask behind it at half alpha.
    EXPECT_EQ(ViewFrame::bottom(*panel), screen->view()->bounds().height()) << "the picker slid in";
    EXPECT_EQ(screen->maskView()->alpha(), 0.5);

    ASSERT_TRUE(f.driver.tapShown("C"));
    ASSERT_TRUE(f.driver.tapShown("B"));
    ASSERT_TRUE(f.driver.tap(*panel->okButton()));
    ASSERT_TRUE(waitFor("/user/updateTags"));
    EXPECT_EQ(service.requestsTo("/user/updateTags").at(0).queryValue("tags"), "A,C");
    ASSERT_TRUE(f.driver.runUntil([&] { return screen->tagLabel()->text() == "A,C"; }));
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "更新个人标签成功");
    EXPECT_EQ(storedTags(), (QStringList{"A1", "B0", "C1"}));
    settle();
    // After success the picker is removed from its superview.
    EXPECT_EQ(panel->superview(), nullptr) << "the picker closed";

    // A later appearance reads the stored states.
    f.centre->pushViewController(std::make_shared<signin_test::PushedScreen>(), false);
    // The next appearance rebuilds the label from the stored states, not from the label's last
    // text.
    f.centre->popViewController(false);
    f.driver.advance(1);
    EXPECT_EQ(screen->tagLabel()->text(), "A,C");

    // None chosen: the empty text goes out, and the placeholder shows next time.
    screen->okSelectTagAction({});
    // Choosing none sends tags as "". The label empties at once, and the placeholder shows only
    // after the next appearance.
    ASSERT_TRUE(waitFor("/user/updateTags", 2));
    EXPECT_EQ(service.requestsTo("/user/updateTags").at(1).queryValue("tags"), "");
    ASSERT_TRUE(f.driver.runUntil([&] { return screen->tagLabel()->text().isEmpty(); }));
    f.centre->pushViewController(std::make_shared<signin_test::PushedScreen>(), false);
    f.centre->popViewController(false);
    f.driver.advance(1);
    EXPECT_EQ(screen->tagLabel()->text(), "您还没有设置任何标签");
}

TEST_F(ProfileTest, ACancelledOrRefusedTagChoiceLeavesTheStoredTags) {
    // A is stored with state "2" and B with "0"; every update is refused.
    signIn(recordOf("1001", {{"tags", tagsOf({{"A", "2"}, {"B", "0"}})}}));
    service.on("/user/updateTags", FakeReply::envelope(QJsonValue(), "1", "标签更新失败"));
    auto screen = open();
    screen->updateTagAction();
    settle();
    auto panel = screen->cascadeView();
    ASSERT_TRUE(f.driver.tapShown("B"));
    // Cancel sends nothing, and B's toggle in that session is not carried into the next opening.
    ASSERT_TRUE(f.driver.tap(*panel->cancelButton()));
    settle();
    EXPECT_EQ(service.countTo("/user/updateTags"), 0u);

    // A state of 2 shows chosen and is kept by "确定".
    screen->updateTagAction();
    settle();
    // With no taps, "确定" keeps A, whose state of "2" shows as chosen, and sends "A".
    ASSERT_TRUE(f.driver.tap(*panel->okButton()));
    ASSERT_TRUE(waitFor("/user/updateTags"));
    EXPECT_EQ(service.requestsTo("/user/updateTags").at(0).queryValue("tags"), "A");
    EXPECT_TRUE(f.driver.runUntil([&] { return f.toasts().contains("标签更新失败"); }));
    // The refusal leaves the stored states, including A's "2", and the label unchanged.
    EXPECT_EQ(storedTags(), (QStringList{"A2", "B0"}));
    EXPECT_EQ(screen->tagLabel()->text(), "A");
}

// --- where the profile leads, and sign-out ------------------------------------------------------

TEST_F(ProfileTest, TheProfileLeadsToThePasswordChangeOrTheComposer) {
    // The own profile's password button pushes the password-change screen.
    signIn(recordOf("1001"));
    auto own = open();
    ASSERT_TRUE(f.driver.tap(*own->changPwdButton()));
    f.driver.advance(1);
    EXPECT_EQ(f.stack().back(), "ChangePwdViewController");
    f.centre->popToRootViewController(false);

    QStringList composed;
    // In other mode the same button presents a composer built by this factory for the viewed id,
    // one presented controller in all.
    ProfileOpeners::setMessageComposerFactory([&](const QString& toUserId) {
        composed << toUserId;
        return std::make_shared<signin_test::PushedScreen>();
    });
    auto other = openOther(recordOf("1004"));
    ASSERT_TRUE(f.driver.tap(*other->changPwdButton()));
    f.driver.advance(1);
    EXPECT_EQ(composed, QStringList{"1004"});
    EXPECT_EQ(f.driver.presentedControllers().size(), 1u);
}

TEST_F(ProfileTest, TheWatchListAndPostsOpenForTheOpenedIdBeforeTheRecordAndForNoIdNothingOpens) {
    signIn(recordOf("1001"));
    QStringList opened;
    // The factory receives the id to query and the title; each call is logged as "title id".
    ProfileOpeners::setWatchListFactory([&](const QString& userIdQuery, const QString& vcTitle) {
        opened << vcTitle + " " + userIdQuery;
        return std::make_shared<signin_test::PushedScreen>();
    });
    ProfileOpeners::setUserPostsFactory([&](const QString& userId) {
        opened << "posts " + userId;
        return std::make_shared<signin_test::PushedScreen>();
    });
    auto own = open();
    // The own profile opens both screens for the signed-in id.
    own->showSelfSelectVC();
    own->showMyActivity();
    f.centre->popToRootViewController(false);

    service.on("/user/view", FakeReply::never());
    auto waiting = open("1004");
    // The record never comes, yet both screens open for the id the profile was opened with.
    waiting->showSelfSelectVC();
    waiting->showMyActivity();
    f.centre->popToRootViewController(false);

    // Opened with no id: nothing is asked and nothing opens.
    service.clearRequests();
    // In other mode with no id, none of the four actions opens anything or sends a request; the
    // screen does not even fetch a record.
    auto nobody = std::make_shared<PersonInfoViewController>();
    nobody->setIsOther(true);
    f.centre->pushViewController(nobody, false);
    nobody->showSelfSelectVC();
    nobody->showMyActivity();
    nobody->favorAction();
    nobody->changePasswd();
    f.driver.advance(1);
    // Only the own and waiting profiles opened anything: two screens each, in call order.
    EXPECT_EQ(opened, (QStringList{"我的自选藏品 1001", "posts 1001", "TA的自选藏品 1004", "posts 1004"}));
    EXPECT_EQ(f.driver.presentedControllers().size(), 0u);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(ProfileTest, SignOutAsksFirstThenForgetsTheUserAndReturnsToTheRoot) {
    signIn(recordOf("1001"));
    auto screen = open();
    scrollToEnd(*screen);
    // Logout first raises a confirmation alert with the "提示" title.
    ASSERT_TRUE(f.driver.tap(*screen->logoutButton()));
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Alert::topmost());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "您确认要退出吗？");
    f.driver.clickAlert("取消");
    f.driver.advance(1);
    // Cancelling keeps the cached user, the stack of root plus profile, and the reload count at 0.
    EXPECT_NE(stored(), nullptr);
    EXPECT_EQ(f.stack().size(), 2);
    EXPECT_EQ(f.reloads, 0);

    ASSERT_TRUE(f.driver.tap(*screen->logoutButton()));
    f.driver.clickAlert("确认");
    f.driver.advance(1);
    // Confirming clears the cached user, reloads once and leaves only the root. Neither path sends
    // a request.
    EXPECT_EQ(stored(), nullptr);
    EXPECT_EQ(f.reloads, 1);
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});
    EXPECT_TRUE(service.requests().empty());
}

// --- the avatar -----------------------------------------------------------------------------------

TEST_F(ProfileTest, TheOwnAvatarOffersTheCameraOrTheAlbumEachWithMoveAndScale) {
    // Each choice in the own avatar's sheet is checked in turn.
    signIn(recordOf("1001"));
    auto screen = open();
    struct Case {
        const char* choice;
        std::optional<kits::ImagePickerSourceType> source;  // none: nothing opens
    };
    // The camera and album choices open a picker with the matching source; the cancel choice opens
    // nothing.
    const Case cases[] = {{"拍照", kits::ImagePickerSourceType::Camera},
                          {"从手机相册选择", kits::ImagePickerSourceType::PhotoLibrary},
                          {"取消", std::nullopt}};
    for (const Case& c : cases) {
        const auto sheet = tapAvatar(*screen);
        ASSERT_TRUE(sheet) << c.choice;
        EXPECT_TRUE(sheet->title().isEmpty());
        QStringList buttons;
        for (int i = 0; i < sheet->numberOfButtons(); ++i) buttons << sheet->buttonTitleAtIndex(i);
        EXPECT_EQ(buttons, (QStringList{"拍照", "从手机相册选择", "取消"}));
        f.driver.clickAlert(c.choice);
        f.driver.advance(1);
        const auto picker = presentedPicker();
        ASSERT_EQ(picker != nullptr, c.source.has_value()) << c.choice;
        if (!picker) continue;
        EXPECT_EQ(picker->sourceType(), *c.source) << c.choice;
        // Both sources allow editing, so the user can move and scale the picture.
        EXPECT_TRUE(picker->allowsEditing()) << c.choice;
        // Cancelling the picker dismisses it before the next case taps the avatar again.
        picker->cancel();
        f.driver.advance(1);
        EXPECT_FALSE(presentedPicker()) << c.choice;
    }
    // Choosing a source and cancelling sends nothing.
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(ProfileTest, NoAvatarIsSentWithoutAPictureAndOneWithoutANewAddressLeavesTheRecord) {
    // The old picture's address is what every failure below must leave in place.
    signIn(recordOf("1001", {{"user_icon", "http://old/a.png"}}));
    auto screen = open();
    const auto& announced = countAvatarChanges();

    // A file where the photo folder should be: the picker can write no picture.
    const QString folder = platform::Sandbox::tmp() + "/PhotoUtils";
    // A file named like the photo folder stops the photo from being written. The user gets the
    // generic hint, the HUD goes, no upload is sent, and the file is then removed for the cases
    // that follow.
    ASSERT_TRUE(testing_support::writeFile(folder, "in the way"));
    pickFromAlbum(*screen);
    f.driver.advance(1);
    EXPECT_EQ(f.toasts(), QStringList{RESTError::kGenericHint});
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    EXPECT_EQ(service.countTo("/user/uploadIcon"), 0u);
    ASSERT_TRUE(QFile::remove(folder));
    f.driver.advance(5);

    // Refused, or accepted without the new address: the old picture stays and the user is told.
    struct Case {
        // Each case pairs the upload's reply with the toast it should raise.
        const char* name;
        FakeReply reply;
        QString toast;
    };
    // A refusal shows the service's message. A success whose reply has no user_icon, or an empty
    // one, shows the generic hint.
    const Case cases[] = {
        {"refused", FakeReply::envelope({}, "1", "图片格式不正确"), "图片格式不正确"},
        {"no address", FakeReply::envelope(QJsonObject{}), RESTError::kGenericHint},
        {"an empty address", FakeReply::envelope(QJsonObject{{"user_icon", ""}}), RESTError::kGenericHint},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.on("/user/uploadIcon", c.reply);
        pickFromAlbum(*screen);
        // The picked photo lies in the folder until its upload is done.
        EXPECT_EQ(photoFiles().size(), 1) << "the picked photo waits for the upload";
        ASSERT_TRUE(waitFor("/user/uploadIcon", ++sent));
        ASSERT_TRUE(f.driver.runUntil([&] { return f.toasts().contains(c.toast); }));
        EXPECT_FALSE(LumoProgressHUD::isVisible()) << "no success shows";
        // On every outcome here the cached address and the shown picture stay the old ones,
        // nothing is announced, and the photo file has been removed.
        EXPECT_EQ(stored()->user_icon(), "http://old/a.png");
        EXPECT_EQ(screen->avatarImageView()->imageURL(), QUrl("http://old/a.png"));
        EXPECT_EQ(announced, 0);
        EXPECT_TRUE(photoFiles().isEmpty()) << "removed after the upload, whatever its outcome";
        // Five seconds lets the toast go before the next case.
        f.driver.advance(5);
    }
}

TEST_F(ProfileTest, AnUploadThatEndsAfterTheProfileWasLeftStillStoresTheAvatarAndAnnouncesIt) {
    signIn(recordOf("1001", {{"user_icon", "http://old/a.png"}}));
    auto screen = open();
    const auto& announced = countAvatarChanges();
    // The upload's reply is held so it can be released after the profile has been popped and
    // dropped.
    service.on("/user/uploadIcon",
               FakeReply::held(FakeReply::envelope(QJsonObject{{"user_icon", "http://new/b.jpg"}})));

    pickFromAlbum(*screen);
    const std::weak_ptr<PersonInfoViewController> gone = screen;
    f.centre->popViewController(false);
    screen.reset();
    f.driver.advance(1);
    // Once the screen is popped and the test's pointer is reset, the weak pointer has expired, so
    // nothing keeps the profile alive while the upload is still outstanding.
    EXPECT_TRUE(gone.expired()) << "nothing keeps the profile alive";
    ASSERT_TRUE(waitFor("/user/uploadIcon"));
    ASSERT_TRUE(service.release("/user/uploadIcon")) << "the upload ends after the profile was left";
    // The late reply still posts the avatar-change notification once, stores the new address and
    // removes the photo file.
    ASSERT_TRUE(f.driver.runUntil([&] { return announced == 1; }));
    EXPECT_EQ(stored()->user_icon(), "http://new/b.jpg");
    EXPECT_TRUE(photoFiles().isEmpty());
}

}  // namespace

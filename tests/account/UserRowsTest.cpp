// The rows of user lists and the avatar view: which array of a reply holds the users, what a row
// shows of a user and for whom, where a tap on an avatar leads, and the shared holder of the signed-in
// user's avatar view.
#include "account/HeadImageView.h"
#include "account/PersonInfoViewController.h"
#include "account/SignleHeadImageView.h"
#include "account/UserCell.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/models/UserModel.h"
#include "frame/AppDelegate.h"
#include "frame/AppFrame.h"
#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "frame/Style.h"
#include "platform/foundation/Log.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds a fresh UserModel from `fields` through setKeyValues, hands it to the cell, and pumps
// events so the cell's labels and buttons reflect the model before anything is read; it returns
// the same cell, so one cell can be refilled to check reuse.
std::shared_ptr<UserCell> filled(const std::shared_ptr<UserCell>& cell, const QJsonObject& fields) {
    auto user = std::make_shared<UserModel>();
    user->setKeyValues(fields);
    cell->setModel(user);
    testing_support::pumpEvents();
    return cell;
}

// A cell made through the CellClass registry for UserCell, as a list would make its rows.
std::shared_ptr<UserCell> newCell() {
    return CellClass::of<UserCell>().make<UserCell>();
}

// Caches a local user record with id 1001 and a token under kUserInfoKey; the follow-button cases
// count as signed in through this cached record alone.
void signIn() {
    auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(QJsonObject{{"user_id", "1001"}});
    user->setToken("tok-1");
    AppCache::cacheObject(*user, AppCache::kUserInfoKey);
}

// The rows come from user_list whenever it is present, even beside a longer fans_list; fans_list
// is used only without user_list; any other key gives no rows.
TEST(UserRowsTest, TheUsersComeFromUserListElseFromFansList) {
    const struct {
        const char* reply;
        int rows;
        QString first;
    } cases[] = {
        {R"({"code":"0","data":{"user_list":[{"nick_name":"a"}],"fans_list":[{"nick_name":"b"},{"nick_name":"c"}]}})",
         1, "a"},
        {R"({"code":"0","data":{"fans_list":[{"nick_name":"b"},{"nick_name":"c"}]}})", 2, "b"},
        {R"({"code":"0","data":{"list":[{"nick_name":"b"}]}})", 0, ""},
    };
    const auto users = RowModelClass::of<UserModel>();
    for (const auto& c : cases) {
        const QJsonValue rows =
            api::getAtUserList.rows(Envelope::read(QJsonDocument::fromJson(c.reply).object()).data);
        // A missing array reads as an empty QJsonArray, so the third case counts 0 rather than
        // failing.
        EXPECT_EQ(rows.toArray().size(), c.rows) << c.reply;
        QString error;
        const auto mapped = users.objectArrayWithKeyValuesArray(rows.toArray(), &error);
        // The first mapped user is read only when rows exist, since the mapped list is empty
        // otherwise.
        if (c.rows > 0) {
            EXPECT_EQ(std::static_pointer_cast<UserModel>(mapped->front())->nick_name(), c.first);
        }
    }
}

TEST(UserRowsTest, TheFollowButtonShowsTheStateToASignedInViewerOnly) {
    const struct {
        bool signedIn;
        QJsonValue isAt;
        QString title;
    } cases[] = {
        {true, "0", "关注"},          {true, "1", "已关注"}, {true, "7", "已关注"},
        {true, QJsonValue(), "关注"}, {false, "1", ""},
    };
    for (const auto& c : cases) {
        if (c.signedIn) signIn();
        QJsonObject fields{{"nick_name", "泉币老张"}};
        // A null case value leaves is_at out of the record altogether, which the cell treats like
        // "0".
        if (!c.isAt.isNull()) fields.insert("is_at", c.isAt);
        auto cell = filled(newCell(), fields);
        // The button is hidden exactly when nobody is signed in; any is_at other than "0", such as
        // "7", shows the followed title.
        EXPECT_EQ(cell->favorButton()->isHidden(), !c.signedIn);
        if (c.signedIn) {
            EXPECT_EQ(cell->favorButton()->titleForState(ui::ControlStateNormal), c.title);
        }
        // Signing out after every case keeps a signed-in case from carrying over into the next
        // one.
        AppUtils::sharedAppUtilsInstance().appLogoutAction();
    }
}

TEST(UserRowsTest, TheCountsAndTheDescriptionShowWhatTheServiceSentAndNothingForWhatItLeftOut) {
    auto cell = filled(
        newCell(),
        QJsonObject{
            {"nick_name", "卡友阿明"}, {"point", "120"}, {"stock_num_collect", 5}, {"fans_num", "36"}});
    EXPECT_EQ(cell->nameLabel()->text(), "卡友阿明");
    // Figures sent as strings ("120", "36") and as a number (5) all appear as plain text after
    // their captions.
    EXPECT_EQ(cell->infoLabel()->text(), "积分：120  自选藏品：5  粉丝数：36");
    EXPECT_EQ(cell->descLabel()->text(), "这家伙很懒，什么都没留下");
    EXPECT_EQ(cell->descLabel()->textColor(), Style::kPlaceholder);

    // The same cell reused for a user with a description and no figures.
    filled(cell, QJsonObject{{"nick_name", "青竹居士"}, {"user_desc", "收藏是慢生活。"}});
    // Reusing the cell keeps the captions with empty values, so none of the previous user's
    // figures remain.
    EXPECT_EQ(cell->infoLabel()->text(), "积分：  自选藏品：  粉丝数：");
    EXPECT_EQ(cell->descLabel()->text(), "收藏是慢生活。");
    EXPECT_EQ(cell->descLabel()->textColor(), Style::kAccent);
}

// Each test gets a navigation stack holding one root screen, with a 36-by-36 avatar at (20, 20) on
// that screen's view; log lines are collected in `log`.
class AvatarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::setLogSink([this](const QString& line) { log << line; });
        AppFrame::install();
        AppDelegate::install(delegate);
        auto screen = std::make_shared<CommonViewController>();
        centre = std::make_shared<BaseNavigationController>(screen);
        delegate->installMainViews(std::make_shared<CommonViewController>(), centre);
        avatar = std::make_shared<HeadImageView>(ui::Rect{20, 20, 36, 36});
        // Called as a nib load would call it, before the avatar goes on screen; the first test
        // checks the interaction and clipping that follow from it.
        avatar->awakeFromNib();
        screen->view()->addSubview(avatar);
        // One driver step lays the screen out so the avatar has an on-screen rect the driver can
        // tap.
        driver.step();
    }
    void TearDown() override {
        if (auto w = delegate->window()) w->setRootViewController(nullptr);
        // The sink lambda captures this fixture, so it is removed before the fixture goes away.
        platform::setLogSink({});
    }

    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::shared_ptr<BaseNavigationController> centre;
    std::shared_ptr<HeadImageView> avatar;
    testing_support::UiDriver driver;
    QStringList log;
};

TEST_F(AvatarTest, AnAvatarTakesTapsAndEachTapOpensThatUsersProfile) {
    EXPECT_TRUE(avatar->isUserInteractionEnabled());
    EXPECT_TRUE(avatar->clipsToBounds());
    ASSERT_TRUE(driver.tap(*avatar));
    driver.advance(1);
    EXPECT_EQ(centre->viewControllers().size(), 1u) << "without a user id a tap does nothing";

    avatar->setUserId("1004");
    // Two taps show that each tap pushes a new profile; popping without animation and advancing a
    // frame returns the stack to the root before the next tap.
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(driver.tap(*avatar));
        driver.advance(1);
        auto profile = std::dynamic_pointer_cast<PersonInfoViewController>(centre->topViewController());
        ASSERT_TRUE(profile) << "tap " << tap;
        EXPECT_TRUE(profile->isOther());
        EXPECT_EQ(profile->userId(), "1004");
        centre->popViewController(false);
        driver.advance(1);
    }
}

TEST(UserRowsTest, TheSignedInUsersAvatarHolderIsOneForTheAppAndKeepsTheViewItIsGiven) {
    SignleHeadImageView& holder = SignleHeadImageView::SingleMyselfHeadImage();
    EXPECT_EQ(&SignleHeadImageView::SingleMyselfHeadImage(), &holder);
    // Holds only if no earlier code in the process has given the holder a view.
    EXPECT_EQ(holder.myselfHeadImageView(), nullptr);
    auto avatar = std::make_shared<HeadImageView>();
    holder.setMyselfHeadImageView(avatar);
    EXPECT_EQ(SignleHeadImageView::SingleMyselfHeadImage().myselfHeadImageView(), avatar);
}

}  // namespace

// The password change of a signed-in user, reached from a screen above the root as the own profile
// reaches it, against a fake service that opens the fields under the key of the request's token.
#include "SignInFrame.h"

#include "account/ChangePwdViewController.h"
#include "core/RESTError.h"
#include "core/ServiceConfig.h"
#include "frame/Style.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImageCache.h"

using signin_test::openField;
using testing_support::FakeReply;
using testing_support::pumpUntil;
using testing_support::RecordedRequest;

namespace {

// The account's phone; every change the service accepts must carry it as "mobile", taken from the
// cached user rather than typed.
const QString kMobile = QStringLiteral("13800000001");
// Cached with the user; the fake service opens the fields under its key, and the error test checks
// that it is still cached after each failure.
const QString kToken = QStringLiteral("TOKEN-1001");
// The old password typed in every case that gets past the old-password check.
const QString kOld = QStringLiteral("stamp2026");

// What the service opened of one change.
struct Change {
    // The three fields in the order the handler opens them; the defaulted == lets whole vectors of
    // changes be compared at once.
    QString mobile, passwd_old, passwd;
    bool operator==(const Change&) const = default;
};

// Each test starts signed in, with the change screen pushed above a PushedScreen, which sits above
// the root.
class PasswordChange : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must run before any request, so that the screen talks to this fake service.
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        // The handler records each change and returns whatever `reply` holds at that moment, so a
        // test can change the answer between submits just by assigning `reply`.
        service.on("/user/editPassword", [this](const RecordedRequest& request) {
            changes.push_back({openField(request, "mobile"), openField(request, "passwd_old"),
                               openField(request, "passwd")});
            return reply;
        });
        // Signs in by writing the user to the cache under the user-info key and handing the
        // delegate the copy read back from the cache, so that both hold the same user.
        auto user = std::make_shared<LocalUserInfoModelClass>();
        user->setUser_id("1001");
        user->setUser_account(kMobile);
        user->setToken(kToken);
        AppCache::cacheObject(*user, AppCache::kUserInfoKey);
        f.delegate->setLoginUser(AppCache::getUserInfo());

        // Pushed without animation, so that the success test can show that the return goes past it
        // to the root.
        f.centre->pushViewController(std::make_shared<signin_test::PushedScreen>(), false);
        screen = std::make_shared<ChangePwdViewController>();
        f.centre->pushViewController(screen, true);
        // Lets the animated push of the change screen finish before any test touches its fields.
        f.driver.advance(1);
    }

    // Fills the three fields in screen order: old, new, repeat.
    void fill(const QString& oldPassword, const QString& newPassword, const QString& repeat) {
        const std::pair<std::shared_ptr<CustomeTextField>, QString> fields[] = {
            {screen->oldPwdTextField(), oldPassword},
            {screen->kNewPwdTextField(), newPassword},
            {screen->repeatNewPwdTextField(), repeat},
        };
        for (const auto& [field, text] : fields) {
            // Cleared first, so that the typed text is the field's whole content even when an
            // earlier case left text behind.
            field->setText({});
            f.typeInto(*field, text);
        }
    }
    // An EXPECT rather than an ASSERT, so that a missed tap is reported and the case still goes
    // on.
    void submit() { EXPECT_TRUE(f.driver.tap(*screen->submitButton())); }

    testing_support::FakeService service;
    signin_test::SignInFrame f;
    std::shared_ptr<ChangePwdViewController> screen;
    // By default a success envelope with an empty object; the success test wraps this default in
    // held().
    FakeReply reply = FakeReply::envelope(QJsonObject());
    // Every change the service opened, in the order it arrived.
    std::vector<Change> changes;
};

}  // namespace

// Lengths count UTF-16 units of the new password as typed: "𠀀" is two of them.
TEST_F(PasswordChange, TheTextsAreTestedInOrderAndOnlyWhatPassesIsSent) {
    // One code point outside the BMP, so it counts as two UTF-16 units: three of them make 6
    // (accepted), and two plus "a" make 5 (too short).
    const QString pair = QStringLiteral("𠀀");
    struct Case {
        QString oldPassword, newPassword, repeat;
        QString alert;  // empty: sent
    };
    // The rows follow the order of the checks: old blank, new blank, new under 6, new over 16,
    // repeat blank, then mismatch. Blank covers U+2028, U+3000, U+0085 and U+2029 as well as
    // spaces. Inner spaces pass ("ab c12"), but the repeat is compared untrimmed ("abcdef "
    // fails). "abcdefghijklmno" plus pair is 15 + 2 = 17 units, which the screen refuses before it
    // looks at the empty repeat.
    const Case cases[] = {
        {"", "", "", "旧密码不能为空"},
        {"\u2028", "abc", "", "旧密码不能为空"},
        {kOld, "", "", "新密码不能为空"},
        {kOld, "      ", "      ", "新密码不能为空"},
        {kOld, "\u3000\u0085\u2029", "", "新密码不能为空"},
        {kOld, "abcde", "abcde", "新密码不能少于6位"},
        {kOld, pair + pair + "a", pair + pair + "a", "新密码不能少于6位"},
        {kOld, "abcdef", "abcdef", {}},
        {kOld, pair + pair + pair, pair + pair + pair, {}},
        {kOld, "ab c12", "ab c12", {}},
        {kOld, "abcdefghijklmnop", "abcdefghijklmnop", {}},
        {kOld, "abcdefghijklmnopq", "abcdefghijklmnopq", "新密码不可多于16位"},
        {kOld, "abcdefghijklmno" + pair, "", "新密码不可多于16位"},
        {kOld, "abcdef", "", "重复新密码不能为空"},
        {kOld, "abcdef", " \t", "重复新密码不能为空"},
        {kOld, "abcdef", "abcdef ", "两次输入的新密码不一致，请重新输入"},
        {kOld, "abcdef", "abcdeg", "两次输入的新密码不一致，请重新输入"},
    };
    // The service refuses each change that reaches it, so the user stays signed in throughout.
    reply = FakeReply::envelope(QJsonValue::Null, "1", "旧密码不正确");
    // Built up as the passing cases go, so the final comparison also checks that nothing else was
    // sent.
    std::vector<Change> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(("new \"" + c.newPassword + "\" repeat \"" + c.repeat + "\"").toStdString());
        fill(c.oldPassword, c.newPassword, c.repeat);
        submit();
        // A passing case waits both for its request and for the refusal's toast, then runs 3
        // seconds so that the toast goes before the next case.
        if (c.alert.isEmpty()) {
            expected.push_back({kMobile, c.oldPassword, c.newPassword});
            ASSERT_TRUE(pumpUntil([&] { return changes.size() == expected.size(); }));
            ASSERT_TRUE(pumpUntil([&] { return !f.toasts().isEmpty(); }));
            f.driver.advance(3);
        } else {
            // A rejected case shows its alert, and no HUD appeared, which means no request was
            // started.
            EXPECT_EQ(f.takeAlert(), c.alert);
            EXPECT_FALSE(LumoProgressHUD::isVisible());
        }
    }
    // A condition that is never true just pumps for 100 ms, giving any stray request time to
    // arrive before the vectors are compared.
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(changes, expected) << "the account's phone and the texts as typed, under the token's key";
    // The first request's query keys, in order: the three opened fields, then the token.
    EXPECT_EQ(service.requestsTo("/user/editPassword").at(0).queryKeys(),
              (std::vector<QString>{"mobile", "passwd_old", "passwd", "token"}));
    // Every reply was a refusal, so the cached user must still be there after all the cases.
    ASSERT_TRUE(AppCache::getUserInfo());
}

// Return moves from old to new, then from new to repeat, and on the last field it submits without
// a tap on the button.
TEST_F(PasswordChange, ReturnMovesFromFieldToFieldAndSendsFromTheLast) {
    f.typeInto(*screen->oldPwdTextField(), kOld);
    f.driver.pressReturn();
    EXPECT_TRUE(screen->kNewPwdTextField()->isEditing());
    f.driver.type("abcdef");
    f.driver.pressReturn();
    EXPECT_TRUE(screen->repeatNewPwdTextField()->isEditing());
    f.driver.type("abcdef");
    f.driver.pressReturn();
    // Exactly one request comes from the final Return.
    ASSERT_TRUE(pumpUntil([&] { return changes.size() == 1; }));
    EXPECT_EQ(changes[0], (Change{kMobile, kOld, "abcdef"}));
}

// Checks the plain state of all three fields first, then taps each field in turn and checks every
// field again after each tap.
TEST_F(PasswordChange, TheFieldBeingEditedHasTheHighlightedBorderTheOthersThePlainOne) {
    const ui::Color plain = Style::kLine;
    const ui::Color highlighted = Style::kGold;
    const std::shared_ptr<CustomeTextField> fields[] = {screen->oldPwdTextField(), screen->kNewPwdTextField(),
                                                        screen->repeatNewPwdTextField()};
    EXPECT_EQ(screen->title(), "修改密码");
    for (const auto& field : fields) {
        EXPECT_EQ(field->layer().borderColor(), plain);
        // The plain border is 0.8 wide on the surface colour, and every field hides its text.
        EXPECT_EQ(field->layer().borderWidth(), 0.8);
        EXPECT_EQ(field->backgroundColor(), Style::kSurface);
        EXPECT_TRUE(field->isSecureTextEntry());
    }
    for (const auto& editing : fields) {
        ASSERT_TRUE(f.driver.tap(*editing));
        for (const auto& field : fields) {
            SCOPED_TRACE(field->tag());
            // Compares shared_ptr identity, so exactly one field counts as the edited one on each
            // pass.
            const bool isEditing = field == editing;
            EXPECT_EQ(field->layer().borderColor(), isEditing ? highlighted : plain);
            EXPECT_EQ(field->layer().cornerRadius(), 5);
            // Masking is off only on the edited field, so its 5-point shadow can show outside the
            // rounded corners.
            EXPECT_EQ(field->layer().masksToBounds(), !isEditing) << "the highlight's shadow is not clipped";
            if (isEditing) {
                EXPECT_EQ(field->layer().shadowRadius(), 5);
            }
        }
    }

    // A touch on the page outside the fields puts the keyboard away.
    f.driver.tapAt({160, 330});
    // After the outside touch, no field is still being edited.
    for (const auto& field : fields) EXPECT_FALSE(field->isEditing());
}

TEST_F(PasswordChange, SuccessSignsOutWipesTheCachesAndReturnsToTheRoot) {
    // An avatar in the image memory cache and a file in the cache directory give the wipe
    // something to remove, so that emptiness afterwards proves the wipe ran.
    ui::ImageCache& images = ui::ImageCache::shared();
    const ui::Image image = ui::Image::filled(ui::Color::redColor(), {4, 4});
    images.storeImage(image, image.pngData(), QUrl("http://127.0.0.1/avatar/1.png"));
    platform::Sandbox::writeAtomically(AppCache::cacheDirectory() + "/MarketArray.archive", "{}");

    // The service answers once the wait has been seen.
    reply = FakeReply::held(reply);
    fill(kOld, "newpass1", "newpass1");
    submit();
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), ChangePwdViewController::kWaitingText);
    EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), LumoProgressHUDMaskType::Clear);
    // release() is true only when a held reply was waiting for this path.
    ASSERT_TRUE(service.release("/user/editPassword"));
    // Success removes the cached user; the test waits for that before checking the rest.
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserInfo() == nullptr; }));
    EXPECT_EQ(changes, (std::vector<Change>{{kMobile, kOld, "newpass1"}}));
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    // The stored user is gone from the defaults, the delegate's user is gone, the cache directory
    // is empty, the image memory cache is empty, and the root reloaded once.
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey(AppCache::kUserInfoKey).isValid());
    EXPECT_EQ(f.delegate->loginUser(), nullptr);
    EXPECT_TRUE(platform::Sandbox::contentsOfDirectory(AppCache::cacheDirectory()).isEmpty());
    EXPECT_EQ(images.memoryCount(), 0u);
    EXPECT_EQ(f.reloads, 1);
    EXPECT_EQ(f.takeAlert(), "修改密码成功,请登录");
    // Both the change screen and the PushedScreen below it were popped.
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});
    // Three more seconds bring no second reload and no toast; success reports through the alert
    // only.
    f.driver.advance(3);
    EXPECT_EQ(f.reloads, 1);
    EXPECT_TRUE(f.toasts().isEmpty());
}

TEST_F(PasswordChange, AnErrorKeepsTheUserSignedInOnTheScreen) {
    struct Case {
        const char* name;
        FakeReply reply;
        QString toast;
    };
    // The service's text is shown as is, but at 30 characters the generic hint replaces it; a
    // dropped transfer shows the maintenance text.
    const Case cases[] = {
        {"refused", FakeReply::envelope(QJsonValue::Null, "1", "旧密码不正确"), "旧密码不正确"},
        {"refused at length 30", FakeReply::envelope(QJsonValue::Null, "1", QString(30, QChar(u'错'))),
         RESTError::kGenericHint},
        {"transfer failed", FakeReply::drop(), RESTError::kMaintenanceText},
    };
    // Filled once, before the loop; since a failure leaves the fields filled, each case submits
    // the same texts.
    fill(kOld, "newpass1", "newpass1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes what the SetUp handler returns to the next request.
        reply = c.reply;
        submit();
        ASSERT_TRUE(pumpUntil([&] { return !f.toasts().isEmpty(); }));
        EXPECT_EQ(f.toasts(), QStringList{c.toast});
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        ASSERT_TRUE(AppCache::getUserInfo());
        EXPECT_EQ(AppCache::getToken(), kToken);
        EXPECT_TRUE(ui::Alert::showing().empty());
        EXPECT_EQ(screen->kNewPwdTextField()->text(), "newpass1") << "the fields stay filled";
        // Lets the toast expire so that the next case's toasts() holds only its own.
        f.driver.advance(3);
        EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "PushedScreen", "ChangePwdViewController"}));
    }
    // No failure reloads the root.
    EXPECT_EQ(f.reloads, 0);
}

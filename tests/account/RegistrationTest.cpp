// Registration against a fake service that opens what the client sealed: the phone of the code
// request and the code with the private half of a test key pair (whose public half device
// registration would have stored), the other fields with the field key of the moment.
#include "SignInFrame.h"
#include "support/Desk.h"

#include "account/RegisterViewController.h"
#include "core/OpenSSLRSAWrapper.h"
#include "core/RESTError.h"
#include "core/ServiceConfig.h"
#include "frame/Style.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Keyboard.h"
#include "tools/sample-service/ServiceKeyPair.h"
#include "views/ViewFrame.h"

using signin_test::keyMaterialOf;
using signin_test::openField;
using signin_test::payloadFor;
using testing_support::FakeReply;
using testing_support::pumpUntil;
using testing_support::RecordedRequest;

namespace {

const QString kPhone = QStringLiteral("13912345678");
const QString kCode = QStringLiteral("482915");
const QString kNickname = QStringLiteral("新藏友");
const QString kPassword = QStringLiteral("secret26");
const QString kToken = QStringLiteral("TOKEN-1005");
// The record the held sign-in returns; its nick_name has no spaces, which lets the main test tell
// the stored name from the padded one it registered.
const QJsonObject kRecord{{"user_id", "1005"}, {"user_account", "13912345678"}, {"nick_name", "新藏友"}};

// The service's key pair, made once for the program.
const sample::ServiceKeyPair& serviceKeys() {
    // Made on the first call through the function-local static and kept for the rest of the run,
    // so every test shares one pair.
    static const std::shared_ptr<const sample::ServiceKeyPair> pair = sample::ServiceKeyPair::generate(1024);
    return *pair;
}

// What the service opened of one registration, and the names of the parameters it received.
struct Received {
    QString mobile, nickname, code, passwd;
    std::vector<QString> keys;
    // Defaulted equality compares all five members, so one EXPECT_EQ checks the opened values and
    // the order of the keys together.
    bool operator==(const Received&) const = default;
};

// The form as a person fills it, top to bottom.
struct Form {
    // repeat is the confirmation password; fill writes the fields in this order.
    QString phone, code, nickname, password, repeat;
};

class Registration : public ::testing::Test {
  protected:
    void SetUp() override {
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        // The public half is stored as device registration would, so the client can seal phone and
        // code; tests that delete it store it again.
        ASSERT_TRUE(OpenSSLRSAWrapper::shareInstance().saveRSAKeyPair(serviceKeys().publicKeyPem()));
        service.on("/user/sendCode", [this](const RecordedRequest& request) {
            // Records the phone as the service opened it; one that fails to open shows as the
            // marker text from openRSA.
            codeRequests.push_back(openRSA(request, "mobile"));
            return sendCodeReply;
        });
        service.on("/user/reg", [this](const RecordedRequest& request) {
            // mobile, nickname and passwd open with the field key, code with the private RSA half;
            // queryKeys keeps the order they were sent in.
            registrations.push_back({openField(request, "mobile"), openField(request, "nickname"),
                                     openRSA(request, "code"), openField(request, "passwd"),
                                     request.queryKeys()});
            return regReply;
        });
        service.on("/user/login", [this](const RecordedRequest& request) {
            signIns.push_back({openField(request, "mobile"), openField(request, "passwd")});
            // A reply set by the test answers at once; with none, the sign-in is held.
            if (loginReply) return *loginReply;
            // The sign-in answers when the test lets it, so that the HUD between can be seen.
            return FakeReply::held(FakeReply::envelope(payloadFor(keyMaterialOf(request), kRecord, kToken)));
        });
    }

    // An absent parameter is passed to decrypt as an empty string, and anything that fails to
    // decrypt comes back as the marker text, so comparisons fail with a readable value.
    static QString openRSA(const RecordedRequest& request, const QString& name) {
        return serviceKeys()
            .decrypt(request.queryValue(name).value_or(QString()))
            .value_or("<does not open>");
    }

    // The sign-in screen's register button, as a person reaches registration.
    std::shared_ptr<RegisterViewController> openRegistration() {
        auto login = f.openSignIn();
        EXPECT_TRUE(f.driver.tap(*login->registerButton()));
        // One step lets the push finish before the top controller is read.
        f.driver.advance(1);
        // The cast gives null if another controller is on top, which the next check reports.
        auto screen = std::dynamic_pointer_cast<RegisterViewController>(f.centre->topViewController());
        EXPECT_TRUE(screen) << "the registration screen is on top";
        return screen;
    }

    void fill(RegisterViewController& screen, const Form& form) {
        // Each field paired with its text in screen order.
        const std::pair<std::shared_ptr<ui::TextField>, QString> fields[] = {
            {screen.phoneTextField(), form.phone},         {screen.messageCodeTextField(), form.code},
            {screen.nickNameTextField(), form.nickname},   {screen.passWordTextField(), form.password},
            {screen.repeatPasswdTextField(), form.repeat},
        };
        for (const auto& [field, text] : fields) {
            // Cleared first so text left by a previous case does not stay in front of the new
            // text.
            field->setText({});
            f.typeInto(*field, text);
        }
        // Return on the last password puts the keyboard away, so the register button shows.
        f.driver.pressReturn();
    }
    void tapSendCode(RegisterViewController& screen) { EXPECT_TRUE(f.driver.tap(*screen.sendCodeButton())); }
    void tapSignUp(RegisterViewController& screen) { EXPECT_TRUE(f.driver.tap(*screen.signUpButton())); }

    // Lets a request that may have left arrive, then toasts go.
    void settle() {
        // The predicate never holds, so pumpUntil waits out its whole 100 ms before three driver
        // steps.
        pumpUntil([] { return false; }, std::chrono::milliseconds(100));
        f.driver.advance(3);
    }

    testing_support::FakeService service;
    signin_test::SignInFrame f;
    // The code route returns whatever this holds when the request arrives, so tests swap it before
    // tapping.
    FakeReply sendCodeReply = FakeReply::envelope(QJsonObject{{"code", "482915"}});
    FakeReply regReply = FakeReply::envelope(QJsonObject());
    // Empty means the sign-in route holds its reply.
    std::optional<FakeReply> loginReply;
    // What the service opened, in arrival order; looping tests clear these between cases.
    std::vector<QString> codeRequests;
    std::vector<Received> registrations;
    std::vector<std::pair<QString, QString>> signIns;
};

// A valid form with matching passwords.
const Form kFilled{kPhone, kCode, kNickname, kPassword, kPassword};

}  // namespace

TEST_F(Registration, LaysOutThePhoneRowTheCodeButtonAndFourRowsDividedByThreeLines) {
    auto screen = openRegistration();
    EXPECT_EQ(screen->title(), "注册");
    const ui::Color frameColor = Style::kLine;
    for (const auto& box : {screen->phoneView(), screen->infoView()}) {
        EXPECT_EQ(box->layer().borderColor(), frameColor);
        EXPECT_EQ(box->layer().borderWidth(), 0.5);
    }
    auto info = screen->infoView();
    // The info box is 8 points narrower than the screen.
    EXPECT_EQ(ViewFrame::width(*info), ui::screenBounds().width() - 8);
    const double height = ViewFrame::height(*info);
    // Exactly three sublayers: the dividers between four rows.
    ASSERT_EQ(info->layer().sublayers().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(info->layer().sublayers()[i]->frame(),
                  (ui::Rect{0, height * 0.25 * (i + 1) - 0.5, ViewFrame::width(*info), 0.5}));
        EXPECT_EQ(info->layer().sublayers()[i]->backgroundColor(), frameColor);
    }
    EXPECT_EQ(screen->sendCodeButton()->layer().cornerRadius(), 3);
    EXPECT_EQ(screen->signUpButton()->layer().cornerRadius(), 3);
    // The content reaches 20 points below the sign-up button, so that button can scroll fully into
    // view.
    EXPECT_EQ(screen->scrollView()->contentSize(),
              (ui::Size{ui::screenBounds().width(), ViewFrame::bottom(*screen->signUpButton()) + 20}));
    EXPECT_EQ(screen->sendCodeButton()->currentTitle(), RegisterViewController::kSendCodeTitle);
    EXPECT_TRUE(screen->passWordTextField()->isSecureTextEntry());
    EXPECT_TRUE(screen->repeatPasswdTextField()->isSecureTextEntry());
    // Raw pointers in one list, since the members have different types; all seven must show before
    // any keyboard.
    for (const ui::View* view : std::initializer_list<const ui::View*>{
             screen->phoneTextField().get(), screen->sendCodeButton().get(),
             screen->messageCodeTextField().get(), screen->nickNameTextField().get(),
             screen->passWordTextField().get(), screen->repeatPasswdTextField().get(),
             screen->signUpButton().get()})
        EXPECT_TRUE(f.driver.isVisible(*view)) << view->tag();

    // The keyboard takes the same room as on the sign-in screen, so the lower rows scroll into view.
    ASSERT_TRUE(f.driver.tap(*screen->nickNameTextField()));
    // The scroll view shrinks by the default keyboard height, so the taller content gains a
    // positive maximum offset.
    EXPECT_EQ(ViewFrame::height(*screen->scrollView()),
              ViewFrame::height(*screen->view()) - ui::Keyboard::kDefaultHeight);
    EXPECT_GT(screen->scrollView()->maximumContentOffset().y, 0);
}

// The last field reached with the keys up scrolls into view; once the desktop's keyboard is typed
// on, the keys go down and the whole form shows, "注册" with it.
TEST_F(Registration, TheEditedFieldScrollsIntoViewAndTheDesktopsKeyboardLeavesTheWholeFormShown) {
    auto screen = openRegistration();
    // Types on the delegate's window as the desktop's keyboard does, which brings the keys down.
    desk::Desk d(f.delegate->window());
    auto& scroll = *screen->scrollView();
    auto& last = *screen->repeatPasswdTextField();
    ASSERT_TRUE(f.driver.tap(last));
    f.driver.advance(1);
    // visibleRect is the part of the field left uncovered; matching the bounds' size means the
    // field shows whole.
    const ui::Rect shown = f.driver.visibleRect(last);
    EXPECT_EQ(shown.size, last.bounds().size) << "the whole field shows above the keys";
    EXPECT_LE(shown.maxY(), ui::Keyboard::shared().frame().y());

    d.type(QStringLiteral("x"));
    f.driver.advance(1);
    EXPECT_EQ(last.text(), QStringLiteral("x"));
    // After typing on the desktop's keyboard only the thin bar is taken from the scroll view's
    // height.
    EXPECT_EQ(ViewFrame::height(scroll),
              ViewFrame::height(*screen->view()) - ui::Keyboard::kHardwareBarHeight)
        << "laid out above the thin bar that stands for the keys";
    EXPECT_EQ(f.driver.visibleRect(*screen->signUpButton()).size, screen->signUpButton()->bounds().size);
    // The field keeps focus although the keys went down.
    EXPECT_TRUE(last.isFirstResponder());
}

// The countdown reads the app's clock: the test moves it exactly, one second at a time.
TEST_F(Registration, TheCodeButtonCountsDownAMinuteWhateverTheCodeRequestGot) {
    // A 40-character message; alerts show the service's text whole, while the failed-registration
    // toast gives way at 30 characters.
    const QString long40 = QString(40, QChar(u'错'));
    struct Case {
        const char* name;
        FakeReply reply;
        QString alert;  // empty: no alert
    };
    const Case cases[] = {
        {"sent", FakeReply::envelope(QJsonObject{{"code", "482915"}}), {}},
        {"refused", FakeReply::envelope(QJsonValue::Null, "1", "该手机号已注册"), "该手机号已注册"},
        {"refused at any length", FakeReply::envelope(QJsonValue::Null, "1", long40), long40},
        {"transfer failed", FakeReply::drop(), RESTError::kMaintenanceText},
    };
    auto screen = openRegistration();
    f.typeInto(*screen->phoneTextField(), kPhone);
    // The driver stops moving the clock, so only the explicit advances below tick the countdown.
    f.driver.setAdvancesClock(false);
    auto button = screen->sendCodeButton();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sendCodeReply = c.reply;
        codeRequests.clear();
        tapSendCode(*screen);
        EXPECT_EQ(button->currentTitle(), "59秒后重新发送") << "at once, before the reply";
        EXPECT_FALSE(button->isUserInteractionEnabled());
        EXPECT_TRUE(button->isEnabled()) << "blocked through its touches, so its look stays";
        ASSERT_TRUE(pumpUntil([&] { return service.countTo("/user/sendCode") > 0; }));
        // Half a second passes on the clock while the reply is read.
        if (!c.alert.isEmpty()) {
            ASSERT_TRUE(pumpUntil([] { return !ui::Alert::showing().empty(); }));
            // Both branches move the clock by the same half second, so the titles below hold for
            // every case.
            EXPECT_EQ(f.takeAlert(0.5), c.alert);
        } else {
            pumpUntil([] { return false; }, std::chrono::milliseconds(100));
            EXPECT_TRUE(ui::Alert::showing().empty());
            testing_support::advance(platform::Seconds(0.5));
        }
        EXPECT_EQ(button->currentTitle(), "59秒后重新发送");
        // Only the first tap sent the phone, and it opened with the private half.
        EXPECT_EQ(codeRequests, std::vector<QString>{kPhone}) << "the service opens the phone with its key";

        // A tap during the countdown; the request count below shows it sent nothing.
        tapSendCode(*screen);
        testing_support::advance(platform::Seconds(0.5));
        // From the first tap: 0 s shows 59, 1 s shows 58, 58 s shows 01, 58.999 s still shows 01,
        // and only at 59 s does the plain title come back.
        EXPECT_EQ(button->currentTitle(), "58秒后重新发送");
        testing_support::advance(platform::Seconds(57));
        EXPECT_EQ(button->currentTitle(), "01秒后重新发送");
        EXPECT_FALSE(button->isUserInteractionEnabled());
        testing_support::advance(platform::Seconds(0.999));
        EXPECT_EQ(button->currentTitle(), "01秒后重新发送");
        testing_support::advance(platform::Seconds(0.001));
        EXPECT_EQ(button->currentTitle(), RegisterViewController::kSendCodeTitle);
        EXPECT_TRUE(button->isUserInteractionEnabled());
        EXPECT_FALSE(screen->isCountingDown());
        // Gives any request from the second tap time to arrive before counting.
        pumpUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(service.countTo("/user/sendCode"), 1u) << "a tap during the countdown asks for nothing";
        // Resets the count so the next case's check starts from zero.
        service.clearRequests();
    }
}

TEST_F(Registration, APhoneThatIsBlankOrNotElevenDigitsOf13141518IsRefusedBeforeAnythingStarts) {
    // Blank or whitespace-only phones get the empty message; a wrong second digit, ten digits or a
    // leading space get the format message.
    const std::pair<QString, QString> cases[] = {
        {"", "手机号码不能为空"},
        {"   ", "手机号码不能为空"},
        {"12812345678", "请输入正确格式的手机号码"},
        {"1391234567", "请输入正确格式的手机号码"},
        {" 13912345678", "请输入正确格式的手机号码"},  // the format test takes the text as typed
    };
    auto screen = openRegistration();
    for (const auto& [phone, message] : cases) {
        SCOPED_TRACE(phone.toStdString());
        screen->phoneTextField()->setText({});
        f.typeInto(*screen->phoneTextField(), phone);
        tapSendCode(*screen);
        EXPECT_EQ(f.takeAlert(), message);
        EXPECT_FALSE(screen->isCountingDown());
        // A refusal starts no countdown and leaves the title as it was.
        EXPECT_EQ(screen->sendCodeButton()->currentTitle(), RegisterViewController::kSendCodeTitle);
    }
    settle();
    // None of the cases reached the service.
    EXPECT_TRUE(service.requests().empty());
}

// Until device registration has stored the service's key the phone cannot be sealed: no code is
// asked for and no countdown promises one.
TEST_F(Registration, WithoutTheServicesKeyNoCodeIsAskedForAndNoCountdownStarts) {
    auto screen = openRegistration();
    // Deleting the stored public key leaves the phone with nothing to seal it.
    platform::Sandbox::removeItem(OpenSSLRSAWrapper::shareInstance().publicKeyPath());
    f.typeInto(*screen->phoneTextField(), kPhone);
    tapSendCode(*screen);
    // The user hears the generic toast, not an alert.
    EXPECT_EQ(f.toasts(), QStringList{RESTError::kGenericHint});
    EXPECT_FALSE(screen->isCountingDown());
    EXPECT_TRUE(screen->sendCodeButton()->isUserInteractionEnabled());
    EXPECT_TRUE(ui::Alert::showing().empty());
    settle();
    EXPECT_TRUE(service.requests().empty());
}

// A code that the service's key cannot seal never leaves: the user hears the generic text.
TEST_F(Registration, ARegistrationWhoseCodeCannotBeSealedIsNotSent) {
    struct Case {
        const char* name;
        bool keyStored;
        QString code;
    };
    const Case cases[] = {
        {"no key stored yet", false, kCode},
        {"a code too long for the key", true, QString(200, QChar('7'))},
    };
    auto screen = openRegistration();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first case deletes the key.
        if (!c.keyStored) platform::Sandbox::removeItem(OpenSSLRSAWrapper::shareInstance().publicKeyPath());
        fill(*screen, {kPhone, c.code, kNickname, kPassword, kPassword});
        tapSignUp(*screen);
        ASSERT_TRUE(pumpUntil([&] { return !f.toasts().isEmpty(); }));
        EXPECT_EQ(f.toasts(), QStringList{RESTError::kGenericHint});
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        settle();
        EXPECT_TRUE(service.requests().empty());
        EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController", "RegisterViewController"}));
        // Stored again after each case, so later cases and tests have the key.
        OpenSSLRSAWrapper::shareInstance().saveRSAKeyPair(serviceKeys().publicKeyPem());
    }
}

// Each case leaves every field before the one tested valid, so the message shows which field is
// checked first.
TEST_F(Registration, FieldsAreTestedInOrderAndTwoPasswordsThatDifferAreRefused) {
    struct Case {
        Form form;
        QString message;
    };
    const Case cases[] = {
        {{"", "", "", "", ""}, "手机号码不能为空"},
        {{"\u3000", kCode, kNickname, kPassword, kPassword}, "手机号码不能为空"},
        {{kPhone, "", "", "", ""}, "验证码不能为空"},
        {{kPhone, " \t", kNickname, kPassword, kPassword}, "验证码不能为空"},
        {{kPhone, kCode, "", "", ""}, "昵称不能为空"},
        {{kPhone, kCode, kNickname, "", ""}, "密码不能为空"},
        {{kPhone, kCode, kNickname, "  ", kPassword}, "密码不能为空"},
        {{kPhone, kCode, kNickname, kPassword, ""}, "请再次输入密码"},
        {{kPhone, kCode, kNickname, kPassword, "secret27"}, "两次输入的密码不一致，请重新输入"},
        {{kPhone, kCode, kNickname, kPassword, kPassword + " "}, "两次输入的密码不一致，请重新输入"},
    };
    auto screen = openRegistration();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        fill(*screen, c.form);
        tapSignUp(*screen);
        EXPECT_EQ(f.takeAlert(), c.message);
        EXPECT_FALSE(LumoProgressHUD::isVisible());
    }
    settle();
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(Registration, RegistersThenSignsInUnderOneHUDAndReturnsToTheRootSignedIn) {
    QStringList console;
    // Collects every log line so the end of the test can search them.
    platform::setLogSink([&](const QString& line) { console << line; });
    auto screen = openRegistration();
    // The texts go as typed; only the emptiness tests trim them.
    const Form form{kPhone, kCode, " 新藏友 ", kPassword, kPassword};
    fill(*screen, form);
    // The code is asked for first, as a person would.
    tapSendCode(*screen);
    ASSERT_TRUE(pumpUntil([&] { return codeRequests.size() == 1; }));
    tapSignUp(*screen);
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), RegisterViewController::kWaitingText);
    // Unlike the QQ HUD, the Clear mask blocks touches.
    EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), LumoProgressHUDMaskType::Clear)
        << "touches are blocked";

    // The sign-in has left but not answered: the same HUD still waits.
    ASSERT_TRUE(pumpUntil([&] { return service.countTo("/user/login") == 1; }));
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), RegisterViewController::kWaitingText);
    EXPECT_EQ(AppCache::getUserInfo(), nullptr);

    ASSERT_TRUE(service.release("/user/login"));
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserInfo() != nullptr; }));
    EXPECT_FALSE(LumoProgressHUD::isVisible()) << "dismissed, without a success text";
    EXPECT_NE(LumoProgressHUD::sharedView().content(), ProgressHUDView::Content::Success);
    ASSERT_EQ(registrations.size(), 1u);
    // The nickname is sent with its spaces, and the repeated password is not among the keys.
    EXPECT_EQ(registrations[0],
              (Received{kPhone, " 新藏友 ", kCode, kPassword, {"mobile", "nickname", "code", "passwd"}}))
        << "the repeated password is never sent";
    EXPECT_EQ(signIns, (std::vector<std::pair<QString, QString>>{{kPhone, kPassword}}));

    auto stored = AppCache::getUserInfo();
    EXPECT_EQ(stored->user_id(), "1005");
    // The stored nickname comes from the sign-in record, not from the form.
    EXPECT_EQ(stored->nick_name(), "新藏友");
    EXPECT_EQ(stored->token(), kToken);
    ASSERT_TRUE(f.delegate->loginUser());
    EXPECT_EQ(f.delegate->loginUser()->user_id(), "1005");
    f.driver.advance(1);
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});
    // Ten more steps: still one reload and no toast.
    f.driver.advance(10);
    EXPECT_EQ(f.reloads, 1);
    EXPECT_TRUE(f.toasts().isEmpty());
    // Removing the sink keeps console fixed while it is searched.
    platform::setLogSink({});

    // The console shows the requests but none of the texts, sealed or not: neither what was typed
    // nor what went on the wire, as sent or percent-encoded.
    const RecordedRequest codeSent = service.requestsTo("/user/sendCode").at(0);
    const RecordedRequest sent = service.requestsTo("/user/reg").at(0);
    // The typed texts plus each wire value, both raw and percent-encoded.
    QStringList secrets{kCode, kPassword, kToken};
    const std::pair<const RecordedRequest*, const char*> wireValues[] = {
        {&codeSent, "mobile"}, {&sent, "mobile"}, {&sent, "nickname"}, {&sent, "code"}, {&sent, "passwd"}};
    for (const auto& [request, key] : wireValues) {
        const QString value = request->queryValue(key).value_or("?");
        secrets << value << QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    for (const QString& line : console)
        for (const QString& secret : secrets) EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    // Values are masked as *** while the parameter names stay readable.
    EXPECT_TRUE(console.join('\n').contains("/user/sendCode?mobile=***"));
    EXPECT_TRUE(console.join('\n').contains("/user/reg?mobile=***&nickname=***&code=***&passwd=***"));
}

TEST_F(Registration, AFailedRegistrationOrSignInShowsTheToastAndTheFormStays) {
    // 28 characters plus "!" make 29, which is still shown; 30 characters give way to the generic
    // hint.
    const QString text29 = QString(28, QChar(u'错')) + "!";
    struct Case {
        const char* name;
        FakeReply reg;
        std::optional<FakeReply> login;
        QString toast;
        // Sign-ins expected: none while registration fails, one once it succeeds.
        std::size_t signIns;
    };
    const Case cases[] = {
        {"wrong code", FakeReply::envelope(QJsonValue::Null, "1", "验证码错误"), {}, "验证码错误", 0},
        {"29 characters", FakeReply::envelope(QJsonValue::Null, "1", text29), {}, text29, 0},
        {"30 characters",
         FakeReply::envelope(QJsonValue::Null, "1", QString(30, QChar(u'错'))),
         {},
         RESTError::kGenericHint,
         0},
        {"transfer failed", FakeReply::drop(), {}, RESTError::kMaintenanceText, 0},
        {"sign-in refused", FakeReply::envelope(QJsonObject()),
         FakeReply::envelope(QJsonValue::Null, "1", "用户名或密码错误"), "用户名或密码错误", 1},
        {"sign-in without a record", FakeReply::envelope(QJsonObject()), FakeReply::envelope(QJsonObject()),
         RESTError::kGenericHint, 1},
        {"sign-in without a token", FakeReply::envelope(QJsonObject()),
         FakeReply::envelope(payloadFor(QString::fromUtf8(buildconfig::kKeySeed), kRecord, "")),
         RESTError::kGenericHint, 1},
    };
    auto screen = openRegistration();
    fill(*screen, kFilled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        regReply = c.reg;
        // Left empty, the sign-in route holds its reply; these cases never reach it.
        loginReply = c.login;
        signIns.clear();
        tapSignUp(*screen);
        ASSERT_TRUE(pumpUntil([&] { return !f.toasts().isEmpty(); }));
        EXPECT_EQ(f.toasts(), QStringList{c.toast});
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        EXPECT_EQ(signIns.size(), c.signIns);
        EXPECT_EQ(AppCache::getUserInfo(), nullptr);
        // A failure leaves the form filled for another try.
        EXPECT_EQ(screen->nickNameTextField()->text(), kNickname) << "the form stays filled";
        settle();
        // The registration screen stays on top; settle lets the toast go before the next case.
        EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController", "RegisterViewController"}));
    }
    // No case reached the reload.
    EXPECT_EQ(f.reloads, 0);
}

// The countdown's timer is the screen's: leaving during the countdown lets the screen go at once,
// and nothing fires on it afterwards.
TEST_F(Registration, AScreenClosedDuringTheCountdownIsReleasedAndItsTimerEnds) {
    // Watches the screen without owning it.
    std::weak_ptr<RegisterViewController> gone;
    {
        auto screen = openRegistration();
        f.typeInto(*screen->phoneTextField(), kPhone);
        tapSendCode(*screen);
        ASSERT_TRUE(screen->isCountingDown());
        gone = screen;
        // Popped while the countdown runs; the block's strong pointer ends at the closing brace.
        f.centre->popViewController(true);
    }
    f.driver.advance(1);
    // Neither the navigation nor the running timer still holds the screen.
    EXPECT_TRUE(gone.expired()) << "nothing holds the screen";
    // Sixty steps run past the whole countdown with the stack unchanged.
    f.driver.advance(60);
    EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController"}));
    // The code request sent before leaving still reaches the service exactly once.
    ASSERT_TRUE(pumpUntil([&] { return service.countTo("/user/sendCode") == 1; }));
}

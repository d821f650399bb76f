/*
 * Drives the sign-in screen through the shared frame. Each test builds a fresh SignInFrame and
 * opens the screen through the app delegate. It then checks one area: the navigation stack, the
 * form's boxes and scroll size, how the keyboard resizes the scroll view, the register push, or
 * desk-style clicks and keys. The checks rely on openSignIn advancing the clock one second so the
 * push has ended before the stack or the screen's views are read. Each pop here is likewise
 * followed by advance(1) before anything is read.
 */
#include "SignInFrame.h"
#include "support/Desk.h"

#include "frame/Style.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "views/ViewFrame.h"

using testing_support::UiDriver;

TEST(SignInScreen, IsTheScreenThatTheAppDelegateOpens) {
    signin_test::SignInFrame f;
    auto screen = f.openSignIn();
    EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController"}));
    EXPECT_EQ(screen->title(), "登录");
    EXPECT_TRUE(f.driver.viewWithText("登录", UiDriver::Match::Exact));

    // Each opening is a new screen with an empty form.
    screen->loginTextField()->setText("13800000001");
    // The number typed just above is what makes the later empty-field check meaningful, since a
    // screen that was kept would still show it.
    f.centre->popViewController(true);
    f.driver.advance(1);
    auto again = f.openSignIn();
    // Comparing the pointers proves that a new controller was made rather than the popped one
    // being pushed again.
    EXPECT_NE(again, screen);
    EXPECT_EQ(again->loginTextField()->text(), "");
}

TEST(SignInScreen, LaysOutTheFormInFramedBoxesThatScroll) {
    signin_test::SignInFrame f;
    auto screen = f.openSignIn();
    // Both boxes and the divider use the style's line colour, so changing Style::kLine moves all
    // three together.
    const ui::Color frameColor = Style::kLine;
    for (const auto& box : {screen->loginView(), screen->otherLoginView()}) {
        EXPECT_EQ(box->layer().borderColor(), frameColor);
        EXPECT_EQ(box->layer().borderWidth(), 0.5);
    }
    auto form = screen->loginView();
    // The form box is the screen width less 8 points; on a 320-point screen that is 312.
    EXPECT_EQ(ViewFrame::width(*form), ui::screenBounds().width() - 8);
    ASSERT_FALSE(form->layer().sublayers().empty());
    // The divider is read as the last sublayer, so any layer added to the box after it would break
    // this check; it is a half-point line centred on the box, e.g. at y 49.5 in a box 100 high.
    const auto& divider = form->layer().sublayers().back();
    EXPECT_EQ(divider->frame(),
              (ui::Rect{0, ViewFrame::height(*form) * 0.5 - 0.5, ViewFrame::width(*form), 0.5}));
    EXPECT_EQ(divider->backgroundColor(), frameColor);
    EXPECT_EQ(screen->loginButton()->layer().cornerRadius(), 3);
    EXPECT_EQ(screen->registerButton()->layer().cornerRadius(), 3);
    // The content reaches 20 points below the register button, which gives the form room to scroll
    // once the keyboard shortens the view.
    EXPECT_EQ(screen->scrollView()->contentSize(),
              (ui::Size{ui::screenBounds().width(), ViewFrame::bottom(*screen->registerButton()) + 20}));
    EXPECT_TRUE(screen->passWordTextField()->isSecureTextEntry());
    EXPECT_FALSE(screen->loginTextField()->isSecureTextEntry());

    // Everything a person needs is on screen, and the walks find the controls by tag.
    for (const ui::View* view : std::initializer_list<const ui::View*>{
             screen->loginTextField().get(), screen->passWordTextField().get(), screen->loginButton().get(),
             screen->qqButton().get(), screen->registerButton().get()})
        EXPECT_TRUE(f.driver.isVisible(*view)) << view->shownText().toStdString();
    // Each lookup takes the first match of the walk, so another view carrying the same tag and
    // found earlier would make these fail.
    EXPECT_EQ(f.driver.findByTag(LoginViewController::kLoginTextFieldTag).at(0),
              screen->loginTextField().get());
    EXPECT_EQ(f.driver.findByTag(LoginViewController::kPassWordTextFieldTag).at(0),
              screen->passWordTextField().get());
    EXPECT_EQ(f.driver.findByTag(LoginViewController::kLoginButtonTag).at(0), screen->loginButton().get());

    ASSERT_TRUE(screen->tencentOAuth());
    EXPECT_EQ(screen->tencentOAuth()->appId(), QString::fromUtf8(buildconfig::kQQAppId));
}

TEST(SignInScreen, TheKeyboardShrinksTheScrollViewWithItsOwnAnimationAndGivesItBackAtOnce) {
    signin_test::SignInFrame f;
    auto screen = f.openSignIn();
    auto scroll = screen->scrollView();
    // The page is the screen less the status and navigation bars, and the scroll view starts out
    // filling it.
    const double page = ViewFrame::height(*screen->view());
    EXPECT_EQ(ViewFrame::height(*scroll), page);
    EXPECT_EQ(page, ui::screenBounds().height() - ui::kStatusBarHeight - ui::kNavigationBarHeight);

    ASSERT_TRUE(f.driver.tap(*screen->loginTextField()));
    EXPECT_EQ(ViewFrame::height(*scroll), page - ui::Keyboard::kDefaultHeight);
    // Gathers every recorded animation that touched the scroll view; the weak references are
    // locked, so views already gone do not match.
    auto resizes = [&] {
        std::vector<std::shared_ptr<ui::AnimationRecord>> found;
        for (const auto& record : ui::Animation::records())
            for (const auto& v : record->views)
                if (v.lock() == scroll) found.push_back(record);
        return found;
    };
    ASSERT_EQ(resizes().size(), 1u) << "the height change was animated";
    EXPECT_EQ(resizes()[0]->duration, ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(resizes()[0]->options.curve, ui::Keyboard::kAnimationCurve);
    EXPECT_EQ(resizes()[0]->options.delay, 0);
    EXPECT_GT(scroll->maximumContentOffset().y, 0) << "the form scrolls above the keyboard";

    f.driver.type("13800000001");
    EXPECT_EQ(screen->loginTextField()->text(), "13800000001");
    // Moving the focus from one field to another keeps the keyboard up, so the shrunk height is
    // kept and no new resize is recorded.
    ASSERT_TRUE(f.driver.tap(*screen->passWordTextField()));
    EXPECT_EQ(ViewFrame::height(*scroll), page - ui::Keyboard::kDefaultHeight) << "the keyboard stays up";

    // The count is taken before Return, so the check below can show that the height came back with
    // no animation record added.
    const std::size_t animations = resizes().size();
    f.driver.pressReturn();
    EXPECT_FALSE(screen->passWordTextField()->isEditing()) << "Return on the password puts the keyboard away";
    EXPECT_EQ(ViewFrame::height(*scroll), page);
    EXPECT_EQ(resizes().size(), animations) << "given back without an animation";

    // Leaving the screen puts the keyboard away.
    ASSERT_TRUE(f.driver.tap(*screen->loginTextField()));
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // Popping while a field is editing must also put the keyboard away, and the one-second advance
    // lets the pop finish first.
    f.centre->popViewController(true);
    f.driver.advance(1);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST(SignInScreen, TheRegisterButtonOpensRegistrationOnItsOwnStack) {
    signin_test::SignInFrame f;
    auto screen = f.openSignIn();
    // Registration is pushed onto the same centre stack, above sign-in.
    ASSERT_TRUE(f.driver.tap(*screen->registerButton()));
    f.driver.advance(1);
    EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController", "RegisterViewController"}));
    EXPECT_TRUE(f.driver.viewWithText("注册"));
}

TEST(SignInScreen, AtADeskAClickKeysAndTabFillTheFormAndReturnPutsTheKeyboardAway) {
    signin_test::SignInFrame f;
    auto screen = f.openSignIn();
    // The desk sends pointer clicks and key presses to the delegate's window instead of using the
    // driver's taps.
    desk::Desk d(f.delegate->window());
    auto phone = screen->loginTextField();
    auto password = screen->passWordTextField();

    // A null target converts the field's bounds to window coordinates, so the click lands in the
    // middle of the phone field.
    const ui::Rect at = phone->convertRectTo(phone->bounds(), nullptr);
    d.click(at.center());
    ASSERT_TRUE(phone->isEditing());
    d.type("13800000001");
    d.key(Qt::Key_Tab);
    ASSERT_TRUE(password->isEditing()) << "Tab goes on to the password";
    d.type("stamp2026");
    EXPECT_EQ(phone->text(), "13800000001");
    EXPECT_EQ(password->text(), "stamp2026");
    // Shift-Backtab goes back to the phone field, and the Tab after it returns to the password so
    // that Return is pressed there.
    d.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(phone->isEditing());
    d.key(Qt::Key_Tab);
    d.key(Qt::Key_Return);
    EXPECT_FALSE(password->isEditing());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

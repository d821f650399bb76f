// Makes the account screens known to the app frame, which cannot include them: the sign-in screen
// that the app delegate's showLoginVC pushes. Called once by the program's start-up (and by tests
// after each fresh start). Also the one place that makes the profile, for every screen that opens it.
// Main thread only.
#pragma once

#include <QString>

#include <memory>

namespace ui {
class ViewController;
}

class AccountScreens {
  public:
    using Screen = std::shared_ptr<ui::ViewController>;

    static void install();

    // The profile of the user `userId` as another user's, as an avatar or a user row opens it.
    static Screen makePersonInfoViewController(const QString& userId);
    // The signed-in user's own profile, as the side menu's header opens it.
    static Screen makeOwnPersonInfoViewController();
};

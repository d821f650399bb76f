// Makes the account screens known to the app frame, which cannot include them: the sign-in screen
// that the app delegate's showLoginVC pushes. Called once by the program's start-up (and by tests
// after each fresh start). Also the one place that makes the account screens that other account
// views open. Main thread only.
#pragma once

#include <QString>

#include <memory>

namespace ui {
class ViewController;
}

class AccountScreens {
  public:
    static void install();

    // The profile of the user `userId` as another user's, as an avatar opens it; null, with a
    // developer line, while the profile screen is not built.
    static std::shared_ptr<ui::ViewController> makePersonInfoViewController(const QString& userId);
};

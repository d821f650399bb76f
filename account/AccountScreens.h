// Makes the account screens known to the app frame, which cannot include them: the sign-in screen
// that the app delegate's showLoginVC pushes. Called once by the program's start-up (and by tests
// after each fresh start). Main thread only.
#pragma once

class AccountScreens {
  public:
    static void install();
};

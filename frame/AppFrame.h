// Plugs the app frame's views into the core at start-up: the toast is drawn on the key window, a
// toast first dismisses the waiting HUDs, and the sign-out wipe cleans the image cache. Called once by
// the program's start-up (and by tests after each fresh start). Main thread only.
#pragma once

class AppFrame {
  public:
    static void install();
    // Takes down every HUD that waits on a request (the progress HUD and the spinner).
    static void dismissWaitingHUDs();
};

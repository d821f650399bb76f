// Start-up's work that needs no application object, done on a worker while main() makes the
// application (which takes longer), so that the main thread finds it done: fontconfig loads its
// configuration and font lists (the first text the app measures waits for them otherwise), and
// OpenSSL loads its own and the digest that makes the field key of the first request. Made once at
// the top of main(), before the application object; its end waits for the worker.
#pragma once

#include <thread>

class StartupWarmUp {
  public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

  private:
    std::thread worker_;
};

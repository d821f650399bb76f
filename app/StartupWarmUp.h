// Start-up's work that needs no application object, done on a worker while main() makes the
// application: fontconfig loads its configuration and font lists (what the first text the app measures
// needs), and OpenSSL loads its own and the digest that makes the field key of the first request. Made
// once at the top of main(), before the application object. main() waits for it before it builds the
// first views: should the main thread reach for fonts while the worker is still loading them,
// fontconfig would load its whole configuration a second time there and throw one copy away.
#pragma once

#include <thread>

class StartupWarmUp {
  public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // Returns once the worker is done.
    void wait();

  private:
    std::thread worker_;
};

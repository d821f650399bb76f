#include "app/StartupWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

// Both libraries load what they share once per process, safely from any thread.
StartupWarmUp::StartupWarmUp()
    : worker_([] {
          FcInit();
          OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
          EVP_MD_free(EVP_MD_fetch(nullptr, "MD5", nullptr));
      }) {}

StartupWarmUp::~StartupWarmUp() {
    wait();
}

void StartupWarmUp::wait() {
    if (worker_.joinable()) worker_.join();
}

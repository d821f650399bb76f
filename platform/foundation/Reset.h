// Shared state of the app (singletons, caches) registers how to return to a fresh start, so that each
// test begins as a fresh installation would. The app itself never calls resetAll().
#pragma once

#include <functional>

namespace platform {

void registerReset(std::function<void()> reset);
void resetAll();

}  // namespace platform

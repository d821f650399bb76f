#include "Reset.h"

#include <vector>

namespace platform {

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> all;
    return all;
}
}  // namespace

void registerReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}

void resetAll() {
    for (auto& reset : resets()) reset();
}

}  // namespace platform

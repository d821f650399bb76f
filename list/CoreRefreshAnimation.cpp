#include "list/CoreRefreshAnimation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"

#include <cmath>
#include <numbers>

namespace {
double now() {
    return platform::Clock::current().now();
}
}  // namespace

double CoreRefreshAnimation::activeDuration() const {
    if (repeatsForever()) return -1;
    return duration * double(repeatCount) * (autoreverses ? 2.0 : 1.0);
}

double CoreRefreshAnimation::valueAt(double elapsed) const {
    if (duration <= 0) return kind == Kind::Basic ? toValue : (values.empty() ? 0 : values.back());
    const double total = activeDuration();
    if (total >= 0 && elapsed >= total) {
        // Finished: a forwards fill holds the end value, otherwise the layer shows its own (0).
        if (!fillForwards) return 0;
        elapsed = total - 1e-9;
    }
    const double cycle = autoreverses ? 2 * duration : duration;
    double t = std::fmod(std::max(0.0, elapsed), cycle) / duration;
    if (t > 1) t = 2 - t;  // on its way back
    if (timing == Timing::EaseOut) t = 1 - (1 - t) * (1 - t);
    if (kind == Kind::Basic) return fromValue + (toValue - fromValue) * t;
    if (values.empty()) return 0;
    if (values.size() == 1) return values.front();
    const double pos = t * double(values.size() - 1);
    const std::size_t i = std::min(values.size() - 2, std::size_t(pos));
    const double f = pos - double(i);
    return values[i] + (values[i + 1] - values[i]) * f;
}

namespace AnimationCoreRefresh {

CoreRefreshAnimation rotationAnim() {
    CoreRefreshAnimation a;
    a.kind = CoreRefreshAnimation::Kind::Basic;
    a.keyPath = QStringLiteral("transform.rotation.z");
    a.fromValue = 0;
    a.toValue = -2 * std::numbers::pi;
    a.duration = 1.0;
    a.repeatCount = 1;
    a.autoreverses = false;
    a.removedOnCompletion = true;
    return a;
}

CoreRefreshAnimation rotaAnim(double currentRotation) {
    CoreRefreshAnimation a;
    a.kind = CoreRefreshAnimation::Kind::Basic;
    a.keyPath = QStringLiteral("transform.rotation");
    a.fromValue = currentRotation;
    a.toValue = 2 * std::numbers::pi;
    a.duration = 0.8;
    a.repeatCount = std::numeric_limits<float>::max();
    a.timing = CoreRefreshAnimation::Timing::Linear;
    a.removedOnCompletion = false;
    a.fillForwards = true;
    return a;
}

CoreRefreshAnimation shakeAnim() {
    CoreRefreshAnimation a;
    a.kind = CoreRefreshAnimation::Kind::KeyFrame;
    a.keyPath = QStringLiteral("transform.rotation");
    a.values = {0.1, 0, -0.1, 0, 0.1, 0, -0.1};
    a.duration = 0.15;
    a.repeatCount = 6;
    a.autoreverses = true;
    a.removedOnCompletion = true;
    return a;
}

}  // namespace AnimationCoreRefresh

CoreLayerAnimations::~CoreLayerAnimations() = default;

void CoreLayerAnimations::addAnimation(const CoreRefreshAnimation& animation, const QString& key) {
    const std::uint64_t id = nextId_++;
    entries_[key] = {animation, now(), id};
    const double total = animation.activeDuration();
    if (animation.removedOnCompletion && total >= 0) {
        // The owner outlives its animation set; the timer dies with the set.
        removalTimers_.push_back(platform::Timer::scheduled(
            platform::Seconds(total), platform::Repeat::Once, [this, key, id](platform::Timer& timer) {
                if (auto it = entries_.find(key); it != entries_.end() && it->second.id == id) {
                    entries_.erase(it);
                    owner_.setNeedsDisplay();
                    updateFrameTimer();
                }
                std::erase_if(removalTimers_,
                              [&](const auto& t) { return t.get() == &timer || !t->isValid(); });
            }));
    }
    owner_.setNeedsDisplay();
    updateFrameTimer();
}

std::optional<CoreRefreshAnimation> CoreLayerAnimations::animationForKey(const QString& key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.animation;
}

void CoreLayerAnimations::removeAnimationForKey(const QString& key) {
    if (entries_.erase(key) == 0) return;
    owner_.setNeedsDisplay();
    updateFrameTimer();
}

void CoreLayerAnimations::removeAllAnimations() {
    if (entries_.empty()) return;
    entries_.clear();
    removalTimers_.clear();
    owner_.setNeedsDisplay();
    updateFrameTimer();
}

std::vector<QString> CoreLayerAnimations::animationKeys() const {
    std::vector<QString> keys;
    for (const auto& [key, entry] : entries_) keys.push_back(key);
    return keys;
}

double CoreLayerAnimations::rotation() const {
    const double t = now();
    double angle = 0;
    for (const auto& [key, entry] : entries_)
        if (entry.animation.keyPath.startsWith(QLatin1String("transform.rotation")))
            angle += entry.animation.valueAt(t - entry.addedAt);
    return angle;
}

void CoreLayerAnimations::updateFrameTimer() {
    const bool run = !entries_.empty() && owner_.window() != nullptr;
    if (!run) {
        frameTimer_.reset();
        return;
    }
    if (frameTimer_) return;
    frameTimer_ = platform::Timer::scheduled(platform::Seconds(1.0 / 30), platform::Repeat::Forever,
                                             [this](platform::Timer&) { owner_.setNeedsDisplay(); });
}

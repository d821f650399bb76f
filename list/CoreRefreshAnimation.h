// The layer animations of the refresh header (the ring's endless turn, the icon's turn on success and
// its shake on failure) and the keyed set of them that a view carries. The toolkit's layers draw no
// animations of their own, so a view that carries these asks its keyed set for the rotation to draw
// with; an animation removed on completion leaves after duration × repeats (× 2 when it
// auto-reverses) on the app's clock. Main thread only.
#pragma once

#include "platform/ui/View.h"

#include <QString>

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Timer;
}

struct CoreRefreshAnimation {
    enum class Kind { Basic, KeyFrame };
    enum class Timing { Linear, EaseOut, Default };
    Kind kind = Kind::Basic;
    QString keyPath;
    double fromValue = 0;
    double toValue = 0;
    std::vector<double> values;  // key-frame values, evenly spaced in time
    double duration = 0;
    float repeatCount = 1;  // the largest single-precision value repeats endlessly
    bool autoreverses = false;
    bool removedOnCompletion = true;
    bool fillForwards = false;
    Timing timing = Timing::Default;

    bool repeatsForever() const { return repeatCount >= std::numeric_limits<float>::max(); }
    // How long the animation stays on the layer; negative for endless ones.
    double activeDuration() const;
    // The animated value `elapsed` seconds after it was added.
    double valueAt(double elapsed) const;
};

// CAAnimation(CoreRefresh): each call makes a new animation.
namespace AnimationCoreRefresh {
// The icon's one turn against the clock on success.
CoreRefreshAnimation rotationAnim();
// The ring's endless turn while refreshing, from `currentRotation` on.
CoreRefreshAnimation rotaAnim(double currentRotation = 0);
// The icon's shake on failure and on no new data.
CoreRefreshAnimation shakeAnim();
}  // namespace AnimationCoreRefresh

// The animations a view's layer carries, by key. The owning view is repainted on every frame while
// one runs and the view is in a window.
class CoreLayerAnimations {
  public:
    explicit CoreLayerAnimations(ui::View& owner) : owner_(owner) {}
    ~CoreLayerAnimations();
    CoreLayerAnimations(const CoreLayerAnimations&) = delete;
    CoreLayerAnimations& operator=(const CoreLayerAnimations&) = delete;

    // Replaces an animation under the same key.
    void addAnimation(const CoreRefreshAnimation& animation, const QString& key);
    std::optional<CoreRefreshAnimation> animationForKey(const QString& key) const;
    void removeAnimationForKey(const QString& key);
    void removeAllAnimations();
    std::vector<QString> animationKeys() const;

    // The rotation in radians that the animations give now (summed over the rotation key paths).
    double rotation() const;

    // The owner moved into or out of a window.
    void ownerWindowChanged() { updateFrameTimer(); }

  private:
    struct Entry {
        CoreRefreshAnimation animation;
        double addedAt = 0;
        std::uint64_t id = 0;
    };
    void updateFrameTimer();

    ui::View& owner_;
    std::map<QString, Entry> entries_;
    std::uint64_t nextId_ = 1;
    std::shared_ptr<platform::Timer> frameTimer_;
    std::vector<std::shared_ptr<platform::Timer>> removalTimers_;
};

#include "ReusePool.h"

#include "Animation.h"

#include "platform/foundation/Log.h"

namespace ui::reuse {

void putAway(View& view) {
    view.removeFromSuperview();
    Animation::performWithoutAnimation([&] { view.setAlpha(1); });
}

void logMiss(const QString& owner, const QString& what, const QString& identifier, const QString& where) {
    platform::log(
        QStringLiteral("%1: no %2 is registered as \"%3\" (for %4)").arg(owner, what, identifier, where));
}

}  // namespace ui::reuse

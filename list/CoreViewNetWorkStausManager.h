// Shows exactly one status overlay (CMView) over a view and removes it again. Both calls may come
// from any thread; every change of the view tree happens on the main queue in call order: the
// overlays a dismissal removes are those present at the call (at the next main turn when called
// from another thread), and a new overlay is inserted on a later turn than the call. Class
// operations only.
#pragma once

#include "list/CMView.h"

#include <memory>
#include <optional>

class CoreViewNetWorkStausManager {
  public:
    // Dismisses what the view shows, then on a later turn adds a new overlay on top of its subviews
    // and fades it in over 0.25 s. A finger that drags on the overlay drags `pullTarget` (the list
    // under it), so the list can always be pulled to refresh.
    static void show(const std::shared_ptr<ui::View>& view, qint32 type, const std::optional<QString>& msg,
                     const std::optional<QString>& subMsg, double offsetY,
                     CMView::FailClickBlock failClickBlock,
                     const std::shared_ptr<ui::ScrollView>& pullTarget = nullptr);
    // Removes, on a later turn, every overlay that is a direct subview of the view now.
    static void dismiss(const std::shared_ptr<ui::View>& view);

    static constexpr double kFadeDuration = 0.25;
};

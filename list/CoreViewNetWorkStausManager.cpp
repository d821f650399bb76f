#include "list/CoreViewNetWorkStausManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Animation.h"

#include <vector>

void CoreViewNetWorkStausManager::show(const std::shared_ptr<ui::View>& view, qint32 type,
                                       const std::optional<QString>& msg,
                                       const std::optional<QString>& subMsg, double offsetY,
                                       CMView::FailClickBlock failClickBlock,
                                       const std::shared_ptr<ui::ScrollView>& pullTarget) {
    dismiss(view);
    if (!view) return;
    std::weak_ptr<ui::View> weak = view;
    std::weak_ptr<ui::ScrollView> pull = pullTarget;
    platform::dispatchMain(
        [weak, pull, type, msg, subMsg, offsetY, block = std::move(failClickBlock)]() mutable {
            auto target = weak.lock();
            if (!target) return;
            auto overlay = CMView::cmViewWithType(type, msg, subMsg, offsetY, std::move(block));
            overlay->setPullTarget(pull);
            overlay->setAlpha(0);
            target->addSubview(overlay);
            ui::Animation::animate(kFadeDuration, [&] { overlay->setAlpha(1.0); });
        });
}

void CoreViewNetWorkStausManager::dismiss(const std::shared_ptr<ui::View>& view) {
    if (!platform::isMainThread()) {
        // The view tree is read on the main thread only; the overlays present when that turn comes
        // are the ones removed.
        platform::dispatchMain([view] { dismiss(view); });
        return;
    }
    if (!view || view->subviews().empty()) return;
    std::vector<std::weak_ptr<ui::View>> overlays;
    for (const auto& sub : view->subviews())
        if (dynamic_cast<CMView*>(sub.get())) overlays.push_back(sub);
    if (overlays.empty()) return;
    std::weak_ptr<ui::View> weakSuper = view;
    platform::dispatchMain([overlays = std::move(overlays), weakSuper] {
        auto super = weakSuper.lock();
        for (const auto& weak : overlays)
            if (auto overlay = weak.lock(); overlay && overlay->superview() == super.get())
                overlay->removeFromSuperview();
    });
}

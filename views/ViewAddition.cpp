/*
 * Finds a view's controller by walking up from its superview to the first view whose next
 * responder is a view controller, shared through that controller's weak self.
 */
#include "views/ViewAddition.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ViewAddition {

std::shared_ptr<ui::ViewController> viewController(const ui::View& view) {
    for (const ui::View* v = view.superview(); v; v = v->superview()) {
        if (auto* controller = dynamic_cast<ui::ViewController*>(v->nextResponder()))
            return controller->weak_from_this().lock();
    }
    return nullptr;
}

}  // namespace ViewAddition

// Finding the screen that shows a view: the controller of the nearest enclosing controller's view.
// Main thread only.
#pragma once

#include <memory>

namespace ui {
class View;
class ViewController;
}  // namespace ui

namespace ViewAddition {

// Going up from the view's superview (the view's own controller is not looked at), the first view
// whose next responder is a view controller gives that controller; null when the chain ends first.
std::shared_ptr<ui::ViewController> viewController(const ui::View& view);

}  // namespace ViewAddition

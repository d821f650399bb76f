#include "ViewController.h"

#include "Window.h"

#include <cxxabi.h>
#include <atomic>
#include <typeinfo>

namespace ui {

namespace {
std::atomic<std::size_t> liveControllers{0};
}

ViewController::ViewController() {
    ++liveControllers;
}

ViewController::~ViewController() {
    --liveControllers;
    for (auto& child : children_) child->parent_ = nullptr;
}

std::size_t ViewController::liveCount() {
    return liveControllers.load();
}

QString ViewController::className() const {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(*this).name());
    std::free(demangled);
    const int colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

const ViewPtr& ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) setView(std::make_shared<View>(screenBounds()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(ViewPtr view) {
    if (view_) view_->setOwningController({});
    view_ = std::move(view);
    if (view_) view_->setOwningController(std::weak_ptr<ViewController>(weak_from_this()));
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(screenBounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setView(v);
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    auto keep = shared_from_this();
    parent_ = nullptr;
    std::erase(parent->children_, keep);
    didMoveToParentViewController(nullptr);
}

void ViewController::beginAppearance(bool appearing, bool animated) {
    if (appearing) {
        if (appearance_ == Appearance::Visible || appearance_ == Appearance::Appearing) return;
        view();
        appearance_ = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Hidden || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearance(bool animated) {
    auto keep = shared_from_this();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Visible;
        viewDidAppear(animated);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Hidden;
        viewDidDisappear(animated);
    }
}

Responder* ViewController::nextResponder() const {
    if (view_ && view_->superview()) return view_->superview();
    return parent_;
}

}  // namespace ui

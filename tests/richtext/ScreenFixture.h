// The app's frame around one screen, as the composers and the post detail will stand in it: the app
// delegate's root stack in a key window, the screen pushed on it or presented in a stack of its own,
// and a recorder of everything an input bar tells its delegate. The screens are named as the app's,
// because the input bar follows the keyboard by the names of the screens it is shown on.
#pragma once

#include "RichTextFixture.h"

#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "richtext/RichEditToolBar.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace richtext_test {

// The post detail, on which the bar follows the keyboard when it is on top of the root stack.
class DynamicDetailViewController : public CommonViewController {};
// The post composer, on which it follows the keyboard when presented. Like the composer it may build
// its views when its view loads, at the screen's size, before the stack lays it out.
class AddDynamicViewController : public CommonViewController {
  public:
    AddDynamicViewController() = default;
    explicit AddDynamicViewController(std::function<void(ui::View&)> build) : build_(std::move(build)) {}
    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        if (build_) build_(*view());
    }

  private:
    std::function<void(ui::View&)> build_;
};

enum class Shown { Pushed, Presented };

struct AppScreen {
    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<BaseNavigationController> root;
    std::shared_ptr<ui::ViewController> screen;
    testing_support::UiDriver driver{window.get()};

    AppScreen(std::shared_ptr<ui::ViewController> shown, Shown how) : screen(std::move(shown)) {
        AppDelegate::install(app);
        app->setWindow(window);
        root = std::make_shared<BaseNavigationController>(
            how == Shown::Pushed ? screen : std::make_shared<CommonViewController>());
        app->setRootNavigationController(root);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        if (how == Shown::Presented) root->present(std::make_shared<BaseNavigationController>(screen), false);
        driver.step();
    }
    ~AppScreen() {
        ui::Responder* first = ui::Responder::firstResponder();
        if (first) first->resignFirstResponder();
        window->setRootViewController(nullptr);
    }

    ui::View& view() const { return *screen->view(); }
    // Lets the running animations end.
    void settle() const { testing_support::advance(platform::Seconds(1)); }
};

// Everything a bar tells its delegate, in order.
struct BarRecorder : FennMessageToolBarDelegate {
    bool takes = true;
    QStringList sent;
    QStringList changed;
    std::vector<double> heights;
    std::vector<bool> editing;
    QStringList responder;
    KeyboardInfo lastInfo;

    bool takesSentText() const override { return takes; }
    void didSendText(const QString& text) override { sent << text; }
    void inputTextViewDidChanged(const QString& text) override { changed << text; }
    void didChangeFrameToHeight(double height, const KeyboardInfo& info) override {
        heights.push_back(height);
        lastInfo = info;
    }
    void isInputViewEditing(bool isEditing, const KeyboardInfo&) override { editing.push_back(isEditing); }
    void richEditViewBecomeFirstResponse() override { responder << QStringLiteral("become"); }
    void richEditViewResignFirstResponse() override { responder << QStringLiteral("resign"); }
};

// Taps a face cell (tag 1 to 20) of the face keyboard's first page, or with no tag its delete cell.
inline void tapFaceKeyboard(ui::Automation& driver, const MessageInputBar& bar, std::optional<int> tag) {
    for (ui::View* v : driver.findByClass(QStringLiteral("ImageView"))) {
        auto* cell = static_cast<ui::ImageView*>(v);
        if (!cell->isDescendantOf(bar.faceView().get())) continue;
        if (tag ? cell->tag() == *tag : cell->image().name() == u"DeleteEmoticonBtn") {
            driver.tap(*cell);
            return;
        }
    }
    ADD_FAILURE() << "no such cell of the face keyboard on screen";
}

// A bar docked at the bottom of the screen's view, as the post detail docks it.
inline std::shared_ptr<RichEditToolBar> dockedBar(ui::View& view,
                                                  const std::shared_ptr<BarRecorder>& delegate,
                                                  bool hideInputView = false) {
    const double w = view.bounds().width(), h = view.bounds().height();
    auto bar =
        RichEditToolBar::initWithFrame({0, h - RichEditToolBar::defaultHeight(), w, 30}, hideInputView);
    bar->setDelegate(delegate);
    view.addSubview(bar);
    return bar;
}

}  // namespace richtext_test

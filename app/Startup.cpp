#include "app/Startup.h"

#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

// A plain screen with the app's name, shown until the real first screen takes its place.
class PlaceholderViewController : public ui::ViewController {
  public:
    void viewDidLoad() override {
        view()->setBackgroundColor(ui::Color::whiteColor());
        auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, view()->bounds().width(), 44});
        label->setText(QStringLiteral("Vantorel"));
        label->setFont(ui::Font::boldSystemFont(22));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setCenter({view()->bounds().width() / 2, view()->bounds().height() / 2});
        view()->addSubview(label);
    }
};

}  // namespace

std::shared_ptr<ui::Window> startApplication() {
    auto window = std::make_shared<ui::Window>(ui::screenBounds());
    window->setRootViewController(std::make_shared<PlaceholderViewController>());
    window->makeKeyAndVisible();
    ui::Application::shared().launch();
    return window;
}

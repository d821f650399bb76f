// The app's frame as start-up builds it, with stand-in screens: a side menu on the left and, in the
// centre, a navigation stack around a screen that follows the drawer-child pattern (the drawer from
// SingleData, a left bar button that opens it, its drags forwarded). Every drawer hook that reaches
// the menu and the centre stack is written down in one journal.
#pragma once

#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "frame/PellDrawerController.h"
#include "frame/SingleData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <QStringList>

#include <memory>
#include <ostream>

// Journals read as text when a test fails.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace drawer_fixture {

using Journal = std::shared_ptr<QStringList>;

inline void noteHooks(const Journal& journal, const QString& who, const QString& hook) {
    if (journal) journal->append(who + "." + hook);
}

class SideMenu : public CommonViewController,
                 public PellDrawerControllerChild,
                 public PellDrawerControllerPresenting {
  public:
    explicit SideMenu(Journal journal) : journal_(std::move(journal)) {}
    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        view()->setBackgroundColor(ui::Color::rgb(60, 52, 48));
        auto header = std::make_shared<ui::Label>(ui::Rect{20, 60, 200, 30});
        header->setText("登录或注册");
        header->setTextColor(ui::Color::whiteColor());
        view()->addSubview(header);
        for (int i = 0; i < 4; ++i) {
            auto entry = std::make_shared<ui::Label>(ui::Rect{20, 140.0 + 50 * i, 200, 30});
            entry->setText(QStringList{"行情中心", "我的自选", "圈子动态", "系统设置"}[i]);
            entry->setTextColor(ui::Color::rgb(208, 188, 145));
            view()->addSubview(entry);
        }
    }
    void drawerControllerWillOpen(PellDrawerController&) override { noteHooks(journal_, "menu", "willOpen"); }
    void drawerControllerDidOpen(PellDrawerController&) override { noteHooks(journal_, "menu", "didOpen"); }
    void drawerControllerWillClose(PellDrawerController&) override {
        noteHooks(journal_, "menu", "willClose");
    }
    void drawerControllerDidClose(PellDrawerController&) override { noteHooks(journal_, "menu", "didClose"); }

  private:
    Journal journal_;
};

class CentreStack : public BaseNavigationController {
  public:
    CentreStack(ControllerPtr root, QString name, Journal journal)
        : BaseNavigationController(std::move(root)), name_(std::move(name)), journal_(std::move(journal)) {}
    void drawerControllerWillOpen(PellDrawerController& d) override {
        noteHooks(journal_, name_, "willOpen");
        BaseNavigationController::drawerControllerWillOpen(d);
    }
    void drawerControllerDidOpen(PellDrawerController& d) override {
        noteHooks(journal_, name_, "didOpen");
        BaseNavigationController::drawerControllerDidOpen(d);
    }
    void drawerControllerWillClose(PellDrawerController& d) override {
        noteHooks(journal_, name_, "willClose");
        BaseNavigationController::drawerControllerWillClose(d);
    }
    void drawerControllerDidClose(PellDrawerController& d) override {
        noteHooks(journal_, name_, "didClose");
        BaseNavigationController::drawerControllerDidClose(d);
    }

  private:
    QString name_;
    Journal journal_;
};

// A root screen of the centre with the drawer-child pattern, a Chinese title, a right bar button and
// a button in its page that counts taps.
class BoardScreen : public CommonViewController, public PellDrawerControllerChild {
  public:
    explicit BoardScreen(QString title = "行情中心", bool forwardsDrags = true)
        : title_(std::move(title)), forwardsDrags_(forwardsDrags) {}
    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        setTitle(title_);
        setDrawer(SingleData::shared().draw());
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withImage(
            ui::Image::named("Image_backIndicator"), ui::BarButtonItemStyle::Done, [weakSelf] {
                auto self = std::dynamic_pointer_cast<BoardScreen>(weakSelf.lock());
                if (auto drawer = self ? self->drawer() : nullptr) drawer->open();
            }));
        configureBarbuttonItemStyle(BarButtonItemStyle::Search, [this] { ++searches; });
        if (forwardsDrags_) {
            view()->addGestureRecognizer(
                std::make_shared<ui::PanGestureRecognizer>([weakSelf](ui::GestureRecognizer& g) {
                    auto self = std::dynamic_pointer_cast<BoardScreen>(weakSelf.lock());
                    if (auto drawer = self ? self->drawer() : nullptr)
                        drawer->panGestureRecognized(static_cast<ui::PanGestureRecognizer&>(g));
                }));
        }
        auto button = std::make_shared<ui::Button>(ui::Rect{20, 200, 120, 44});
        button->setTitle("沪深藏品");
        button->setTitleColor(ui::Color::rgb(196, 35, 45));
        button->setBackgroundColor(ui::Color::whiteColor());
        button->addTarget([this](ui::Control&) { ++pageTaps; }, ui::ControlEventTouchUpInside);
        view()->addSubview(button);
        auto line = std::make_shared<ui::Label>(ui::Rect{20, 260, 280, 24});
        line->setText("藏品名称　　最新价　　涨跌幅");
        view()->addSubview(line);
    }
    int pageTaps = 0;
    int searches = 0;

  private:
    QString title_;
    bool forwardsDrags_;
};

// The frame as start-up builds it, on a key window.
struct Frame {
    explicit Frame(bool forwardsDrags = true) {
        AppDelegate::install(delegate);
        board = std::make_shared<BoardScreen>("行情中心", forwardsDrags);
        centre = std::make_shared<CentreStack>(board, "centre", journal);
        menu = std::make_shared<SideMenu>(journal);
        drawer = delegate->installMainViews(menu, centre);
        driver.step();
    }
    ui::Window& window() const { return *delegate->window(); }
    // The drawer's left bar button on the centre screen.
    void tapMenuButton() {
        ui::View* item = driver.viewWithClass("BarItemView");
        ASSERT_TRUE(item);
        ASSERT_TRUE(driver.tap(*item));
    }
    // A finger at window points: down, moved through each point one frame apart, then lifted after
    // `rest` seconds without moving (none: lifted while moving).
    void stroke(std::initializer_list<ui::Point> points, double rest = 0) {
        auto it = points.begin();
        window().sendTouch(ui::Touch::Phase::Began, *it);
        ui::Point last = *it;
        for (++it; it != points.end(); ++it) {
            testing_support::advance(platform::Seconds(ui::Automation::kFrame));
            window().sendTouch(ui::Touch::Phase::Moved, *it);
            last = *it;
        }
        if (rest > 0) testing_support::advance(platform::Seconds(rest));
        window().sendTouch(ui::Touch::Phase::Ended, last);
    }
    void settle() { testing_support::advance(platform::Seconds(1)); }
    double centreX() const { return drawer->centerView()->frame().x(); }
    double menuX() const { return drawer->leftView()->frame().x(); }
    bool menuShown() const { return drawer->leftView()->superview() == drawer->view().get(); }
    bool tapAttached() const { return drawer->tapGestureRecognizer()->view() == drawer->centerView().get(); }

    Journal journal = std::make_shared<QStringList>();
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::shared_ptr<BoardScreen> board;
    std::shared_ptr<CentreStack> centre;
    std::shared_ptr<SideMenu> menu;
    std::shared_ptr<PellDrawerController> drawer;
    testing_support::UiDriver driver;
};

}  // namespace drawer_fixture

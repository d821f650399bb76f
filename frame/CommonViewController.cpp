#include "frame/CommonViewController.h"

#include "core/NumberText.h"
#include "frame/AppFrame.h"
#include "frame/Style.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

CommonViewController::~CommonViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::log(QStringLiteral("dealloc %1").arg(className()));
}

void CommonViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(Style::kPage);
    if (NumberText::doubleValue(platform::Device::systemVersion()) >= 7.0)
        setEdgesForExtendedLayout(ui::RectEdgeNone);
}

void CommonViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    AppFrame::dismissWaitingHUDs();
}

void CommonViewController::configureBarbuttonItemStyle(BarButtonItemStyle style, Action action) {
    ui::NavigationItem& item = navigationItem();
    item.setRightBarButtonItems({});

    // A square as high as the bar the screen stands under.
    double side = ui::kNavigationBarHeight;
    if (auto navigation = navigationController()) {
        const double barHeight = navigation->navigationBar().frame().height();
        if (barHeight > 0) side = barHeight;
    }
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, side, side});
    button->setTitleColor(Style::kGold, ui::ControlStateNormal);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    button->addTarget(
        [weakSelf](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<CommonViewController>(weakSelf.lock()))
                self->clickedBarButtonItemAction();
        },
        ui::ControlEventTouchUpInside);
    auto setTitleClearingImage = [&](const QString& title) {
        button->setImage(ui::Image(), ui::ControlStateNormal);
        button->setTitle(title, ui::ControlStateNormal);
    };
    auto setFramedTitle = [&](const QString& title) {
        button->setTitle(title, ui::ControlStateNormal);
        button->setFrame({0, 0, 60, 25});
        button->titleLabel()->setFont(Style::kSmallButtonFont);
        button->layer().setBorderWidth(Style::kHairline);
        button->layer().setBorderColor(Style::kLine);
        button->layer().setCornerRadius(5);
    };
    switch (static_cast<int>(style)) {
        case 0:
            break;
        case 1:
            setTitleClearingImage(QStringLiteral("发表"));
            break;
        case 2:
            setTitleClearingImage(QStringLiteral("发送"));
            break;
        case 3:
            button->setTitle(QStringLiteral("圈友"), ui::ControlStateNormal);
            break;
        case 4:
            setFramedTitle(QStringLiteral("查找圈友"));
            break;
        case 5:
            setFramedTitle(QStringLiteral("全部已读"));
            break;
        case 6:
            setTitleClearingImage(QStringLiteral("提交"));
            break;
        case 7:
            button->setTitle(QStringLiteral("🔍"), ui::ControlStateNormal);
            break;
        case 8: {
            button->setImage(ui::Image::named(QStringLiteral("Image_share")), ui::ControlStateNormal);
            button->setTitle(QStringLiteral("分享"), ui::ControlStateNormal);
            ui::Rect frame = button->frame();
            frame.size.width = 60;
            button->setFrame(frame);
            break;
        }
        default:
            break;
    }
    // The bar places a custom view by the size it has when it is set, so the button is styled first.
    if (style != BarButtonItemStyle::None)
        item.setRightBarButtonItem(ui::BarButtonItem::withCustomView(button));
    barbuttonItemAction_ = std::move(action);
}

void CommonViewController::clickedBarButtonItemAction() {
    if (barbuttonItemAction_) {
        // The action may configure a new button, replacing the one running now.
        const Action action = barbuttonItemAction_;
        action();
    }
}

std::shared_ptr<ui::Button> CommonViewController::rightBarButton() const {
    auto self = const_cast<CommonViewController*>(this);
    auto item = self->navigationItem().rightBarButtonItem();
    if (!item) return nullptr;
    return std::dynamic_pointer_cast<ui::Button>(item->customView());
}

#include "app/AppScreens.h"

#include "app/frame/CommonViewController.h"
#include "app/frame/PellDrawerController.h"
#include "app/frame/SingleData.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

AppScreens::Screen notBuilt(const QString& className) {
    platform::log(QStringLiteral("%1 is not built yet; nothing opens").arg(className));
    return nullptr;
}

// Stands in the drawer's centre until the market board is built: the drawer-child pattern with the
// board's title, so that the frame around it can be used and looked at.
class PlaceholderBoardViewController : public CommonViewController, public PellDrawerControllerChild {
  public:
    explicit PlaceholderBoardViewController(QString title) : title_(std::move(title)) {}

    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        setTitle(title_);
        setDrawer(SingleData::shared().draw());
        std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
        auto drawerOf = [weakSelf] {
            auto self = std::dynamic_pointer_cast<PlaceholderBoardViewController>(weakSelf.lock());
            return self ? self->drawer() : nullptr;
        };
        navigationItem().setLeftBarButtonItem(
            ui::BarButtonItem::withImage(ui::Image::named(QStringLiteral("Image_backIndicator")),
                                         ui::BarButtonItemStyle::Done, [drawerOf] {
                                             if (auto drawer = drawerOf()) drawer->open();
                                         }));
        view()->addGestureRecognizer(
            std::make_shared<ui::PanGestureRecognizer>([drawerOf](ui::GestureRecognizer& g) {
                if (auto drawer = drawerOf())
                    drawer->panGestureRecognized(static_cast<ui::PanGestureRecognizer&>(g));
            }));
        auto note = std::make_shared<ui::Label>(ui::Rect{0, 120, view()->bounds().width(), 24});
        note->setText(QStringLiteral("行情即将上线"));
        note->setTextAlignment(ui::TextAlignment::Center);
        note->setTextColor(ui::Color::rgb(150, 150, 150));
        view()->addSubview(note);
    }

  private:
    QString title_;
};

}  // namespace

namespace AppScreens {

Screen makeBoardScreen() {
    return std::make_shared<PlaceholderBoardViewController>(QStringLiteral("行情中心"));
}

Screen makeUserCollectBoardScreen(const QString& /*userIdQuery*/) {
    return std::make_shared<PlaceholderBoardViewController>(QStringLiteral("自选藏品"));
}

Screen makeFeaturedTopicScreen() {
    return notBuilt(QStringLiteral("FeaturedTopicViewController"));
}

Screen makeDynamicScreen() {
    return notBuilt(QStringLiteral("DynamicViewController"));
}

Screen makeAnnouncementScreen() {
    return notBuilt(QStringLiteral("AnnouncementViewController"));
}

Screen makePushSettingScreen() {
    return notBuilt(QStringLiteral("PushSettingViewController"));
}

Screen makeHelpScreen() {
    return notBuilt(QStringLiteral("HelpViewController"));
}

Screen makeMsgListScreen() {
    return notBuilt(QStringLiteral("MsgListViewController"));
}

Screen makeAboutScreen() {
    return notBuilt(QStringLiteral("AboutViewController"));
}

Screen makePersonInfoScreen() {
    return notBuilt(QStringLiteral("PersonInfoViewController"));
}

Screen makeAnnounceDetailScreen(qint64 /*announcementId*/, const QString& /*title*/) {
    return notBuilt(QStringLiteral("AnnounceDetailViewController"));
}

}  // namespace AppScreens

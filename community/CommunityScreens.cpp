#include "community/CommunityScreens.h"

#include "community/AddDynamicViewController.h"
#include "community/AddMsgViewController.h"
#include "community/DynamicDetailViewController.h"
#include "community/ForwardDynamicViewController.h"
#include "frame/BaseNavigationController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/ui/NavigationController.h"

namespace {

CommunityScreens::StockDetailFactory& stockDetailFactory() {
    static CommunityScreens::StockDetailFactory factory;
    static const bool registered = (platform::registerReset([] { factory = nullptr; }), true);
    (void)registered;
    return factory;
}

CommunityScreens::Screen notBuilt(const QString& className) {
    platform::log(QStringLiteral("%1 is not built yet; nothing opens").arg(className));
    return nullptr;
}

}  // namespace

namespace CommunityScreens {

void setStockDetailFactory(StockDetailFactory factory) {
    stockDetailFactory() = std::move(factory);
}

Screen makeStockDetailViewController(std::shared_ptr<StockModel> stock) {
    const StockDetailFactory& factory = stockDetailFactory();
    if (!factory) return notBuilt(QStringLiteral("StockDetailViewController"));
    return factory(std::move(stock));
}

Screen makeDynamicDetailViewController(const QString& dynamicId) {
    auto detail = std::make_shared<DynamicDetailViewController>();
    detail->setDynamicId(dynamicId);
    return detail;
}

Screen makeForwardDynamicViewController(std::shared_ptr<DynamicModel> post,
                                        std::weak_ptr<ForwardDynamicDelegate> delegate) {
    auto composer = std::make_shared<ForwardDynamicViewController>();
    composer->setDynamicModel(std::move(post));
    composer->setDelegate(std::move(delegate));
    return composer;
}

Screen makeAddDynamicViewController(std::weak_ptr<AddDynamicDelegate> delegate) {
    auto composer = std::make_shared<AddDynamicViewController>();
    composer->setDelegate(std::move(delegate));
    return composer;
}

void presentComposer(const std::shared_ptr<ui::ViewController>& from, Screen composer) {
    auto navigation = from ? from->navigationController() : nullptr;
    if (composer && navigation)
        navigation->present(std::make_shared<BaseNavigationController>(std::move(composer)), true);
}

void presentForward(const std::shared_ptr<ui::ViewController>& from, std::shared_ptr<DynamicModel> post,
                    std::weak_ptr<ForwardDynamicDelegate> delegate) {
    presentComposer(from, makeForwardDynamicViewController(std::move(post), std::move(delegate)));
}

void pushDynamicDetail(const std::shared_ptr<ui::ViewController>& from, const DynamicModel& post) {
    auto detail = makeDynamicDetailViewController(QString::number(post.hostID()));
    auto navigation = from ? from->navigationController() : nullptr;
    if (detail && navigation) navigation->pushViewController(std::move(detail), true);
}

// --- private messages ---

Screen makeAddMsgViewController(const QString& toUserId, const QString& contentStr) {
    if (toUserId.isEmpty()) {
        platform::log(QStringLiteral("AddMsgViewController needs a receiver; nothing opens"));
        return nullptr;
    }
    auto composer = std::make_shared<AddMsgViewController>();
    composer->setToUserId(toUserId);
    composer->setContentStr(contentStr);
    return composer;
}

}  // namespace CommunityScreens

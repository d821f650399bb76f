/*
 * Holds the item-detail maker the app installs and the makers of the community's screens. A maker
 * whose screen is not built writes a log line and returns null, so the caller opens nothing.
 */
#include "community/CommunityScreens.h"

#include "community/AddMsgViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"

namespace {

// The factory is a function-local static, created on first use. Its reset hook is registered once,
// on that first use, and clears it back to no factory.
CommunityScreens::StockDetailFactory& stockDetailFactory() {
    static CommunityScreens::StockDetailFactory factory;
    static const bool registered = (platform::registerReset([] { factory = nullptr; }), true);
    (void)registered;
    return factory;
}

// Logs which screen is missing and returns null for the caller to skip.
CommunityScreens::Screen notBuilt(const QString& className) {
    platform::log(QStringLiteral("%1 is not built yet; nothing opens").arg(className));
    return nullptr;
}

}  // namespace

namespace CommunityScreens {

void setStockDetailFactory(StockDetailFactory factory) {
    stockDetailFactory() = std::move(factory);
}

// Gives null until setStockDetailFactory has run, or after a reset has cleared it. The stock goes
// to the factory as given.
Screen makeStockDetailViewController(std::shared_ptr<StockModel> stock) {
    const StockDetailFactory& factory = stockDetailFactory();
    if (!factory) return notBuilt(QStringLiteral("StockDetailViewController"));
    return factory(std::move(stock));
}

Screen makeDynamicDetailViewController(const QString& /*dynamicId*/) {
    return notBuilt(QStringLiteral("DynamicDetailViewController"));
}

Screen makeForwardDynamicViewController(std::shared_ptr<DynamicModel> /*post*/,
                                        std::weak_ptr<ForwardDynamicDelegate> /*delegate*/) {
    return notBuilt(QStringLiteral("ForwardDynamicViewController"));
}

Screen makeAddDynamicViewController(std::weak_ptr<AddDynamicDelegate> /*delegate*/) {
    return notBuilt(QStringLiteral("AddDynamicViewController"));
}

// --- private messages ---

Screen makeAddMsgViewController(const QString& toUserId, const QString& contentStr) {
    // An empty receiver leaves no one to send to, so no composer is made.
    if (toUserId.isEmpty()) {
        platform::log(QStringLiteral("AddMsgViewController needs a receiver; nothing opens"));
        return nullptr;
    }
    // The receiver and the starting text are set before the caller gets the composer, so both are
    // in place before it is presented.
    auto composer = std::make_shared<AddMsgViewController>();
    composer->setToUserId(toUserId);
    composer->setContentStr(contentStr);
    return composer;
}

}  // namespace CommunityScreens

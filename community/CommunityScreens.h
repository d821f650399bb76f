// The one place where the community's lists get the screens they open but do not make themselves:
// the item detail, which belongs to the market screens (they stand beside the community, so the app
// installs how it is made at start-up), and the community's own post detail and composers, made
// here once they are built. Until then each maker leaves a developer line and gives nothing, and the
// caller opens nothing. Main thread only.
#pragma once

#include "community/DynamicDelegates.h"
#include "core/models/DynamicModel.h"
#include "core/models/StockModel.h"

#include <QString>

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

namespace CommunityScreens {

using Screen = std::shared_ptr<ui::ViewController>;
using StockDetailFactory = std::function<Screen(std::shared_ptr<StockModel> stock)>;

// How the item detail is made; set by the app at start-up (tests set their own).
void setStockDetailFactory(StockDetailFactory factory);

// A new item detail of `stock`; null until the app has installed how it is made.
Screen makeStockDetailViewController(std::shared_ptr<StockModel> stock);
// A new post detail of the post `dynamicId`.
Screen makeDynamicDetailViewController(const QString& dynamicId);
// A new forward composer for `post`, which tells `delegate` after a successful forward.
Screen makeForwardDynamicViewController(std::shared_ptr<DynamicModel> post,
                                        std::weak_ptr<ForwardDynamicDelegate> delegate);
// A new post composer, which tells `delegate` after a successful post.
Screen makeAddDynamicViewController(std::weak_ptr<AddDynamicDelegate> delegate);

// --- private messages ---
// A new message composer to the user `toUserId`, its editor starting with `contentStr` (a reply's
// quote, the caret before it) or empty; the opener presents it inside a new BaseNavigationController.
// Null, with a developer line, without a receiver: nothing could be sent.
Screen makeAddMsgViewController(const QString& toUserId, const QString& contentStr = QString());

}  // namespace CommunityScreens

/*
 * Turns a post's quoted object into a target, then into a pushed screen: targetOf reads the
 * reference, and open builds the item or post detail from it.
 */
#include "community/ObjectReference.h"

#include "community/CommunityScreens.h"
#include "platform/ui/NavigationController.h"

#include <QStringList>

namespace ObjectReference {

Target targetOf(const DynamicModel& post) {
    if (post.obj_sort_id() == DynamicModel::ObjSortStock) {
        // Parts after the item code are ignored.
        const QStringList parts = post.obj_id().split(QLatin1Char('-'));
        // For example, obj_id "a-b-c" gives market "a" and code "b", while "a" alone has one part
        // and gives no target.
        if (parts.size() < 2) return {};
        return Item{parts[0], parts[1], post.obj_title()};
    }
    if (post.obj_sort_id() == DynamicModel::ObjSortTopic) return Post{post.obj_id()};
    return {};
}

void open(const DynamicModel& post, const std::shared_ptr<ui::NavigationController>& navigation) {
    // Without a navigation stack the reference is not even read.
    if (!navigation) return;
    const Target target = targetOf(post);
    CommunityScreens::Screen screen;
    if (const Item* item = std::get_if<Item>(&target)) {
        // The item detail gets a fresh model holding only the market id, code and name taken from
        // the reference.
        auto stock = std::make_shared<StockModel>();
        stock->setMarket_id(item->market_id);
        stock->setStock_code(item->stock_code);
        stock->setStock_name(item->stock_name);
        screen = CommunityScreens::makeStockDetailViewController(std::move(stock));
    } else if (const Post* quoted = std::get_if<Post>(&target)) {
        screen = CommunityScreens::makeDynamicDetailViewController(quoted->dynamicId);
    }
    // A monostate target leaves screen empty, so nothing is pushed.
    if (screen) navigation->pushViewController(std::move(screen), true);
}

}  // namespace ObjectReference

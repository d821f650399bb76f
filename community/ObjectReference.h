// The one rule by which a post's quoted object becomes a screen: an item ("obj_sort_id" "1" with an
// "obj_id" of at least two "-"-separated parts: market id and item code) opens the item detail titled
// with "obj_title"; a post ("3") opens the post detail of "obj_id"; anything else opens nothing. The
// comparisons are exact texts. Free functions; main thread.
#pragma once

#include "core/models/DynamicModel.h"

#include <QString>

#include <memory>
#include <variant>

namespace ui {
class NavigationController;
}

namespace ObjectReference {

struct Item {
    QString market_id, stock_code, stock_name;
    bool operator==(const Item&) const = default;
};
struct Post {
    QString dynamicId;
    bool operator==(const Post&) const = default;
};
using Target = std::variant<std::monostate, Item, Post>;

// What the post's object reference points at.
Target targetOf(const DynamicModel& post);

// Pushes the screen of the post's object, animated, onto `navigation`; nothing for no target.
void open(const DynamicModel& post, const std::shared_ptr<ui::NavigationController>& navigation);

}  // namespace ObjectReference

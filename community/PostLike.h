// The like of a post, which the screens that list posts send when a post row reports the tap: each tap
// is one like, sent for the signed-in user. On success the post counts one more, and every row of the
// screen's table that still shows that post shows it again (a row that shows another post by then
// keeps it); a failure shows the error's toast. Main thread only.
#pragma once

#include "core/models/DynamicModel.h"
#include "platform/ui/TableView.h"

#include <memory>

namespace PostLike {

void send(const std::shared_ptr<DynamicModel>& post, const std::shared_ptr<ui::TableView>& table);

}  // namespace PostLike

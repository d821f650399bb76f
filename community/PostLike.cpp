/*
 * Sends one like and, on success, raises the post's count locally and redraws the table's visible
 * rows that still hold that same post model.
 */
#include "community/PostLike.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/NumberText.h"
#include "list/LTCell.h"

namespace PostLike {

void send(const std::shared_ptr<DynamicModel>& post, const std::shared_ptr<ui::TableView>& table) {
    if (!post) return;
    // The table is held weakly so a pending reply does not keep a closed screen's table alive;
    // once it is gone, only the count changes.
    std::weak_ptr<ui::TableView> weakTable = table;
    APIOperation::send(
        api::loveTopicAdd, {AppCache::getUserId(), QString::number(post->hostID())},
        [liked = post, weakTable](const reading::Nothing&, const std::optional<RESTError>& error) {
            if (error) {
                AppUtils::sharedAppUtilsInstance().showHint(error->hintText());
                return;
            }
            // The count is stored as text, so "12" becomes "13".
            liked->setLove_num(QString::number(NumberText::integerValue(liked->love_num()) + 1));
            auto shown = weakTable.lock();
            if (!shown) return;
            // Rows are matched by pointer identity with the liked model, so a reused cell now
            // showing another post is left alone.
            for (const auto& cell : shown->visibleCells())
                if (auto row = std::dynamic_pointer_cast<LTCell>(cell); row && row->model() == liked)
                    row->setModel(liked);
        });
}

}  // namespace PostLike

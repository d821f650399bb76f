/*
 * Sets the item discussion's title and points its list at the item's comments.
 */
#include "community/CommentLst.h"

#include "core/Endpoints.h"

void CommentLst::viewDidLoad() {
    DynamicListVC::viewDidLoad();
    setTitle(vcTitle_);
    config();
}

// The item id is the list request's only argument.
void CommentLst::config() {
    setConfigModel(postListConfig(api::getCommentList, {obj_id_}, QStringLiteral("CommentLst")));
}

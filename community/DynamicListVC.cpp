/*
 * Implements what every post list shares. The base list's page colour is set at load, and each
 * configuration gets the post cell, paging, row height and both refresh controls. Each row is
 * sized and wired from the post at its index. The cell reports touches back through this
 * controller as its delegate, and each touch is passed on to the community screens, the object
 * reference opener or the like sender.
 */
#include "community/DynamicListVC.h"

#include "community/CommunityScreens.h"
#include "community/ObjectReference.h"
#include "community/PostLike.h"
#include "frame/BaseNavigationController.h"
#include "frame/Style.h"
#include "platform/ui/NavigationController.h"

void DynamicListVC::viewDidLoad() {
    CoreLTVC::viewDidLoad();
    tableView()->setBackgroundColor(Style::kPage);
}

void DynamicListVC::configurePostList(LTConfigModel& c, const QString& lid) {
    c.setHttpMethod(ListHttpMethod::Get);
    c.setViewForCellClass(CellClass::of<DynamicCell>());
    c.setLid(lid);
    c.setServicePaging(kPageSize);
    c.setRowHeight(kDefaultRowHeight);
    c.setRemoveBackToTopBtn(false);
    c.setRefreshControlType(RefreshControls::HeaderAndFooter);
}

// Bounds-checked lookup: a row outside the loaded rows, or a row whose model is not a post, gives
// null.
std::shared_ptr<DynamicModel> DynamicListVC::postAt(const ui::IndexPath& path) const {
    const auto& rows = listModel()->rows();
    if (path.row < 0 || std::size_t(path.row) >= rows.size()) return nullptr;
    return std::dynamic_pointer_cast<DynamicModel>(rows[std::size_t(path.row)]);
}

std::shared_ptr<ui::TableViewCell> DynamicListVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                        const ui::IndexPath& path) {
    auto cell = CoreLTVC::cellForRowAtIndexPath(table, path);
    if (auto postCell = std::dynamic_pointer_cast<DynamicCell>(cell)) {
        // Set on every dequeue, because a reused cell may still point at another screen; the weak
        // pointer means the cell never owns this controller.
        postCell->setDelegate(weakAs<DynamicCellDelegate>());
        postCell->setHiddenObjView(box_ == DynamicCell::ObjBox::Hidden);
    }
    return cell;
}

double DynamicListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const auto post = postAt(path);
    // Without a post the row falls back to 130; otherwise the cell's own rule measures it with the
    // same box setting the cell was given.
    return post ? DynamicCell::heightForDynamic(*post, box_) : kDefaultRowHeight;
}

void DynamicListVC::forwardDynamic(const std::shared_ptr<DynamicModel>& post) {
    CommunityScreens::presentForward(shared_from_this(), post, weakAs<ForwardDynamicDelegate>());
}

void DynamicListVC::commentOnDynamic(const std::shared_ptr<DynamicModel>& post) {
    showDynamicDetail(post);
}

void DynamicListVC::showDynamicDetail(const std::shared_ptr<DynamicModel>& post) {
    CommunityScreens::pushDynamicDetail(shared_from_this(), *post);
}

void DynamicListVC::showObjDynamicDetail(const std::shared_ptr<DynamicModel>& post) {
    ObjectReference::open(*post, navigationController());
}

void DynamicListVC::likeDynamic(const std::shared_ptr<DynamicModel>& post) {
    PostLike::send(post, tableView());
}

/*
 * Configures the follows or fans list when the view loads, choosing the endpoint from list_ and
 * applying the row settings that lists of users share. Taps go to openRow, which both lists use to
 * push the tapped user's profile.
 */
#include "account/UserListVC.h"

#include "account/AccountScreens.h"
#include "account/UserCell.h"
#include "core/AppCache.h"
#include "core/Endpoints.h"
#include "core/models/UserModel.h"
#include "list/LTConfigModel.h"
#include "platform/ui/NavigationController.h"

#include <optional>

void UserListVC::viewDidLoad() {
    CoreLTVC::viewDidLoad();
    setTitle(vcTitle_);
    config();
}

void UserListVC::config() {
    auto c = std::make_shared<LTConfigModel>();
    const QString viewer = AppCache::getUserId();
    // An empty stored id becomes nullopt, so a signed-out viewer sends no viewer id rather than an
    // empty one.
    const api::UserRelations args{userIdQuery_,
                                  viewer.isEmpty() ? std::nullopt : std::optional<QString>(viewer)};
    // Follows reads the followed-users endpoint; any other list value reads the fans endpoint.
    c->setSource(list_ == List::Follows ? api::getAtUserList : api::getUserFansList, args);
    // Both lists refresh under one list id.
    configureUserRows(*c, QStringLiteral("UserListVC"));
    setConfigModel(c);
}

void UserListVC::configureUserRows(LTConfigModel& config, const QString& lid) {
    config.setHttpMethod(ListHttpMethod::Get);
    config.setViewForCellClass(CellClass::of<UserCell>());
    config.setLid(lid);
    config.setServicePaging(kPageSize);
    config.setRowHeight(kRowHeight);
    config.setRemoveBackToTopBtn(false);
    config.setRefreshControlType(RefreshControls::HeaderAndFooter);
}

void UserListVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    openRow(*this, table, path);
}

void UserListVC::openRow(CoreLTVC& screen, ui::TableView& table, const ui::IndexPath& path) {
    // The row is deselected first, so it does not stay highlighted even when the tap leads
    // nowhere.
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = screen.listModel()->rows();
    // The row is read only when the path lies within the current rows; a negative row or one past
    // the end does nothing.
    if (path.row < 0 || std::size_t(path.row) >= rows.size()) return;
    const auto user = std::dynamic_pointer_cast<UserModel>(rows[std::size_t(path.row)]);
    // A row without an id has no profile to show.
    if (!user || user->user_id().isEmpty()) return;
    auto navigation = screen.navigationController();
    // A screen that is not on a navigation stack cannot push the profile, so the tap is ignored.
    if (!navigation) return;
    navigation->pushViewController(AccountScreens::makePersonInfoViewController(user->user_id()), true);
}

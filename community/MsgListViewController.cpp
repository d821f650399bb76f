/*
 * Runs the signed-in user's message list. The list is configured for that user, and each row gets
 * a message cell with this controller as its reply and swipe delegate. Its swipe buttons depend on
 * whether the message is unread. Mark-read and mark-all-read ask the service and then reload from
 * the first page, while delete removes only the row with the deleted id. A touched row opens its
 * link in a web page, and the reply control opens a message composer addressed to the sender, with
 * each service callback holding the controller weakly.
 */
#include "community/MsgListViewController.h"

#include "community/CommunityScreens.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/LumoProgressHUD.h"
#include "frame/Style.h"
#include "frame/VTWebViewController.h"
#include "list/SignedInList.h"
#include "platform/ui/NavigationController.h"

namespace {

const QString kListId = QStringLiteral("MsgListViewController");

// Needs no controller, so errors are shown even after the list has gone.
void showError(const std::optional<RESTError>& error) {
    AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
}

}  // namespace

std::shared_ptr<MsgListViewController> MsgListViewController::self() {
    return std::static_pointer_cast<MsgListViewController>(shared_from_this());
}

void MsgListViewController::viewDidLoad() {
    CoreLTVC::viewDidLoad();
    setTitle(QStringLiteral("我的消息"));
    // The rows take the horizontal drags for their buttons, so the view hands none to the drawer.
    configureDrawerChild(*this, Pan::None);
    // Configured at load for the user signed in at that moment; later appearances may reconfigure
    // through prepareToAppear's callback.
    config();
    std::weak_ptr<MsgListViewController> weak = self();
    configureBarbuttonItemStyle(BarButtonItemStyle::MarkAllRead, [weak] {
        if (auto list = weak.lock()) list->allReadAction();
    });
}

void MsgListViewController::viewDidAppear(bool animated) {
    // When prepareToAppear returns false, only the common appearance step runs and the list's own
    // is skipped. The callback ignores the id it is passed and reconfigures from the cache.
    if (!SignedInList::prepareToAppear(*this, listedUserId_, [this](const QString&) { config(); })) {
        CommonViewController::viewDidAppear(animated);
        return;
    }
    CoreLTVC::viewDidAppear(animated);
}

void MsgListViewController::config() {
    // Recorded so the id the list was built for is what prepareToAppear receives on later
    // appearances.
    listedUserId_ = AppCache::getUserId();
    auto c = std::make_shared<LTConfigModel>();
    c->setSource(api::getMessageList, {listedUserId_});
    c->setHttpMethod(ListHttpMethod::Get);
    c->setViewForCellClass(CellClass::of<MsgCell>());
    c->setLid(kListId);
    c->setServicePaging(kPageSize);
    c->setRowHeight(kDefaultRowHeight);
    // Unlike the post lists, the back-to-top button is removed.
    c->setRemoveBackToTopBtn(true);
    c->setRefreshControlType(RefreshControls::HeaderAndFooter);
    setConfigModel(std::move(c));
}

std::shared_ptr<MsgModel> MsgListViewController::messageAt(int row) const {
    const auto& rows = listModel()->rows();
    // Out of range, or a model that is not a message, gives null, which every caller treats as no
    // message.
    if (row < 0 || std::size_t(row) >= rows.size()) return nullptr;
    return std::dynamic_pointer_cast<MsgModel>(rows[std::size_t(row)]);
}

// --- rows ----------------------------------------------------------------------------------------------

std::vector<ui::UtilityButton> MsgListViewController::rightButtons(const MsgModel& message) {
    std::vector<ui::UtilityButton> buttons;
    // Unread gives [mark read, delete] and read gives [delete];
    // didTriggerRightUtilityButtonWithIndex reads the index against this same order.
    if (message.isUnread()) buttons.push_back({kMarkRead, Style::kSwipeMarkRead});
    buttons.push_back({kDelete, Style::kSwipeDelete});
    return buttons;
}

std::shared_ptr<ui::TableViewCell> MsgListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    auto cell = CoreLTVC::cellForRowAtIndexPath(table, path);
    auto msgCell = std::dynamic_pointer_cast<MsgCell>(cell);
    const auto message = messageAt(path.row);
    // Rows without a message cell or a message keep whatever the base gave them.
    if (!msgCell || !message) return cell;
    auto me = self();
    // The delegates and buttons are set on every dequeue, because a reused cell may carry another
    // message's read state.
    msgCell->setDelegate(std::weak_ptr<MsgCellDelegate>(me));
    msgCell->setRightUtilityButtons(rightButtons(*message));
    msgCell->setSwipeDelegate(std::weak_ptr<ui::SwipeableTableViewCellDelegate>(me));
    return cell;
}

double MsgListViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const auto message = messageAt(path.row);
    return message ? MsgCell::heightForCellWithObject(*message) : kDefaultRowHeight;
}

void MsgListViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Deselected at once; only a message with a non-empty link opens anything, and only when a
    // navigation stack exists.
    table.deselectRowAtIndexPath(path, true);
    const auto message = messageAt(path.row);
    auto navigation = navigationController();
    if (!message || message->link().isEmpty() || !navigation) return;
    auto page = std::make_shared<VTWebViewController>();
    page->setWebUrl(message->link());
    page->setTitle(message->link_title());
    navigation->pushViewController(std::move(page), true);
}

// --- the swipe buttons -----------------------------------------------------------------------------------

void MsgListViewController::didTriggerRightUtilityButtonWithIndex(ui::SwipeableTableViewCell& cell,
                                                                  int index) {
    auto msgCell = dynamic_cast<MsgCell*>(&cell);
    const auto message = msgCell ? msgCell->message() : nullptr;
    if (!message) return;
    // Index 0 is mark-read for an unread message and delete for a read one, matching rightButtons;
    // the unread state is checked again here.
    if (index == 0) {
        cell.hideUtilityButtons(true);
        if (message->isUnread())
            readMsg(message);
        else
            deleteMsg(message);
    } else if (index == 1) {
        // Index 1 exists only for an unread message, where it is delete.
        deleteMsg(message);
    }
}

// --- the service -----------------------------------------------------------------------------------------

void MsgListViewController::readMsg(const std::shared_ptr<MsgModel>& message) {
    std::weak_ptr<MsgListViewController> weak = self();
    APIOperation::send(api::messageRead, {AppCache::getUserId(), QString::number(message->hostID())},
                       [weak](const reading::Nothing&, const std::optional<RESTError>& error) {
                           if (error) {
                               showError(error);
                               return;
                           }
                           // Reloaded from the first page so the row's colours and swipe buttons
                           // follow the new read state.
                           if (auto list = weak.lock()) list->listModel()->reloadFromFirstPage();
                       });
}

void MsgListViewController::deleteMsg(const std::shared_ptr<MsgModel>& message) {
    // Shown with a clear mask until the reply comes: it is dismissed on error and replaced by a
    // success status on success.
    LumoProgressHUD::showWithStatus(QStringLiteral("请稍后..."), LumoProgressHUDMaskType::Clear);
    const qint64 id = message->hostID();
    std::weak_ptr<MsgListViewController> weak = self();
    APIOperation::send(api::messageDel, {AppCache::getUserId(), QString::number(id)},
                       [weak, id](const reading::Nothing&, const std::optional<RESTError>& error) {
                           if (error) {
                               LumoProgressHUD::dismiss();
                               showError(error);
                               return;
                           }
                           LumoProgressHUD::showSuccessWithStatus(QStringLiteral("删除成功"));
                           auto list = weak.lock();
                           if (!list) return;
                           // The rows may have changed while the request was out: the message is looked for
                           // by its id.
                           const auto row = list->listModel()->removeRow([id](const CoreListCommonModel& m) {
                               return dynamic_cast<const MsgModel*>(&m) && m.hostID() == id;
                           });
                           // No row means the message has already left the list, so the table is
                           // left as it is.
                           if (!row) return;
                           // The model row has already been removed, so deleting the table row
                           // keeps the two counts in step.
                           list->tableView()->deleteRowsAtIndexPaths({ui::IndexPath{0, int(*row)}},
                                                                     ui::TableViewRowAnimation::Automatic);
                       });
}

void MsgListViewController::allReadAction() {
    // Without a signed-in user, the sign-in screen is shown instead of sending.
    if (!SignedInList::signedInUserId()) {
        if (auto app = AppDelegate::shared()) app->showLoginVC();
        return;
    }
    std::weak_ptr<MsgListViewController> weak = self();
    APIOperation::send(api::messageReadAll, {AppCache::getUserId()},
                       [weak](const reading::Nothing&, const std::optional<RESTError>& error) {
                           if (error) {
                               showError(error);
                               return;
                           }
                           LumoProgressHUD::showSuccessWithStatus(QStringLiteral("全部已读设置成功"));
                           // A full reload from the first page clears the unread colours and
                           // mark-read buttons of every loaded row.
                           if (auto list = weak.lock()) list->listModel()->reloadFromFirstPage();
                       });
}

// --- the reply -------------------------------------------------------------------------------------------

void MsgListViewController::replyMsg(MsgCell& cell, const QString& content) {
    const auto message = cell.message();
    if (!message) return;
    // A message without a sender id cannot be answered; the hint says so and nothing opens.
    if (message->user_id_from().isEmpty()) {
        AppUtils::sharedAppUtilsInstance().showHint(kNoReplyHint);
        return;
    }
    auto composer = CommunityScreens::makeAddMsgViewController(message->user_id_from(), content);
    auto navigation = navigationController();
    // The composer goes inside its own navigation stack, presented from this one; if either is
    // missing, nothing opens.
    if (composer && navigation)
        navigation->present(std::make_shared<BaseNavigationController>(std::move(composer)), true);
}

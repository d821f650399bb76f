// "我的消息": the signed-in user's private messages and notices as a paged list in the side drawer's
// centre, in the order the service sends them. Swiped left, an unread row offers "标为已读" and
// "删除", any other row "删除"; "全部已读" in the bar marks every message read. After a mark the list
// is asked again from its first page; a deleted row leaves the list when the service confirms it. A
// row's reply control opens the message composer with a quote of the message, a row that links to a
// web page opens the page. The side menu makes it only for a signed-in user; once that user has
// signed out it shows the signed-out state, and it lists the messages of whoever signs in next.
// Held by its navigation stack; the drawer weakly; main thread only.
#pragma once

#include "community/MsgCell.h"
#include "core/models/MsgModel.h"
#include "frame/DrawerChildScreen.h"
#include "list/CoreListVC.h"
#include "platform/ui/SwipeableTableViewCell.h"

#include <QString>

#include <memory>
#include <vector>

class MsgListViewController : public CoreLTVC,
                              public MsgCellDelegate,
                              public ui::SwipeableTableViewCellDelegate,
                              public DrawerChildScreen {
  public:
    static constexpr int kPageSize = 10;
    static constexpr double kDefaultRowHeight = 70;
    static inline const QString kMarkRead = QStringLiteral("标为已读");
    static inline const QString kDelete = QStringLiteral("删除");
    // What "回复" says on a notice without a sender.
    static inline const QString kNoReplyHint = QStringLiteral("该消息无法回复");

    void viewDidLoad() override;
    // Signed out, the list asks for nothing; signed in as another user, it lists that user's.
    void viewDidAppear(bool animated) override;
    // The list of the signed-in user's messages.
    void config();

    // The buttons a swipe shows for `message`: "标为已读" (unread messages only), then "删除".
    static std::vector<ui::UtilityButton> rightButtons(const MsgModel& message);

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // Deselects the row and opens the page the row links to, titled with the page's title.
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // A swiped row's button: the first marks an unread message read (and deletes any other), the
    // second deletes; each acts on the message the row shows.
    void didTriggerRightUtilityButtonWithIndex(ui::SwipeableTableViewCell& cell, int index) override;

    // Marks the message read on the service, then asks the list again from its first page.
    void readMsg(const std::shared_ptr<MsgModel>& message);
    // Deletes the message on the service; once it is gone there, its row leaves the list, found by
    // the message's id among the rows shown then (no row leaves when it is no longer shown).
    void deleteMsg(const std::shared_ptr<MsgModel>& message);
    // "全部已读": marks every message read on the service, then asks the list again from its first
    // page; signed out, it opens the sign-in screen.
    void allReadAction();
    // Opens the message composer to the sender of the cell's message with the quote; a notice
    // without a sender, to whom nothing can be sent, says so instead.
    void replyMsg(MsgCell& cell, const QString& content) override;

  private:
    std::shared_ptr<MsgListViewController> self();
    // The user whose messages the list shows.
    QString listedUserId_;
    std::shared_ptr<MsgModel> messageAt(int row) const;
};

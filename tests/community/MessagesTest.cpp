// "我的消息" as a person uses it: the rows the service's text document gives, their colours and swipe
// buttons by read state, marking one or all read, deleting, replying and opening a notice's page.
#include "MessageFixture.h"

#include "community/AddMsgViewController.h"
#include "community/RowTextLabel.h"
#include "core/Endpoints.h"
#include "frame/LumoProgressHUD.h"
#include "frame/Style.h"
#include "frame/VTWebViewController.h"
#include "views/ViewFrame.h"

using community_test::FakeReply;
using community_test::message;
using community_test::MessageFixture;
using community_test::messagePage;
using community_test::messages;
using community_test::RecordedRequest;

namespace {

// Drives the "我的消息" list screen against a fake service. Each test registers canned replies with
// `service.on`, shows the list, acts through `driver` taps, swipes and drags, and pumps the event
// loop with `runUntil` and `settle` before it checks rows, cell views and the recorded requests.
// Replies that are held until `service.release` let a test put a refresh in front of the service's
// answer. A test that counts or indexes requests made after an action first calls `clearRequests`,
// so the count starts from that action.
class MessagesTest : public MessageFixture {};

TEST_F(MessagesTest, RowsComeFromTheDocumentInTheMessageListTextAndABadOneGivesNoRows) {
    // Each case names the value put under "message_list" and the number of rows it should give.
    // The rows must come as JSON text of an array: the bare array in "rows that are no text" gives
    // none, and so do broken text, an object, empty text and a missing key.
    const struct {
        const char* name;
        QJsonValue listValue;  // undefined: no "message_list" at all
        qsizetype rows;
    } cases[] = {
        {"a document of two rows", community_test::documentText(messages(2)), 2},
        {"no text", QJsonValue(QJsonValue::Undefined), 0},
        {"a text that is no JSON", "[{\"id\": 1, \"content\": ", 0},
        {"a document that is no array", "{\"id\": 1}", 0},
        {"rows that are no text", messages(2), 0},
        {"an empty text", "", 0},
    };
    // Each case is checked twice: first by the endpoint's row reader on the parsed envelope alone,
    // then through a new list controller that receives the same data from the fake service.
    for (const auto& c : cases) {
        QJsonObject data;
        if (!c.listValue.isUndefined()) data.insert("message_list", c.listValue);
        const QJsonObject reply{{"code", "0"}, {"data", data}};
        const QJsonValue rows = api::getMessageList.rows(Envelope::read(reply).data);
        EXPECT_EQ(rows.toArray().size(), c.rows) << c.name;
        // A result that gives no rows must not be an empty array either, so a bad document yields
        // a value that is not an array at all.
        EXPECT_EQ(rows.isArray(), c.rows > 0) << c.name;

        service.on("/message/getMessageList", FakeReply::envelope(data));
        // Requests are cleared after the reply is registered, so the wait below sees exactly this
        // case's first list request.
        service.clearRequests();
        signIn("1001", "tok-1");
        auto list = std::make_shared<MsgListViewController>();
        installInDrawer(list);
        ASSERT_TRUE(runUntil([&] { return service.countTo("/message/getMessageList") == 1; })) << c.name;
        // Settling after the request lets the reply reach the model before its rows are counted.
        settle();
        EXPECT_EQ(qsizetype(list->listModel()->rows().size()), c.rows) << c.name;
    }
}

TEST_F(MessagesTest, TheListAsksForTheSignedInUsersMessagesTenAtATime) {
    // The udid is set before the list is shown, because the first request already carries it.
    AppCache::setServerUDID("udid-7");
    service.on("/message/getMessageList", messagePage(messages(3)));
    auto list = showList(3);
    EXPECT_EQ(list->title(), "我的消息");
    const RecordedRequest r = service.requestsTo("/message/getMessageList").at(0);
    // Ten rows per page, and page_flag counts pages from 1.
    EXPECT_EQ(r.queryValue("req_num"), "10");
    EXPECT_EQ(r.queryValue("page_flag"), "1");
    EXPECT_EQ(r.queryValue("udid"), "udid-7");
    EXPECT_EQ(r.queryValue("user_id"), "1001");
    EXPECT_EQ(contents(*list), (QStringList{"第1条消息", "第2条消息", "第3条消息"}))
        << "in the service's order";
}

TEST_F(MessagesTest, ReadStateGivesTheRowsColoursAndSwipeButtons) {
    // `red`, `grey` and `black` are local names for the style colours; the checks below compare
    // against the style values.
    const ui::Color red = Style::kAccent;
    const ui::Color grey = Style::kReadText;
    const ui::Color black = Style::kText;
    // Only the exact string "0" adds the mark-read button, and only the exact string "1" turns the
    // row grey. "2" and "" keep an unread row's colours but get only the delete button.
    const struct {
        QString isRead;
        ui::Color name, text;
        QStringList buttons;
    } cases[] = {
        {"0", red, black, {"标为已读", "删除"}},
        {"1", grey, grey, {"删除"}},
        {"2", red, black, {"删除"}},
        {"", red, black, {"删除"}},
    };
    QJsonArray rows;
    // Row i gets case i's is_read value, ids 1 to 4 and contents 消息0 to 消息3. The loop below pairs
    // cells[i] with cases[i], so it relies on the cells coming in row order.
    for (int i = 0; i < 4; ++i)
        rows.append(message(i + 1, QStringLiteral("消息%1").arg(i), {{"is_read", cases[i].isRead}}));
    service.on("/message/getMessageList", messagePage(rows));
    auto list = showList(4);
    const auto cells = shownMessageCells(*list->tableView());
    ASSERT_EQ(cells.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        const MsgCell& cell = *cells[std::size_t(i)];
        const std::string name = "is_read \"" + c.isRead.toStdString() + "\"";
        EXPECT_EQ(cell.nameLabel()->textColor(), c.name) << name;
        EXPECT_EQ(cell.commentLabel()->textColor(), c.text) << name;
        EXPECT_EQ(cell.menuTitleLabel()->textColor(), c.text) << name;
        // The reply title stays "回复" in every read state; only its colour follows the state.
        EXPECT_EQ(cell.menuTitleLabel()->text(), "回复");
        QStringList titles;
        for (const auto& b : cell.rightUtilityButtons()) titles << b.title;
        EXPECT_EQ(titles, c.buttons) << name;
        // Delete is always the last button and always takes the delete colour. When a second
        // button is present, it comes first and takes the mark-read colour.
        EXPECT_EQ(cell.rightUtilityButtons().back().color, Style::kSwipeDelete) << name;
        if (c.buttons.size() == 2) {
            EXPECT_EQ(cell.rightUtilityButtons().front().color, Style::kSwipeMarkRead) << name;
        }
    }
}

TEST_F(MessagesTest, ARowIsAsTallAsItsTextAndItsSenderLineIsCut) {
    const QString longText = QString(QStringLiteral("邮票品相")).repeated(30);
    const QString longName = QString(QStringLiteral("长长的名字")).repeated(8);
    // Row 1 is one short line, row 2 a 120-character text with a 40-character sender name, and row
    // 3 carries a face code. user_check is "0", "1" and "" in turn, to test the sender's mark.
    service.on("/message/getMessageList",
               messagePage({message(1, "好的", {{"user_check", "0"}}),
                            message(2, longText, {{"user_check", "1"}, {"nick_name_from", longName}}),
                            message(3, "收到[#&1]", {{"user_check", ""}})}));
    auto list = showList(3);
    const auto cells = shownMessageCells(*list->tableView());
    ASSERT_EQ(cells.size(), 3u);
    for (const auto& cell : cells) {
        const MsgModel& m = *cell->message();
        // A fresh label set up like the row's text label measures the content at the cell's text
        // width, 320 - 60 = 260.
        RovaEmojiLabel measure;
        RowTextLabel::setUp(measure);
        measure.setEmojiText(m.content());
        const double preferred = measure.preferredSizeWithMaxWidth(320 - 60).height;
        // The row height is the measured text height plus 62. A text measured at 21 would give a
        // row of 83.
        EXPECT_DOUBLE_EQ(MsgCell::heightForCellWithObject(m), preferred + 62) << m.content().toStdString();
        EXPECT_DOUBLE_EQ(cell->frame().height(), preferred + 62);
        EXPECT_GE(ViewFrame::height(*cell->commentLabel()), 21);
        // The reply bar starts 6 below the bottom of the text label, whatever height the text has.
        EXPECT_DOUBLE_EQ(ViewFrame::top(*cell->menuView()), ViewFrame::bottom(*cell->commentLabel()) + 6);
    }
    EXPECT_DOUBLE_EQ(ViewFrame::height(*cells[0]->commentLabel()), 21) << "one line is 21 high";
    EXPECT_GT(ViewFrame::height(*cells[1]->commentLabel()), 21);
    // Only user_check "1" shows the mark; "0" and the empty string hide it.
    EXPECT_TRUE(cells[0]->userCheckedView()->isHidden());
    EXPECT_TRUE(cells[2]->userCheckedView()->isHidden());
    EXPECT_FALSE(cells[1]->userCheckedView()->isHidden());
    const auto& name = *cells[1]->nameLabel();
    // The long name is cut at 320 - 135 minus its left edge, and the mark then sits 8 to the right
    // of the cut name.
    EXPECT_DOUBLE_EQ(ViewFrame::width(name), 320 - 135 - ViewFrame::left(name));
    EXPECT_DOUBLE_EQ(ViewFrame::left(*cells[1]->userCheckedView()), ViewFrame::right(name) + 8);
}

TEST_F(MessagesTest, MarkingReadAsksTheListFromItsFirstPageAgain) {
    bool marked = false;
    // Page 1 serves ten rows and any other page serves five rows with ids from 11. Once the mark
    // request has arrived, page 1's first row comes back read.
    service.on("/message/getMessageList", [&](const RecordedRequest& r) {
        const int page = r.queryValue("page_flag").value_or("1").toInt();
        QJsonArray rows = page == 1 ? messages(10) : messages(5, 11);
        if (marked && page == 1) rows[0] = message(1, "第1条消息", {{"is_read", "1"}});
        return messagePage(rows);
    });
    service.on("/message/read", [&](const RecordedRequest&) {
        marked = true;
        return FakeReply::envelope(QJsonObject());
    });
    auto list = showList(10);
    // Drags continue for up to 12 tries until a second list request, the load-more, has gone out.
    for (int i = 0; i < 12 && service.countTo("/message/getMessageList") < 2; ++i) {
        driver.drag({160, 500}, {160, 100});
        settle(1);
    }
    // 15 rows means the first page of 10 plus the second page of 5.
    ASSERT_TRUE(runUntil([&] { return list->listModel()->rows().size() == 15; }));
    // Scrolling back to the top puts the first row on screen, so it can be swiped.
    list->tableView()->setContentOffset({0, 0});
    settle(1);

    service.clearRequests();
    auto cell = cellOf(*list, "第1条消息");
    ASSERT_TRUE(cell);
    swipeAndTap(*cell, "标为已读");
    ASSERT_TRUE(runUntil([&] { return service.countTo("/message/getMessageList") == 1; }));
    const RecordedRequest read = service.requestsTo("/message/read").at(0);
    EXPECT_EQ(read.queryValue("user_id"), "1001");
    EXPECT_EQ(read.queryValue("id"), "1");
    // Index 0 is the /message/read request, so index 1 is the reload. The mark goes out before the
    // list is asked again.
    EXPECT_EQ(service.requests()[1].queryValue("page_flag"), "1") << "asked from the first page";
    // The reload replaces all 15 rows with page 1's ten rows; it does not merge them with the rows
    // already shown.
    ASSERT_TRUE(runUntil([&] { return list->listModel()->rows().size() == 10; }))
        << "the first page's rows stand in place of the pages shown";
    EXPECT_TRUE(std::static_pointer_cast<MsgModel>(list->listModel()->rows()[0])->isRead());
    settle();
    // Replacing the rows closes the open swipe buttons.
    EXPECT_FALSE(cell->isShowingUtilityButtons());

    // The next load-more asks for the page after the first.
    service.clearRequests();
    for (int i = 0; i < 12 && service.countTo("/message/getMessageList") < 1; ++i) {
        driver.drag({160, 500}, {160, 100});
        settle(1);
    }
    ASSERT_TRUE(runUntil([&] { return list->listModel()->rows().size() == 15; }));
    // page_flag "2" shows that the reload reset the page counter to the first page.
    EXPECT_EQ(service.requestsTo("/message/getMessageList").at(0).queryValue("page_flag"), "2");
}

TEST_F(MessagesTest, AllReadTellsItsSuccessAndAsksTheFirstPageAgainAndARefusalChangesNothing) {
    service.on("/message/getMessageList", messagePage(messages(3)));
    // One list serves all three cases. Only the readAll reply changes, and its outcome may show as
    // a toast or as the HUD's text, so the wait accepts either.
    auto list = showList(3);
    const struct {
        const char* name;
        FakeReply reply;
        QString shown;
        bool reloads;
    } cases[] = {
        {"accepted", FakeReply::envelope(QJsonObject()), "全部已读设置成功", true},
        {"refused", FakeReply::envelope(QJsonValue(), "1", "系统繁忙"), "系统繁忙", false},
        {"no reply", FakeReply::drop(), RESTError::kMaintenanceText, false},
    };
    for (const auto& c : cases) {
        service.on("/message/readAll", c.reply);
        service.clearRequests();
        ASSERT_TRUE(driver.tapShown("全部已读")) << c.name;
        ASSERT_TRUE(runUntil([&] {
            return toasts().contains(c.shown) || LumoProgressHUD::sharedView().text() == c.shown;
        })) << c.name;
        EXPECT_EQ(service.requestsTo("/message/readAll").at(0).queryValue("user_id"), "1001") << c.name;
        // Settling first gives any reload time to be sent before the list requests are counted.
        settle(3);
        EXPECT_EQ(service.countTo("/message/getMessageList"), c.reloads ? 1u : 0u) << c.name;
        if (c.reloads) {
            EXPECT_EQ(service.requestsTo("/message/getMessageList")[0].queryValue("page_flag"), "1");
        }
        // The fake list reply never changes, so the three rows stay the same in every case.
        EXPECT_EQ(list->listModel()->rows().size(), 3u) << c.name;
    }
}

TEST_F(MessagesTest, DeleteRemovesTheChosenMessageByItsIdWhenTheServiceConfirms) {
    QJsonArray rows = messages(4);
    // `rows` is captured by reference, so each list request returns whatever `rows` holds at that
    // moment.
    service.on("/message/getMessageList", [&](const RecordedRequest&) { return messagePage(rows); });
    // The delete reply is held, so the "请稍后..." HUD can be checked while the request is still
    // waiting.
    service.on("/message/del", FakeReply::held(FakeReply::envelope(QJsonObject())));
    auto list = showList(4);

    auto cell = cellOf(*list, "第2条消息");
    ASSERT_TRUE(cell);
    swipeAndTap(*cell, "删除");
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "请稍后...");
    ASSERT_TRUE(runUntil([&] { return service.countTo("/message/del") == 1; }));
    const RecordedRequest del = service.requestsTo("/message/del")[0];
    EXPECT_EQ(del.queryValue("user_id"), "1001");
    EXPECT_EQ(del.queryValue("id"), "2");

    // A refresh lands first and puts the message elsewhere.
    rows = QJsonArray{message(9, "新消息"), message(2, "第2条消息"), message(1, "第1条消息"),
                      message(3, "第3条消息")};
    // This refresh lands before the held delete answer. It moves message 2 from index 1 to index 1
    // of a new order, behind a new first row.
    list->listModel()->loadCurrentPage();
    ASSERT_TRUE(runUntil([&] { return contents(*list).first() == "新消息"; }));
    service.clearRequests();
    // Requests are cleared here, so the count after the delete shows only what the confirmation
    // itself sends.
    ASSERT_TRUE(service.release("/message/del")) << "the service confirms after the refresh";
    ASSERT_TRUE(runUntil([&] { return LumoProgressHUD::sharedView().text() == "删除成功"; }));
    driver.step();
    // The row that leaves is the one with id 2, wherever it now stands, and the others keep their
    // order. This shows the removal goes by id, not by the row's earlier index.
    EXPECT_EQ(contents(*list), (QStringList{"新消息", "第1条消息", "第3条消息"}));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    settle(3);
    EXPECT_EQ(service.countTo("/message/getMessageList"), 0u) << "no request follows a delete";

    // Confirmed for a message that is no longer shown: no row leaves.
    service.on("/message/del", FakeReply::envelope(QJsonObject()));
    // After the first delete, rows()[1] is message 1. A refresh that returns only message 9 races
    // with the delete of message 1, and the unheld confirmation finds no such row.
    list->deleteMsg(std::static_pointer_cast<MsgModel>(list->listModel()->rows()[1]));
    rows = QJsonArray{message(9, "新消息")};
    list->listModel()->loadCurrentPage();
    ASSERT_TRUE(runUntil(
        [&] { return service.countTo("/message/del") == 1 && list->listModel()->rows().size() == 1; }));
    settle(3);
    EXPECT_EQ(contents(*list), QStringList{"新消息"});
}

TEST_F(MessagesTest, ARefusedDeleteKeepsTheRowAndSaysWhy) {
    service.on("/message/getMessageList", messagePage(messages(3)));
    // All cases act on the same third row. Since every failure keeps the row, it is still there
    // for the next case.
    auto list = showList(3);
    const struct {
        const char* name;
        FakeReply reply;
        QString toast;
    } cases[] = {
        {"refused", FakeReply::envelope(QJsonValue(), "1", "消息不存在"), "消息不存在"},
        {"a long refusal", FakeReply::envelope(QJsonValue(), "1", QString(30, u'错')),
         RESTError::kGenericHint},
        {"no reply", FakeReply::drop(), RESTError::kMaintenanceText},
    };
    for (const auto& c : cases) {
        service.on("/message/del", c.reply);
        auto cell = cellOf(*list, "第3条消息");
        ASSERT_TRUE(cell) << c.name;
        // A read row's only button deletes.
        cell->message()->setIs_read("1");
        cell->setRightUtilityButtons(MsgListViewController::rightButtons(*cell->message()));
        swipeAndTap(*cell, "删除");
        ASSERT_TRUE(runUntil([&] { return toasts().contains(c.toast); })) << c.name;
        EXPECT_FALSE(LumoProgressHUD::isVisible()) << c.name;
        EXPECT_EQ(contents(*list), (QStringList{"第1条消息", "第2条消息", "第3条消息"})) << c.name;
        // Settling lets this case's toast and HUD run their course before the next case taps
        // again.
        settle(3);
    }
}

TEST_F(MessagesTest, ReplyOpensTheComposerToTheSenderWithTheNewestPartQuoted) {
    service.on("/message/getMessageList",
               messagePage({message(1, "可以，给你留着[#&6]\n//@邮海拾贝:那套纪念币还有吗？\n//@阿明:早",
                                    {{"user_id_from", "1002"}, {"nick_name_from", "阿明"}}),
                            message(2, "周末见", {{"user_id_from", "1004"}, {"nick_name_from", "青竹"}}),
                            message(3, "欢迎加入", {{"user_id_from", ""}, {"nick_name_from", "系统消息"}})}));
    auto list = showList(3);
    const struct {
        // `to` is the sender's user_id_from. `quote` keeps only the newest part, the text before
        // the first "\n//@", prefixed with "\n//@" and the sender's nick name.
        QString content, to, quote;
    } cases[] = {
        {"可以，给你留着[#&6]\n//@邮海拾贝:那套纪念币还有吗？\n//@阿明:早", "1002",
         "\n//@阿明:可以，给你留着[#&6]"},
        {"周末见", "1004", "\n//@青竹:周末见"},
    };
    for (const auto& c : cases) {
        auto cell = cellOf(*list, c.content);
        ASSERT_TRUE(cell);
        EXPECT_EQ(MsgCell::replyText(*cell->message()), c.quote);
        ASSERT_TRUE(driver.tap(*cell->menuView()));
        settle(1);
        auto composer = std::dynamic_pointer_cast<AddMsgViewController>(driver.topViewController());
        ASSERT_TRUE(composer) << c.to.toStdString();
        EXPECT_EQ(composer->toUserId(), c.to);
        EXPECT_EQ(composer->contentStr(), c.quote);
        // The left bar button closes the composer without sending, so no addMessage request is
        // recorded.
        composer->clickedLeftBarButtonItemAction();
        settle(1);
    }
    EXPECT_EQ(service.countTo("/message/addMessage"), 0u);

    // A notice has no sender: nothing could be sent, so nothing opens, and the tap says so.
    auto notice = cellOf(*list, "欢迎加入");
    ASSERT_TRUE(notice);
    ASSERT_TRUE(driver.tap(*notice->menuView()));
    settle(1);
    // With an empty user_id_from, the list stays on top and no controller is presented; only the
    // toast appears.
    EXPECT_EQ(driver.topViewController(), list);
    EXPECT_TRUE(driver.presentedControllers().empty());
    EXPECT_EQ(toasts(), QStringList{"该消息无法回复"});
}

TEST_F(MessagesTest, ARowWithALinkOpensItsPageAndAnyOtherRowNothing) {
    service.on(
        "/message/getMessageList",
        messagePage({message(1, "点这里查看",
                             {{"link", "http://127.0.0.1:1/help?id=3"}, {"link_title", "如何添加自选藏品"}}),
                     message(2, "没有链接", {{"link", ""}})}));
    auto list = showList(2);
    // A row whose link is empty opens nothing and leaves no row selected.
    driver.tap(*cellOf(*list, "没有链接")->contentView());
    settle(1);
    EXPECT_EQ(driver.navigationStack(), QStringList{"MsgListViewController"});
    EXPECT_TRUE(list->tableView()->indexPathsForSelectedRows().empty());

    driver.tap(*cellOf(*list, "点这里查看")->contentView());
    settle(1);
    auto page = std::dynamic_pointer_cast<VTWebViewController>(driver.topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "如何添加自选藏品");
    // The pushed page takes link_title as its title and the link as its URL, as given.
    EXPECT_EQ(page->webUrl(), "http://127.0.0.1:1/help?id=3");
    EXPECT_EQ(service.countTo("/message/read"), 0u) << "a tap marks nothing read";
}

}  // namespace

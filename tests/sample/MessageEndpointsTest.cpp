/*
 * Checks the sample service's message endpoints against its seeded boxes, each test on a fresh
 * in-process service from the SampleServiceTest fixture. The page, act and send helpers read the
 * signed-in user's id and token from AppCache, so each test signs in first, and signing in as
 * another account switches whose box they see. Lists come back as raw GETs whose rows are decoded
 * from a JSON text field. Reads, deletes and sends go through the request entry point, whose
 * Outcome carries the service's error text.
 */
#include "SampleTestSupport.h"

#include "core/AppCache.h"

#include <QJsonDocument>

using sample_test::kCoinPassword;
using sample_test::kCoinPhone;
using sample_test::kStampPassword;
using sample_test::kStampPhone;
using sample_test::SampleServiceTest;

namespace {

class MessageEndpointsTest : public SampleServiceTest {
  protected:
    // A page of the signed-in user's messages as the list asks for it; the rows parsed from the
    // document text that carries them.
    QJsonArray page(int page, int size = 10) {
        // Goes around the request entry point, so token and user id are passed by hand. page_flag
        // counts from 1 and req_num is the page size, so page(2) with size 10 asks for rows 11 to
        // 20.
        const QJsonObject data = rawData("/message/getMessageList", {{"req_num", QString::number(size)},
                                                                     {"token", AppCache::getToken()},
                                                                     {"page_flag", QString::number(page)},
                                                                     {"udid", ""},
                                                                     {"user_id", AppCache::getUserId()}});
        EXPECT_TRUE(data.value("message_list").isString()) << "the rows travel as a text";
        // A field that is not JSON text parses to an empty array rather than failing here, so the
        // size checks below then fail on their own.
        return QJsonDocument::fromJson(data.value("message_list").toString().toUtf8()).array();
    }
    // One page of 50 stands in for the whole box; the boxes these tests read hold at most 12 rows.
    QJsonArray all() { return page(1, 50); }
    // Reads and deletes name the message by its plain numeric id, without sealing, unlike send.
    sample_test::Outcome act(const QString& path, qint64 id) {
        return api(path, {{"user_id", AppCache::getUserId()}, {"id", QString::number(id)}});
    }
    // Receiver and text travel sealed with E, as the screens send them; unsealed fields are
    // refused, as the third test checks.
    sample_test::Outcome send(const QString& to, const QString& content) {
        return api("/message/addMessage",
                   {{"user_id", AppCache::getUserId()}, {"user_id_to", E(to)}, {"content", E(content)}});
    }
    // toInteger gives 0 for a row without an id, hence the check for an id above zero.
    static qint64 idOf(const QJsonValue& row) { return row[QLatin1String("id")].toInteger(); }
    static QString text(const QJsonValue& row, const char* key) { return row[QLatin1String(key)].toString(); }
};

TEST_F(MessageEndpointsTest, AUsersMessagesComePagedWithTheirSendersAndNoticesWithout) {
    ASSERT_TRUE(signIn(kStampPhone, kStampPassword));
    const QJsonArray first = page(1);
    const QJsonArray second = page(2);
    // The stamp account's box holds 12 rows: ten on page 1 and 2 on page 2. Page 3, past the end,
    // comes back empty rather than as an error.
    ASSERT_EQ(first.size(), 10);
    ASSERT_EQ(second.size(), 2);
    EXPECT_TRUE(page(3).isEmpty());

    const QJsonValue fromCoin = first[0];
    EXPECT_GT(idOf(fromCoin), 0);
    EXPECT_EQ(text(fromCoin, "user_id"), "1001");
    EXPECT_EQ(text(fromCoin, "user_id_from"), "1002");
    EXPECT_EQ(text(fromCoin, "nick_name_from"), "泉币老张");
    EXPECT_TRUE(text(fromCoin, "user_icon_from").startsWith("http://127.0.0.1"));
    EXPECT_EQ(text(fromCoin, "user_check"), "0");
    EXPECT_EQ(text(fromCoin, "is_read"), "0");
    EXPECT_TRUE(text(fromCoin, "link").isEmpty());

    // A notice has no sender id; it carries a fixed sender name and a link with its title instead.
    const QJsonValue notice = first[1];
    EXPECT_TRUE(text(notice, "user_id_from").isEmpty());
    EXPECT_EQ(text(notice, "nick_name_from"), "系统消息");
    EXPECT_TRUE(text(notice, "link").startsWith("http://127.0.0.1")) << "a link to this service's page";
    EXPECT_EQ(text(notice, "link_title"), "如何添加自选藏品");

    // Another user sees only their own; a request without a token is refused.
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    EXPECT_EQ(all().size(), 2);
    // Sent raw without a token; any code other than "0" counts as refused.
    const auto refused =
        raw("/message/getMessageList", {{"req_num", "10"}, {"page_flag", "1"}, {"user_id", "1002"}})
            .envelope();
    EXPECT_NE(refused.value("code").toString(), "0");
}

TEST_F(MessageEndpointsTest, ReadReadAllAndDeleteChangeTheUsersBox) {
    ASSERT_TRUE(signIn(kStampPhone, kStampPassword));
    const QJsonArray before = all();
    // The test relies on all() keeping its order after the read, so row 0 is still the message
    // just read.
    const qint64 unread = idOf(before[0]);
    ASSERT_FALSE(act("/message/read", unread).error);
    EXPECT_EQ(text(all()[0], "is_read"), "1");

    // After the delete, the id is gone and the box is one row shorter. Deleting it again, or
    // reading an id the box never had, gets the not-found text.
    const qint64 gone = idOf(before[2]);
    ASSERT_FALSE(act("/message/del", gone).error);
    const QJsonArray after = all();
    EXPECT_EQ(after.size(), before.size() - 1);
    for (const QJsonValue& row : after) EXPECT_NE(idOf(row), gone);
    EXPECT_EQ(act("/message/del", gone).errorText(), "消息不存在");
    EXPECT_EQ(act("/message/read", 424242).errorText(), "消息不存在");

    ASSERT_FALSE(api("/message/readAll", {{"user_id", "1001"}}).error);
    for (const QJsonValue& row : all()) EXPECT_EQ(text(row, "is_read"), "1");
}

TEST_F(MessageEndpointsTest, ASentMessageReachesTheReceiversBoxUnread) {
    ASSERT_TRUE(signIn(kStampPhone, kStampPassword));
    // An empty receiver is a parameter error, an unknown id is a missing user, and whitespace-only
    // text counts as empty.
    const struct {
        const char* name;
        QString to, content, error;
    } refusals[] = {
        {"no receiver", "", "你好", "参数错误"},
        {"an unknown receiver", "4242", "你好", "用户不存在"},
        {"a blank text", "1002", "  ", "内容不能为空"},
    };
    for (const auto& r : refusals) EXPECT_EQ(send(r.to, r.content).errorText(), r.error) << r.name;
    const auto plain =
        api("/message/addMessage", {{"user_id", "1001"}, {"user_id_to", "1002"}, {"content", "你好"}});
    EXPECT_TRUE(plain.error) << "fields that are not sealed";

    // Punctuation and a bracketed tag in the text prove it survives sealing and storage unchanged.
    const auto sent = send("1002", "那套纪念币还有吗？[#&1]");
    ASSERT_FALSE(sent.error) << sent.errorText().toStdString();
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    const QJsonArray rows = all();
    // The receiver's box grows from 2 to 3, and the new message comes first, unread.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(text(rows[0], "user_id_from"), "1001");
    EXPECT_EQ(text(rows[0], "nick_name_from"), "邮海拾贝");
    EXPECT_EQ(text(rows[0], "content"), "那套纪念币还有吗？[#&1]");
    EXPECT_EQ(text(rows[0], "is_read"), "0");
}

}  // namespace

// The profile's model without its screen, against a fake service: each write the service takes is
// stored and then told, a refused one keeps the stored record, tells nothing and can be sent again; a
// failed fetch keeps the record shown; and a fetch's reply that comes after the model has gone, or
// after a newer fetch or a follow has left, changes nothing.
#include "SignInFrame.h"

#include "account/PersonInfoModel.h"
#include "core/RESTError.h"
#include "core/ServiceConfig.h"
#include "support/TestImages.h"

#include <QJsonArray>

#include <functional>

using testing_support::FakeReply;
using testing_support::RecordedRequest;

namespace {

// What the model told its observer, one line each.
class Recorder : public PersonInfoModelObserver {
  public:
    // Each tell becomes one line of text, so a test can compare the whole ordered sequence with a
    // single QStringList; a record is written as its user id and nick name, for example "record
    // 1004 " followed by the name.
    void recordChanged(const LocalUserInfoModelClass& record) override {
        told << "record " + record.user_id() + " " + record.nick_name();
    }
    // The bool is promoted to int inside arg, so a follow is told as "follows 1" and an unfollow
    // as "follows 0", which is the form the cases below expect.
    void followChanged(bool follows) override { told << QStringLiteral("follows %1").arg(follows); }
    // The field is written by its key rather than its enum value, so saving the address is told as
    // "address " followed by the new text.
    void fieldChanged(api::ProfileField field, const QString& text) override {
        told << api::profileFieldKey(field) + " " + text;
    }
    void publicChoiceChanged(const QString& value) override { told << "public " + value; }
    void tagsChanged(const QString& joined) override { told << "tags " + joined; }
    void avatarChanged(const QString& icon) override { told << "avatar " + icon; }

    // Tests clear this before each step they check, so it holds only the tells of that step, in
    // the order they came.
    QStringList told;
};

// The record that /user/view answers with for user 1004; isAt is the follow state the model reads,
// and "0" means not followed.
QJsonObject otherRecord(const QString& name, const QString& isAt = QStringLiteral("0")) {
    return {{"user_id", "1004"}, {"nick_name", name}, {"is_at", isAt}};
}

class PersonInfoModelTest : public ::testing::Test {
  protected:
    // Points the model's requests at the fake service and caches a signed-in user 1001. That user
    // has an address, public choice "1", 12 follows, an old icon, and tag A on with tag B off;
    // these are the "before" values of the write cases.
    void SetUp() override {
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        // Each tag is a name with a state string; storedTags reads these two back as "A1,B0".
        const QJsonArray tags{QJsonObject{{"tag_name", "A"}, {"tag_state", "1"}},
                              QJsonObject{{"tag_name", "B"}, {"tag_state", "0"}}};
        auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(
            QJsonObject{{"user_id", "1001"},
                        {"nick_name", "邮海拾贝"},
                        {"address", "东湖路18号"},
                        {"is_public", "1"},
                        {"at_num", "12"},
                        {"user_icon", "http://old/a.png"},
                        {"tags", tags}});
        // The token is set before the user is cached, so the cached login user carries it when the
        // delegate takes it below.
        user->setToken(QStringLiteral("TOKEN-1001"));
        AppCache::cacheObject(*user, AppCache::kUserInfoKey);
        // The login delegate gets the cached user, and the stored values checked by the tests are
        // read back from this cache.
        f.delegate->setLoginUser(AppCache::getUserInfo());
        model->setObserver(recorder);
    }

    // The model of user 1004's profile once its record has come; nothing told yet.
    void showOther() {
        model->setIsOther(true);
        model->setUserId(QStringLiteral("1004"));
        service.on("/user/view", FakeReply::envelope(QJsonObject{{"user_info", otherRecord("阿明")}}));
        model->appear();
        // Waits only for the record to arrive; the tells it caused are then cleared, so a test
        // sees only what its own steps cause.
        ASSERT_TRUE(f.driver.runUntil([&] { return model->record() != nullptr; }));
        recorder->told.clear();
    }
    // Runs the app until every reply on its way has come and been handled; one held back stays held.
    void settle() {
        EXPECT_TRUE(f.driver.runUntil([] { return !testing_support::outsideWorkComing(); }));
        // A predicate that is never true makes runUntil use its whole limit of 5, which gives work
        // queued by the last handled reply a chance to run.
        f.driver.runUntil([] { return false; }, 5);
    }

    // Reads the cache again on each call, so it shows the state after a write; each tag becomes
    // its name followed by its state, for example "A0,B1" after only B is saved.
    static QString storedTags() {
        QStringList states;
        const auto user = AppCache::getUserInfo();
        for (const auto& tag : user->tagList()) states << tag->tag_name() + tag->tag_state();
        return states.join(u',');
    }

    testing_support::FakeService service;
    signin_test::SignInFrame f;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // Both are shared pointers so a test can reset the model and then check, through a weak
    // pointer, that nothing else keeps it alive.
    std::shared_ptr<PersonInfoModel> model = std::make_shared<PersonInfoModel>();
};

// Every case sends the same write twice on one path: first the service refuses it, then it accepts
// it.
TEST_F(PersonInfoModelTest, AWriteTheServiceTakesIsStoredAndToldAndARefusedOneKeepsTheRecordAndCanGoAgain) {
    using Model = std::shared_ptr<PersonInfoModel>;
    struct Case {
        const char* name;
        QString path;
        bool other;  // on another user's profile
        std::function<void(const Model&)> write;
        std::function<QString()> stored;
        QString before, after, told;
    };
    // Saving only B turns the stored tags from "A1,B0" to "A0,B1" and is told as "tags B".
    const auto tagB = JSONModel::initWithDictionary<UserTagModel>(QJsonObject{{"tag_name", "B"}});
    const Case cases[] = {
        {"a field", "/user/update", false,
         [](const Model& m) { m->saveField(api::ProfileField::Address, QStringLiteral("中山路1号")); },
         [] { return AppCache::getUserInfo()->address(); }, "东湖路18号", "中山路1号", "address 中山路1号"},
        {"the public choice", "/user/updateIsPublic", false, [](const Model& m) { m->choosePublic(false); },
         [] { return AppCache::getUserInfo()->is_public(); }, "1", "0", "public 0"},
        {"the tags", "/user/updateTags", false, [&](const Model& m) { m->saveTags({tagB}); }, &storedTags,
         "A1,B0", "A0,B1", "tags B"},
        {"a follow", "/user/UserAtUserAdd", true, [](const Model& m) { m->toggleFollow(); },
         [] { return AppCache::getUserInfo()->at_num(); }, "12", "13", "follows 1"},
        {"the avatar", "/user/uploadIcon", false,
         [](const Model& m) { PersonInfoModel::uploadAvatar(m, testing_support::markedImage(40, 40), {}); },
         [] { return AppCache::getUserInfo()->user_icon(); }, "http://old/a.png", "http://new/b.jpg",
         "avatar http://new/b.jpg"},
    };
    // One accepted body serves every case; its 13 follows and its new icon are the values the
    // follow and avatar cases expect to find stored.
    const QJsonObject accepted{{"at_num", "13"}, {"user_icon", "http://new/b.jpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case, so nothing left over from the previous case carries into
        // this one.
        model = std::make_shared<PersonInfoModel>();
        model->setObserver(recorder);
        // Only the follow case needs another user's profile loaded first, and that user's record
        // starts with is_at "0".
        if (c.other) showOther();
        recorder->told.clear();
        // Cleared so that countTo below counts only this case's two sends.
        service.clearRequests();

        // An envelope with no data, status "1" and a message; the app shows the message as a
        // toast, and the wait below ends on that toast.
        service.on(c.path, FakeReply::envelope(QJsonValue(), "1", "稍后再试"));
        c.write(model);
        ASSERT_TRUE(f.driver.runUntil([&] { return f.toasts().contains("稍后再试"); }));
        EXPECT_EQ(c.stored(), c.before);
        EXPECT_EQ(recorder->told, QStringList());

        service.on(c.path, FakeReply::envelope(accepted));
        // The same write goes out again, which shows that a refusal does not block a retry.
        c.write(model);
        ASSERT_TRUE(f.driver.runUntil([&] { return !recorder->told.isEmpty(); })) << "sent again";
        EXPECT_EQ(service.countTo(c.path), 2u);
        EXPECT_EQ(recorder->told, QStringList{c.told});
        EXPECT_EQ(c.stored(), c.after) << "stored before it was told";
        if (c.other) {
            // The model's own copy of the other user's record changes from is_at "0" to "1".
            EXPECT_EQ(model->record()->is_at(), "1") << "the followed user's record says so";
        }
        // The next case waits for a toast with the same text, so time passes here before that case
        // starts.
        f.driver.advance(5);
    }
}

// Two kinds of failure are covered: a refusal, which shows its own message, and an accepted
// envelope with no user_info, which shows the generic hint.
TEST_F(PersonInfoModelTest, AFailedFetchKeepsTheRecordShownAndSaysWhy) {
    showOther();
    // The pointer is kept so the check below compares object identity: the same record object must
    // stay shown, not a replacement.
    const auto shown = model->record();
    const struct {
        const char* name;
        FakeReply reply;
        QString toast;
    } cases[] = {
        {"refused", FakeReply::envelope(QJsonValue(), "1", "用户不存在"), "用户不存在"},
        {"no record in the reply", FakeReply::envelope(QJsonObject{}), RESTError::kGenericHint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.on("/user/view", c.reply);
        model->fetch();
        ASSERT_TRUE(f.driver.runUntil([&] { return f.toasts().contains(c.toast); }));
        // Fetching is over after a failure, so a later fetch is not held up.
        EXPECT_FALSE(model->isFetching());
        EXPECT_EQ(model->record(), shown);
        EXPECT_EQ(recorder->told, QStringList());
        f.driver.advance(5);
    }
}

TEST_F(PersonInfoModelTest, AFetchsReplyAfterTheModelHasGoneOrAfterANewerRequestChangesNothing) {
    struct Case {
        const char* name;
        FakeReply late;
        // What happens while the late reply is on its way.
        std::function<void()> meanwhile;
        QStringList told;
    };
    // Two cases drop the model, one fetches again with a new name, and one follows the user while
    // the old reply waits.
    const Case cases[] = {
        {"the profile left before the record came",
         FakeReply::envelope(QJsonObject{{"user_info", otherRecord("旧名")}}),
         [this] { model.reset(); },
         {}},
        {"the profile left before the refusal came",
         FakeReply::envelope(QJsonValue(), "1", "稍后再试"),
         [this] { model.reset(); },
         {}},
        {"a newer fetch answered first",
         FakeReply::envelope(QJsonObject{{"user_info", otherRecord("旧名")}}),
         [this] {
             service.on("/user/view", FakeReply::envelope(QJsonObject{{"user_info", otherRecord("新名")}}));
             model->fetch();
         },
         {"record 1004 新名"}},
        {"a follow went meanwhile",
         FakeReply::envelope(QJsonObject{{"user_info", otherRecord("旧名", "0")}}),
         [this] {
             service.on("/user/UserAtUserAdd", FakeReply::envelope(QJsonObject{}));
             // The held reply says is_at "0"; if it were applied after the follow, it would undo
             // that follow.
             model->toggleFollow();
         },
         {"follows 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model = std::make_shared<PersonInfoModel>();
        model->setObserver(recorder);
        showOther();
        // Lets the test see whether the model is freed once the cases that reset it have done so.
        const std::weak_ptr<PersonInfoModel> gone = model;
        service.clearRequests();
        // The fake service holds this reply until release is called.
        service.on("/user/view", FakeReply::held(c.late));
        model->fetch();
        // Waits until the request has reached the service, so the held reply belongs to this
        // fetch.
        ASSERT_TRUE(f.driver.runUntil([&] { return service.countTo("/user/view") == 1; }));
        c.meanwhile();
        settle();
        ASSERT_TRUE(service.release("/user/view")) << "the late reply comes after what happened meanwhile";
        settle();
        // Only what happened meanwhile is told; the late reply adds no tell.
        EXPECT_EQ(recorder->told, c.told);
        // A late refusal shows no toast either.
        EXPECT_EQ(f.toasts(), QStringList());
        if (model) {
            // The late record's name never replaces the name shown now.
            EXPECT_NE(model->record()->nick_name(), "旧名");
            EXPECT_FALSE(model->isFetching());
        } else {
            EXPECT_TRUE(gone.expired()) << "a reply on its way does not keep the model";
        }
        f.driver.advance(5);
    }
}

}  // namespace

#include "SampleTestSupport.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/ServiceConfig.h"
#include "core/_Des.h"
#include "platform/foundation/Http.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>

namespace sample_test {

QJsonObject RawReply::envelope() const {
    return QJsonDocument::fromJson(body).object();
}

void SampleServiceTest::SetUp() {
    service_.setSmsOutbox([this](const QString& mobile, const QString& code) { sms_[mobile] = code; });
    ASSERT_TRUE(service_.listen()) << service_.errorString().toStdString();
    ServiceConfig::setBaseUrl(service_.baseUrl().toString());
}

Outcome SampleServiceTest::api(const QString& path, const platform::Params& params) {
    std::optional<Outcome> outcome;
    APIOperation::GET(path, params, [&](const QJsonValue& payload, const std::optional<RESTError>& error) {
        outcome = Outcome{payload, error};
    });
    EXPECT_TRUE(testing_support::pumpUntil([&] { return outcome.has_value(); })) << path.toStdString();
    return outcome.value_or(Outcome{});
}

RawReply SampleServiceTest::raw(const QString& path, const platform::Params& params) {
    platform::HttpRequest request;
    request.url = QUrl(service_.baseUrl().toString() + path);
    request.query = params;
    std::optional<RawReply> reply;
    platform::HttpClient::shared().send(request, [&](const platform::HttpResponse& response) {
        reply = RawReply{response.status, response.contentType, response.body};
    });
    EXPECT_TRUE(testing_support::pumpUntil([&] { return reply.has_value(); })) << path.toStdString();
    return reply.value_or(RawReply{});
}

QJsonObject SampleServiceTest::rawData(const QString& path, const platform::Params& params) {
    const QJsonObject envelope = raw(path, params).envelope();
    EXPECT_EQ(envelope.value("code").toString(), "0")
        << path.toStdString() << ": " << envelope.value("error").toString().toStdString();
    return envelope.value("data").toObject();
}

QString SampleServiceTest::E(const QString& text) {
    auto& utils = AppUtils::sharedAppUtilsInstance();
    return _Des::TripleDES(text, _Des::kEncrypt, utils.calculateDefaultDESKEY(),
                           utils.calculateDefaultDESIV());
}

std::shared_ptr<LocalUserInfoModelClass> SampleServiceTest::signIn(const QString& phone,
                                                                   const QString& password) {
    const Outcome outcome = api("/user/login", {{"mobile", E(phone)}, {"passwd", E(password)}});
    EXPECT_FALSE(outcome.error) << outcome.errorText().toStdString();
    if (outcome.error) return nullptr;
    const QJsonObject data = outcome.payload.toObject();
    auto& utils = AppUtils::sharedAppUtilsInstance();
    // Read under the key of the moment, before the new token changes it.
    const auto text = _Des::TripleDESResult(data.value("user_info").toString(), _Des::kDecrypt,
                                            utils.calculateDefaultDESKEY(), utils.calculateDefaultDESIV());
    EXPECT_TRUE(text.has_value()) << "user_info does not decrypt under the client's key";
    if (!text) return nullptr;
    auto record = JSONModel::initWithDictionary<LocalUserInfoModelClass>(
        QJsonDocument::fromJson(text->toUtf8()).object());
    record->setToken(data.value("token").toString());
    AppCache::cacheObject(*record, AppCache::kUserInfoKey);
    return record;
}

}  // namespace sample_test

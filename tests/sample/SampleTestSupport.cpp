/*
 * Implements the sample fixture. SetUp starts the in-process service, records its SMS codes in
 * sms_, and points the client's base URL at it, so every later request reaches this instance.
 * Requests complete asynchronously, so each helper pumps the event loop until its callback has
 * filled a local optional. When nothing arrives, the helper fails the test and returns an empty
 * result. api and signIn go through the app's APIOperation, while raw and rawData send a plain
 * HTTP GET with exactly the given query.
 */
#include "SampleTestSupport.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/ServiceConfig.h"
#include "core/_Des.h"
#include "platform/foundation/Http.h"
#include "support/TestEndpoints.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>

namespace sample_test {

QJsonObject RawReply::envelope() const {
    return QJsonDocument::fromJson(body).object();
}

void SampleServiceTest::SetUp() {
    // Installed before listen, so any code sent during a test is recorded; a new code for the same
    // phone replaces the last one.
    service_.setSmsOutbox([this](const QString& mobile, const QString& code) { sms_[mobile] = code; });
    ASSERT_TRUE(service_.listen()) << service_.errorString().toStdString();
    // Runs only after listen has succeeded, since baseUrl is invalid before then.
    ServiceConfig::setBaseUrl(service_.baseUrl().toString());
}

Outcome SampleServiceTest::api(const QString& path, const platform::Params& params) {
    std::optional<Outcome> outcome;
    APIOperation::send(testing_support::endpointAt(path), params,
                       [&](const QJsonValue& payload, const std::optional<RESTError>& error) {
                           outcome = Outcome{payload, error};
                       });
    EXPECT_TRUE(testing_support::pumpUntil([&] { return outcome.has_value(); })) << path.toStdString();
    // On a timeout the default Outcome comes back, with a null payload and no error.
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
    // A non-zero code fails the test but still returns the data field, which is empty when absent.
    EXPECT_EQ(envelope.value("code").toString(), "0")
        << path.toStdString() << ": " << envelope.value("error").toString().toStdString();
    return envelope.value("data").toObject();
}

QJsonArray SampleServiceTest::allRows(const QString& path, const platform::Params& params, const QString& key,
                                      int pageSize) {
    QJsonArray rows;
    // A list that never ends would keep a broken test running; no list of the data is that long.
    for (int page = 1; page <= 100; ++page) {
        platform::Params paged = {{"req_num", QString::number(pageSize)},
                                  {"page_flag", QString::number(page)}};
        // The paging parameters come first, and the caller's are appended after them.
        for (const auto& [name, value] : params) paged.append(name, value);
        const QJsonArray more = rawData(path, paged).value(key).toArray();
        EXPECT_LE(more.size(), pageSize) << path.toStdString();
        for (const QJsonValue& row : more) rows.append(row);
        // A short page, empty ones included, ends the list. A list whose size is an exact multiple
        // of pageSize costs one extra, empty request.
        if (more.size() < pageSize) return rows;
    }
    ADD_FAILURE() << path.toStdString() << " does not end";
    return rows;
}

QString SampleServiceTest::E(const QString& text) {
    auto& utils = AppUtils::sharedAppUtilsInstance();
    // Key and IV are computed on every call, so sealing uses whatever default key the client holds
    // at that moment.
    return _Des::TripleDES(text, _Des::kEncrypt, utils.calculateDefaultDESKEY(),
                           utils.calculateDefaultDESIV());
}

std::shared_ptr<LocalUserInfoModelClass> SampleServiceTest::signIn(const QString& phone,
                                                                   const QString& password) {
    std::optional<std::pair<api::SignedIn, std::optional<RESTError>>> outcome;
    APIOperation::send(api::login, api::PasswordSignIn{phone, password},
                       [&](const api::SignedIn& reply, const std::optional<RESTError>& error) {
                           outcome.emplace(reply, error);
                       });
    EXPECT_TRUE(testing_support::pumpUntil([&] { return outcome.has_value(); }));
    if (!outcome) return nullptr;
    const auto& [reply, error] = *outcome;
    EXPECT_FALSE(error) << (error ? error->hintText().toStdString() : std::string());
    EXPECT_TRUE(reply.user) << "user_info does not open under the key the sign-in left with";
    // A refused sign-in, or a reply without a user record, returns null after the failures above.
    if (error || !reply.user) return nullptr;
    // Stored under the user info key, as the sign-in screen does, so later code reading AppCache
    // sees this user.
    AppCache::cacheObject(*reply.user, AppCache::kUserInfoKey);
    return reply.user;
}

}  // namespace sample_test

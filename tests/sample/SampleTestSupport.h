// The fixture of the sample service tests: a service started in-process for each test, with the
// app's service address pointing at it, and the two roads a client takes to it (the request entry
// point and a raw GET as the list framework sends one).
#pragma once

#include "core/RESTError.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "platform/foundation/Values.h"
#include "tools/sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace sample_test {

struct Outcome {
    QJsonValue payload;
    std::optional<RESTError> error;

    QString errorText() const { return error ? error->errorMsg().value_or(QString()) : QString(); }
};

struct RawReply {
    int status = 0;
    QString contentType;
    QByteArray body;
    QJsonObject envelope() const;
};

// The sample accounts' phones and passwords.
inline const QString kStampPhone = QStringLiteral("13800000001");
inline const QString kStampPassword = QStringLiteral("stamp2026");
inline const QString kCoinPhone = QStringLiteral("13800000002");
inline const QString kCoinPassword = QStringLiteral("coin2026");

class SampleServiceTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Through the request entry point, which adds "udid" and "token" when stored.
    Outcome api(const QString& path, const platform::Params& params = {});
    // A plain GET with exactly these parameters.
    RawReply raw(const QString& path, const platform::Params& params = {});
    // The "data" of an accepted raw GET (the test fails otherwise).
    QJsonObject rawData(const QString& path, const platform::Params& params = {});

    // Every row of a paged list under `key`, asked `pageSize` rows a page; no page holds more.
    QJsonArray allRows(const QString& path, const platform::Params& params, const QString& key,
                       int pageSize = 10);

    // Triple-DES text under the client's default key of the moment, as the screens encrypt fields.
    static QString E(const QString& text);

    // Signs in through "/user/login" and stores the record as the sign-in screen does; null (with a
    // test failure) when the service refused.
    std::shared_ptr<LocalUserInfoModelClass> signIn(const QString& phone, const QString& password);

    sample::SampleService service_;
    std::map<QString, QString> sms_;  // phone → last code sent
};

}  // namespace sample_test

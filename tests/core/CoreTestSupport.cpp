#include "CoreTestSupport.h"

#include "core/AppCache.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace core_test {

std::shared_ptr<LocalUserInfoModelClass> signIn(const QString& token, const QString& userId) {
    auto record = std::make_shared<LocalUserInfoModelClass>();
    record->setUser_id(userId);
    record->setToken(token);
    record->setUser_account(QStringLiteral("13800000000"));
    AppCache::cacheObject(*record, AppCache::kUserInfoKey);
    return record;
}

QByteArray openssl(const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    EXPECT_TRUE(process.waitForStarted(10000)) << "openssl did not start";
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

}  // namespace core_test

// Small helpers shared by the core tests: signing a user in, capturing the console, and running
// the openssl command line to check our crypto against it.
#pragma once

#include "core/models/LocalUserInfoModelClass.h"
#include "support/ConsoleCapture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace core_test {

// Stores a signed-in record with the given token and user id, as a sign-in screen does.
std::shared_ptr<LocalUserInfoModelClass> signIn(const QString& token,
                                                const QString& userId = QStringLiteral("7"));

// Runs `openssl` with the arguments and the input; the test fails when it exits with an error.
QByteArray openssl(const QStringList& arguments, const QByteArray& input = QByteArray());

}  // namespace core_test

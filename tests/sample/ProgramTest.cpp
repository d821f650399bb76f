/*
 * Runs the sample service as its own program and checks its command line. Started on port 0, it
 * prints its base address as its first output line, answers a market price request, and exits with
 * code 0 on SIGTERM. An out-of-range port makes it exit with code 2.
 */
#include "platform/foundation/Http.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

TEST(SampleServiceProgramTest, PrintsItsAddressServesAndStopsCleanlyOnSigterm) {
    QProcess program;
    // Port 0 lets the system pick a free port, which is why the address is read from the output
    // instead of assumed.
    program.start(testing_support::besideProgram(SAMPLE_SERVICE_PROGRAM), {"--port", "0"});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return program.canReadLine(); }, std::chrono::seconds(30)))
        << program.readAllStandardError().toStdString();
    const QString base = QString::fromUtf8(program.readLine()).trimmed();
    EXPECT_TRUE(base.startsWith("http://127.0.0.1:")) << base.toStdString();

    platform::HttpRequest request;
    request.url = QUrl(base + "/market/allMarketPrice");
    std::optional<platform::HttpResponse> response;
    platform::HttpClient::shared().send(request, [&](const platform::HttpResponse& r) { response = r; });
    // The reply arrives through the event loop, which pumpUntil spins until the callback has
    // filled response.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return response.has_value(); }));
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(response->body).object().value("code").toString(), "0");

    // On Unix, terminate sends SIGTERM. A normal exit with code 0 shows the program handled it and
    // was not killed.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(SampleServiceProgramTest, RefusesABadPort) {
    QProcess program;
    program.start(testing_support::besideProgram(SAMPLE_SERVICE_PROGRAM), {"--port", "70000"});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
}

}  // namespace

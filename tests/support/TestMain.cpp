// Entry point of every test program: an offscreen application, then GoogleTest with a fresh start
// for each test.
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(testing_support::makeFreshStartListener());
    const int status = RUN_ALL_TESTS();
    // The network stack finishes the requests the last tests cancelled in its own thread; the
    // application must outlive that, or what those requests held is never freed.
    if (testing_support::anyRequestSent())
        testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    return status;
}

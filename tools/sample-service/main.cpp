// The sample-service program: serves the sample service on 127.0.0.1 until SIGTERM or SIGINT.
// Its one line on stdout is the base URL, so that a script can start the app against it; SMS codes
// it "sends" go to stderr, which stands in for the phone, and with --sms-outbox FILE also to the end
// of that file as "<phone> <code>" lines, which the app's walks read. With --push-inbox DIR it can send
// the app a news push (GET /sample/sendNewsPush?id=N).
#include "platform/foundation/TerminationSignals.h"
#include "tools/sample-service/SampleService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sample-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The exchange community service with sample data, on loopback."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0 or none: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(portOption);
    const QCommandLineOption outboxOption(
        QStringLiteral("sms-outbox"),
        QStringLiteral("Also append each SMS code sent to FILE, one \"<phone> <code>\" line each."),
        QStringLiteral("FILE"));
    parser.addOption(outboxOption);
    const QCommandLineOption pushOption(
        QStringLiteral("push-inbox"),
        QStringLiteral("Deliver the news pushes of /sample/sendNewsPush to the app's push inbox DIR "
                       "(its home's Library/PushKit/inbox)."),
        QStringLiteral("DIR"));
    parser.addOption(pushOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "sample-service: --port takes a number from 0 to 65535\n");
        return 2;
    }
    const platform::TerminationSignals termination([](int) { QCoreApplication::quit(); });
    if (!termination.isCatching()) {
        std::fprintf(stderr, "sample-service: cannot catch SIGTERM and SIGINT\n");
        return 1;
    }

    const QString outboxPath = parser.value(outboxOption);
    sample::SampleService service;
    const auto outboxFile = outboxPath.isEmpty() ? sample::SampleService::SmsOutbox()
                                                 : sample::SampleService::outboxFile(outboxPath);
    service.setSmsOutbox([outboxFile](const QString& mobile, const QString& code) {
        QTextStream(stderr) << "SMS to " << mobile << ": 验证码 " << code << Qt::endl;
        if (outboxFile) outboxFile(mobile, code);
    });
    if (parser.isSet(pushOption)) service.setPushInbox(parser.value(pushOption));
    if (!service.listen(static_cast<quint16>(port))) {
        QTextStream(stderr) << "sample-service: " << service.errorString() << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << service.baseUrl().toString() << Qt::endl;

    return app.exec();
}

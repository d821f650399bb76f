// A loopback service that speaks the exchange community service's API with sample data, for
// running the app on this machine and for end-to-end tests. It listens on 127.0.0.1 only, answers
// GET requests by path, reads each request within the limits of its connections, keeps what a run
// changes (watch-lists, check-ins, tokens, accounts) in memory and the avatars uploaded in a folder
// of its own, removed with it. Tests start it in-process; the sample-service program wraps it. Lives
// on the thread that made it, whose event loop serves it.
#pragma once

#include "tools/sample-service/HelpDesk.h"
#include "tools/sample-service/HttpFront.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace sample {

class SampleService {
  public:
    // Receives each SMS code the service sends, with its phone number.
    using SmsOutbox = std::function<void(const QString& mobile, const QString& code)>;

    // Reads the data of `dataFolder` (the build's resources/sample by default) and makes the RSA key
    // pair; listen() says whether that worked.
    explicit SampleService(const QString& dataFolder = QString());
    ~SampleService();
    SampleService(const SampleService&) = delete;
    SampleService& operator=(const SampleService&) = delete;

    // Starts listening on 127.0.0.1 at `port` (0: any free port). False, with errorString() set,
    // when the data could not be read, no key pair made or the port not taken.
    bool listen(quint16 port = 0);
    bool isListening() const;
    // "http://127.0.0.1:<port>", without a trailing "/"; empty before listen().
    QUrl baseUrl() const;
    QString errorString() const;

    // The limits of the connections accepted from now on (ConnectionLimits' defaults unless set).
    void setConnectionLimits(const ConnectionLimits& limits);
    // Where this run keeps the uploads: the bodies as they arrive ("incoming") and the avatars taken
    // from them ("avatars"). Removed when the service goes.
    QString uploadFolder() const;

    // The public half of the service's RSA key pair, as "/app/init" hands it out.
    QString publicKeyPem() const;

    void setSmsOutbox(SmsOutbox outbox);
    // The folder where the push kit of the app watches for notifications (its home's
    // Library/PushKit/inbox): "/sample/sendNewsPush" writes a news notification there, one JSON file
    // each. Without one that path answers 503.
    void setPushInbox(const QString& folder);
    // An outbox that appends each code to the file at `path` as one "<phone> <code>" line, written and
    // flushed before the reply leaves, so that whoever saw the reply finds the line (the program's
    // walks read it). One that cannot write says so on stderr.
    static SmsOutbox outboxFile(const QString& path);

    // The advice "/user/liuyan" received in this run, oldest first, its fields opened.
    std::vector<AdviceRecord> receivedAdvice() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sample

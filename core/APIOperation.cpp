#include "core/APIOperation.h"

#include "core/AppUtils.h"
#include "core/Envelope.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Reset.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace {

// Why a reply was not accepted, in the platform's numbering.
struct TransferFailure {
    static constexpr long kBadServerResponse = -1011;        // status outside 200 to 299
    static constexpr long kCannotDecodeContentData = -1016;  // a content type that is not JSON
    static constexpr long kCannotParseJSON = 3840;

    long code = -1;
    QString description;
};

bool acceptedContentType(const QString& type) {
    return type == QLatin1String("application/json") || type == QLatin1String("text/json") ||
           type == QLatin1String("text/javascript") || type == QLatin1String("text/html");
}

// The reply as a JSON object or array (undefined for an empty body), or why it is not accepted.
std::variant<QJsonValue, TransferFailure> decoded(const platform::HttpResponse& response) {
    if (response.transportFailed()) return TransferFailure{response.platformErrorCode(), response.errorText};
    if (response.status < 200 || response.status > 299)
        return TransferFailure{
            TransferFailure::kBadServerResponse,
            QStringLiteral("Request failed: unacceptable status (%1)").arg(response.status)};
    if (!acceptedContentType(response.contentType))
        return TransferFailure{
            TransferFailure::kCannotDecodeContentData,
            QStringLiteral("Request failed: unacceptable content-type: %1").arg(response.contentType)};
    if (response.body.trimmed().isEmpty()) return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError)
        return TransferFailure{TransferFailure::kCannotParseJSON, error.errorString()};
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// What a reply came to, read on the worker: the record, and what the main thread does with the
// rest. Plain values; the completion is not among them.
struct Outcome {
    // Why there is no accepted reply: it never left, or it was not accepted as JSON.
    enum class Kind { Read, NotSent, Failed };

    Kind kind = Kind::Read;
    std::shared_ptr<const void> result;
    std::optional<RESTError> refusal;  // an envelope without "code" "0"
    std::optional<QString> errorText;  // the envelope's "error" when it is a text
    TransferFailure failure;
};

// A reply was decoded. Anything that is not an envelope with the text "0" under "code" is a refusal,
// so no shape of JSON can pass for success or crash the reading.
Outcome readAccepted(const QJsonValue& reply, const FieldKey& key, const APIOperation::Reader& read) {
    const Envelope envelope = Envelope::read(reply);
    Outcome outcome;
    if (!envelope.accepted()) {
        RESTError e;
        e.domain = RESTError::kBusinessDomain;
        e.code = 0;
        if (auto text = envelope.errorText()) e.userInfo.insert(RESTError::kErrorMsgKey, *text);
        if (auto code = envelope.codeText()) e.userInfo.insert(RESTError::kErrorCodeKey, *code);
        outcome.refusal = std::move(e);
    }
    if (envelope.error.isString()) outcome.errorText = envelope.error.toString();
    outcome.result = read(Payload{envelope.data, key});
    return outcome;
}

// A reply this long or longer is read on a worker (a list of many thousand records takes a main
// thread's frames); a shorter one on the main thread.
constexpr qsizetype kLongReplyBytes = 64 * 1024;

// On the worker (or at once for a short reply): everything of the reply that needs no main thread.
Outcome readReply(const platform::HttpResponse& response, bool sent, const FieldKey& key,
                  const APIOperation::Reader& read) {
    const QJsonValue nothing(QJsonValue::Undefined);
    if (!sent) {
        Outcome outcome{.kind = Outcome::Kind::NotSent};
        outcome.result = read(Payload{nothing, key});
        return outcome;
    }
    auto decodedReply = decoded(response);
    if (auto* failure = std::get_if<TransferFailure>(&decodedReply)) {
        Outcome outcome{.kind = Outcome::Kind::Failed, .failure = *failure};
        outcome.result = read(Payload{nothing, key});
        return outcome;
    }
    return readAccepted(std::get<QJsonValue>(decodedReply), key, read);
}

RESTError transferError(const TransferFailure& failure) {
    RESTError e;
    if (AppUtils::sharedAppUtilsInstance().hasConnectivity()) {
        e.domain = RESTError::kHttpDomain;
        e.code = failure.code;
        e.userInfo.insert(RESTError::kErrorMsgKey, RESTError::kMaintenanceText);
        e.userInfo.insert(RESTError::kErrorCodeKey, QString::number(failure.code));
    } else {
        AppUtils::sharedAppUtilsInstance().showHint(RESTError::kGenericHint);
        e.domain = RESTError::kTransportDomain;
        e.code = failure.code;
        e.userInfo.insert(RESTError::kDescriptionKey, failure.description);
    }
    return e;
}

// The request never left: there is nothing to read and nothing to blame on the network.
RESTError notSentError() {
    RESTError e;
    e.domain = RESTError::kNotSentDomain;
    e.userInfo.insert(RESTError::kErrorMsgKey, RESTError::kGenericHint);
    return e;
}

// On the main thread: the toast, the sign-out and the completion.
void finish(const Outcome& outcome, const APIOperation::Done& done) {
    std::optional<RESTError> error;
    switch (outcome.kind) {
        case Outcome::Kind::NotSent:
            error = notSentError();
            break;
        case Outcome::Kind::Failed:
            error = transferError(outcome.failure);
            break;
        case Outcome::Kind::Read:
            error = outcome.refusal;
            if (outcome.errorText) APIOperation::tokenFailed(*outcome.errorText);
            break;
    }
    if (done) done(outcome.result.get(), error);
}

// The replies of the request entry points in the order they arrived, each with its completion: a
// long reply is read on a worker, and the replies after it wait until it is read, so that a screen
// that asks twice is answered last with the later reply. Main thread only.
class ArrivalLine {
  public:
    using Place = std::uint64_t;

    // Made once: a reset empties the line, letting go of the completions that wait in it there.
    static ArrivalLine& shared() {
        static ArrivalLine* const line = [] {
            auto* made = new ArrivalLine;
            platform::registerReset([made] {
                auto dropped = std::move(made->line_);
                made->line_.clear();
            });
            return made;
        }();
        return *line;
    }

    bool empty() const { return line_.empty(); }
    // A place at the end of the line, for a reply that has just arrived.
    Place join(APIOperation::Done done) {
        line_.push_back({++last_, std::nullopt, std::move(done)});
        return last_;
    }
    // What the reply at `place` came to; it is finished once every reply before it has been.
    void answer(Place place, Outcome outcome) {
        const auto at =
            std::find_if(line_.begin(), line_.end(), [place](const Waiting& w) { return w.place == place; });
        if (at == line_.end()) return;
        at->outcome = std::move(outcome);
        // A completion that sends a request and hears of it at once only takes its place in line.
        if (running_) return;
        running_ = true;
        while (!line_.empty() && line_.front().outcome) {
            const Waiting next = std::move(line_.front());
            line_.pop_front();
            finish(*next.outcome, next.done);
        }
        running_ = false;
    }

  private:
    struct Waiting {
        Place place;
        std::optional<Outcome> outcome;
        APIOperation::Done done;
    };

    ArrivalLine() = default;

    std::deque<Waiting> line_;
    Place last_ = 0;
    bool running_ = false;
};

}  // namespace

void APIOperation::tokenFailed(const QString& errorText) {
    platform::assertMainThread();
    if (errorText == QStringLiteral("token缺失") || errorText == QStringLiteral("缺失userId或deviceId") ||
        errorText == QStringLiteral("token不正确"))
        AppUtils::sharedAppUtilsInstance().appLogoutAction();
}

void APIOperation::sendRequest(ServiceRequest request, Reader read, Done done) {
    platform::assertMainThread();
    request.timeout = platform::Seconds(kTimeoutSeconds);
    request.kind = platform::ReplyKind::ServiceReply;
    ServiceRoad::send(
        request, [read = std::move(read), done = std::move(done)](const platform::HttpResponse& response,
                                                                  const ServiceRoad::Departed& departed) {
            const bool sent = !departed.unsealed;
            ArrivalLine& line = ArrivalLine::shared();
            // A short reply is read at once: a worker's round trip would cost it more than the reading.
            if (response.body.size() < kLongReplyBytes) {
                Outcome outcome = readReply(response, sent, departed.key, read);
                if (line.empty())
                    finish(outcome, done);
                else
                    line.answer(line.join(done), std::move(outcome));
                return;
            }
            platform::dispatchGlobalThenMain(
                [response, sent, key = departed.key, read] { return readReply(response, sent, key, read); },
                [place = line.join(done)](Outcome& outcome) {
                    ArrivalLine::shared().answer(place, std::move(outcome));
                });
        });
}

ServiceRequest APIOperation::withImage(ServiceRequest request, const QImage& file) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    file.save(&buffer, "JPEG", 50);
    std::erase_if(request.parameters, [](const RequestField& f) { return f.key == QLatin1String("file"); });
    request.files.push_back(
        {QStringLiteral("file"), jpeg, QStringLiteral("picture.jpg"), QStringLiteral("image/jpeg")});
    return request;
}

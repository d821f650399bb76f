// The request entry points: the road by which screens send an action or a single fetch to the
// service. A caller names an endpoint (core/Endpoints.h) with its arguments and gets, on the main
// thread, the endpoint's record read from the reply's payload and an error (either may be empty). On
// the way "udid" and "token" are added as they are stored, the reply is accepted only with status 200
// to 299, a JSON content type and a JSON object or array, the envelope is read, refusals and transfer
// failures become RESTError values, the token-failure texts sign the user out locally, and a failure
// without connectivity shows the generic toast. A request whose field cannot be sealed with the
// service's key never leaves; its completion gets the generic text as "errorMsg". Class operations only;
// called on the main thread; requests cannot be cancelled.
#pragma once

#include "core/Endpoint.h"
#include "core/RESTError.h"

#include <QImage>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class APIOperation {
  public:
    static constexpr double kTimeoutSeconds = 60.0;

    template <class Result>
    using Completion = std::function<void(const Result& result, const std::optional<RESTError>& error)>;

    // A GET of the endpoint with the arguments; the completion gets the record read from the payload
    // (an empty one when no reply was decoded, as the payload is then undefined) and the error.
    template <class Args, class Result>
    static void send(const Endpoint<Args, Result>& endpoint, const std::type_identity_t<Args>& args,
                     std::type_identity_t<Completion<Result>> onCompletion) {
        sendReading(endpoint.request(args), endpoint.read, std::move(onCompletion));
    }

    // The multipart upload: the endpoint's text parts with "udid" and "token" added, then `file` as
    // JPEG of quality 0.5 in the part "file" ("picture.jpg", "image/jpeg").
    template <class Args, class Result>
    static void uploadMedia(const UploadEndpoint<Args, Result>& endpoint,
                            const std::type_identity_t<Args>& args, const QImage& file,
                            std::type_identity_t<Completion<Result>> onCompletion) {
        sendReading(withImage(endpoint.request(args), file), endpoint.read, std::move(onCompletion));
    }

    // The reading of a reply, on a worker for a long one: the payload (undefined when there is none)
    // into a record of the endpoint's, type-erased. It holds nothing that must be let go of on the
    // main thread.
    using Reader = std::function<std::shared_ptr<const void>(const Payload& payload)>;
    // The completion with the erased record, on the main thread.
    using Done = std::function<void(const void* result, const std::optional<RESTError>& error)>;

    // The one sending of both: the request goes through the service road; a long reply's JSON (a
    // list of thousands of exchanges) is decoded, its envelope read and its records made on the
    // global queue while `done` waits on the main thread, a short one's at once on the main thread;
    // the rules above are applied there. The completions run in the order the replies arrived: one
    // whose reply came while a longer reply was still being read waits for that one's. A reset drops
    // a reply still being read and the completions waiting behind it.
    static void sendRequest(ServiceRequest request, Reader read, Done done);

    // Signs the user out locally when `errorText` is exactly "token缺失", "缺失userId或deviceId" or
    // "token不正确". Posts nothing.
    static void tokenFailed(const QString& errorText);

  private:
    static ServiceRequest withImage(ServiceRequest request, const QImage& file);

    template <class Result>
    static void sendReading(ServiceRequest request, std::function<Result(const Payload&)> read,
                            Completion<Result> done) {
        sendRequest(
            std::move(request),
            [read = std::move(read)](const Payload& payload) -> std::shared_ptr<const void> {
                return std::make_shared<const Result>(read(payload));
            },
            [done = std::move(done)](const void* result, const std::optional<RESTError>& error) {
                if (done) done(*static_cast<const Result*>(result), error);
            });
    }
};

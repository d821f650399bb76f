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
#include <optional>
#include <type_traits>

class APIOperation {
  public:
    static constexpr double kTimeoutSeconds = 60.0;

    template <class Result>
    using Completion = std::function<void(const Result& result, const std::optional<RESTError>& error)>;

    // What the road hands back: the payload (undefined when there is none), the key the request left
    // under, and the error (empty on success). A refused reply still has its payload.
    using Reply = std::function<void(const QJsonValue& payload, const FieldKey& key,
                                     const std::optional<RESTError>& error)>;

    // A GET of the endpoint with the arguments; the completion gets the record read from the payload
    // (an empty one when no reply was decoded, as the payload is then undefined) and the error.
    template <class Args, class Result>
    static void send(const Endpoint<Args, Result>& endpoint, const std::type_identity_t<Args>& args,
                     std::type_identity_t<Completion<Result>> onCompletion) {
        sendRequest(endpoint.request(args), reading(endpoint.read, std::move(onCompletion)));
    }

    // The multipart upload: the endpoint's text parts with "udid" and "token" added, then `file` as
    // JPEG of quality 0.5 in the part "file" ("picture.jpg", "image/jpeg").
    template <class Args, class Result>
    static void uploadMedia(const UploadEndpoint<Args, Result>& endpoint,
                            const std::type_identity_t<Args>& args, const QImage& file,
                            std::type_identity_t<Completion<Result>> onCompletion) {
        sendRequest(withImage(endpoint.request(args), file), reading(endpoint.read, std::move(onCompletion)));
    }

    // The one sending of both: the request goes through the service road and its reply through the
    // rules above.
    static void sendRequest(ServiceRequest request, Reply reply);

    // Signs the user out locally when `errorText` is exactly "token缺失", "缺失userId或deviceId" or
    // "token不正确". Posts nothing.
    static void tokenFailed(const QString& errorText);

  private:
    static ServiceRequest withImage(ServiceRequest request, const QImage& file);

    template <class Result>
    static Reply reading(std::function<Result(const Payload&)> read, Completion<Result> done) {
        return [read = std::move(read), done = std::move(done)](
                   const QJsonValue& payload, const FieldKey& key, const std::optional<RESTError>& error) {
            if (!done) return;
            done(read(Payload{payload, key}), error);
        };
    }
};

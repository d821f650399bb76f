// The road by which screens send an action or a single fetch to the service: the caller names a
// path, gives its parameters and a completion, and gets the reply's payload and an error (either may
// be empty) on the main thread. On the way "udid" and "token" are added when stored, the envelope is
// unwrapped, refusals and transfer failures become RESTError values, the token-failure texts sign the
// user out locally, and a failure without connectivity shows the generic toast. Class operations
// only; called on the main thread; requests cannot be cancelled.
#pragma once

#include "core/RESTError.h"
#include "platform/foundation/Values.h"

#include <QImage>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

class APIOperation {
  public:
    // The payload is undefined when there is none; the error is empty on success.
    using Completion = std::function<void(const QJsonValue& payload, const std::optional<RESTError>& error)>;

    // GET of base URL + path with the enriched parameters in the query, in the caller's order.
    static void GET(const QString& path, const platform::Params& parameters, Completion onCompletion);

    // Multipart POST: a text part per enriched parameter, then `file` as JPEG of quality 0.5 in the
    // part "file" ("picture.jpg", "image/jpeg"). `path` may carry a query of its own.
    static void uploadMedia(const QString& path, const platform::Params& parameters, const QImage& file,
                            Completion onCompletion);

    // The caller's parameters with "udid" and "token" set when stored and not empty: a caller's own
    // entry is replaced in place, otherwise they are appended.
    static platform::Params paramsWithToken(const platform::Params& parameters);

    // Signs the user out locally when `errorText` is exactly "token缺失", "缺失userId或deviceId" or
    // "token不正确". Posts nothing.
    static void tokenFailed(const QString& errorText);
};

// The shared HTTP clients of the request entry points, made once each on first use: GET with the
// parameters in the query and multipart POST, against the service's base URL, 60-second time-out.
// A reply counts only with status 200 to 299, a JSON content type ("application/json", "text/json",
// "text/javascript" or "text/html") and a body that is empty or decodes as a JSON object or array;
// anything else is a failure with a transport code. LegacySharedHTTPClient serves system versions
// below 7.0 and works alike. Main thread; completions run there.
#pragma once

#include "platform/foundation/Http.h"
#include "platform/foundation/Values.h"

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

// Why a transfer failed: a transport code in the platform's numbering and a description.
struct HTTPFailure {
    static constexpr long kUnknown = -1;
    static constexpr long kTimedOut = -1001;
    static constexpr long kCannotFindHost = -1003;
    static constexpr long kCannotConnectToHost = -1004;
    static constexpr long kNetworkConnectionLost = -1005;
    static constexpr long kBadServerResponse = -1011;        // status outside 200 to 299
    static constexpr long kCannotDecodeContentData = -1016;  // a content type that is not JSON
    static constexpr long kCannotParseJSON = 3840;

    long code = kUnknown;
    QString description;
};

class SharedHTTPClient {
  public:
    // The decoded reply: an object or an array, or undefined for an empty body.
    using Success = std::function<void(const QJsonValue& reply)>;
    using Failure = std::function<void(const HTTPFailure& failure)>;

    static constexpr double kTimeoutSeconds = 60.0;

    static SharedHTTPClient& sharedClient();
    virtual ~SharedHTTPClient() = default;
    SharedHTTPClient(const SharedHTTPClient&) = delete;
    SharedHTTPClient& operator=(const SharedHTTPClient&) = delete;

    // `path` may carry a query of its own; the parameters follow it, in their order.
    void GET(const QString& path, const platform::Params& parameters, Success success, Failure failure);
    // Text fields first, then the file parts.
    void POST(const QString& path, const platform::Params& fields, std::vector<platform::HttpPart> files,
              Success success, Failure failure);

    // The absolute address of a GET for `path` with `parameters`.
    static QUrl urlGET(const QString& path, const platform::Params& parameters);

  protected:
    SharedHTTPClient() = default;

  private:
    void send(platform::HttpRequest request, Success success, Failure failure);
};

class LegacySharedHTTPClient final : public SharedHTTPClient {
  public:
    static LegacySharedHTTPClient& sharedClient();

  private:
    LegacySharedHTTPClient() = default;
};

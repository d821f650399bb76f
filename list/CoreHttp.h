// The light HTTP class of the list framework: each request checks connectivity first and leaves
// through the service road (the one HTTP client) with the request's 30-second time-out; the reply is
// turned, off the main thread, into a decoded JSON value of any kind or into one error code, and then
// by the caller's reader, still off the main thread, into what the caller wants (a list's page of
// rows). It knows nothing of the service's envelope. The worker gets the reply's bytes and the reader
// only; the blocks stay on the main thread, where every one of them runs (NoConnectivity a second
// after the attempt). Class operations only; called on the main thread.
#pragma once

#include "core/ServiceRoad.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Values.h"

#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <variant>

// Why a page did not come: the light HTTP class's error codes.
enum class CoreHttpError : qint32 {
    Transport = 1,       // no connection, no reply, time-out, bad address
    Status = 2,          // a status other than 200
    NotText = 3,         // a body that is not UTF-8 text
    NotJSON = 4,         // a body that is no JSON (an empty one included)
    NoConnectivity = 5,  // nothing was sent
};

// The connectivity test: 0 not reachable, 1 through Wi-Fi, 2 through a cellular network.
class CoreStatus {
  public:
    static int status();
    static bool isNETWORKEnable() { return status() != 0; }
    static bool isWIFIEnable() { return status() == 1; }
};

// Text helpers of the light HTTP class.
namespace StringCoreHttp {
// A copy of the text without carriage returns, line feeds and tabs.
QString deleteSpecialCode(const QString& text);
}  // namespace StringCoreHttp

class CoreHttp {
  public:
    using SuccessBlock = std::function<void(const QJsonValue&)>;
    using ErrorBlock = std::function<void(CoreHttpError)>;
    // Turns a decoded reply into what the caller wants, on a worker: it must hold nothing that has to
    // be let go of on the main thread.
    template <class T>
    using Reader = std::function<T(const QJsonValue&)>;

    static constexpr double kNoConnectivityDelay = 1.0;

    // Without connectivity the error block hears NoConnectivity a second later on the main queue and
    // the answer is false; otherwise the network activity indicator goes on and the answer is true.
    static bool requestBeforeCheckNetWorkWithErrorBlock(ErrorBlock errorBlock);

    // Sends a page's request (a GET or a form POST, as the request says) through the service road,
    // which encodes it once; returns at once.
    static void request(const ServiceRequest& page, SuccessBlock success, ErrorBlock errorBlock);
    // The same, with the decoded reply read by `read` on the worker; the success block gets what the
    // reader made.
    template <class T>
    static void request(const ServiceRequest& page, Reader<T> read, std::function<void(const T&)> success,
                        ErrorBlock errorBlock) {
        requestRead(
            page,
            [read = std::move(read)](const QJsonValue& reply) -> std::shared_ptr<const void> {
                return std::make_shared<const T>(read(reply));
            },
            [success = std::move(success)](const void* value) {
                if (success) success(*static_cast<const T*>(value));
            },
            std::move(errorBlock));
    }

    // What a reply comes to: any JSON value (line breaks and tabs taken out of the text first) or
    // the code of why not. Any thread.
    static std::variant<QJsonValue, CoreHttpError> disposeUrlString(const platform::HttpResponse& response);

  private:
    // The reader and the success block with the reader's type taken out: the reader runs on the
    // worker, the block on the main thread with what the reader made.
    using ErasedReader = std::function<std::shared_ptr<const void>(const QJsonValue&)>;
    using ErasedSuccess = std::function<void(const void*)>;
    static void requestRead(const ServiceRequest& page, ErasedReader read, ErasedSuccess success,
                            ErrorBlock errorBlock);
};

// The light HTTP class of the list framework: each request checks connectivity first and leaves
// through the service road (the one HTTP client) with the request's 30-second time-out; the reply is
// turned, off the main thread, into a decoded JSON value of any kind or into one error code. It knows
// nothing of the service's envelope. Every block runs on the main thread (NoConnectivity a second
// after the attempt). Class operations only; called on the main thread.
#pragma once

#include "core/ServiceRoad.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Values.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// Why a page did not come: the light HTTP class's error codes.
enum class CoreHttpError : qint32 {
    Transport = 1,        // no connection, no reply, time-out, bad address
    Status = 2,           // a status other than 200
    NotText = 3,          // a body that is not UTF-8 text
    NotJSON = 4,          // a body that is no JSON (an empty one included)
    NoConnectivity = 5,   // nothing was sent
    NothingToUpload = 7,  // an upload without parameters or files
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

// One file of a multipart upload.
class UploadFile {
  public:
    // A file on disk: its contents, its last path component as name and the type its name tells.
    // Without a URL the record stays empty (and the log says so).
    static std::shared_ptr<UploadFile> fileWithKey(const QString& key, const QUrl& url);
    // Bytes with the type their first byte tells.
    static std::shared_ptr<UploadFile> fileWithKey(const QString& key, const QByteArray& data,
                                                   const QString& name);
    static std::shared_ptr<UploadFile> fileWithKey(const QString& key, const QByteArray& data,
                                                   const QString& mimeType, const QString& name);

    // "file[]" when never set (and stored so).
    QString key() const;
    void setKey(const QString& key) { key_ = key; }
    QUrl url() const { return url_; }
    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    QString mimeType() const { return mimeType_; }
    void setMimeType(const QString& type) { mimeType_ = type; }
    QByteArray data() const { return data_; }
    void setData(const QByteArray& data) { data_ = data; }
    qint64 size() const { return size_; }
    QString tmp_name() const { return tmpName_; }
    QString error() const { return error_; }

    QString description() const;

  private:
    mutable QString key_;
    QUrl url_;
    QString name_;
    QString mimeType_;
    qint64 size_ = 0;
    QByteArray data_;
    QString tmpName_;
    QString error_;
};

using UploadFiles = std::vector<std::shared_ptr<UploadFile>>;

// The image type of upload bytes.
namespace DataMimeType {
// By the first byte; "image/jpeg" (with a warning in the log) when it tells nothing.
QString mimeType(const QByteArray& data);
}  // namespace DataMimeType

class CoreHttp {
  public:
    using SuccessBlock = std::function<void(const QJsonValue&)>;
    using ErrorBlock = std::function<void(CoreHttpError)>;

    static constexpr double kUploadTimeout = 180;
    static constexpr double kNoConnectivityDelay = 1.0;

    // Without connectivity the error block hears NoConnectivity a second later on the main queue and
    // the answer is false; otherwise the network activity indicator goes on and the answer is true.
    static bool requestBeforeCheckNetWorkWithErrorBlock(ErrorBlock errorBlock);

    // Sends a page's request (a GET or a form POST, as the request says) through the service road,
    // which encodes it once; returns at once.
    static void request(const ServiceRequest& page, SuccessBlock success, ErrorBlock errorBlock);

    // What a reply comes to: any JSON value (line breaks and tabs taken out of the text first) or
    // the code of why not. Any thread.
    static std::variant<QJsonValue, CoreHttpError> disposeUrlString(const platform::HttpResponse& response);

    // A multipart POST to `address` (180-second time-out) with the body the service reads: a part
    // "application/octet-stream" per parameter, then a "form-data" part per file with its name and
    // type, between the fixed boundary "boundary". With neither, nothing is sent and the error block
    // hears NothingToUpload.
    static void uploadUrl(const ServiceRequest& address, const std::optional<platform::Params>& params,
                          const std::optional<UploadFiles>& files, SuccessBlock success,
                          ErrorBlock errorBlock);
};

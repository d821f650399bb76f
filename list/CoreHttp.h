// The light HTTP class through which the list framework loads its pages. Each request checks
// connectivity first, sends a GET (parameters in the query) or a POST (parameters in a form body)
// with a 30-second time-out, and turns the reply into a decoded JSON value of any kind or into one
// integer error code: 1 transport, 2 status other than 200, 3 body not UTF-8 text, 4 body not JSON,
// 5 no connectivity (nothing sent), 7 an upload with nothing to send. It knows nothing of the
// service's envelope. Class operations only; the work runs on the global queue, the callbacks on a
// queue of the request's own (code 5 on the main queue a second later), so callers hop to the main
// queue themselves.
#pragma once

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
#include <vector>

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

// The parts of an upload's multipart body, with the fixed boundary "boundary".
namespace DataParam {
QByteArray boundary();
QByteArray uploadParameterForBegin();
QByteArray uploadParameterForNormalParams(const std::optional<platform::Params>& params);
QByteArray uploadParameterForFiles(const std::optional<UploadFiles>& files);
QByteArray uploadParameterForEnd();
}  // namespace DataParam

// The image type of upload bytes.
namespace DataMimeType {
// By the first byte; "image/jpeg" (with a warning in the log) when it tells nothing.
QString mimeType(const QByteArray& data);
}  // namespace DataMimeType

class CoreHttp {
  public:
    using SuccessBlock = std::function<void(const QJsonValue&)>;
    using ErrorBlock = std::function<void(qint32)>;

    static constexpr double kTimeout = 30;
    static constexpr double kUploadTimeout = 180;
    static constexpr double kNoConnectivityDelay = 1.0;

    // Without connectivity the error block hears 5 a second later on the main queue and the answer
    // is false; otherwise the network activity indicator goes on and the answer is true.
    static bool requestBeforeCheckNetWorkWithErrorBlock(ErrorBlock errorBlock);

    // The address may hold a query already; the parameters follow it. Every key and value is sent
    // percent-escaped, so the service receives exactly the values given. Both return at once.
    static void getUrl(const QString& url, const std::optional<platform::Params>& params,
                       SuccessBlock success, ErrorBlock errorBlock);
    static void postUrl(const QString& url, const std::optional<platform::Params>& params,
                        SuccessBlock success, ErrorBlock errorBlock);

    // Turns a request's outcome into exactly one call of one block, then logs a failure.
    static void disposeUrlString(const QString& url, const platform::HttpResponse& response,
                                 const SuccessBlock& success, const ErrorBlock& errorBlock);

    // A multipart POST of the parameters and files (180-second time-out); with neither, nothing is
    // sent and the error block hears 7.
    static void uploadUrl(const QString& url, const std::optional<platform::Params>& params,
                          const std::optional<UploadFiles>& files, SuccessBlock success,
                          ErrorBlock errorBlock);
};

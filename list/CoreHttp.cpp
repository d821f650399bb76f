#include "list/CoreHttp.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QStringDecoder>

namespace {

void setNetworkActivity(bool visible) {
    platform::dispatchMain(
        [visible] { ui::Application::shared().setNetworkActivityIndicatorVisible(visible); });
}

QString decoded(const QString& piece) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(piece.toUtf8()));
}

// The address without its query, and the query's items as the values they stand for.
std::pair<QUrl, platform::Params> split(const QString& address) {
    const qsizetype mark = address.indexOf(u'?');
    platform::Params items;
    if (mark < 0) return {QUrl(address), items};
    for (const QString& piece : address.mid(mark + 1).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq < 0)
            items.set(decoded(piece), QString());
        else
            items.set(decoded(piece.left(eq)), decoded(piece.mid(eq + 1)));
    }
    return {QUrl(address.left(mark)), items};
}

// "k=v&k=v" as the address is logged.
QString joined(const platform::Params& params) {
    QStringList pairs;
    for (const auto& [key, value] : params) pairs << key + u'=' + value;
    return pairs.join(u'&');
}

void send(platform::HttpRequest request, CoreHttp::SuccessBlock success, CoreHttp::ErrorBlock errorBlock) {
    const QString address = platform::HttpClient::addressOf(request).toString(QUrl::FullyEncoded);
    platform::HttpClient::shared().send(
        std::move(request), [address, success = std::move(success),
                             errorBlock = std::move(errorBlock)](const platform::HttpResponse& response) {
            // The reply is worked on off the main thread, on a queue of this request's own.
            platform::dispatchGlobal([address, response, success, errorBlock] {
                CoreHttp::disposeUrlString(address, response, success, errorBlock);
            });
        });
}

void request(platform::HttpMethod method, const QString& url, const std::optional<platform::Params>& params,
             CoreHttp::SuccessBlock success, CoreHttp::ErrorBlock errorBlock) {
    platform::dispatchGlobal([method, url, params, success = std::move(success),
                              errorBlock = std::move(errorBlock)]() mutable {
        if (!CoreHttp::requestBeforeCheckNetWorkWithErrorBlock(errorBlock)) return;
        auto [base, query] = split(url);
        platform::HttpRequest req;
        req.method = method;
        req.url = base;
        req.timeout = platform::Seconds(CoreHttp::kTimeout);
        const bool hasParams = params && !params->isEmpty();
        if (method == platform::HttpMethod::Get) {
            QString shown = url;
            if (hasParams) {
                for (const auto& [key, value] : *params) query.set(key, value);
                shown += (url.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?")) + joined(*params);
            }
            platform::log(shown);
        } else if (hasParams) {
            req.form = *params;
        }
        req.query = std::move(query);
        send(std::move(req), std::move(success), std::move(errorBlock));
    });
}

}  // namespace

// --- connectivity and texts ---------------------------------------------------------------------

int CoreStatus::status() {
    return static_cast<int>(platform::Reachability::currentStatus());
}

QString StringCoreHttp::deleteSpecialCode(const QString& text) {
    QString out = text;
    out.remove(u'\r');
    out.remove(u'\n');
    out.remove(u'\t');
    return out;
}

// --- requests -----------------------------------------------------------------------------------

bool CoreHttp::requestBeforeCheckNetWorkWithErrorBlock(ErrorBlock errorBlock) {
    if (!CoreStatus::isNETWORKEnable()) {
        if (errorBlock)
            platform::dispatchAfter(platform::Seconds(kNoConnectivityDelay),
                                    [errorBlock = std::move(errorBlock)] { errorBlock(5); });
        return false;
    }
    setNetworkActivity(true);
    return true;
}

void CoreHttp::getUrl(const QString& url, const std::optional<platform::Params>& params, SuccessBlock success,
                      ErrorBlock errorBlock) {
    request(platform::HttpMethod::Get, url, params, std::move(success), std::move(errorBlock));
}

void CoreHttp::postUrl(const QString& url, const std::optional<platform::Params>& params,
                       SuccessBlock success, ErrorBlock errorBlock) {
    request(platform::HttpMethod::Post, url, params, std::move(success), std::move(errorBlock));
}

void CoreHttp::disposeUrlString(const QString& url, const platform::HttpResponse& response,
                                const SuccessBlock& success, const ErrorBlock& errorBlock) {
    setNetworkActivity(false);
    auto fail = [&](qint32 code, const QString& line) {
        if (errorBlock) errorBlock(code);
        platform::log(line);
    };
    if (response.transportFailed()) {
        fail(1,
             QStringLiteral(
                 "网络请求错误日志（code=1）：URL地址有错，要么服务器没有响应。总之连接就有错。\n 请求URL=%1")
                 .arg(url));
        return;
    }
    if (response.status != 200) {
        fail(2, QStringLiteral(
                    "网络请求错误日志（code=2）：服务器响应状态码不正确,当前状态码为：%1。 \n 请求URL=%2")
                    .arg(response.status)
                    .arg(url));
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(response.body);
    if (utf8.hasError()) {
        fail(
            3,
            QStringLiteral(
                "网络请求错误日志（code=3.2）：服务器返回的Data处理后为nil，相当于还是得到了无效的空数据。\n "
                "请求URL=%1")
                .arg(url));
        return;
    }
    // Any JSON value may stand at the top: decode it as the one element of an array.
    const QByteArray cleaned = StringCoreHttp::deleteSpecialCode(text).toUtf8();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + cleaned + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        fail(4, QStringLiteral("网络请求错误日志（code=6）：JSON数据解析时出错。\n 请求URL=%1").arg(url));
        return;
    }
    const QJsonValue value = doc.array().at(0);
    if (value.isUndefined()) {
        fail(4, QStringLiteral("网络请求错误日志（code=4）：解析之后数据为nil。\n 请求URL=%1").arg(url));
        return;
    }
    if (success) success(value);
}

void CoreHttp::uploadUrl(const QString& url, const std::optional<platform::Params>& params,
                         const std::optional<UploadFiles>& files, SuccessBlock success,
                         ErrorBlock errorBlock) {
    platform::dispatchGlobal(
        [url, params, files, success = std::move(success), errorBlock = std::move(errorBlock)]() mutable {
            if (!requestBeforeCheckNetWorkWithErrorBlock(errorBlock)) return;
            QByteArray body;
            if (params) body += DataParam::uploadParameterForNormalParams(params);
            if (files && !files->empty()) body += DataParam::uploadParameterForFiles(files);
            if (body.isEmpty()) {
                setNetworkActivity(false);
                if (errorBlock) errorBlock(7);
                platform::log(
                    QStringLiteral(
                        "网络请求错误日志（code=6）：POST数据全部为空，没有普通参数，没有文件。\n 请求URL=%1")
                        .arg(url));
                return;
            }
            auto [base, query] = split(url);
            platform::HttpRequest req;
            req.method = platform::HttpMethod::Post;
            req.url = base;
            req.query = std::move(query);
            req.timeout = platform::Seconds(kUploadTimeout);
            // The platform's client writes the multipart body itself (with its own boundary); the parts
            // are those of the body above.
            if (params)
                for (const auto& [key, value] : *params)
                    req.parts.push_back({key, value.toUtf8(), QString(), QString()});
            if (files)
                for (const auto& file : *files)
                    if (file)
                        req.parts.push_back({file->key(), file->data(), file->name(), file->mimeType()});
            send(std::move(req), std::move(success), std::move(errorBlock));
        });
}

// --- upload files and body parts -----------------------------------------------------------------

std::shared_ptr<UploadFile> UploadFile::fileWithKey(const QString& key, const QUrl& url) {
    auto file = std::make_shared<UploadFile>();
    if (url.isEmpty()) {
        platform::log(QStringLiteral("初始化文件时传入了一个空的本地URL资源地址，请检查！"));
        return file;
    }
    file->key_ = key;
    file->url_ = url;
    file->name_ = QFileInfo(url.path()).fileName();
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    file->mimeType_ = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    file->data_ = platform::Sandbox::read(path).value_or(QByteArray());
    return file;
}

std::shared_ptr<UploadFile> UploadFile::fileWithKey(const QString& key, const QByteArray& data,
                                                    const QString& name) {
    auto file = std::make_shared<UploadFile>();
    file->key_ = key;
    file->data_ = data;
    file->name_ = name;
    file->mimeType_ = DataMimeType::mimeType(data);
    return file;
}

std::shared_ptr<UploadFile> UploadFile::fileWithKey(const QString& key, const QByteArray& data,
                                                    const QString& mimeType, const QString& name) {
    auto file = fileWithKey(key, data, name);
    file->mimeType_ = mimeType;
    return file;
}

QString UploadFile::key() const {
    if (key_.isEmpty()) key_ = QStringLiteral("file[]");
    return key_;
}

QString UploadFile::description() const {
    return QStringLiteral("key=%1,name=%2,mimeType=%3").arg(key(), name_, mimeType_);
}

namespace DataParam {

namespace {
const QByteArray kCRLF = "\r\n";
}

QByteArray boundary() {
    return "boundary";
}

QByteArray uploadParameterForBegin() {
    return "--" + boundary() + kCRLF;
}

QByteArray uploadParameterForNormalParams(const std::optional<platform::Params>& params) {
    if (!params || params->isEmpty()) {
        platform::log(QStringLiteral("上传文件普通参数为空，请检查！"));
        return {};
    }
    QByteArray out;
    for (const auto& [key, value] : *params) {
        out += uploadParameterForBegin();
        out += "Content-Disposition: application/octet-stream; name=\"" + key.toUtf8() + "\"" + kCRLF + kCRLF;
        out += value.toUtf8() + kCRLF;
    }
    return out;
}

QByteArray uploadParameterForFiles(const std::optional<UploadFiles>& files) {
    if (!files || files->empty()) {
        platform::log(QStringLiteral("上传文件的文件列表为空，请检查！"));
        return {};
    }
    QByteArray out;
    for (std::size_t i = 0; i < files->size(); ++i) {
        const auto& file = (*files)[i];
        if (!file) break;
        platform::log(QStringLiteral("file:%1").arg(file->description()));
        if (file->name().isEmpty() || file->mimeType().isEmpty() || file->data().isEmpty())
            platform::log(QStringLiteral("Warnning:上传文件列表数据第%1个文件信息不完整,文件信息为:%2!")
                              .arg(i)
                              .arg(file->description()));
        out += uploadParameterForBegin();
        out += "Content-Disposition: form-data; name=\"" + file->key().toUtf8() + "\"; filename=\"" +
               file->name().toUtf8() + "\"" + kCRLF;
        out += "Content-Type: " + file->mimeType().toUtf8() + kCRLF + kCRLF;
        out += file->data() + kCRLF;
    }
    return out;
}

QByteArray uploadParameterForEnd() {
    return "--" + boundary() + "--" + kCRLF;
}

}  // namespace DataParam

QString DataMimeType::mimeType(const QByteArray& data) {
    if (!data.isEmpty()) {
        switch (static_cast<unsigned char>(data.at(0))) {
            case 0xFF:
                return QStringLiteral("image/jpeg");
            case 0x89:
                return QStringLiteral("image/png");
            case 0x47:
                return QStringLiteral("image/gif");
            case 0x49:
            case 0x4D:
                return QStringLiteral("image/tiff");
            default:
                break;
        }
    }
    platform::log(QStringLiteral(
        "Warnning:请注意，根据NSData获取图片的MimeType的时候出现错误：没有获取到值，框架默认‘image/"
        "jpeg’替换！"));
    return QStringLiteral("image/jpeg");
}

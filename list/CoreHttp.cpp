#include "list/CoreHttp.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QStringDecoder>

#include <cstdint>
#include <unordered_map>
#include <variant>

namespace {

void setNetworkActivity(bool visible) {
    ui::Application::shared().setNetworkActivityIndicatorVisible(visible);
}

// A failure's line for the developer log; the address shows the token masked.
QString failureLine(CoreHttpError code, qint32 status, const QString& address) {
    switch (code) {
        case CoreHttpError::Transport:
            return QStringLiteral(
                       "网络请求错误日志（code=1）：URL地址有错，要么服务器没有响应。总之连接就有错。\n "
                       "请求URL=%1")
                .arg(address);
        case CoreHttpError::Status:
            return QStringLiteral(
                       "网络请求错误日志（code=2）：服务器响应状态码不正确,当前状态码为：%1。 \n 请求URL=%2")
                .arg(status)
                .arg(address);
        case CoreHttpError::NotText:
            return QStringLiteral(
                       "网络请求错误日志（code=3.2）：服务器返回的Data处理后为nil，相当于还是得到了无效的空"
                       "数据。\n 请求URL=%1")
                .arg(address);
        case CoreHttpError::NotJSON:
            return QStringLiteral("网络请求错误日志（code=6）：JSON数据解析时出错。\n 请求URL=%1")
                .arg(address);
        case CoreHttpError::NothingToUpload:
            return QStringLiteral(
                       "网络请求错误日志（code=6）：POST数据全部为空，没有普通参数，没有文件。\n 请求URL=%1")
                .arg(address);
        case CoreHttpError::NoConnectivity:
            break;
    }
    return QString();
}

// The blocks of the requests whose replies are being decoded, by request. They stay here, on the main
// thread, while a worker decodes the bytes: what they hold (a list screen that the user has left) is
// let go of on the main thread, never by the worker. A reset of the app drops them, and a decoded
// reply that finds no blocks any more is dropped.
class WaitingBlocks {
  public:
    struct Blocks {
        CoreHttp::SuccessBlock success;
        CoreHttp::ErrorBlock error;
    };

    static std::uint64_t keep(Blocks blocks) {
        const std::uint64_t id = ++lastId_;
        waiting().emplace(id, std::move(blocks));
        return id;
    }
    static std::optional<Blocks> take(std::uint64_t id) {
        auto& all = waiting();
        const auto found = all.find(id);
        if (found == all.end()) return std::nullopt;
        Blocks blocks = std::move(found->second);
        all.erase(found);
        return blocks;
    }

  private:
    // Made once and never destroyed: blocks still waiting when the program ends are not run or
    // let go of after the app's objects are gone.
    static std::unordered_map<std::uint64_t, Blocks>& waiting() {
        static auto* all = [] {
            auto* made = new std::unordered_map<std::uint64_t, Blocks>();
            platform::registerReset([made] {
                // Let go of outside the map, so that what they tear down may send again.
                auto dropped = std::move(*made);
                made->clear();
            });
            return made;
        }();
        return *all;
    }
    static inline std::uint64_t lastId_ = 0;
};

// Sends the request and hands its outcome to one of the two blocks on the main thread; the reply's
// bytes are turned into JSON off the main thread first, as the page may be large. The worker gets
// the bytes and the request's number, never the blocks.
void send(const ServiceRequest& request, CoreHttp::SuccessBlock success, CoreHttp::ErrorBlock errorBlock) {
    ServiceRoad::send(
        request, [success = std::move(success), errorBlock = std::move(errorBlock)](
                     const platform::HttpResponse& response, const ServiceRoad::Departed& departed) {
            setNetworkActivity(false);
            const std::uint64_t id = WaitingBlocks::keep({success, errorBlock});
            platform::dispatchGlobal([response, address = departed.shownAddress, id] {
                auto outcome = CoreHttp::disposeUrlString(response);
                platform::dispatchMain([outcome = std::move(outcome), status = response.status, address, id] {
                    const std::optional<WaitingBlocks::Blocks> blocks = WaitingBlocks::take(id);
                    if (!blocks) return;
                    if (const auto* value = std::get_if<QJsonValue>(&outcome)) {
                        if (blocks->success) blocks->success(*value);
                        return;
                    }
                    const CoreHttpError code = std::get<CoreHttpError>(outcome);
                    if (blocks->error) blocks->error(code);
                    platform::log(failureLine(code, status, address));
                });
            });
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
            platform::dispatchAfter(
                platform::Seconds(kNoConnectivityDelay),
                [errorBlock = std::move(errorBlock)] { errorBlock(CoreHttpError::NoConnectivity); });
        return false;
    }
    setNetworkActivity(true);
    return true;
}

void CoreHttp::request(const ServiceRequest& page, SuccessBlock success, ErrorBlock errorBlock) {
    if (!requestBeforeCheckNetWorkWithErrorBlock(errorBlock)) return;
    send(page, std::move(success), std::move(errorBlock));
}

std::variant<QJsonValue, CoreHttpError> CoreHttp::disposeUrlString(const platform::HttpResponse& response) {
    if (response.transportFailed()) return CoreHttpError::Transport;
    if (response.status != 200) return CoreHttpError::Status;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(response.body);
    if (utf8.hasError()) return CoreHttpError::NotText;
    // Any JSON value may stand at the top: decode it as the one element of an array.
    const QByteArray cleaned = StringCoreHttp::deleteSpecialCode(text).toUtf8();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + cleaned + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return CoreHttpError::NotJSON;
    const QJsonValue value = doc.array().at(0);
    if (value.isUndefined()) return CoreHttpError::NotJSON;
    return value;
}

void CoreHttp::uploadUrl(const ServiceRequest& address, const std::optional<platform::Params>& params,
                         const std::optional<UploadFiles>& files, SuccessBlock success,
                         ErrorBlock errorBlock) {
    if (!requestBeforeCheckNetWorkWithErrorBlock(errorBlock)) return;
    ServiceRequest upload = address;
    upload.body = RequestBody::Multipart;
    upload.boundary = "boundary";
    upload.textDisposition = "application/octet-stream";
    upload.timeout = platform::Seconds(kUploadTimeout);
    upload.parameters.clear();
    upload.files.clear();
    if (!params || params->isEmpty()) {
        platform::log(QStringLiteral("上传文件普通参数为空，请检查！"));
    } else {
        for (const auto& [key, value] : *params)
            upload.parameters.push_back({key, value, RequestField::Kind::Text});
    }
    if (!files || files->empty()) {
        platform::log(QStringLiteral("上传文件的文件列表为空，请检查！"));
    } else {
        for (std::size_t i = 0; i < files->size(); ++i) {
            const auto& file = (*files)[i];
            if (!file) {
                platform::log(QStringLiteral(
                    "Warnning:上传文件列表数组里面装的不是UploadFile类实例，您放的是nil类实例"));
                break;
            }
            platform::log(QStringLiteral("file:%1").arg(file->description()));
            if (file->name().isEmpty() || file->mimeType().isEmpty() || file->data().isEmpty())
                platform::log(QStringLiteral("Warnning:上传文件列表数据第%1个文件信息不完整,文件信息为:%2!")
                                  .arg(i)
                                  .arg(file->description()));
            upload.files.push_back({file->key(), file->data(), file->name(), file->mimeType()});
        }
    }
    if (upload.parameters.empty() && upload.files.empty()) {
        setNetworkActivity(false);
        if (errorBlock) platform::dispatchMain([errorBlock] { errorBlock(CoreHttpError::NothingToUpload); });
        platform::log(failureLine(CoreHttpError::NothingToUpload, 0,
                                  ServiceRoad::depart(address).departed.shownAddress));
        return;
    }
    send(upload, std::move(success), std::move(errorBlock));
}

// --- upload files -----------------------------------------------------------------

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

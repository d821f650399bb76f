#include "list/CoreHttp.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Application.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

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
        case CoreHttpError::NoConnectivity:
            break;
    }
    return QString();
}

// Sends the request and hands its outcome to one of the two blocks on the main thread; the reply's
// bytes are turned into JSON and then by the reader off the main thread first, as the page may be
// large. The worker gets the bytes and the reader, never the blocks: they wait on the main thread, so
// that what they hold (a list screen that the user has left) is let go of there.
void send(const ServiceRequest& request, std::function<std::shared_ptr<const void>(const QJsonValue&)> read,
          std::function<void(const void*)> success, CoreHttp::ErrorBlock errorBlock) {
    ServiceRoad::send(
        request, [read = std::move(read), success = std::move(success), errorBlock = std::move(errorBlock)](
                     const platform::HttpResponse& response, const ServiceRoad::Departed& departed) {
            setNetworkActivity(false);
            using Outcome = std::variant<std::shared_ptr<const void>, CoreHttpError>;
            platform::dispatchGlobalThenMain(
                [response, read]() -> Outcome {
                    const auto decoded = CoreHttp::disposeUrlString(response);
                    if (const auto* value = std::get_if<QJsonValue>(&decoded)) return read(*value);
                    return std::get<CoreHttpError>(decoded);
                },
                [success, errorBlock, status = response.status,
                 address = departed.shownAddress](const Outcome& outcome) {
                    if (const auto* value = std::get_if<std::shared_ptr<const void>>(&outcome)) {
                        if (success) success(value->get());
                        return;
                    }
                    const CoreHttpError code = std::get<CoreHttpError>(outcome);
                    if (errorBlock) errorBlock(code);
                    platform::log(failureLine(code, status, address));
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
    request<QJsonValue>(
        page, [](const QJsonValue& reply) { return reply; }, std::move(success), std::move(errorBlock));
}

void CoreHttp::requestRead(const ServiceRequest& page, ErasedReader read, ErasedSuccess success,
                           ErrorBlock errorBlock) {
    if (!requestBeforeCheckNetWorkWithErrorBlock(errorBlock)) return;
    send(page, std::move(read), std::move(success), std::move(errorBlock));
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

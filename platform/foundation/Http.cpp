#include "Http.h"

#include "Dispatch.h"
#include "Reset.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <set>

namespace platform {

namespace {

class Task;

struct Registry {
    std::set<std::shared_ptr<Task>> active;
    std::deque<SentRequest> sent;
    std::uint64_t sentCount = 0;
};
Registry& registry() {
    static Registry r;
    return r;
}

QNetworkAccessManager* manager() {
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) nam = new QNetworkAccessManager(QCoreApplication::instance());
    return nam;
}

HttpError classify(QNetworkReply::NetworkError code) {
    switch (code) {
        case QNetworkReply::NoError:
            return HttpError::None;
        case QNetworkReply::ConnectionRefusedError:
            return HttpError::ConnectionRefused;
        case QNetworkReply::HostNotFoundError:
            return HttpError::HostNotFound;
        case QNetworkReply::RemoteHostClosedError:
            return HttpError::ConnectionClosed;
        case QNetworkReply::TimeoutError:
            return HttpError::Timeout;
        default:
            return HttpError::Other;
    }
}

class Task final : public HttpTask, public std::enable_shared_from_this<Task> {
  public:
    Task(HttpRequest request, HttpClient::Completion completion)
        : request_(std::move(request)), completion_(std::move(completion)) {}

    void start() {
        QNetworkRequest req(HttpClient::addressOf(request_));
        for (const auto& [name, value] : request_.headers) req.setRawHeader(name, value);
        if (request_.method == HttpMethod::Get) {
            reply_ = manager()->get(req);
        } else if (!request_.parts.empty()) {
            auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (const HttpPart& p : request_.parts) {
                QHttpPart part;
                QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(p.name);
                if (!p.fileName.isEmpty()) disposition += QStringLiteral("; filename=\"%1\"").arg(p.fileName);
                part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
                if (!p.contentType.isEmpty())
                    part.setHeader(QNetworkRequest::ContentTypeHeader, p.contentType);
                part.setBody(p.data);
                multi->append(part);
            }
            reply_ = manager()->post(req, multi);
            multi->setParent(reply_);
        } else {
            req.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
            reply_ = manager()->post(req, request_.form.encoded());
        }
        std::weak_ptr<Task> weak = weak_from_this();
        QObject::connect(reply_, &QNetworkReply::finished, reply_, [weak] {
            if (auto self = weak.lock()) self->finish();
        });
        timer_ = new QTimer(reply_);
        timer_->setSingleShot(true);
        QObject::connect(timer_, &QTimer::timeout, reply_, [weak] {
            if (auto self = weak.lock()) {
                self->timedOut_ = true;
                self->reply_->abort();
            }
        });
        timer_->start(static_cast<int>(request_.timeout.count() * 1000));
    }

    void cancel() override {
        if (!isMainThread()) {
            dispatchMain([self = shared_from_this()] { self->cancel(); });
            return;
        }
        completion_ = nullptr;
        if (reply_) {
            QNetworkReply* reply = reply_;
            reply_ = nullptr;
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
        registry().active.erase(shared_from_this());
    }

  private:
    void finish() {
        if (!reply_) return;
        timer_->stop();
        HttpResponse response;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (timedOut_) {
            response.error = HttpError::Timeout;
            response.networkErrorCode = QNetworkReply::TimeoutError;
            response.errorText = QStringLiteral("The request timed out.");
        } else if (status.isValid()) {
            response.status = status.toInt();
            response.contentType = reply_->header(QNetworkRequest::ContentTypeHeader)
                                       .toString()
                                       .section(QLatin1Char(';'), 0, 0)
                                       .trimmed()
                                       .toLower();
            response.body = reply_->readAll();
        } else {
            response.error = classify(reply_->error());
            if (response.error == HttpError::None) response.error = HttpError::Other;
            response.networkErrorCode = reply_->error();
            response.errorText = reply_->errorString();
        }
        reply_->deleteLater();
        reply_ = nullptr;
        auto keep = shared_from_this();
        registry().active.erase(keep);
        if (auto completion = std::move(completion_)) completion(response);
    }

    HttpRequest request_;
    HttpClient::Completion completion_;
    QNetworkReply* reply_ = nullptr;
    QTimer* timer_ = nullptr;
    bool timedOut_ = false;
};

}  // namespace

HttpClient& HttpClient::shared() {
    static HttpClient client;
    static const bool registered = (registerReset([] {
                                        client.cancelAll();
                                        registry().sent.clear();
                                        registry().sentCount = 0;
                                    }),
                                    true);
    (void)registered;
    return client;
}

QUrl HttpClient::addressOf(const HttpRequest& request) {
    if (request.query.isEmpty()) return request.url;
    QByteArray encoded = request.url.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    encoded += '?';
    encoded += request.query.encoded();
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

std::shared_ptr<HttpTask> HttpClient::send(HttpRequest request, Completion completion) {
    SentRequest sent{0, request.method, request.url.path()};
    auto task = std::make_shared<Task>(std::move(request), std::move(completion));
    auto begin = [task, sent]() mutable {
        Registry& r = registry();
        r.active.insert(task);
        sent.number = ++r.sentCount;
        r.sent.push_back(sent);
        if (r.sent.size() > kSentLogSize) r.sent.pop_front();
        task->start();
    };
    if (isMainThread())
        begin();
    else
        dispatchMain(begin);
    return task;
}

void HttpClient::cancelAll() {
    auto active = registry().active;
    for (const auto& task : active) task->cancel();
}

std::size_t HttpClient::inFlight() const {
    return registry().active.size();
}

const std::deque<SentRequest>& HttpClient::sentRequests() const {
    return registry().sent;
}

}  // namespace platform

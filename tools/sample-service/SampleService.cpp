#include "tools/sample-service/SampleService.h"

#include "tools/sample-service/SampleState.h"
#include "tools/sample-service/ServiceClock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>

namespace sample {

struct SampleService::Impl {
    // The uploads of this run; it goes with the service, after the connections writing into it.
    QTemporaryDir uploads;
    QString error;
    std::unique_ptr<SampleState> state;
    EndpointTable table;
    ConnectionLimits limits;
    std::unique_ptr<HttpFront> server;
    QUrl base;

    // Decides on a request's head. Every call of the API is a GET with its parameters in the query,
    // but for the uploads: a multipart POST whose address carries the query, taken only from a
    // signed-in user and written to disk as it comes.
    Admission admit(const RequestHead& head) const {
        const bool upload = head.method == "POST" && head.isMultipart();
        if (head.method != "GET" && !upload) return ServiceReply::plain(405, "method not allowed");
        if (!table.contains(head.path)) return ServiceReply::plain(404, "not found");
        if (!upload) return BodyPlace::Memory;
        ServiceRequest request;
        request.path = head.path;
        request.query = ServiceRequest::decodeQuery(head.rawQuery);
        auto user = state->signedInUser(request);
        if (auto* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
        return BodyPlace::Disk;
    }

    ServiceReply answer(const ServiceRequest& request) const {
        const auto endpoint = table.find(request.path);
        if (endpoint == table.end()) return ServiceReply::plain(404, "not found");
        return endpoint->second(request);
    }
};

SampleService::SampleService(const QString& dataFolder) : impl_(std::make_unique<Impl>()) {
    const QString folder = dataFolder.isEmpty() ? SampleData::defaultFolder() : dataFolder;
    std::optional<SampleData> data = SampleData::load(folder, &impl_->error);
    if (!data) return;
    auto keys = ServiceKeyPair::generate();
    if (!keys) {
        impl_->error = QStringLiteral("OpenSSL could not make an RSA key pair");
        return;
    }
    std::optional<HelpDesk> helpDesk = HelpDesk::load(folder, &impl_->error);
    if (!helpDesk) return;
    std::optional<ContentLibrary> content = ContentLibrary::load(folder, &impl_->error);
    if (!content) return;
    std::optional<MessageBox> messages = MessageBox::load(folder, &impl_->error);
    if (!messages) return;
    impl_->state = std::make_unique<SampleState>(std::move(*data), std::move(keys), serviceNow());
    impl_->state->helpDesk = std::move(*helpDesk);
    impl_->state->content = std::move(*content);
    impl_->state->messages = std::move(*messages);
    impl_->state->avatarFolder = uploadFolder() + QStringLiteral("/avatars");
    addDeviceEndpoints(impl_->table, *impl_->state);
    addMarketEndpoints(impl_->table, *impl_->state);
    addWatchListEndpoints(impl_->table, *impl_->state);
    addAccountEndpoints(impl_->table, *impl_->state);
    addTopicEndpoints(impl_->table, *impl_->state);
    addHelpEndpoints(impl_->table, *impl_->state);
    addAvatarEndpoints(impl_->table, *impl_->state);
    addContentEndpoints(impl_->table, *impl_->state);
    addProfileEndpoints(impl_->table, *impl_->state);
    addPeopleEndpoints(impl_->table, *impl_->state);
    addMessageEndpoints(impl_->table, *impl_->state);
}

SampleService::~SampleService() {
    // The server goes first: no request may reach the endpoints while the state goes away.
    impl_->server.reset();
}

bool SampleService::listen(quint16 port) {
    if (!impl_->state) return false;
    if (impl_->server) return true;
    if (!impl_->uploads.isValid()) {
        impl_->error = QStringLiteral("cannot make a folder for the uploads");
        return false;
    }
    Impl* impl = impl_.get();
    auto server = std::make_unique<HttpFront>(
        uploadFolder() + QStringLiteral("/incoming"),
        [impl](const RequestHead& head) { return impl->admit(head); },
        [impl](const ServiceRequest& request) { return impl->answer(request); });
    server->setLimits(impl_->limits);
    const quint16 taken = server->listen(QHostAddress::LocalHost, port);
    if (taken == 0) {
        impl_->error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port);
        return false;
    }
    impl_->server = std::move(server);
    impl_->base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(taken));
    impl_->state->setBaseUrl(impl_->base);
    return true;
}

void SampleService::setConnectionLimits(const ConnectionLimits& limits) {
    impl_->limits = limits;
    if (impl_->server) impl_->server->setLimits(limits);
}

QString SampleService::uploadFolder() const {
    return impl_->uploads.path();
}

bool SampleService::isListening() const {
    return impl_->server != nullptr;
}

QUrl SampleService::baseUrl() const {
    return impl_->base;
}

QString SampleService::errorString() const {
    return impl_->error;
}

QString SampleService::publicKeyPem() const {
    return impl_->state ? impl_->state->keys->publicKeyPem() : QString();
}

void SampleService::setSmsOutbox(SmsOutbox outbox) {
    if (impl_->state) impl_->state->smsOutbox = std::move(outbox);
}

std::vector<AdviceRecord> SampleService::receivedAdvice() const {
    return impl_->state ? impl_->state->helpDesk.advice : std::vector<AdviceRecord>();
}

void SampleService::setPushInbox(const QString& folder) {
    if (!impl_->state) return;
    impl_->state->pushOutbox = [folder](const QJsonObject& payload) {
        if (!QDir().mkpath(folder)) return false;
        // Written under a hidden name and renamed, so that the app never reads half a notification.
        static int sent = 0;
        const QString name = QStringLiteral("%1-%2.json")
                                 .arg(QDateTime::currentMSecsSinceEpoch())
                                 .arg(++sent, 6, 10, QLatin1Char('0'));
        const QString hidden = folder + QStringLiteral("/.") + name;
        QFile file(hidden);
        const QByteArray bytes = QJsonDocument(payload).toJson(QJsonDocument::Compact);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            return false;
        file.close();
        return QFile::rename(hidden, folder + QLatin1Char('/') + name);
    };
}

SampleService::SmsOutbox SampleService::outboxFile(const QString& path) {
    return [path](const QString& mobile, const QString& code) {
        QFile outbox(path);
        const QByteArray line = (mobile + QLatin1Char(' ') + code + QLatin1Char('\n')).toUtf8();
        if (!outbox.open(QIODevice::WriteOnly | QIODevice::Append) || outbox.write(line) != line.size() ||
            !outbox.flush())
            QTextStream(stderr) << "sample-service: cannot write the SMS outbox " << path << Qt::endl;
    };
}

}  // namespace sample

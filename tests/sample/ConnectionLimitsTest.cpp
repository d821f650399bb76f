// The sample service's connections, spoken to over a raw socket: heads and bodies beyond their limits,
// bodies of unknown length, uploads from nobody signed in, stalled and idle connections and
// "Connection: close" each end the connection with the reply they call for; an upload of a signed-in
// user is written to disk as it arrives and its avatar kept there.
#include "SampleTestSupport.h"

#include "core/AppCache.h"
#include "platform/foundation/Http.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <vector>

using sample_test::SampleServiceTest;

namespace {

struct Reply {
    int status = 0;
    QByteArray body;
};

// The replies in `bytes`, in order; an interim "100 Continue" is passed over.
std::vector<Reply> repliesIn(QByteArray bytes) {
    std::vector<Reply> replies;
    for (;;) {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0) return replies;
        const QList<QByteArray> lines = bytes.left(end).split('\n');
        qint64 length = 0;
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        if (bytes.size() < end + 4 + length) return replies;
        const int status = lines[0].split(' ').value(1).toInt();
        if (status != 100) replies.push_back({status, bytes.mid(end + 4, length)});
        bytes.remove(0, end + 4 + length);
    }
}

QJsonObject envelopeOf(const Reply& reply) {
    return QJsonDocument::fromJson(reply.body).object();
}

// One connection to the service as a client sees it: what it received, and whether the service
// closed it.
class Peer {
  public:
    explicit Peer(const QUrl& service) {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { received_ += socket_.readAll(); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, [this] {
            received_ += socket_.readAll();
            closed_ = true;
        });
        socket_.connectToHost(QHostAddress::LocalHost, quint16(service.port()));
        EXPECT_TRUE(testing_support::pumpUntil(
            [this] { return socket_.state() == QAbstractSocket::ConnectedState; }));
    }
    ~Peer() {
        socket_.disconnect();
        socket_.abort();
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void send(const QByteArray& bytes) { socket_.write(bytes); }
    bool waitUntilClosed() {
        return testing_support::pumpUntil([this] { return closed_; });
    }
    bool waitForReplies(std::size_t count) {
        return testing_support::pumpUntil([&] { return repliesIn(received_).size() >= count || closed_; });
    }
    std::vector<Reply> replies() const { return repliesIn(received_); }
    const QByteArray& received() const { return received_; }

  private:
    QTcpSocket socket_;
    QByteArray received_;
    bool closed_ = false;
};

class ConnectionLimitsTest : public SampleServiceTest {
  protected:
    void SetUp() override {
        SampleServiceTest::SetUp();
        service_.setConnectionLimits(kLimits);
    }

    // The head of an avatar upload of `length` bytes; signed in when `token` is given.
    static QByteArray uploadHead(qint64 length, const QString& token, const QByteArray& more = {}) {
        const QByteArray query = token.isEmpty() ? "user_id=1001" : "user_id=1001&token=" + token.toLatin1();
        return "POST /user/uploadIcon?" + query +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
               QByteArray::number(length) + "\r\n" + more + "\r\n";
    }

    QString incomingFolder() const { return service_.uploadFolder() + "/incoming"; }

    // Small, and short enough for the idle and stalled connections to close while the test waits.
    static inline const sample::ConnectionLimits kLimits{
        1024, 1024, 1024 * 1024, std::chrono::milliseconds(1000), std::chrono::milliseconds(1000)};
};

TEST_F(ConnectionLimitsTest, EachLimitEndsTheConnectionWithItsReply) {
    ASSERT_TRUE(signIn(sample_test::kStampPhone, sample_test::kStampPassword));
    const QString token = AppCache::getToken();
    const QByteArray get = "GET /market/allMarketPrice HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const struct {
        const char* why;
        QByteArray bytes;
        std::vector<int> statuses;  // of the replies before the connection closes
        QString refusal = {};       // the service's refusal text in the last reply
    } cases[] = {
        {"two requests on one connection, the first with a small body",
         get + "Content-Length: 5\r\n\r\nhello" + get + "\r\n",
         {200, 200}},
        {"Connection: close", get + "Connection: close\r\n\r\n" + get + "\r\n", {200}},
        {"HTTP/1.0 without keep-alive", "GET /market/allMarketPrice HTTP/1.0\r\n\r\n" + get + "\r\n", {200}},
        {"an idle connection", "", {}},
        {"a head beyond the limit",
         "GET /market/allMarketPrice?x=" + QByteArray(1100, 'a') + " HTTP/1.1\r\n\r\n",
         {431}},
        {"a head that stalls", get, {408}},
        {"a body beyond the limit", get + "Content-Length: 1025\r\n\r\n", {413}},
        {"a body of unknown length", uploadHead(10, token, "Transfer-Encoding: chunked\r\n"), {411}},
        {"an upload beyond its limit", uploadHead(1024 * 1024 + 1, token), {413}},
        {"an upload from nobody signed in, refused before its body",
         uploadHead(300'000'000, QString()),
         {200},
         "token缺失"},
        {"an upload whose body stalls", uploadHead(1000, token) + "--b\r\n", {408}},
    };
    for (const auto& c : cases) {
        Peer peer(service_.baseUrl());
        peer.send(c.bytes);
        ASSERT_TRUE(peer.waitUntilClosed()) << c.why;
        const std::vector<Reply> replies = peer.replies();
        std::vector<int> statuses;
        for (const Reply& reply : replies) statuses.push_back(reply.status);
        EXPECT_EQ(statuses, c.statuses) << c.why << ": " << peer.received().left(200).toStdString();
        if (!c.refusal.isEmpty() && !replies.empty()) {
            EXPECT_EQ(envelopeOf(replies.back()).value("error").toString(), c.refusal) << c.why;
        }
    }
    EXPECT_TRUE(QDir(incomingFolder()).isEmpty(QDir::Files | QDir::Hidden)) << "no body is left behind";
}

TEST_F(ConnectionLimitsTest, AnUploadIsWrittenToDiskAsItArrivesAndTheAvatarKeptThere) {
    ASSERT_TRUE(signIn(sample_test::kStampPhone, sample_test::kStampPassword));
    QImage noise(200, 200, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "JPEG", 100));
    const QByteArray body =
        platform::HttpClient::multipartBody({{"file", jpeg, "avatar.jpg", "image/jpeg", "form-data"}}, "b");
    ASSERT_GT(body.size(), 64 * 1024) << "more than the socket reads ahead";

    // Time enough for the test to look at the folder between the two halves.
    sample::ConnectionLimits patient = kLimits;
    patient.stall = std::chrono::seconds(30);
    service_.setConnectionLimits(patient);
    Peer peer(service_.baseUrl());
    peer.send(uploadHead(body.size(), AppCache::getToken(), "Expect: 100-continue\r\n"));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return peer.received().contains(" 100 Continue\r\n"); }));
    const qsizetype half = body.size() / 2;
    peer.send(body.left(half));
    auto incoming = [&] { return QDir(incomingFolder()).entryInfoList(QDir::Files | QDir::Hidden); };
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        return incoming().size() == 1 && incoming()[0].size() == half;
    })) << "the first half lies on disk before the rest is sent";
    peer.send(body.mid(half));
    ASSERT_TRUE(peer.waitForReplies(1));
    const Reply reply = peer.replies().at(0);
    const QString icon = envelopeOf(reply).value("data")["user_icon"].toString();
    ASSERT_FALSE(icon.isEmpty()) << reply.body.toStdString();
    EXPECT_TRUE(incoming().isEmpty()) << "the body goes once it is answered";

    EXPECT_EQ(raw(QUrl(icon).path()).body, jpeg);
    const QFileInfoList avatars = QDir(service_.uploadFolder() + "/avatars").entryInfoList(QDir::Files);
    ASSERT_EQ(avatars.size(), 1);
    EXPECT_EQ(avatars[0].size(), jpeg.size());
}

}  // namespace

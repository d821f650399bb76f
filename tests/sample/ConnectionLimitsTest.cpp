// The sample service's connections, spoken to over a raw socket: heads and bodies beyond their limits,
// bodies of unknown length, uploads from nobody signed in, stalled and idle connections and
// "Connection: close" each end the connection with the reply they call for; an upload of a signed-in
// user is written to disk as it arrives and its avatar kept there; a peer that takes no replies is read
// no further and closed.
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
#include <QTemporaryDir>
#include <QTimer>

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
// closed it. A peer that does not read leaves what comes in TCP (but for what its socket reads ahead).
class Peer {
  public:
    explicit Peer(const QUrl& service, bool reads = true) : reads_(reads) {
        if (!reads_) socket_.setReadBufferSize(64 * 1024);
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
            if (reads_) received_ += socket_.readAll();
        });
        QObject::connect(&socket_, &QTcpSocket::disconnected, [this] {
            if (reads_) received_ += socket_.readAll();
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
    void startReading() {
        reads_ = true;
        received_ += socket_.readAll();
    }
    bool closed() const { return closed_; }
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
    bool reads_;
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

// A client that pipelines requests and takes none of the replies: the replies waiting for it stay
// within the bound (its further requests are left unread), another client is answered meanwhile, and it
// is closed once it has taken nothing for the stall time, however many requests it still sends; one
// that starts reading at last gets every reply.
TEST(ConnectionBackpressureTest, RepliesAPeerDoesNotTakeStayBoundedAndItsStallRunsFromTheLastByteTaken) {
    const QByteArray body(64 * 1024, 'x');
    // 25 MB of replies: more than the sockets of both ends hold.
    constexpr int kPipelined = 400;
    const QByteArray get = "GET /file HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    QTemporaryDir uploads;
    const sample::HttpFront* front = nullptr;
    qint64 mostUnsent = 0;  // of every connection, when a request was answered
    int answered = 0;
    sample::HttpFront service(
        uploads.path(),
        [](const sample::RequestHead&) -> sample::Admission { return sample::BodyPlace::Memory; },
        [&](const sample::ServiceRequest&) {
            mostUnsent = std::max(mostUnsent, front->unsentBytes());
            ++answered;
            return sample::ServiceReply::plain(200, body);
        });
    front = &service;
    const quint16 port = service.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(port));

    constexpr qint64 kNoBound = qint64(1) << 40;
    const struct {
        const char* why;
        qint64 bound;
        bool readsAtLast;
        std::chrono::milliseconds stall{1000};
    } cases[] = {
        {"a peer that never reads", 256 * 1024, false},
        {"a peer that never reads, the replies unbounded", kNoBound, false},
        // Patient: the peer starts reading only after another client's round.
        {"a peer that reads once it has sent every request", 256 * 1024, true, std::chrono::seconds(30)},
    };
    for (const auto& c : cases) {
        sample::ConnectionLimits limits;
        limits.stall = c.stall;
        limits.unsentBytes = c.bound;
        service.setLimits(limits);
        mostUnsent = 0;
        answered = 0;
        Peer hog(url, false);
        hog.send(get.repeated(kPipelined));
        // 25 MB take a while under the sanitizers on a busy machine: waited for while they come.
        ASSERT_TRUE(testing_support::pumpWhileProgressing(
            [&] { return answered == kPipelined || service.unsentBytes() > c.bound; },
            [&] { return qint64(answered) + service.unsentBytes(); }))
            << c.why;

        Peer other(url);
        other.send(get);
        ASSERT_TRUE(other.waitForReplies(1)) << c.why;
        ASSERT_EQ(other.replies().size(), 1u) << c.why;
        EXPECT_EQ(other.replies()[0].body.size(), body.size()) << c.why;

        if (c.readsAtLast) {
            hog.startReading();
            const qint64 all = kPipelined * other.received().size();
            ASSERT_TRUE(testing_support::pumpWhileProgressing(
                [&] { return hog.received().size() >= all || hog.closed(); },
                [&] { return qint64(hog.received().size()); }))
                << c.why;
            EXPECT_EQ(hog.received().size(), all) << c.why;
            EXPECT_FALSE(hog.closed()) << c.why;
        } else {
            // It goes on sending a request every tenth of a second, and is closed all the same.
            int sentMore = 0;
            QTimer more;
            more.callOnTimeout([&] {
                if (++sentMore == 50) more.stop();
                hog.send(get);
            });
            more.start(100);
            ASSERT_TRUE(hog.waitUntilClosed()) << c.why;
            EXPECT_LT(sentMore, 50) << c.why << ": closed only once it stopped sending";
        }
        // Past the bound by one reply at most: the one that passed it.
        if (c.bound != kNoBound) {
            EXPECT_LE(mostUnsent, c.bound + other.received().size()) << c.why;
        }
    }
}

}  // namespace

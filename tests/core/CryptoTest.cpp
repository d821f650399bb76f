#include "CoreTestSupport.h"

#include "core/AppUtils.h"
#include "core/OpenSSLRSAWrapper.h"
#include "core/_Des.h"
#include "platform/foundation/Sandbox.h"

#include <BuildConfig.h>
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using core_test::openssl;

namespace {

const QString kKey = QStringLiteral("440ac85892ca43ad26d44c7a");  // the default key for the material "abc"
const QString kIV = QStringLiteral("440ac858");

QStringList encArgs(const QString& key, const QString& iv, bool decrypt) {
    QStringList args{"enc", "-des-ede3-cbc",
                     "-K",  QString::fromLatin1(key.toLatin1().toHex()),
                     "-iv", QString::fromLatin1(iv.toLatin1().toHex()),
                     "-a",  "-A"};
    if (decrypt) args << "-d";
    return args;
}

std::vector<QString> sampleTexts() {
    QString kilobyte;
    while (kilobyte.toUtf8().size() < 1024) kilobyte += QStringLiteral("邮票 stamp 钱币 coin ");
    return {QStringLiteral("hello world"), QStringLiteral("你好，集邮的朋友们！"), QString(),
            QStringLiteral("12345678"), kilobyte};
}

}  // namespace

TEST(TripleDES, AgreesWithTheOpensslCommandLineBothWays) {
    for (const QString& text : sampleTexts()) {
        const QString ours = _Des::TripleDES(text, _Des::kEncrypt, kKey, kIV);
        const QByteArray theirs = openssl(encArgs(kKey, kIV, false), text.toUtf8()).trimmed();
        EXPECT_EQ(ours.toLatin1(), theirs) << text.left(20).toStdString();
        EXPECT_FALSE(ours.contains('\n'));

        const QByteArray plain = openssl(encArgs(kKey, kIV, true), ours.toLatin1() + '\n');
        EXPECT_EQ(QString::fromUtf8(plain), text);
        EXPECT_EQ(_Des::TripleDES(QString::fromLatin1(theirs), _Des::kDecrypt, kKey, kIV), text);
    }
}

TEST(TripleDES, KnownAnswersAndBlockSizes) {
    EXPECT_EQ(_Des::TripleDES("", 0, kKey, kIV), "87eqDWh2Q04=");
    EXPECT_EQ(_Des::TripleDES("12345678", 0, kKey, kIV), "dqMT9w+KMONVKLsrzGzfjA==");
    EXPECT_EQ(_Des::TripleDES("你好", 0, kKey, kIV), "O4FIbXLun0g=");
    EXPECT_EQ(_Des::TripleDES("", 1, kKey, kIV), "DECODE ERROR") << "an empty text has no padding to check";
    EXPECT_EQ(_Des::TripleDES("O4FIbXLun0g=", 1, kKey, kIV), "你好");
}

TEST(TripleDES, FailuresGiveTheirWordsButNeverAResultToStore) {
    const QString cipher = _Des::TripleDES("集邮", 0, kKey, kIV);
    const QString otherKey = QStringLiteral("0123456789abcdef01234567");
    struct Case {
        QString text;
        std::uint32_t op;
        QString key;
        QString iv;
        QString word;
    } cases[] = {
        {cipher, 1, otherKey, kIV, "DECODE ERROR"}, {"not base64 at all!", 1, kKey, kIV, "DECODE ERROR"},
        {"QUJD", 1, kKey, kIV, "ALIGNMENT"},  // three bytes: not whole blocks
        {"x", 0, "short", kIV, "PARAM ERROR"},      {"x", 0, kKey, "1234", "PARAM ERROR"},
        {"x", 2, kKey, kIV, "PARAM ERROR"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_Des::TripleDES(c.text, c.op, c.key, c.iv), c.word) << c.text.toStdString();
        EXPECT_FALSE(_Des::TripleDESResult(c.text, c.op, c.key, c.iv).has_value()) << c.text.toStdString();
    }
    EXPECT_EQ(_Des::TripleDESResult(cipher, 1, kKey, kIV), std::optional<QString>("集邮"));
    EXPECT_EQ(_Des::TripleDESResult("", 0, kKey, kIV), std::optional<QString>("87eqDWh2Q04="));
}

TEST(TripleDES, DecryptedBytesThatAreNotUTF8GiveNothing) {
    const QByteArray latin = openssl(encArgs(kKey, kIV, false), QByteArray("\xff\xfe\xfd"));
    EXPECT_TRUE(_Des::TripleDES(QString::fromLatin1(latin.trimmed()), 1, kKey, kIV).isNull());
}

TEST(DefaultKey, DerivedByMD5LikeTheCommandLineFromTheTokenOrTheSeed) {
    auto& utils = AppUtils::sharedAppUtilsInstance();
    const auto expected = [](const QString& material) {
        const QByteArray line = openssl({"dgst", "-md5", "-r"}, (material + material).toUtf8());
        return QString::fromLatin1(line.left(32));
    };

    const QString seed = QString::fromUtf8(buildconfig::kKeySeed);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{32}$").match(seed).hasMatch())
        << "the build ships a seed of 32 letters and digits, not " << seed.toStdString();
    const QString seedDigest = expected(seed);
    EXPECT_EQ(utils.calculateDefaultDESKEY(), seedDigest.left(24)) << "signed out: from the seed";
    EXPECT_EQ(utils.calculateDefaultDESIV(), seedDigest.left(8));

    core_test::signIn("");
    EXPECT_EQ(utils.calculateDefaultDESKEY(), seedDigest.left(24)) << "an empty token counts as signed out";

    for (const QString& token : {QStringLiteral("abc"), QStringLiteral("令牌"), QString(200, QChar('z'))}) {
        core_test::signIn(token);
        const QString digest = expected(token);
        EXPECT_EQ(utils.calculateDefaultDESKEY(), digest.left(24));
        EXPECT_EQ(utils.calculateDefaultDESIV(), digest.left(8));
        EXPECT_EQ(utils.calculateDefaultDESKEY().size(), 24);
        EXPECT_EQ(utils.calculateDefaultDESIV().size(), 8);
    }
    core_test::signIn("abc");
    EXPECT_EQ(utils.calculateDefaultDESKEY(), kKey);
    EXPECT_EQ(utils.calculateDefaultDESIV(), kIV);
}

class RSAWrapper : public ::testing::Test {
  protected:
    void SetUp() override {
        privateKey_ = dir_.filePath("private.pem");
        openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", privateKey_});
        publicPem_ = QString::fromLatin1(openssl({"pkey", "-in", privateKey_, "-pubout"}));
    }

    QByteArray decrypt(const QByteArray& base64) {
        const QString in = dir_.filePath("cipher.bin");
        QFile file(in);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromBase64(base64));
        file.close();
        return openssl(
            {"pkeyutl", "-decrypt", "-inkey", privateKey_, "-pkeyopt", "rsa_padding_mode:pkcs1", "-in", in});
    }

    QTemporaryDir dir_;
    QString privateKey_;
    QString publicPem_;
};

TEST_F(RSAWrapper, CiphertextDecryptsWithThePrivateKeyAndDiffersEachTime) {
    auto& rsa = OpenSSLRSAWrapper::shareInstance();
    ASSERT_TRUE(rsa.saveRSAKeyPair(publicPem_));
    ASSERT_TRUE(OpenSSLRSAWrapper::isPublicKeyPEM(publicPem_));

    const auto first = rsa.encryptRSAKeyWithType(0, "13812345678");
    const auto second = rsa.encryptRSAKeyWithType(0, "13812345678");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 172);
    EXPECT_TRUE(first->endsWith('='));
    EXPECT_NE(*first, *second) << "PKCS#1 v1.5 padding is random";
    EXPECT_EQ(decrypt(*first), "13812345678");
    EXPECT_EQ(decrypt(*second), "13812345678");

    const auto chinese = rsa.encryptRSAKeyWithType(0, "验证码 4321");
    ASSERT_TRUE(chinese);
    EXPECT_EQ(QString::fromUtf8(decrypt(*chinese)), "验证码 4321");
}

TEST_F(RSAWrapper, GivesNothingWithoutAUsableKeyOrForTooLongTexts) {
    testing_support::ConsoleCapture console;
    auto& rsa = OpenSSLRSAWrapper::shareInstance();
    EXPECT_FALSE(rsa.encryptRSAKeyWithType(0, "138"));
    EXPECT_TRUE(console.contains("rsa_private read error : private key is NULL"));

    const qsizetype before = console.lines().size();
    EXPECT_FALSE(rsa.encryptRSAKeyWithType(0, ""));
    EXPECT_EQ(console.lines().size(), before) << "an empty text does not even read the key file";

    rsa.saveRSAKeyPair("DECODE ERROR");
    EXPECT_FALSE(rsa.encryptRSAKeyWithType(0, "138"));
    EXPECT_FALSE(OpenSSLRSAWrapper::isPublicKeyPEM("DECODE ERROR"));

    rsa.saveRSAKeyPair(publicPem_);
    EXPECT_FALSE(rsa.encryptRSAKeyWithType(0, QString(118, QChar('x')))) << "more than 128 - 11 bytes";
    EXPECT_TRUE(rsa.encryptRSAKeyWithType(0, QString(117, QChar('x'))));
}

TEST_F(RSAWrapper, SavingReplacesTheKeyAndRemovesAStalePrivateKey) {
    auto& rsa = OpenSSLRSAWrapper::shareInstance();
    EXPECT_EQ(rsa.publicKeyPath(), platform::Sandbox::documents() + "/.openssl_rsa/publicKey");
    rsa.saveRSAKeyPair("old", QStringLiteral("private"));
    EXPECT_TRUE(QFile::exists(rsa.privateKeyPath()));
    rsa.saveRSAKeyPair(publicPem_);
    EXPECT_FALSE(QFile::exists(rsa.privateKeyPath()));
    EXPECT_EQ(QString::fromUtf8(*platform::Sandbox::read(rsa.publicKeyPath())), publicPem_);
}

// A bundle of the tests' own: a face name table and an image table with a few faces of different
// lengths, and face images of one plain colour each, so that a test can tell where a face was drawn.
// The bundle goes with the test and the app's own comes back.
#pragma once

#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <ostream>
#include <utility>
#include <vector>

// Texts read as text when a test fails.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace richtext_test {

using Entries = std::vector<std::pair<QString, QString>>;

inline void writePlist(const QString& path, const Entries& entries) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries)
        xml += "<key>" + key.toHtmlEscaped().toUtf8() + "</key><string>" + value.toHtmlEscaped().toUtf8() +
               "</string>\n";
    xml += "</dict>\n</plist>\n";
    file.write(xml);
}

// The names of the test table: names of one, two and three units, one in Chinese, and a second name
// for the code of "[微笑]" that a reverse lookup must not find first.
inline const Entries kNames = {
    {QStringLiteral("[a]"), QStringLiteral("[#&1]")},
    {QStringLiteral("[b]"), QStringLiteral("[#&22]")},
    {QStringLiteral("[ab]"), QStringLiteral("[#&3]")},
    {QStringLiteral("[微笑]"), QStringLiteral("[#&4]")},
    {QStringLiteral("[又笑]"), QStringLiteral("[#&4]")},
    {QStringLiteral("[大笑]"), QStringLiteral("[#&100]")},
};

// Face 1 is drawn red and face 4 blue; face 22 has an entry but no image.
inline const Entries kImages = {
    {QStringLiteral("[#&1]"), QStringLiteral("t_red")},
    {QStringLiteral("[#&4]"), QStringLiteral("t_blue")},
    {QStringLiteral("[#&22]"), QStringLiteral("t_missing")},
};

class TestBundle : public ::testing::Test {
  protected:
    enum class Tables { Both, None };

    // The tables as asked, the app's own images, and a red and a blue face.
    void useBundle(Tables tables) {
        QDir root(dir_.path());
        const QDir app(platform::Bundle::resourcePath());
        for (const QString& folder : {QStringLiteral("images"), QStringLiteral("faces")}) {
            ASSERT_TRUE(root.mkpath(folder));
            for (const QString& file : QDir(app.filePath(folder)).entryList(QDir::Files))
                QFile::copy(app.filePath(folder + QLatin1Char('/') + file),
                            root.filePath(folder + QLatin1Char('/') + file));
        }
        if (tables == Tables::Both) {
            writePlist(root.filePath(QStringLiteral("expression-chinese.plist")), kNames);
            writePlist(root.filePath(QStringLiteral("expression.plist")), kImages);
        }
        for (const auto& [name, color] : {std::pair{QStringLiteral("t_red"), QColor(Qt::red)},
                                          std::pair{QStringLiteral("t_blue"), QColor(Qt::blue)}}) {
            QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(color);
            ASSERT_TRUE(image.save(root.filePath(name + QStringLiteral("@2x.png"))));
        }
        platform::Bundle::setResourcePath(dir_.path());
    }

    void TearDown() override { platform::Bundle::setResourcePath(QString()); }

  private:
    QTemporaryDir dir_;
};

}  // namespace richtext_test

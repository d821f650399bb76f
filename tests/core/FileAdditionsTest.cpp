#include "core/BundleResourcePath.h"
#include "core/FileAdditions.h"
#include "core/FileUtils.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

TEST(FileUtilsFolders, TheSandboxFoldersAndWhatLiesInThem) {
    auto& files = FileUtils::shared();
    EXPECT_EQ(files.documentDir(), platform::Sandbox::documents());
    EXPECT_EQ(files.cacheDir(), platform::Sandbox::caches());
    EXPECT_EQ(files.bundleDir(), platform::Bundle::resourcePath());
    EXPECT_TRUE(files.documentDir().startsWith(testing_support::home()));

    const QString deep = files.tmpDir() + "/a/b/c";
    EXPECT_FALSE(files.mkdir(deep));
    EXPECT_TRUE(files.mkdir(deep, true)) << "with its missing parents";
    EXPECT_FALSE(files.mkdir(deep, true)) << "exists already";
    const QString file = deep + "/note.txt";
    QFile(file).open(QIODevice::WriteOnly);

    struct Case {
        QString path;
        bool exists, dir, file;
    } cases[] = {{deep, true, true, false}, {file, true, false, true}, {deep + "/none", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(files.exists(c.path), c.exists);
        EXPECT_EQ(files.existsDir(c.path), c.dir);
        EXPECT_EQ(files.existsFile(c.path), c.file);
    }
}

TEST(BundleResourcePath, NameAndTypeFromTheFileName) {
    const QString share = BundleResourcePath("Image_share@2x.png");
    EXPECT_TRUE(share.endsWith("/images/Image_share@2x.png")) << share.toStdString();
    EXPECT_TRUE(QFileInfo::exists(share));
    EXPECT_EQ(BundleResourcePath("Image_share@2x.png.old"), share) << "the type ends at the next point";
    EXPECT_EQ(BundleResourcePath("no-such-table.plist"), "");
    EXPECT_EQ(BundleResourcePath("Image_share@2x"), "") << "no type: no such resource";
}

TEST(FileAdditions, FoldersAndWholeFilesByName) {
    const QString sub = StringArcFile::createSubFolder(StringArcFile::cachesFolder(), "exports/2024");
    EXPECT_EQ(sub, platform::Sandbox::caches() + "/exports/2024");
    EXPECT_TRUE(QFileInfo(sub).isDir());
    EXPECT_EQ(StringArcFile::createSubFolder(StringArcFile::cachesFolder(), "exports/2024"), sub);
    EXPECT_TRUE(FileManagerAddition::createFolder("drafts", StringArcFile::documentFolder()));

    const QString docs = StringArcFile::documentFolder() + "/drafts";
    EXPECT_FALSE(FileManagerAddition::saveData({}, "a.txt", docs));
    EXPECT_FALSE(FileManagerAddition::saveData("x", "", docs));
    EXPECT_TRUE(FileManagerAddition::saveData("藏品", "a.txt", docs));
    EXPECT_EQ(FileManagerAddition::findFile("a.txt", docs), QByteArray("藏品"));
    EXPECT_FALSE(FileManagerAddition::findFile("b.txt", docs));
    EXPECT_FALSE(FileManagerAddition::findFile("", docs));
    EXPECT_TRUE(FileManagerAddition::deleteFile("a.txt", docs));
    EXPECT_FALSE(FileManagerAddition::deleteFile("a.txt", docs));
}

TEST(FileAdditions, LocalFilesByURLWithConsoleLinesForWhatCannotBeRead) {
    QStringList lines;
    platform::setLogSink([&](const QString& line) { lines << line; });
    const QString path = platform::Sandbox::tmp() + "/picture.jpg";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray::fromHex("ffd8ffe000104a464946"));
    f.close();

    EXPECT_EQ(URLFile::mimeType(QUrl::fromLocalFile(path)), "image/jpeg");
    EXPECT_EQ(URLFile::dataForFileResource(QUrl::fromLocalFile(path)),
              QByteArray::fromHex("ffd8ffe000104a464946"));
    EXPECT_TRUE(lines.isEmpty());

    EXPECT_FALSE(URLFile::mimeType(QUrl::fromLocalFile(path + ".none")));
    EXPECT_FALSE(URLFile::dataForFileResource(QUrl("http://127.0.0.1/picture.jpg")));
    QFile(path + ".empty").open(QIODevice::WriteOnly);
    EXPECT_FALSE(URLFile::dataForFileResource(QUrl::fromLocalFile(path + ".empty")));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("获取指定文件的mimeType时出错，出错信息："));
    EXPECT_TRUE(lines[1].startsWith("获取指定文件的data数据时出错，出错信息："));
    EXPECT_TRUE(lines[2].startsWith("获取指定文件的data数据为空，出错文件："));

    lines.clear();
    EXPECT_EQ(StringFile::strData("行情"), QByteArray("行情"));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(StringFile::strData("file:///tmp/a.jpg"), QByteArray("file:///tmp/a.jpg"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("请注意：您可能是想要获取本地文件(file:///tmp/a.jpg)数据"));
    platform::setLogSink({});
}

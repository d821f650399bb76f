// face-art RESOURCES_DIR: draws the 89 faces into RESOURCES_DIR/faces/e_N@2x.png, writes the name
// table "expression-chinese.plist" (face name → face code) and the image table "expression.plist"
// (face code → image name) into RESOURCES_DIR, draws the input bar's, the chat views' and the post
// row's images into RESOURCES_DIR/images and the sample users' avatars into
// RESOURCES_DIR/sample/avatars/USER_ID.png. Every picture is 2 pixels a point. The articles'
// pictures: the tab strip's marker and the app icon into RESOURCES_DIR/images, and the sample
// service's article and announcement pictures into RESOURCES_DIR/sample/pictures as JPEG.
#include "BarArt.h"
#include "CellArt.h"
#include "ChatArt.h"
#include "ContentArt.h"
#include "FaceTable.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// A face is 30 points square: it fits the keyboard's cells unscaled and draws crisply in a line.
constexpr int kFacePixels = 60;

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

bool writePlist(const QString& path, const std::vector<std::pair<QString, QString>>& entries) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries)
        out << "\t<key>" << escaped(key) << "</key>\n\t<string>" << escaped(value) << "</string>\n";
    out << "</dict>\n</plist>\n";
    return out.status() == QTextStream::Ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: face-art RESOURCES_DIR\n";
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    if (!root.mkpath(QStringLiteral("faces")) || !root.mkpath(QStringLiteral("images")) ||
        !root.mkpath(QStringLiteral("sample/avatars"))) {
        err << "face-art: cannot make the folders under " << root.path() << "\n";
        return 1;
    }

    // Names must fit the face-name pattern, or no one could type them.
    static const QRegularExpression namePattern(QStringLiteral("^\\[[a-zA-Z0-9\\x{4e00}-\\x{9fa5}]+\\]$"));
    std::vector<std::pair<QString, QString>> names, images;
    int number = 0;
    for (const auto& entry : face_art::faceTable()) {
        ++number;
        const QString name = QLatin1Char('[') + entry.word + QLatin1Char(']');
        const QString code = QStringLiteral("[#&%1]").arg(number);
        const QString image = QStringLiteral("e_%1").arg(number);
        if (!namePattern.match(name).hasMatch()) {
            err << "face-art: " << name << " does not fit the face-name pattern\n";
            return 1;
        }
        names.emplace_back(name, code);
        images.emplace_back(code, image);

        QImage pixels(kFacePixels, kFacePixels, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::transparent);
        QPainter painter(&pixels);
        painter.scale(kFacePixels / 100.0, kFacePixels / 100.0);
        face_art::paintFace(painter, entry.spec);
        painter.end();
        if (!pixels.save(root.filePath(QStringLiteral("faces/%1@2x.png").arg(image)))) {
            err << "face-art: cannot write " << image << "\n";
            return 1;
        }
    }
    // The articles' and announcements' pictures: the app's two, and the sample service's as JPEG.
    if (!root.mkpath(QStringLiteral("sample/pictures"))) {
        err << "face-art: cannot make the sample pictures' folder\n";
        return 1;
    }
    for (const auto& image : face_art::contentImages()) {
        if (!image.pixels.save(root.filePath(QStringLiteral("images/%1@2x.png").arg(image.name)))) {
            err << "face-art: cannot write " << image.name << "\n";
            return 1;
        }
    }
    for (const auto& picture : face_art::samplePictures()) {
        if (!picture.pixels.save(root.filePath(QStringLiteral("sample/pictures/%1.jpg").arg(picture.name)),
                                 "JPG", 85)) {
            err << "face-art: cannot write the picture " << picture.name << "\n";
            return 1;
        }
    }
    if (!writePlist(root.filePath(QStringLiteral("expression-chinese.plist")), names) ||
        !writePlist(root.filePath(QStringLiteral("expression.plist")), images)) {
        err << "face-art: cannot write the face tables\n";
        return 1;
    }
    const auto bar = face_art::barImages(), chat = face_art::chatImages(), cell = face_art::cellImages();
    for (const auto* images : {&bar, &chat, &cell}) {
        for (const auto& image : *images) {
            if (!image.pixels.save(root.filePath(QStringLiteral("images/%1@2x.png").arg(image.name)))) {
                err << "face-art: cannot write " << image.name << "\n";
                return 1;
            }
        }
    }
    const auto avatars = face_art::sampleAvatars();
    for (const auto& avatar : avatars) {
        if (!avatar.pixels.save(root.filePath(QStringLiteral("sample/avatars/%1.png").arg(avatar.name)))) {
            err << "face-art: cannot write the avatar " << avatar.name << "\n";
            return 1;
        }
    }
    QTextStream(stdout) << number << " faces, " << bar.size() << " bar images, " << chat.size()
                        << " chat images, " << cell.size() << " post row and profile images and "
                        << avatars.size() << " avatars written\n";
    return 0;
}

// chat-art RESOURCES_DIR: draws the chat views' images into RESOURCES_DIR/images, 2 pixels a point.
#include "ChatArt.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    // Uses the offscreen platform so the tool can run without a display, unless the caller chose a
    // platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    // Exit code 2 means wrong usage; 1 means a folder or file could not be written.
    if (argc != 2) {
        err << "usage: chat-art RESOURCES_DIR\n";
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // mkpath also makes any missing parents; if it fails, nothing is drawn.
    if (!root.mkpath(QStringLiteral("images"))) {
        err << "chat-art: cannot make the folder " << root.filePath(QStringLiteral("images")) << "\n";
        return 1;
    }
    const auto images = chat_art::chatImages();
    for (const auto& image : images) {
        // The first failed save ends the run; files saved before it stay in place.
        if (!image.pixels.save(root.filePath(QStringLiteral("images/%1@2x.png").arg(image.name)))) {
            err << "chat-art: cannot write " << image.name << "\n";
            return 1;
        }
    }
    QTextStream(stdout) << images.size() << " chat images written\n";
    return 0;
}

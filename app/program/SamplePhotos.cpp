/*
 * Draws stamp-like cards as images, encodes each as JPEG and writes it into a photo-library
 * folder. place writes the camera-roll set first, and the stamps set only if that succeeded. write
 * makes the folder, draws and saves each card, then sets the file's modification time so that
 * later cards in an array are newer. A failure returns its reason and stops the writing, leaving
 * files already written in place; success returns an empty string.
 */
#include "app/program/SamplePhotos.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/PhotoLibrary.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace sample_photos {

namespace {

// The file name, the size in pixels, the colour of the face and one UTF-8 glyph drawn on it.
struct Card {
    const char* fileName;
    int width, height;
    QColor colour;
    const char* glyph;
};

// Portrait, landscape, square and one long strip among them, as a phone's album holds.
const Card kCameraRoll[] = {
    {"IMG_0001.JPG", 600, 800, QColor(196, 35, 45), "邮"},
    {"IMG_0002.JPG", 800, 600, QColor(33, 99, 160), "币"},
    {"IMG_0003.JPG", 600, 600, QColor(46, 125, 80), "卡"},
    {"IMG_0004.JPG", 300, 1000, QColor(208, 150, 40), "票"},
    {"IMG_0005.JPG", 600, 800, QColor(120, 60, 140), "封"},
    {"IMG_0006.JPG", 800, 600, QColor(200, 90, 30), "藏"},
    {"IMG_0007.JPG", 600, 800, QColor(40, 140, 150), "品"},
    {"IMG_0008.JPG", 700, 700, QColor(150, 40, 70), "珍"},
};
const Card kStamps[] = {
    {"STAMP_01.JPG", 600, 720, QColor(170, 30, 40), "龙"},
    {"STAMP_02.JPG", 600, 720, QColor(30, 80, 150), "凤"},
    {"STAMP_03.JPG", 720, 600, QColor(60, 120, 60), "鹤"},
};

QImage draw(const Card& card, int number) {
    QImage image(card.width, card.height, QImage::Format_RGB32);
    image.fill(QColor(238, 232, 218));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double margin = std::min(card.width, card.height) * 0.08;
    const QRectF face(margin, margin, card.width - 2 * margin, card.height - 2 * margin);
    p.fillRect(face, card.colour);
    // The perforation: a row of bites along every edge.
    p.setPen(Qt::NoPen);
    // Bites are painted in the paper colour with their centres on the edge, so only half of each
    // lies inside the image.
    p.setBrush(QColor(238, 232, 218));
    const double bite = margin * 0.35;
    for (double x = bite; x < card.width; x += bite * 3) {
        p.drawEllipse(QPointF(x, 0), bite, bite);
        p.drawEllipse(QPointF(x, card.height), bite, bite);
    }
    for (double y = bite; y < card.height; y += bite * 3) {
        p.drawEllipse(QPointF(0, y), bite, bite);
        p.drawEllipse(QPointF(card.width, y), bite, bite);
    }
    p.setPen(QColor(255, 255, 255, 230));
    QFont glyph(QStringLiteral("Noto Sans CJK SC"));
    glyph.setPixelSize(int(std::min(face.width(), face.height()) * 0.55));
    p.setFont(glyph);
    p.drawText(face, Qt::AlignCenter, QString::fromUtf8(card.glyph));
    QFont small(QStringLiteral("Noto Sans CJK SC"));
    small.setPixelSize(int(margin * 0.9));
    p.setFont(small);
    p.drawText(face.adjusted(margin * 0.4, margin * 0.2, -margin * 0.4, -margin * 0.2),
               Qt::AlignRight | Qt::AlignBottom, QStringLiteral("%1分").arg(number * 8));
    return image;
}

// Writes the cards into `folder`, a minute apart and ending now, so that the album's order is theirs.
QString write(const QString& folder, const Card* cards, int count) {
    if (!platform::Sandbox::createDirectory(folder)) return QStringLiteral("cannot make %1").arg(folder);
    // The clock gives seconds; scaled to milliseconds for QDateTime.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(platform::Clock::current().now() * 1000));
    for (int i = 0; i < count; ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        draw(cards[i], i + 1).save(&buffer, "JPEG", 90);
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(cards[i].fileName);
        if (!platform::Sandbox::writeAtomically(path, bytes))
            return QStringLiteral("cannot write %1").arg(path);
        // For eight cards the times run from 480 seconds before now for the first to 60 seconds
        // before for the last. A file that cannot be opened keeps its write time.
        QFile file(path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(now.addSecs(60 * (i - count)), QFileDevice::FileModificationTime);
    }
    return QString();
}

}  // namespace

QString place() {
    const QString failure =
        write(kits::PhotoLibrary::savedPhotosFolder(), kCameraRoll, int(std::size(kCameraRoll)));
    // The stamps album is left unwritten when the camera roll fails.
    if (!failure.isEmpty()) return failure;
    return write(kits::PhotoLibrary::folder() + QLatin1Char('/') + kAlbumName, kStamps,
                 int(std::size(kStamps)));
}

}  // namespace sample_photos

// Small pictures of known pixels for the photo tests: a plain image with one corner marked, and JPEG
// files that carry an EXIF orientation, as a camera writes them. Header-only.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

namespace testing_support {

// A white picture with its top-left stored pixel block in red, `mark` pixels on a side.
inline QImage markedImage(int width, int height, int mark = 1) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < mark; ++y)
        for (int x = 0; x < mark; ++x) image.setPixelColor(x, y, Qt::red);
    return image;
}

// JPEG bytes of the picture at a high quality.
inline QByteArray jpegBytes(const QImage& image, int quality = 95) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// The JPEG with an EXIF block whose orientation tag holds `exifOrientation` (1 to 8), placed right
// after the start marker as cameras place it.
inline QByteArray withExifOrientation(const QByteArray& jpeg, int exifOrientation) {
    QByteArray tiff("MM\0*\0\0\0\x08", 8);              // big-endian header, first directory at 8
    tiff += QByteArray("\0\x01", 2);                    // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);  // orientation, a short, one value
    tiff += char(0);
    tiff += char(exifOrientation);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');  // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Whether the pixel is close to the colour (JPEG moves colours a little).
inline bool near(const QColor& pixel, const QColor& expected, int tolerance = 40) {
    return std::abs(pixel.red() - expected.red()) <= tolerance &&
           std::abs(pixel.green() - expected.green()) <= tolerance &&
           std::abs(pixel.blue() - expected.blue()) <= tolerance;
}

}  // namespace testing_support

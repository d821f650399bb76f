// Images of the view toolkit: pixels with a scale (points = pixels / scale), an orientation, and cap
// insets for images that stretch only their middle. Images are values sharing their pixels.
#pragma once

#include "Color.h"
#include "Geometry.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class QPainter;

namespace ui {

enum class ImageOrientation {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7
};

class Image {
  public:
    Image() = default;

    // A bundle image by name; cached. A missing image is null but keeps its name, so screens and
    // tests can still tell which image was asked for.
    static Image named(const QString& name);
    static Image fromQImage(QImage pixels, double scale = 1.0,
                            ImageOrientation orientation = ImageOrientation::Up);
    static Image fromData(const QByteArray& bytes, double scale = 1.0);
    // The same, decoded at most `maxPixelWidth` pixels wide when it is wider (a JPEG decodes that
    // much faster): its shape and its size in points stay, its scale grows to match. Any thread.
    static Image fromData(const QByteArray& bytes, double scale, int maxPixelWidth);
    static Image fromFile(const QString& path);
    // A plain image of one colour.
    static Image filled(Color color, Size size = {1, 1});

    bool isNull() const { return !d_ || d_->pixels.isNull(); }
    QString name() const { return d_ ? d_->name : QString(); }
    // In points, as drawn: a quarter-turned orientation swaps width and height.
    Size size() const;
    double scale() const { return d_ ? d_->scale : 1.0; }
    ImageOrientation orientation() const { return d_ ? d_->orientation : ImageOrientation::Up; }
    const QImage& pixels() const;
    EdgeInsets capInsets() const { return d_ ? d_->caps : EdgeInsets{}; }

    // The same pixels, stretched only between the caps when drawn larger.
    Image resizable(EdgeInsets caps) const;
    // The platform's older form: a left cap and a top cap; the stretched part is one point wide.
    Image stretchable(int leftCapWidth, int topCapHeight) const;

    // JPEG bytes at a quality from 0 to 1, upright.
    QByteArray jpegData(double quality) const;
    QByteArray pngData() const;

    // Draws the image into `rect` (points), honouring orientation and caps.
    void draw(QPainter& painter, const Rect& rect, double alpha = 1.0) const;

    // Same pixels and same name.
    bool operator==(const Image& o) const {
        return d_ == o.d_ ||
               (d_ && o.d_ && d_->key == o.d_->key && d_->name == o.d_->name && d_->caps == o.d_->caps);
    }

  private:
    struct Data {
        QImage pixels;
        double scale = 1.0;
        ImageOrientation orientation = ImageOrientation::Up;
        EdgeInsets caps;
        QString name;
        qint64 key = 0;
    };
    explicit Image(std::shared_ptr<const Data> d) : d_(std::move(d)) {}
    std::shared_ptr<const Data> d_;
};

// The pixels turned upright for the orientation.
QImage uprightPixels(const QImage& pixels, ImageOrientation orientation);

// The scale a file's name gives its image: "…@2x" and "…@3x" draw at a half and a third of their pixel
// size, anything else at one.
double imageScaleForPath(const QString& path);

}  // namespace ui

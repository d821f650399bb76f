// How a layer draws: its animated transform, opacity and transition, and, for a sublayer, its
// picture, its own content, its sublayers and its mask.
#include "LayerAnimation.h"
#include "View.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <typeinfo>

namespace ui {

namespace {

// The direction a transition's new state comes from, as a unit step: right is (1, 0).
Point directionOf(const QString& subtype) {
    if (subtype == TransitionSubtype::kFromRight) return {1, 0};
    if (subtype == TransitionSubtype::kFromTop) return {0, -1};
    if (subtype == TransitionSubtype::kFromBottom) return {0, 1};
    return {-1, 0};  // from the left, the platform's own direction
}

// Shows the layer's state (all the toolkit keeps of it) part of the way into a transition: sliding
// in, uncovered, turned edge-on, faded in or opened up. The painter stands at the layer's centre.
void applyTransition(QPainter& painter, Size size, const TransitionMoment& moment) {
    namespace T = TransitionType;
    const double p = std::clamp(moment.progress, 0.0, 1.0);
    const Point d = directionOf(moment.subtype);
    const QRectF whole(-size.width / 2, -size.height / 2, size.width, size.height);
    const QPointF away(d.x * (1 - p) * size.width, d.y * (1 - p) * size.height);
    const QString& type = moment.type;
    if (type == T::kMoveIn || type == T::kPush || type == T::kCube) {
        painter.translate(away);
    } else if (type == T::kReveal || type == T::kPageCurl || type == T::kPageUnCurl) {
        painter.setClipRect(whole.intersected(whole.translated(away)), Qt::IntersectClip);
    } else if (type == T::kFlip) {
        const double edge = std::fabs(std::cos(std::numbers::pi * p));
        painter.scale(d.x != 0 ? edge : 1, d.y != 0 ? edge : 1);
    } else if (type == T::kCameraIrisOpen || type == T::kCameraIrisClose) {
        const double r = p * std::hypot(size.width, size.height) / 2;
        QPainterPath iris;
        iris.addEllipse(QPointF(0, 0), r, r);
        painter.setClipPath(iris, Qt::IntersectClip);
    } else {
        painter.setOpacity(painter.opacity() * p);
    }
}

void fillRounded(QPainter& painter, const Rect& rect, double radius, Color color) {
    if (color.isClear()) return;
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(rect.toQt(), radius, radius);
    else
        path.addRect(rect.toQt());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, radius > 0);
    painter.fillPath(path, color.toQt());
    painter.restore();
}

}  // namespace

bool Layer::showsAsModel() const {
    return animations_.empty() && transform_.isIdentity();
}

void Layer::applyPresentation(QPainter& painter, Size size) const {
    if (showsAsModel()) return;
    const Transform3D t = presentationTransform();
    if (!t.isIdentity()) painter.setTransform(t.affine().toQt(), true);
    if (const double opacity = presentationOpacity(); opacity != opacity_)
        painter.setOpacity(painter.opacity() * std::clamp(opacity / (opacity_ > 0 ? opacity_ : 1), 0.0, 1.0));
    if (const auto moment = transitionInPlay()) applyTransition(painter, size, *moment);
}

bool Layer::drawsMoreThanFill() const {
    // A kind of layer of its own (a gradient) draws content of its own.
    return !contents_.isNull() || !transform_.isIdentity() || mask_ || !sublayers_.empty() ||
           !animations_.empty() || borderWidth_ > 0 || typeid(*this) != typeid(Layer);
}

void Layer::renderInSuperlayer(QPainter& painter) const {
    const double opacity = presentationOpacity();
    if (hidden_ || opacity <= 0 || frame_.isEmpty()) return;
    const Size size = frame_.size;
    const Rect local{0, 0, size.width, size.height};
    // Everything but the mask, in the layer's bounds.
    const auto body = [&](QPainter& p) {
        p.save();
        if (masksToBounds_) {
            QPainterPath shape;
            shape.addRoundedRect(local.toQt(), cornerRadius_, cornerRadius_);
            p.setClipPath(shape, Qt::IntersectClip);
        }
        fillRounded(p, local, cornerRadius_, backgroundColor_);
        if (!contents_.isNull()) contents_.draw(p, local);
        drawInContext(p, local);
        for (const auto& sub : sublayers_) {
            if (sub->isHidden() || sub->opacity() <= 0) continue;
            if (sub->drawsMoreThanFill()) {
                sub->renderInSuperlayer(p);
                continue;
            }
            p.save();
            p.setOpacity(p.opacity() * sub->opacity());
            fillRounded(p, sub->frame(), sub->cornerRadius(), sub->backgroundColor());
            p.restore();
        }
        p.restore();
        if (borderWidth_ > 0) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(borderColor_.toQt(), borderWidth_));
            p.setBrush(Qt::NoBrush);
            const double inset = borderWidth_ / 2;
            p.drawRoundedRect(local.insetBy(inset, inset).toQt(), std::max(0.0, cornerRadius_ - inset),
                              std::max(0.0, cornerRadius_ - inset));
            p.restore();
        }
    };

    painter.save();
    painter.setOpacity(painter.opacity() * opacity_);
    painter.translate(frame_.midX(), frame_.midY());
    applyPresentation(painter, size);
    painter.translate(-size.width / 2, -size.height / 2);
    if (!mask_) {
        body(painter);
        painter.restore();
        return;
    }
    // Masked: the layer is drawn into a picture at the pixels it covers, and the mask's alpha cuts it.
    const QTransform device = painter.deviceTransform();
    const double scale = std::max(1.0, std::hypot(device.m11(), device.m12()));
    const QSize pixels(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)));
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QImage cut(pixels, QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHints(painter.renderHints());
        p.scale(scale, scale);
        body(p);
        QPainter m(&cut);
        m.setRenderHints(painter.renderHints());
        m.scale(scale, scale);
        mask_->renderInSuperlayer(m);
        m.end();
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, cut);
    }
    painter.drawImage(local.toQt(), picture);
    painter.restore();
}

}  // namespace ui

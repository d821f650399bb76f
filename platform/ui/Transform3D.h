// The transform of a layer in three dimensions: a 4 × 4 matrix that points multiply as rows, as the
// platform's, applied about the layer's centre. The screen draws layers flat, so what it shows is the
// transform's affine part; a turn about the x axis by π shows as a mirror image top to bottom.
#pragma once

#include "Geometry.h"

#include <QString>

#include <optional>

namespace ui {

struct Transform3D {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    bool operator==(const Transform3D&) const = default;

    static Transform3D identity() { return {}; }
    // A turn by `angle` radians about the axis (x, y, z); an axis of no length is no turn.
    static Transform3D rotation(double angle, double x, double y, double z);
    static Transform3D scale(double sx, double sy, double sz);
    static Transform3D translation(double tx, double ty, double tz);

    bool isIdentity() const { return *this == Transform3D{}; }
    // This, then `next`.
    Transform3D concat(const Transform3D& next) const;
    // None when the matrix cannot be inverted (a scale of 0).
    std::optional<Transform3D> inverted() const;
    // What the flat screen shows: m11, m12, m21, m22, m41, m42.
    AffineTransform affine() const;
    // Every entry within `tolerance` of the other's.
    bool isNear(const Transform3D& other, double tolerance = 1e-9) const;

    // The transform between this one (at 0) and `to` (at 1): the moves and scales in a straight
    // line, the turn along the shorter arc between the two orientations.
    Transform3D interpolated(const Transform3D& to, double t) const;
    // This transform `times` times over (0 gives the identity).
    Transform3D power(long long times) const;

    // This transform with the part that a key path names set to `value`, applied in the layer's own
    // space before it: "transform.rotation" (about z), "transform.rotation.x", ".y", ".z",
    // "transform.scale" (all three axes), "transform.scale.x", ".y", ".z", "transform.translation.x",
    // ".y", ".z"; none for a path that names no part of a transform.
    std::optional<Transform3D> applyingKeyPath(const QString& keyPath, double value) const;
};

}  // namespace ui

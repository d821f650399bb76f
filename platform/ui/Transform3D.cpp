/*
 * Builds, combines, inverts and blends 4 × 4 transforms whose points multiply as rows, so the
 * fourth row holds the move. To blend two transforms, interpolated takes each apart with decompose
 * into a move, scales along the three row axes and a unit quaternion turn. It blends the moves and
 * scales in straight lines and the turn with slerp, then compose builds a matrix again. Anything
 * else in the inputs, such as the last column, is not carried through a blend. applyingKeyPath
 * finds the path in a fixed table and puts the matching step in front of this transform through
 * concat.
 */
#include "Transform3D.h"

#include <array>
#include <cmath>
#include <utility>

namespace ui {

namespace {

using Quaternion = std::array<double, 4>;  // w, x, y, z

// A transform taken apart: its moves, its scales along its own axes and its turn. Shear and
// perspective are not kept; layers here never carry them.
struct Parts {
    double translation[3] = {0, 0, 0};
    // With every field left at its default, compose gives the identity: no move, unit scales and
    // the turn w = 1.
    double scale[3] = {1, 1, 1};
    Quaternion turn{1, 0, 0, 0};
};

// Cofactor expansion along the first row. Only the sign is used: a negative value means the unit
// rows form a mirror rather than a turn.
double determinant3(const double r[3][3]) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
           r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

// Each of the first three rows has a length, which is that axis's scale, and dividing by it leaves
// a unit row. A row of length 0 (a scale of 0) is replaced by the identity's row, so the turn
// stays defined. Example: scale(2, 3, 1) gives scales 2, 3 and 1, rows equal to the identity, and
// the turn (1, 0, 0, 0).
Parts decompose(const Transform3D& t) {
    Parts p;
    double rows[3][3];
    for (int i = 0; i < 3; ++i) {
        p.translation[i] = t.m[3][i];
        const double length = std::hypot(t.m[i][0], t.m[i][1], t.m[i][2]);
        p.scale[i] = length;
        for (int j = 0; j < 3; ++j) rows[i][j] = length > 0 ? t.m[i][j] / length : (i == j ? 1 : 0);
    }
    if (determinant3(rows) < 0) {  // a mirror: one scale turns negative, the rest is a turn
        // Example: scale(-1, 1, 1) has row lengths 1, 1, 1 and a first row of (-1, 0, 0), so the
        // determinant is -1. The x scale becomes -1 and the row becomes (1, 0, 0), which leaves a
        // turn of nothing.
        p.scale[0] = -p.scale[0];
        for (double& v : rows[0]) v = -v;
    }
    // Rows hold the turn for row vectors; its transpose is the usual turn of column vectors.
    const double r00 = rows[0][0], r11 = rows[1][1], r22 = rows[2][2];
    // cAB is entry (A, B) of the column-vector turn, which is rows[B][A]; the quaternion formulas
    // below are written in those terms.
    const double c10 = rows[0][1], c01 = rows[1][0], c20 = rows[0][2], c02 = rows[2][0], c21 = rows[1][2],
                 c12 = rows[2][1];
    Quaternion q;
    const double trace = r00 + r11 + r22;
    // The branch is picked by the largest of the trace and the three diagonal entries, which for a
    // true rotation keeps s at least 2 and so keeps the divisions steady. Example: the identity
    // has a trace of 3, so s = 4 and q = (1, 0, 0, 0). A turn by π about x has the diagonal (1,
    // -1, -1), so it takes the r00 branch with s = 4 and gives q = (0, 1, 0, 0).
    if (trace > 0) {
        const double s = std::sqrt(trace + 1) * 2;
        q = {s / 4, (c21 - c12) / s, (c02 - c20) / s, (c10 - c01) / s};
    } else if (r00 > r11 && r00 > r22) {
        const double s = std::sqrt(1 + r00 - r11 - r22) * 2;
        q = {(c21 - c12) / s, s / 4, (c01 + c10) / s, (c02 + c20) / s};
    } else if (r11 > r22) {
        const double s = std::sqrt(1 + r11 - r00 - r22) * 2;
        q = {(c02 - c20) / s, (c01 + c10) / s, s / 4, (c12 + c21) / s};
    } else {
        const double s = std::sqrt(1 + r22 - r00 - r11) * 2;
        q = {(c10 - c01) / s, (c02 + c20) / s, (c12 + c21) / s, s / 4};
    }
    p.turn = q;
    return p;
}

// Stored row i is the scale along i times column i of the column-vector turn, which is row i of
// the row-vector turn. The move goes back into the fourth row, and the last column keeps the
// identity's defaults from the new Transform3D.
Transform3D compose(const Parts& p) {
    const auto [w, x, y, z] = p.turn;
    // The turn for column vectors, transposed into rows as it is stored.
    const double c[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    Transform3D t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) t.m[i][j] = p.scale[i] * c[j][i];
        t.m[3][i] = p.translation[i];
    }
    return t;
}

// A negative dot product means b names the same orientation by the longer way round, so b is
// negated to take the shorter arc. Example: a = (1, 0, 0, 0), b = (0, 0, 0, 1) (π about z), t =
// 0.5. The dot is 0 and θ = π/2, so both weights are sin(π/4) ≈ 0.707, and the result is a turn of
// π/2 about z.
Quaternion slerp(Quaternion a, Quaternion b, double t) {
    double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (dot < 0) {
        for (double& v : b) v = -v;
        dot = -dot;
    }
    Quaternion out;
    // When the ends are nearly the same, sin θ is close to 0 and the weights would divide by
    // almost nothing, so a straight blend is used instead. The division by length at the end makes
    // it a unit quaternion again.
    if (dot > 0.9995) {
        for (int i = 0; i < 4; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
    } else {
        const double theta = std::acos(dot);
        const double wa = std::sin((1 - t) * theta) / std::sin(theta),
                     wb = std::sin(t * theta) / std::sin(theta);
        for (int i = 0; i < 4; ++i) out[i] = a[i] * wa + b[i] * wb;
    }
    const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
    for (double& v : out) v /= length;
    return out;
}

}  // namespace

// The axis is normalised, so any non-zero length will do. Example: π/2 about z gives c = 0 and s =
// 1, which stores m[0][1] = 1 and m[1][0] = -1, so the row point (1, 0) maps to (0, 1).
Transform3D Transform3D::rotation(double angle, double x, double y, double z) {
    const double length = std::hypot(x, y, z);
    if (length <= 0) return {};
    x /= length, y /= length, z /= length;
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    Transform3D t;
    // The usual turn of column vectors, stored transposed for rows.
    const double col[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                              {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                              {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t.m[i][j] = col[j][i];
    return t;
}

Transform3D Transform3D::scale(double sx, double sy, double sz) {
    Transform3D t;
    t.m[0][0] = sx, t.m[1][1] = sy, t.m[2][2] = sz;
    return t;
}

// Because points are rows (x, y, z, 1), the fourth row is what gets added to each point.
Transform3D Transform3D::translation(double tx, double ty, double tz) {
    Transform3D t;
    t.m[3][0] = tx, t.m[3][1] = ty, t.m[3][2] = tz;
    return t;
}

// The product this × next; with row vectors a point passes through this first. Example:
// translation(1, 0, 0).concat(scale(2, 2, 2)) maps the origin to (2, 0, 0).
Transform3D Transform3D::concat(const Transform3D& next) const {
    Transform3D out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * next.m[k][j];
            out.m[i][j] = sum;
        }
    return out;
}

// When the elimination is done, the left half is the identity and the right half holds the
// inverse.
std::optional<Transform3D> Transform3D::inverted() const {
    // Gauss-Jordan on [this | identity], pivoting on the largest entry of each column.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? m[i][j] : (j - 4 == i ? 1 : 0);
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        // A best pivot below 1e-12 is taken as singular. Example: scale(0, 1, 1) gives none.
        if (std::fabs(a[pivot][col]) < 1e-12) return std::nullopt;
        // The whole rows of the augmented matrix are swapped, so the right half follows the left.
        std::swap(a[pivot], a[col]);
        const double p = a[col][col];
        for (double& v : a[col]) v /= p;
        for (int row = 0; row < 4; ++row) {
            if (row == col) continue;
            const double f = a[row][col];
            for (int j = 0; j < 8; ++j) a[row][j] -= f * a[col][j];
        }
    }
    Transform3D out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = a[i][j + 4];
    return out;
}

// Only the xy block and the x and y moves are kept; every z term and the last column are dropped.
AffineTransform Transform3D::affine() const {
    return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]};
}

// Compares entry by entry with an absolute tolerance; a single entry further off than the
// tolerance is enough to fail.
bool Transform3D::isNear(const Transform3D& other, double tolerance) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(m[i][j] - other.m[i][j]) > tolerance) return false;
    return true;
}

Transform3D Transform3D::interpolated(const Transform3D& to, double t) const {
    // Values of t outside 0…1 clamp to the ends, and the ends come back exactly, without the
    // rounding of taking apart and putting together.
    if (t <= 0) return *this;
    if (t >= 1) return to;
    const Parts a = decompose(*this), b = decompose(to);
    Parts out;
    for (int i = 0; i < 3; ++i) {
        out.translation[i] = a.translation[i] + (b.translation[i] - a.translation[i]) * t;
        out.scale[i] = a.scale[i] + (b.scale[i] - a.scale[i]) * t;
    }
    out.turn = slerp(a.turn, b.turn, t);
    return compose(out);
}

// Squares and multiplies, so it takes about 2·log2(times) products. Example: 5 (binary 101)
// multiplies in base and base⁴. Powers of one matrix commute, so their order does not matter. A
// count of zero or less returns the identity.
Transform3D Transform3D::power(long long times) const {
    Transform3D result, base = *this;
    for (; times > 0; times >>= 1) {
        if (times & 1) result = result.concat(base);
        base = base.concat(base);
    }
    return result;
}

// The lookup is an exact match of the whole path; "transform.rotation" turns about z just as
// "transform.rotation.z" does.
std::optional<Transform3D> Transform3D::applyingKeyPath(const QString& keyPath, double value) const {
    enum class Kind { Turn, Scale, Move };
    // Which part a key path names, and along which axes.
    struct Part {
        const char16_t* path;
        Kind kind;
        double x, y, z;
    };
    static constexpr Part kParts[] = {
        {u"transform.rotation", Kind::Turn, 0, 0, 1},      {u"transform.rotation.x", Kind::Turn, 1, 0, 0},
        {u"transform.rotation.y", Kind::Turn, 0, 1, 0},    {u"transform.rotation.z", Kind::Turn, 0, 0, 1},
        {u"transform.scale", Kind::Scale, 1, 1, 1},        {u"transform.scale.x", Kind::Scale, 1, 0, 0},
        {u"transform.scale.y", Kind::Scale, 0, 1, 0},      {u"transform.scale.z", Kind::Scale, 0, 0, 1},
        {u"transform.translation.x", Kind::Move, 1, 0, 0}, {u"transform.translation.y", Kind::Move, 0, 1, 0},
        {u"transform.translation.z", Kind::Move, 0, 0, 1},
    };
    for (const Part& part : kParts) {
        if (keyPath != QStringView(part.path)) continue;
        // A scale leaves the axes it does not name at 1.
        const auto scaled = [&](double on) { return on != 0 ? value : 1.0; };
        const Transform3D step = part.kind == Kind::Turn ? rotation(value, part.x, part.y, part.z)
                                 : part.kind == Kind::Scale
                                     ? scale(scaled(part.x), scaled(part.y), scaled(part.z))
                                     : translation(value * part.x, value * part.y, value * part.z);
        // The part applies in the layer's own space, before what the layer already carries.
        return step.concat(*this);
    }
    return std::nullopt;
}

}  // namespace ui

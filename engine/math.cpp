/*
 * Implements the rotations and column-major matrices that carry points from object to world, eye
 * and clip space. Mat4::trs places an object, view moves the world into the camera's frame, and
 * perspective prepares the divide that transform_point performs. Products apply the right-hand
 * factor first, so a full chain reads projection * view * model. Mat4::inverse undoes such a
 * product, for instance to bring a clip-space point back into the world.
 */
#include "engine/math.h"

#include <numbers>

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}  // namespace

// The angle is halved because rotating a vector applies the quaternion on both sides of it. For 90
// degrees about y, half is 45 degrees, y and w are both about 0.707, and rotate turns +z into +x.
// A zero axis gives no direction to turn about, so the result is the identity.
Quat Quat::axis_angle(Vec3 axis, float degrees) {
  Vec3 a = normalized(axis);
  if (a == Vec3{}) return {};
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 degrees) {
  // z first, then x, then y: the rightmost factor applies first.
  return axis_angle({0, 1, 0}, degrees.y) * axis_angle({1, 0, 0}, degrees.x) *
         axis_angle({0, 0, 1}, degrees.z);
}

// Unit inputs give a unit result up to rounding. It is not normalized again here, and rotate and
// Quat::inverse both rely on unit length.
Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 Quat::rotate(Vec3 v) const {
  // v' = v + 2w (q x v) + 2 q x (q x v), the expanded form of q v q*.
  Vec3 q{x, y, z};
  Vec3 t = cross(q, v) * 2.0f;
  return v + t * w + cross(q, t);
}

Mat4 Mat4::translation(Vec3 t) {
  Mat4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

// Each of the first three columns is the image of a scaled local axis, so scale acts first, then
// rotation, then translation. With s = (2, 1, 1), no rotation and t = (5, 0, 0), the local point
// (1, 0, 0) lands at (7, 0, 0).
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Vec3 cx = q.rotate({1, 0, 0}) * s.x;
  Vec3 cy = q.rotate({0, 1, 0}) * s.y;
  Vec3 cz = q.rotate({0, 0, 1}) * s.z;
  Mat4 r;
  r.m = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
  return r;
}

Mat4 Mat4::view(Vec3 eye, Quat r) {
  // Inverse rigid transform (rows are the camera axes), then z flipped so the camera's forward
  // becomes OpenGL's -z.
  Vec3 right = r.rotate({1, 0, 0});
  Vec3 up = r.rotate({0, 1, 0});
  Vec3 fwd = r.rotate({0, 0, 1});
  Mat4 v;
  // The transposed rotation equals its inverse only because r is a unit quaternion. The last
  // column brings the eye to the origin: for an unrotated camera at (0, 0, -10), the world origin
  // gets z = dot(fwd, eye) = -10, ten units ahead along -z.
  v.m = {right.x, up.x, -fwd.x, 0,
         right.y, up.y, -fwd.y, 0,
         right.z, up.z, -fwd.z, 0,
         -dot(right, eye), -dot(up, eye), dot(fwd, eye), 1};
  return v;
}

// Maps depth to -1 at the near plane and 1 at the far one. With near 1 and far 3, m[10] is -2 and
// m[14] is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. The aspect must not be zero
// and the clip distances must differ, since both are used in divisors.
Mat4 Mat4::perspective(float fov_y, float aspect, float near_clip, float far_clip) {
  float f = 1.0f / std::tan(fov_y * kDegToRad * 0.5f);
  Mat4 p;
  // Clears the identity a new Mat4 holds; a leftover 1 in m[15] would be added to w and spoil the
  // divide.
  p.m = {};
  p.m[0] = f / aspect;
  p.m[5] = f;
  p.m[10] = (far_clip + near_clip) / (near_clip - far_clip);
  p.m[11] = -1;
  p.m[14] = 2 * far_clip * near_clip / (near_clip - far_clip);
  return p;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      // The index k * 4 + row walks along a row of a, while c * 4 + k walks down a column of b.
      for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

Vec3 Mat4::transform_point(Vec3 p) const {
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // Affine matrices keep w at 1 and skip the divide. A w of 0 has no finite image, so the
  // undivided coordinates are returned.
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Translation is left out and the result is not normalized, so a matrix with scale changes the
// length.
Vec3 Mat4::transform_direction(Vec3 d) const {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Mat4 Mat4::inverse() const {
  // Cofactor expansion in double: float loses too much on projection * view products.
  const auto& a = m;
  // Holds the transposed cofactors, not yet divided by the determinant. The formulas suit either
  // storage order, because the inverse of a transpose is the transpose of the inverse.
  double inv[16];
  inv[0] = double(a[5]) * a[10] * a[15] - double(a[5]) * a[11] * a[14] - double(a[9]) * a[6] * a[15] +
           double(a[9]) * a[7] * a[14] + double(a[13]) * a[6] * a[11] - double(a[13]) * a[7] * a[10];
  inv[4] = -double(a[4]) * a[10] * a[15] + double(a[4]) * a[11] * a[14] + double(a[8]) * a[6] * a[15] -
           double(a[8]) * a[7] * a[14] - double(a[12]) * a[6] * a[11] + double(a[12]) * a[7] * a[10];
  inv[8] = double(a[4]) * a[9] * a[15] - double(a[4]) * a[11] * a[13] - double(a[8]) * a[5] * a[15] +
           double(a[8]) * a[7] * a[13] + double(a[12]) * a[5] * a[11] - double(a[12]) * a[7] * a[9];
  inv[12] = -double(a[4]) * a[9] * a[14] + double(a[4]) * a[10] * a[13] + double(a[8]) * a[5] * a[14] -
            double(a[8]) * a[6] * a[13] - double(a[12]) * a[5] * a[10] + double(a[12]) * a[6] * a[9];
  inv[1] = -double(a[1]) * a[10] * a[15] + double(a[1]) * a[11] * a[14] + double(a[9]) * a[2] * a[15] -
           double(a[9]) * a[3] * a[14] - double(a[13]) * a[2] * a[11] + double(a[13]) * a[3] * a[10];
  inv[5] = double(a[0]) * a[10] * a[15] - double(a[0]) * a[11] * a[14] - double(a[8]) * a[2] * a[15] +
           double(a[8]) * a[3] * a[14] + double(a[12]) * a[2] * a[11] - double(a[12]) * a[3] * a[10];
  inv[9] = -double(a[0]) * a[9] * a[15] + double(a[0]) * a[11] * a[13] + double(a[8]) * a[1] * a[15] -
           double(a[8]) * a[3] * a[13] - double(a[12]) * a[1] * a[11] + double(a[12]) * a[3] * a[9];
  inv[13] = double(a[0]) * a[9] * a[14] - double(a[0]) * a[10] * a[13] - double(a[8]) * a[1] * a[14] +
            double(a[8]) * a[2] * a[13] + double(a[12]) * a[1] * a[10] - double(a[12]) * a[2] * a[9];
  inv[2] = double(a[1]) * a[6] * a[15] - double(a[1]) * a[7] * a[14] - double(a[5]) * a[2] * a[15] +
           double(a[5]) * a[3] * a[14] + double(a[13]) * a[2] * a[7] - double(a[13]) * a[3] * a[6];
  inv[6] = -double(a[0]) * a[6] * a[15] + double(a[0]) * a[7] * a[14] + double(a[4]) * a[2] * a[15] -
           double(a[4]) * a[3] * a[14] - double(a[12]) * a[2] * a[7] + double(a[12]) * a[3] * a[6];
  inv[10] = double(a[0]) * a[5] * a[15] - double(a[0]) * a[7] * a[13] - double(a[4]) * a[1] * a[15] +
            double(a[4]) * a[3] * a[13] + double(a[12]) * a[1] * a[7] - double(a[12]) * a[3] * a[5];
  inv[14] = -double(a[0]) * a[5] * a[14] + double(a[0]) * a[6] * a[13] + double(a[4]) * a[1] * a[14] -
            double(a[4]) * a[2] * a[13] - double(a[12]) * a[1] * a[6] + double(a[12]) * a[2] * a[5];
  inv[3] = -double(a[1]) * a[6] * a[11] + double(a[1]) * a[7] * a[10] + double(a[5]) * a[2] * a[11] -
           double(a[5]) * a[3] * a[10] - double(a[9]) * a[2] * a[7] + double(a[9]) * a[3] * a[6];
  inv[7] = double(a[0]) * a[6] * a[11] - double(a[0]) * a[7] * a[10] - double(a[4]) * a[2] * a[11] +
           double(a[4]) * a[3] * a[10] + double(a[8]) * a[2] * a[7] - double(a[8]) * a[3] * a[6];
  inv[11] = -double(a[0]) * a[5] * a[11] + double(a[0]) * a[7] * a[9] + double(a[4]) * a[1] * a[11] -
            double(a[4]) * a[3] * a[9] - double(a[8]) * a[1] * a[7] + double(a[8]) * a[3] * a[5];
  inv[15] = double(a[0]) * a[5] * a[10] - double(a[0]) * a[6] * a[9] - double(a[4]) * a[1] * a[10] +
            double(a[4]) * a[2] * a[9] + double(a[8]) * a[1] * a[6] - double(a[8]) * a[2] * a[5];

  // Expands along the first column, reusing the four cofactors already computed for it.
  double det = double(a[0]) * inv[0] + double(a[1]) * inv[4] + double(a[2]) * inv[8] + double(a[3]) * inv[12];
  // Compares with exact zero rather than a tolerance, so small scales still invert: a uniform
  // scale of 0.01 has a determinant near 0.000001. A trs matrix with one scale of 0 ends here.
  if (det == 0 || !std::isfinite(det)) return identity();
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
  return r;
}

}  // namespace engine

/*
 * Checks rotations and 4x4 matrices against results worked out by hand or reached by a second
 * route. A table of known turns fixes the direction of rotation first; the product, Euler and
 * placement tests then use axis_angle and rotate as their yardstick, so a failure in the table
 * explains failures further down. Comparisons allow for rounding, except for the singular matrix,
 * whose inverse must equal the identity exactly. The tests share no state and can run in any
 * order.
 */
#include "engine/math.h"

#include <gtest/gtest.h>

#include "tests/engine/space_expect.h"

namespace engine {
namespace {

using testing::near3;

// Turning `in` by `degrees` about `axis` must give `out`. The axis need not have unit length.
struct RotateCase {
  Vec3 axis;
  float degrees;
  Vec3 in, out;
};

TEST(Math, AxisAngleFollowsTheRightHandRule) {
  const RotateCase cases[] = {
      {{1, 0, 0}, 90, {0, 0, 1}, {0, -1, 0}},  // a camera tilted 90 about x looks down
      {{1, 0, 0}, 90, {0, 1, 0}, {0, 0, 1}},   // ... with +z as its up
      {{0, 1, 0}, 90, {1, 0, 0}, {0, 0, -1}},
      {{0, 1, 0}, 90, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 1}, 90, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 2}, -90, {1, 0, 0}, {0, -1, 0}},  // axis length does not matter
      {{0, 1, 0}, 180, {1, 2, 3}, {-1, 2, -3}},
      {{1, 1, 1}, 120, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(near3(Quat::axis_angle(c.axis, c.degrees).rotate(c.in), c.out))
        << c.degrees << " degrees";
  }
}

TEST(Math, ProductAppliesTheRightFactorFirstAndInverseUndoes) {
  Quat a = Quat::axis_angle({0, 1, 0}, 37);
  Quat b = Quat::axis_angle({1, 0.5f, -2}, 71);
  const Vec3 vs[] = {{1, 0, 0}, {0.3f, -2, 5}, {-4, 1, 1}};
  for (Vec3 v : vs) {
    // The two axes differ, so a and b do not commute and a product taken in the wrong order would
    // fail here.
    EXPECT_TRUE(near3((a * b).rotate(v), a.rotate(b.rotate(v))));
    EXPECT_TRUE(near3((a * b).inverse().rotate((a * b).rotate(v)), v));
    EXPECT_TRUE(near3((a * a.inverse()).rotate(v), v));
  }
}

TEST(Math, EulerAppliesZThenXThenY) {
  Vec3 deg{30, 45, 60};
  Quat e = Quat::euler(deg);
  Quat manual = Quat::axis_angle({0, 1, 0}, deg.y) * Quat::axis_angle({1, 0, 0}, deg.x) *
                Quat::axis_angle({0, 0, 1}, deg.z);
  // Three different components, so a swapped or negated axis cannot go unnoticed.
  Vec3 v{1, 2, 3};
  EXPECT_TRUE(near3(e.rotate(v), manual.rotate(v)));
  // Not the reverse order.
  Quat reversed = Quat::axis_angle({0, 0, 1}, deg.z) * Quat::axis_angle({1, 0, 0}, deg.x) *
                  Quat::axis_angle({0, 1, 0}, deg.y);
  // Shows that the check above can tell the orders apart; with only one non-zero angle both orders
  // would agree.
  EXPECT_FALSE(near3(e.rotate(v), reversed.rotate(v)));
  EXPECT_TRUE(near3(Quat::euler({90, 0, 0}).rotate({0, 0, 1}), {0, -1, 0}));
}

TEST(Math, TrsPlacesScaledRotatedPointsAndInvertsBack) {
  Vec3 t{3, -2, 7};
  Quat r = Quat::axis_angle({0.2f, 1, 0.4f}, 50);
  // The scale differs per axis, so scaling after the rotation instead of before it would give
  // other points.
  Vec3 s{2, 0.5f, 3};
  Mat4 m = Mat4::trs(t, r, s);
  const Vec3 ps[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -1, 2}};
  for (Vec3 p : ps) {
    EXPECT_TRUE(near3(m.transform_point(p), t + r.rotate(p * s)));
    EXPECT_TRUE(near3(m.inverse().transform_point(m.transform_point(p)), p));
    // Directions leave out the translation but keep the scale, so the result is not of unit
    // length.
    EXPECT_TRUE(near3(m.transform_direction(p), r.rotate(p * s)));
  }
  Mat4 id = m * m.inverse();
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) EXPECT_NEAR(id.at(row, col), row == col ? 1 : 0, 1e-5f);
  EXPECT_TRUE(near3(Mat4::translation(t).transform_point({1, 1, 1}), {4, -1, 8}));
}

TEST(Math, SingularMatrixInvertsToIdentity) {
  // A y scale of 0 flattens space onto a plane, which cannot be undone. The inverse is then the
  // whole identity, with the translation dropped too.
  Mat4 flat = Mat4::trs({1, 2, 3}, {}, {1, 0, 1});
  Mat4 inv = flat.inverse();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(inv.m[i], Mat4::identity().m[i]);
}

TEST(Math, ViewMapsCameraAxesToOpenGlEyeSpace) {
  Vec3 eye{1, 10, -3};
  Quat r = Quat::axis_angle({1, 0, 0}, 90);  // looking down
  Mat4 v = Mat4::view(eye, r);
  // The camera looks along its own +z, which this rotation turns to world -y. The view keeps x and
  // y but flips z: a point 4 below the eye is at +4 along the camera's z and lands at -4.
  EXPECT_TRUE(near3(v.transform_point(eye), {0, 0, 0}));
  EXPECT_TRUE(near3(v.transform_point(eye + Vec3{0, -4, 0}), {0, 0, -4}));  // ahead is -z
  EXPECT_TRUE(near3(v.transform_point(eye + Vec3{2, 0, 0}), {2, 0, 0}));    // world +x is right
  EXPECT_TRUE(near3(v.transform_point(eye + Vec3{0, 0, 3}), {0, 3, 0}));    // world +z is up
}

TEST(Math, PerspectiveMapsClipPlanesToUnitDepth) {
  Mat4 p = Mat4::perspective(60, 2, 0.5f, 100);
  // transform_point divides by w, so the results are normalized device coordinates: the near plane
  // at 0.5 gives -1 and the far plane at 100 gives 1.
  EXPECT_NEAR(p.transform_point({0, 0, -0.5f}).z, -1, 1e-5f);
  EXPECT_NEAR(p.transform_point({0, 0, -100}).z, 1, 1e-4f);
  // The top of the view cone at depth d lies at d * tan(30 degrees).
  float d = 10, top = d * std::tan(30 * 3.14159265f / 180);
  // At depth 10 the top edge is 10 * 0.577 = 5.77 up; with aspect 2 the right edge is twice that,
  // 11.5.
  EXPECT_NEAR(p.transform_point({0, top, -d}).y, 1, 1e-4f);
  EXPECT_NEAR(p.transform_point({2 * top, 0, -d}).x, 1, 1e-4f);  // aspect 2
  Vec3 ndc{0.3f, -0.7f, 0.2f};
  EXPECT_TRUE(near3(p.transform_point(p.inverse().transform_point(ndc)), ndc));
}

}  // namespace
}  // namespace engine

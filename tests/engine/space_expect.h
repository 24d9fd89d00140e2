/*
 * Compares vectors component by component within a tolerance and, on failure, prints both, which a
 * plain bool could not do.
 */
#pragma once
// Tolerant comparisons for the math, camera, physics and UI tests.
#include <gtest/gtest.h>

#include "engine/math.h"

namespace engine::testing {

// A NaN component fails the comparison, and so do two equal infinities, since their difference is
// NaN.
inline ::testing::AssertionResult near3(Vec3 a, Vec3 b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

// The default tolerance is ten times wider than for near3.
inline ::testing::AssertionResult near2(Vec2 a, Vec2 b, float eps = 1e-3f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

}  // namespace engine::testing

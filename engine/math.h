#pragma once
// Small value types shared by every layer. World space: x right, y up, z forward (away from a
// camera with no rotation). An object looks along its local +z; its "down" is local -y.
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  friend bool operator==(Vec3, Vec3) = default;
};

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalized(Vec3 a) {
  float l = length(a);
  return l > 0 ? a / l : Vec3{};
}

// Unit quaternion. Angles are in degrees at the API, radians inside.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  // Rotation by `degrees` about `axis` (right-hand rule about the axis).
  static Quat axis_angle(Vec3 axis, float degrees);
  // Rotation about z, then x, then y (degrees), applied in that order.
  static Quat euler(Vec3 degrees);
  friend Quat operator*(Quat a, Quat b);  // a after b
  Vec3 rotate(Vec3 v) const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  friend bool operator==(Quat, Quat) = default;
};

// Column-major 4x4 matrix, as OpenGL takes it: m[col * 4 + row].
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 identity() { return {}; }
  static Mat4 translation(Vec3 t);
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  // View matrix of a camera at `eye` with rotation `r` (looks along r*(0,0,1)), mapped to
  // OpenGL eye space (looking down -z).
  static Mat4 view(Vec3 eye, Quat r);
  // OpenGL perspective projection; fov_y in degrees.
  static Mat4 perspective(float fov_y, float aspect, float near_clip, float far_clip);
  friend Mat4 operator*(const Mat4& a, const Mat4& b);
  Vec3 transform_point(Vec3 p) const;     // w = 1, divided by the resulting w
  Vec3 transform_direction(Vec3 d) const;  // w = 0
  Mat4 inverse() const;                    // general inverse; identity when singular
  float at(int row, int col) const { return m[col * 4 + row]; }
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(Color, Color) = default;  // exact; the game has its own tolerance rule
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

}  // namespace engine

// Points, directions and turns in the stand-in host's scene: vectors and unit
// quaternions, with the few operations the scene model, what reads it and
// the exporters need. Portable.
//
// On the x87, where a function's body is compiled decides where its
// intermediates are rounded to double: the scene's numbers are the ones its
// turns have always given, so AxisAngle and Rotate stay inline here, where
// the scene's turn has always had them, and Multiply, Conjugate and
// DirectionOf are out of line (Quaternion.cpp).
#ifndef KELVANE_HOST_QUATERNION_H
#define KELVANE_HOST_QUATERNION_H

#include <cmath>

namespace kvhost {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

struct Quat {
  double w = 1, x = 0, y = 0, z = 0;
};

// Unit quaternion for a turn of `angleRad` about `axis` (need not be unit
// length; a zero axis gives the identity).
inline Quat AxisAngle(Vec3 axis, double angleRad) {
  const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (!(len > 0) || !std::isfinite(len)) return Quat{};
  const double s = std::sin(angleRad / 2) / len;
  return Quat{std::cos(angleRad / 2), axis.x * s, axis.y * s, axis.z * s};
}

Quat Multiply(const Quat& a, const Quat& b);
// The inverse turn of a unit quaternion.
Quat Conjugate(const Quat& q);

inline Vec3 Rotate(const Quat& q, const Vec3& v) {
  // v' = q v q*, expanded.
  const double tx = 2 * (q.y * v.z - q.z * v.y);
  const double ty = 2 * (q.z * v.x - q.x * v.z);
  const double tz = 2 * (q.x * v.y - q.y * v.x);
  return Vec3{v.x + q.w * tx + (q.y * tz - q.z * ty),
              v.y + q.w * ty + (q.z * tx - q.x * tz),
              v.z + q.w * tz + (q.x * ty - q.y * tx)};
}

// Where the -z axis of something turned by `q` points in scene coordinates.
Vec3 DirectionOf(const Quat& q);

}  // namespace kvhost

#endif

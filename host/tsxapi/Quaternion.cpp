#include "host/tsxapi/Quaternion.h"

namespace kvhost {

Quat Multiply(const Quat& a, const Quat& b) {
  return Quat{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
              a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
              a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
              a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quat Conjugate(const Quat& q) { return Quat{q.w, -q.x, -q.y, -q.z}; }

// Out of line on purpose: on the x87 a copy inlined into its caller may keep
// other intermediate precision, and a key's direction, worked out whenever it
// is read, must come out the same every time.
__attribute__((noinline)) Vec3 DirectionOf(const Quat& q) { return Rotate(q, Vec3{0, 0, -1}); }

}  // namespace kvhost

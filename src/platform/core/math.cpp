// Quaternion and matrix arithmetic.
#include "platform/core/math.h"

namespace ink {

// Builds, combines and applies rotations as quaternions, and affine transforms as 4x4 matrices
// stored column by column. In a product a * b of either type, b acts first. Angles are taken and
// returned in degrees and converted for the trigonometric calls. Rotate and TRS expect a unit
// quaternion, which is why Euler and Slerp normalise their results.
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 a = axis.Normalized();
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::Euler(Vec3 d) {
  // Applied z, then x, then y: q = qy * qx * qz.
  return (AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1})).Normalized();
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  // fmod keeps the sign of its input, so -90 becomes 270 here.
  if (a < 0) a += 360.0f;
  // Values a hair under a full turn become 0, so rounding noise such as -0.00001 does not read as
  // almost 360.
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}

Vec3 Quat::ToEuler() const {
  // Inverse of Euler() for the y * x * z order.
  float sx = 2.0f * (w * x - y * z);
  // Rounding can push the sine slightly past 1, where asin would give NaN.
  sx = math::Clamp(sx, -1.0f, 1.0f);
  float ex, ey, ez;
  // With x at about ±90 the y and z turns share one axis and only their combination is known. All
  // of it goes to y: Euler(90, 30, 10) comes back as about (90, 20, 0), the same rotation.
  if (std::fabs(sx) > 0.99999f) {
    ex = std::copysign(90.0f, sx);
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    ez = 0;
  } else {
    ex = std::asin(sx) * kRad2Deg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  // Avoids dividing by a length of almost zero.
  if (l < 1e-12f) return {};
  return {x / l, y / l, z / l, w / l};
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::Rotate(Vec3 v) const {
  Vec3 u{x, y, z};
  // Short form of q * v * conjugate(q), which holds only for a unit quaternion.
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one side takes the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(th) approaches 0 and the division below loses precision, so a
  // straight blend is used and normalised.
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
  // The absolute value makes q and -q count as equal, so the result lies in 0..180. A dot of
  // 0.7071 gives about 90.
  float d = std::fabs(Dot(a, b));
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // Each axis column is multiplied by its own scale, so a point is scaled first, then rotated,
  // then moved.
  r.m[0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[1] = (2 * (xy + wz)) * s.x;
  r.m[2] = (2 * (xz - wy)) * s.x;
  r.m[3] = 0;
  r.m[4] = (2 * (xy - wz)) * s.y;
  r.m[5] = (1 - 2 * (xx + zz)) * s.y;
  r.m[6] = (2 * (yz + wx)) * s.y;
  r.m[7] = 0;
  r.m[8] = (2 * (xz + wy)) * s.z;
  r.m[9] = (2 * (yz - wx)) * s.z;
  r.m[10] = (1 - 2 * (xx + yy)) * s.z;
  r.m[11] = 0;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  r.m[15] = 1;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      // Element (row, column) is at m[column * 4 + row].
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
  // Leaves out m[12] to m[14]: directions are not moved by the translation.
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::InverseAffine() const {
  // Inverse of the 3x3 part, then of the translation.
  const float* a = m;
  // Cofactors that serve both the determinant and the first column of the inverse.
  float c00 = a[5] * a[10] - a[9] * a[6], c01 = a[9] * a[2] - a[1] * a[10], c02 = a[1] * a[6] - a[5] * a[2];
  float det = a[0] * c00 + a[4] * c01 + a[8] * c02;
  Mat4 r;
  // A matrix that flattens space, such as one with a zero scale, has no inverse; a default Mat4 is
  // returned.
  if (std::fabs(det) < 1e-20f) return r;
  float id = 1.0f / det;
  r.m[0] = c00 * id;
  r.m[1] = c01 * id;
  r.m[2] = c02 * id;
  r.m[4] = (a[8] * a[6] - a[4] * a[10]) * id;
  r.m[5] = (a[0] * a[10] - a[8] * a[2]) * id;
  r.m[6] = (a[4] * a[2] - a[0] * a[6]) * id;
  r.m[8] = (a[4] * a[9] - a[8] * a[5]) * id;
  r.m[9] = (a[8] * a[1] - a[0] * a[9]) * id;
  r.m[10] = (a[0] * a[5] - a[4] * a[1]) * id;
  Vec3 t{a[12], a[13], a[14]};
  // Undoing p' = A * p + t gives a translation of -inverse(A) * t, so the 3x3 part must be
  // finished first. Scale 2 with t.x = 6 gives -3.
  r.m[12] = -(r.m[0] * t.x + r.m[4] * t.y + r.m[8] * t.z);
  r.m[13] = -(r.m[1] * t.x + r.m[5] * t.y + r.m[9] * t.z);
  r.m[14] = -(r.m[2] * t.x + r.m[6] * t.y + r.m[10] * t.z);
  return r;
}

float math::DeltaAngle(float a, float b) {
  // The signed short way from a to b, above -180 and up to 180: from 350 to 10, -340 becomes 20.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace ink

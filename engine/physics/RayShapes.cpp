/*
 * Finds where a ray first enters a collider's shape from outside, giving the distance along the
 * ray and the unit surface normal in world space. RayCollider picks the test from the kind in a
 * ColliderState and passes on the placement last read into it, so that placement must be current
 * before the call. The tests compute in double and narrow the result to float in Meet. They share
 * one contract: the direction is unit length, and an origin inside or on the shape, a miss, or an
 * entry beyond the length gives nullopt.
 */
#include "engine/physics/RayShapes.h"

#include <cmath>
#include <limits>

namespace engine::physics_detail {
namespace {

using dvec3 = glm::dvec3;

std::optional<RayMeet> Meet(double t, const dvec3& normal) {
  return RayMeet{static_cast<float>(t), glm::vec3(glm::normalize(normal))};
}

// The first entry into a sphere from outside, as a distance along the ray; none when the
// origin is inside or the sphere is behind or missed.
std::optional<double> EnterSphere(const dvec3& o, const dvec3& d, const dvec3& c, double r) {
  // Solves t*t + 2*b*t + cc = 0, which holds only for a unit d. With the origin 5 from the centre,
  // r = 2 and d aimed at it: b = -5, cc = 21, disc = 4, so t = 5 - 2 = 3.
  dvec3 m = o - c;
  double b = glm::dot(m, d);
  double cc = glm::dot(m, m) - r * r;
  // cc <= 0 means inside or on the surface; b > 0 means heading away. Past this check the smaller
  // root can't be negative.
  if (cc <= 0 || b > 0) return std::nullopt;
  double disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  return -b - std::sqrt(disc);
}

}  // namespace

std::optional<RayMeet> RayBox(const glm::vec3& origin, const glm::vec3& direction, float length,
                              const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents) {
  glm::dquat inv = glm::conjugate(glm::dquat(rotation));
  // In the box's own frame the faces are axis aligned, so each axis is a slab from -h to h.
  dvec3 o = inv * (dvec3(origin) - dvec3(center));
  dvec3 d = inv * dvec3(direction);
  dvec3 h(halfExtents);
  if (std::abs(o.x) <= h.x && std::abs(o.y) <= h.y && std::abs(o.z) <= h.z) return std::nullopt;
  double tNear = -std::numeric_limits<double>::infinity();
  double tFar = std::numeric_limits<double>::infinity();
  int axis = -1;
  double side = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this slab: the ray is either outside it for good or not limited by it. Dividing
    // by d[i] here could give infinity or NaN.
    if (std::abs(d[i]) < 1e-12) {
      if (std::abs(o[i]) > h[i]) return std::nullopt;
      continue;
    }
    double t1 = (-h[i] - o[i]) / d[i];
    double t2 = (h[i] - o[i]) / d[i];
    // The side of the face entered. With h = 1, o = 3 and d = -1, t1 = 4 and t2 = 2 are swapped,
    // so entry is at 2 through the +1 face.
    double s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tNear) {
      tNear = t1;
      axis = i;
      side = s;
    }
    tFar = std::min(tFar, t2);
    // The ray leaves one slab before it enters another, so it misses the box.
    if (tNear > tFar) return std::nullopt;
  }
  if (axis < 0 || tNear < 0 || tNear > length) return std::nullopt;
  dvec3 n(0.0);
  n[axis] = side;
  return Meet(tNear, glm::dquat(rotation) * n);
}

std::optional<RayMeet> RaySphere(const glm::vec3& origin, const glm::vec3& direction, float length,
                                 const glm::vec3& center, float radius) {
  dvec3 o(origin), d(direction), c(center);
  auto t = EnterSphere(o, d, c, radius);
  if (!t || *t > length) return std::nullopt;
  return Meet(*t, o + *t * d - c);
}

std::optional<RayMeet> RayCapsule(const glm::vec3& origin, const glm::vec3& direction, float length,
                                  const glm::vec3& end0, const glm::vec3& end1, float radius) {
  dvec3 o(origin), d(direction), p0(end0), p1(end1);
  double r = radius;
  dvec3 axis = p1 - p0;
  double span = glm::length(axis);
  // With both ends together the axis has no direction; any unit vector will do, as along is then
  // clamped to about 0.
  dvec3 u = span > 1e-12 ? axis / span : dvec3(0, 1, 0);
  // Inside (or on) the capsule: nothing.
  double along = std::clamp(glm::dot(o - p0, u), 0.0, span);
  if (glm::distance(o, p0 + along * u) <= r) return std::nullopt;

  double best = std::numeric_limits<double>::infinity();
  dvec3 normal(0.0);
  if (span > 1e-12) {
    dvec3 m = o - p0;
    double md = glm::dot(m, u), dd = glm::dot(d, u);
    dvec3 mp = m - md * u, dp = d - dd * u;
    double a = glm::dot(dp, dp), b = glm::dot(mp, dp), c = glm::dot(mp, mp) - r * r;
    // Tests the side wall with the parts of m and d across the axis. A ray along the axis (a near
    // 0), or one starting within the endless cylinder (c <= 0), can only enter through an end
    // sphere.
    if (a > 1e-12 && c > 0) {
      double disc = b * b - a * c;
      if (disc >= 0) {
        double t = (-b - std::sqrt(disc)) / a;
        double s = md + t * dd;
        // The wall exists only between the two ends; a meeting past either is left to the spheres
        // below.
        if (t >= 0 && s >= 0 && s <= span) {
          best = t;
          normal = mp + t * dp;
        }
      }
    }
  }
  for (const dvec3& end : {p0, p1}) {
    auto t = EnterSphere(o, d, end, r);
    if (t && *t < best) {
      best = *t;
      normal = o + *t * d - end;
    }
  }
  // Also rejects a best that is still infinite, when neither wall nor ends were met.
  if (!(best <= length)) return std::nullopt;
  return Meet(best, normal);
}

std::optional<RayMeet> RayHull(const glm::vec3& origin, const glm::vec3& direction, float length,
                               const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                               std::span<const Plane> planes) {
  if (planes.empty()) return std::nullopt;
  glm::dquat inv = glm::conjugate(glm::dquat(rotation));
  dvec3 s(scale);
  // Into the mesh's unscaled space; distances along the ray stay the same.
  dvec3 o = (inv * (dvec3(origin) - dvec3(position))) / s;
  // d is left unnormalised on purpose: its changed length is what keeps t a world distance.
  dvec3 d = (inv * dvec3(direction)) / s;
  double tNear = -std::numeric_limits<double>::infinity();
  double tFar = std::numeric_limits<double>::infinity();
  const Plane* entered = nullptr;
  bool inside = true;
  for (const Plane& p : planes) {
    dvec3 n(p.normal);
    double dist = glm::dot(n, o) - p.offset;
    double rate = glm::dot(n, d);
    // Being beyond a single plane is enough to be outside the hull.
    if (dist > 0) inside = false;
    if (std::abs(rate) < 1e-12) {
      if (dist > 0) return std::nullopt;
      continue;
    }
    double t = -dist / rate;
    // A negative rate crosses the plane inwards. The latest such crossing is the entry, and the
    // earliest outward one is the exit.
    if (rate < 0) {
      if (t > tNear) {
        tNear = t;
        entered = &p;
      }
    } else {
      tFar = std::min(tFar, t);
    }
    if (tNear > tFar) return std::nullopt;
  }
  if (inside || !entered || tNear < 0 || tNear > length) return std::nullopt;
  // Normals divide by the scale where points multiply, which also handles mirroring: scale x = -2
  // turns normal (1, 0, 0) into (-0.5, 0, 0), facing -x once normalised.
  return Meet(tNear, glm::dquat(rotation) * (dvec3(entered->normal) / s));
}

std::optional<RayMeet> RayCollider(const ColliderState& s, const glm::vec3& origin, const glm::vec3& direction,
                                   float length) {
  switch (s.kind) {
    case ShapeKind::Box:
      return RayBox(origin, direction, length, s.position, s.rotation, s.halfExtents);
    case ShapeKind::Sphere:
      return RaySphere(origin, direction, length, s.position, s.radius);
    case ShapeKind::Capsule: {
      glm::vec3 axis(0.0f);
      axis[s.axis] = 1;
      glm::vec3 half = s.rotation * axis * s.halfHeight;
      return RayCapsule(origin, direction, length, s.position - half, s.position + half, s.radius);
    }
    case ShapeKind::ConvexMesh:
      return RayHull(origin, direction, length, s.position, s.rotation, s.scale, s.hullPlanes);
    // Concave meshes get no answer here, the same nullopt as a miss.
    case ShapeKind::ConcaveMesh:
    case ShapeKind::None:
      break;
  }
  return std::nullopt;
}

}  // namespace engine::physics_detail

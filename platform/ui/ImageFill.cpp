/*
 * Builds the triangles for a partly filled image in the unit square. Horizontal and vertical fills
 * are one quad; radial fills pick a centre and a start angle for AddSector, which finds where the
 * end rays leave the square, adds the corners swept over and joins neighbouring boundary points to
 * the centre. Angles are in degrees, counter-clockwise from +x. Amounts of 0 and 1 return early,
 * so only partial fills reach the sector code.
 */
#include "platform/ui/ImageFill.h"

#include <algorithm>
#include <cmath>

#include "platform/base/MathUtil.h"

namespace kestrel::platform {

namespace {

void AddQuad(std::vector<glm::vec2>& out, glm::vec2 lo, glm::vec2 hi) {
  out.insert(out.end(), {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}});
}

float Wrap360(float degrees) {
  // fmod keeps the sign of its input, so -90 needs the added turn to become 270.
  float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

glm::vec2 Direction(float degrees) {
  const float r = degrees * kDeg2Rad;
  return {std::cos(r), std::sin(r)};
}

// Where a ray from `c` (inside or on the edge of the unit square) leaves the square.
glm::vec2 ExitPoint(glm::vec2 c, glm::vec2 d) {
  float t = 1e9f;
  const float eps = 1e-6f;
  for (int axis = 0; axis < 2; ++axis) {
    if (std::fabs(d[axis]) < 1e-9f)
      continue;
    const float bound = d[axis] > 0 ? 1.0f : 0.0f;
    const float ta = (bound - c[axis]) / d[axis];
    // A centre on an edge can give a distance of 0 when rounding tilts the ray slightly outwards,
    // as at 90 degrees from (0, 0). Skipping it leaves the far side as the exit.
    if (ta > eps)
      t = std::min(t, ta);
  }
  if (t > 1e8f)
    t = 0;
  glm::vec2 p = c + d * t;
  return glm::clamp(p, glm::vec2(0.0f), glm::vec2(1.0f));
}

// A fan from `center` sweeping `sweep` degrees from `start` (clockwise: decreasing angles),
// clipped to the unit square.
void AddSector(std::vector<glm::vec2>& out, glm::vec2 center, float start, float sweep,
               bool clockwise) {
  if (sweep <= 0)
    return;
  // Degrees travelled from the start in the sweep direction, so one ascending sort orders the
  // boundary for both directions.
  auto progress = [&](float angle) {
    return clockwise ? Wrap360(start - angle) : Wrap360(angle - start);
  };
  struct Point {
    float at;
    glm::vec2 p;
  };
  std::vector<Point> boundary;
  boundary.push_back({0, ExitPoint(center, Direction(start))});
  const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const glm::vec2& corner : corners) {
    const glm::vec2 v = corner - center;
    // A corner that is itself the centre, as in Radial90, has no direction.
    if (glm::length(v) < 1e-6f)
      continue;
    const float at = progress(std::atan2(v.y, v.x) * kRad2Deg);
    // The margins drop corners that coincide with an end ray, which would add slivers of no area.
    if (at > 1e-4f && at < sweep - 1e-4f)
      boundary.push_back({at, corner});
  }
  const float end = clockwise ? start - sweep : start + sweep;
  // For Radial90 from the bottom-left, clockwise at 0.75, the sweep is 67.5 from 90: the boundary
  // runs (0, 1), corner (1, 1) at 45, then about (1, 0.41), giving two triangles.
  boundary.push_back({sweep, ExitPoint(center, Direction(end))});
  std::sort(boundary.begin(), boundary.end(),
            [](const Point& a, const Point& b) { return a.at < b.at; });
  for (size_t i = 0; i + 1 < boundary.size(); ++i) {
    glm::vec2 a = boundary[i].p, b = boundary[i + 1].p;
    if (clockwise)
      std::swap(a, b);  // keep every triangle counter-clockwise
    out.insert(out.end(), {center, a, b});
  }
}

}  // namespace

std::vector<glm::vec2> ImageFillTriangles(FillMethod method, int origin, bool clockwise,
                                          float amount) {
  std::vector<glm::vec2> out;
  const float a = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
  if (a <= 0.0f)
    return out;
  if (a >= 1.0f) {
    AddQuad(out, {0, 0}, {1, 1});
    return out;
  }
  switch (method) {
    case FillMethod::Horizontal:
      if (origin == FillOrigin::Right)
        AddQuad(out, {1 - a, 0}, {1, 1});
      else
        AddQuad(out, {0, 0}, {a, 1});
      break;
    case FillMethod::Vertical:
      if (origin == FillOrigin::Top)
        AddQuad(out, {0, 1 - a}, {1, 1});
      else
        AddQuad(out, {0, 0}, {1, a});
      break;
    case FillMethod::Radial90: {
      static const glm::vec2 kCenters[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const float kClockwiseStart[4] = {90, 0, -90, 180};
      const int o = std::clamp(origin, 0, 3);
      // Counter-clockwise starts at the other end of the same quarter: origin 0 runs from 90 down
      // to 0, or from 0 up to 90.
      const float start = clockwise ? kClockwiseStart[o] : kClockwiseStart[o] - 90;
      AddSector(out, kCenters[o], start, 90 * a, clockwise);
      break;
    }
    case FillMethod::Radial180: {
      static const glm::vec2 kCenters[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static const float kClockwiseStart[4] = {180, 90, 0, -90};
      const int o = std::clamp(origin, 0, 3);
      const float start = clockwise ? kClockwiseStart[o] : kClockwiseStart[o] - 180;
      AddSector(out, kCenters[o], start, 180 * a, clockwise);
      break;
    }
    case FillMethod::Radial360: {
      static const float kStart[4] = {-90, 0, 90, 180};
      AddSector(out, {0.5f, 0.5f}, kStart[std::clamp(origin, 0, 3)], 360 * a, clockwise);
      break;
    }
  }
  return out;
}

float TriangleListArea(const std::vector<glm::vec2>& t) {
  float area = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec2 u = t[i + 1] - t[i], v = t[i + 2] - t[i];
    // The absolute value makes the sum independent of winding; overlapping triangles count twice.
    area += 0.5f * std::fabs(u.x * v.y - u.y * v.x);
  }
  return area;
}

}  // namespace kestrel::platform

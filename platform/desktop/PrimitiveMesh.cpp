/*
 * Builds the built-in shapes as plain triangle lists, three vertices per triangle, each with its
 * own normal and none shared through indices. BuildPrimitiveMesh assembles a shape around the
 * origin from quads, sphere bands, tubes and caps. BuildGroundMesh makes the same cube and plane
 * with the upward face cut into cells, and leaves other types to BuildPrimitiveMesh.
 */
#include "platform/desktop/PrimitiveMesh.h"

#include <cmath>

namespace kestrel::platform {

namespace {

constexpr float kPi = 3.14159265358979f;
// Sides around the round shapes. Tube, Cap and SphereBand share this count so that their rims have
// corners at the same angles where they meet.
constexpr int kSegments = 24;

void Quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
          glm::vec3 n) {
  out.insert(out.end(), {{a, n}, {b, n}, {c, n}, {a, n}, {c, n}, {d, n}});
}

// The quad a, b, c, d (wound as Quad takes it) as `cells` x `cells` smaller ones.
void Grid(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 d, glm::vec3 n,
          int cells) {
  // Only three corners are needed, as the fourth is b + d - a. Over the plane's 10 units, 20 cells
  // give steps of 0.5.
  const glm::vec3 u = (b - a) / static_cast<float>(cells), v = (d - a) / static_cast<float>(cells);
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const glm::vec3 p = a + u * static_cast<float>(i) + v * static_cast<float>(j);
      Quad(out, p, p + u, p + u + v, p + v, n);
    }
  }
}

// With `topCells` above 1 the top face is split into that many cells a side.
void Cube(std::vector<MeshVertex>& out, int topCells = 1) {
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0);
      n[axis] = sign;
      glm::vec3 u(0), v(0);
      // Taking the other two axes in cyclic order makes u x v point along the positive axis: for
      // axis 1, u lies along z and v along x.
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      const glm::vec3 c = n * h;
      // On a negative face the swap turns u x v round to follow n, so the winding faces outwards
      // there too.
      if (sign < 0)
        std::swap(u, v);
      // Axis 1 with a positive sign is the +Y face. With 8 cells a side the cube has 8 * 8 * 6 + 5
      // * 6 = 414 vertices.
      if (axis == 1 && sign > 0 && topCells > 1)
        Grid(out, c - u - v, c + u - v, c - u + v, n, topCells);
      else
        Quad(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
}

// A ring of latitude `phi` (0 = top, pi = bottom) of radius `r`, centred at height `y0`.
glm::vec3 SpherePoint(float theta, float phi, float r, float y0) {
  return {r * std::sin(phi) * std::cos(theta), y0 + r * std::cos(phi),
          r * std::sin(phi) * std::sin(theta)};
}

// A band of a sphere between latitudes, normals radial from its own centre.
void SphereBand(std::vector<MeshVertex>& out, float r, float y0, float phi0, float phi1,
                int stacks) {
  // At a pole two corners of each quad fall together and one of its triangles has no area. They
  // are kept, so the count stays stacks * 24 * 6, or 1728 for the full sphere.
  for (int i = 0; i < stacks; ++i) {
    const float pa = phi0 + (phi1 - phi0) * i / stacks;
    const float pb = phi0 + (phi1 - phi0) * (i + 1) / stacks;
    for (int j = 0; j < kSegments; ++j) {
      const float ta = 2 * kPi * j / kSegments;
      const float tb = 2 * kPi * (j + 1) / kSegments;
      const glm::vec3 centre(0, y0, 0);
      const glm::vec3 p00 = SpherePoint(ta, pa, r, y0), p01 = SpherePoint(tb, pa, r, y0);
      const glm::vec3 p10 = SpherePoint(ta, pb, r, y0), p11 = SpherePoint(tb, pb, r, y0);
      auto v = [&](glm::vec3 p) {
        const glm::vec3 d = p - centre;
        // The fallback covers a point on the centre itself, where normalize would divide by zero.
        return MeshVertex{p, glm::length(d) > 0 ? glm::normalize(d) : glm::vec3(0, 1, 0)};
      };
      out.insert(out.end(), {v(p00), v(p10), v(p11), v(p00), v(p11), v(p01)});
    }
  }
}

void Tube(std::vector<MeshVertex>& out, float r, float y0, float y1) {
  for (int j = 0; j < kSegments; ++j) {
    const float ta = 2 * kPi * j / kSegments;
    const float tb = 2 * kPi * (j + 1) / kSegments;
    // Each edge takes the radial direction at its own angle, not the flat side's, so shading runs
    // smoothly around the tube.
    const glm::vec3 na(std::cos(ta), 0, std::sin(ta)), nb(std::cos(tb), 0, std::sin(tb));
    const glm::vec3 a0 = na * r + glm::vec3(0, y0, 0), a1 = na * r + glm::vec3(0, y1, 0);
    const glm::vec3 b0 = nb * r + glm::vec3(0, y0, 0), b1 = nb * r + glm::vec3(0, y1, 0);
    out.insert(out.end(), {{a0, na}, {a1, na}, {b1, nb}, {a0, na}, {b1, nb}, {b0, nb}});
  }
}

void Cap(std::vector<MeshVertex>& out, float r, float y, float sign) {
  const glm::vec3 n(0, sign, 0), c(0, y, 0);
  for (int j = 0; j < kSegments; ++j) {
    const float ta = 2 * kPi * j / kSegments;
    const float tb = 2 * kPi * (j + 1) / kSegments;
    const glm::vec3 a = c + glm::vec3(std::cos(ta), 0, std::sin(ta)) * r;
    const glm::vec3 b = c + glm::vec3(std::cos(tb), 0, std::sin(tb)) * r;
    // The rim order is reversed between top and bottom so that the winding agrees with n on both.
    if (sign > 0)
      out.insert(out.end(), {{c, n}, {b, n}, {a, n}});
    else
      out.insert(out.end(), {{c, n}, {a, n}, {b, n}});
  }
}

}  // namespace

std::vector<MeshVertex> BuildPrimitiveMesh(PrimitiveType type) {
  std::vector<MeshVertex> out;
  switch (type) {
    case PrimitiveType::None:
      break;
    case PrimitiveType::Cube:
      Cube(out);
      break;
    case PrimitiveType::Sphere:
      SphereBand(out, 0.5f, 0, 0, kPi, 12);
      break;
    case PrimitiveType::Cylinder:
      Tube(out, 0.5f, -1, 1);
      Cap(out, 0.5f, 1, 1);
      Cap(out, 0.5f, -1, -1);
      break;
    case PrimitiveType::Capsule:
      // The straight part is only 1 high because the half spheres add 0.5 at each end, giving the
      // -1 to 1 of PrimitiveBox. Their 6 stacks keep the full sphere's 15 degree step.
      Tube(out, 0.5f, -0.5f, 0.5f);
      SphereBand(out, 0.5f, 0.5f, 0, kPi / 2, 6);
      SphereBand(out, 0.5f, -0.5f, kPi / 2, kPi, 6);
      break;
    case PrimitiveType::Plane:
      Quad(out, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
      break;
    case PrimitiveType::Quad:
      Quad(out, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
      break;
  }
  return out;
}

// A plane with `cells` of 0 or less comes out empty, while a cube with 1 or less keeps its plain
// top face.
std::vector<MeshVertex> BuildGroundMesh(PrimitiveType type, int cells) {
  std::vector<MeshVertex> out;
  if (type == PrimitiveType::Cube)
    Cube(out, cells);
  else if (type == PrimitiveType::Plane)
    Grid(out, {-5, 0, -5}, {-5, 0, 5}, {5, 0, -5}, {0, 1, 0}, cells);
  else
    out = BuildPrimitiveMesh(type);
  return out;
}

}  // namespace kestrel::platform

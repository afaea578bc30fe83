/*
 * Turns the given renderers into flat shadow discs in two passes. The first collects ground and
 * water boxes as slabs and merges the other shadow casters' boxes into groups; the second finds
 * the highest surface under each group and emits a disc there. The first must finish before the
 * second, because a slab may come later in the list than the body standing on it.
 */
#include "platform/desktop/GlBlobShadows.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/desktop/GroundSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/present/MeshRenderer.h"

namespace kestrel::platform {

namespace {

constexpr int kSegments = 16;
constexpr float kLift = 0.04f;  // above the ground, so the disc is not lost in it

// Transforms all eight corners, since a rotated box's extremes may lie at any of them. The
// inverted start (1e30 for lo, -1e30 for hi) lets the first corner set both bounds.
void WorldBox(const MeshRenderer& mr, const glm::mat4& model, glm::vec3& lo, glm::vec3& hi) {
  glm::vec3 a, b;
  PrimitiveBox(mr.primitive, a, b);
  lo = glm::vec3(1e30f);
  hi = glm::vec3(-1e30f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 c((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
    const glm::vec3 w = glm::vec3(model * glm::vec4(c, 1));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
}

}  // namespace

void GlBlobShadows::Build(const std::vector<MeshRenderer*>& opaque,
                          const std::function<void(const glm::vec3&, const glm::vec4&)>& vertex) {
  slabs_.clear();
  groups_.clear();
  discs_ = 0;
  for (MeshRenderer* mr : opaque) {
    const glm::mat4 model = mr->transform().localToWorldMatrix();
    glm::vec3 lo, hi;
    WorldBox(*mr, model, lo, hi);
    const SurfaceKind surface = ResolvedSurface(*mr, model);
    if (surface == SurfaceKind::Ground || surface == SurfaceKind::Water) {
      // Slab corners are glm::vec2, so their y holds world z. This comes before the castShadows
      // test, so ground that casts nothing still receives discs.
      slabs_.push_back({{lo.x, lo.z}, {hi.x, hi.z}, hi.y});
      continue;
    }
    if (!mr->castShadows)
      continue;
    // The parts of one unit share its collider-carrying object.
    const void* key = &mr->gameObject();
    // The nearest collider at or above the renderer names the group; with none, the renderer's own
    // object stays the key.
    for (Transform* t = &mr->transform(); t != nullptr; t = t->parent()) {
      if (t->gameObject().GetComponent<Collider>() != nullptr) {
        key = &t->gameObject();
        break;
      }
    }
    auto it =
        std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.key == key; });
    if (it == groups_.end()) {
      groups_.push_back({key, lo, hi});
    } else {
      it->lo = glm::min(it->lo, lo);
      it->hi = glm::max(it->hi, hi);
    }
  }
  const std::vector<TerrainCollider*> terrains = FindObjectsOfType<TerrainCollider>();
  for (const Group& g : groups_) {
    const glm::vec2 half = glm::vec2(g.hi.x - g.lo.x, g.hi.z - g.lo.z) * 0.5f;
    // Map pieces the size of a house or more stand on the ground themselves.
    if (std::max(half.x, half.y) > 12.0f)
      continue;
    const glm::vec3 centre = (g.lo + g.hi) * 0.5f;
    bool found = false;
    float ground = -1e30f;
    // Surfaces up to 0.3 above the lowest point still count, so a slightly sunken body keeps its
    // disc, while a higher one such as a roof overhead is passed over.
    const float bottom = g.lo.y + 0.3f;
    for (const Slab& s : slabs_) {
      if (centre.x >= s.lo.x && centre.x <= s.hi.x && centre.z >= s.lo.y && centre.z <= s.hi.y &&
          s.top <= bottom && s.top > ground) {
        ground = s.top;
        found = true;
      }
    }
    for (TerrainCollider* t : terrains) {
      if (!t->isActiveAndEnabled() || !t->heightField())
        continue;
      const float h = t->SampleHeight(centre);
      if (h <= bottom && h > ground) {
        ground = h;
        found = true;
      }
    }
    if (!found)
      continue;
    // A body 10 above its ground gets 1 - 10 / 40 = 0.75, so alpha 0.4125 below; a sunken one
    // clamps to 1.
    const float fade = 1.0f - std::clamp((g.lo.y - ground) / kFadeHeight, 0.0f, 1.0f);
    if (fade <= 0.01f)
      continue;
    // Full darkness over the footprint's inner part, fading out past its corners.
    const float radius = std::max(0.3f, glm::length(half) * 1.25f), inner = radius * 0.7f;
    const glm::vec3 c(centre.x, ground + kLift, centre.z);
    const glm::vec4 dark(0.02f, 0.02f, 0.03f, 0.55f * fade), rim(0.02f, 0.02f, 0.03f, 0.0f);
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = 6.2831853f * i / kSegments, a1 = 6.2831853f * (i + 1) / kSegments;
      const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
      const glm::vec3 i0 = c + d0 * inner, i1 = c + d1 * inner;
      const glm::vec3 o0 = c + d0 * radius, o1 = c + d1 * radius;
      // Each segment makes three triangles: a dark wedge at the centre and two for the ring, where
      // alpha falls to 0. Sixteen segments give 144 vertices a disc.
      vertex(c, dark);
      vertex(i0, dark);
      vertex(i1, dark);
      vertex(i0, dark);
      vertex(o0, rim);
      vertex(o1, rim);
      vertex(i0, dark);
      vertex(o1, rim);
      vertex(i1, dark);
    }
    ++discs_;
  }
}

}  // namespace kestrel::platform

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/SharedString.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

enum class PrimitiveType { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// How the front-end shades a body's top: as itself, as ground (patches and grain), or as water
// (moving ripples and the sun's glint). Planes and broad flat slabs count as ground unless told.
enum class SurfaceKind { Auto, Solid, Ground, Water };

std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name);
std::string_view PrimitiveTypeName(PrimitiveType type);

// A drawn 3D body: a built-in primitive of unit size (cube 1x1x1, sphere diameter 1, capsule
// and cylinder 1 wide and 2 high, plane 10x10 in x/z, quad 1x1 facing -z) scaled by the
// object's transform, or a named model the front-end knows (drawn as a cube when it does not).
class MeshRenderer : public Component {
 public:
  PrimitiveType primitive = PrimitiveType::Cube;
  SharedString model;  // when set, takes the place of the primitive
  Color color{0.8f, 0.8f, 0.8f, 1};
  bool castShadows = true;
  SurfaceKind surface = SurfaceKind::Auto;

  void SetColor(Color c) { color = c; }
};

// A new object with a MeshRenderer showing `type`.
GameObject* CreatePrimitive(PrimitiveType type, std::string name = {}, Transform* parent = nullptr);

}  // namespace kestrel::platform

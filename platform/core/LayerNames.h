#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::platform {

// Names of the physics layers, so that content can say "layer": "Enemy" instead of a number
// whose meaning lives in the game's code. The game names its layers before it reads content;
// a layer nobody named is still reachable by its number.
class LayerNames {
 public:
  // Names `layer` (0 to 31); a layer keeps one name, the last given.
  static void Set(int layer, std::string name);
  static std::optional<int> Find(std::string_view name);
  // "" for a layer without a name.
  static std::string NameOf(int layer);
  // The names in layer order, for messages that list or suggest them.
  static std::vector<std::string> All();
  static void Clear();
};

}  // namespace kestrel::platform

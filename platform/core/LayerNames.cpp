/*
 * Keeps one program-wide table with a string per layer, where an empty string marks a layer
 * without a name, and finds a name by scanning it in layer order.
 */
#include "platform/core/LayerNames.h"

#include <array>
#include <cassert>

#include "platform/core/GameObject.h"

namespace kestrel::platform {

namespace {

std::array<std::string, kLayerCount>& Table() {
  static std::array<std::string, kLayerCount> names;
  return names;
}

}  // namespace

void LayerNames::Set(int layer, std::string name) {
  assert(layer >= 0 && layer < kLayerCount && "a layer is 0 to 31");
  assert(!name.empty() && "a layer name is not empty");
  // A name belongs to one layer at most, so its old holder loses it first: after Set(3, "Enemy")
  // and Set(5, "Enemy"), layer 3 has no name.
  for (std::string& other : Table()) {
    if (other == name)
      other.clear();
  }
  Table()[static_cast<size_t>(layer)] = std::move(name);
}

std::optional<int> LayerNames::Find(std::string_view name) {
  // Without this check "" would match the first unnamed layer.
  if (name.empty())
    return std::nullopt;
  for (size_t i = 0; i < Table().size(); ++i) {
    if (Table()[i] == name)
      return static_cast<int>(i);
  }
  return std::nullopt;
}

std::string LayerNames::NameOf(int layer) {
  if (layer < 0 || layer >= kLayerCount)
    return "";
  return Table()[static_cast<size_t>(layer)];
}

std::vector<std::string> LayerNames::All() {
  std::vector<std::string> out;
  for (const std::string& name : Table()) {
    if (!name.empty())
      out.push_back(name);
  }
  return out;
}

void LayerNames::Clear() {
  for (std::string& name : Table()) name.clear();
}

}  // namespace kestrel::platform

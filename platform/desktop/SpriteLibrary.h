#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/ContentError.h"
#include "platform/base/Result.h"
#include "platform/desktop/PngImage.h"

namespace kestrel::platform {

// A picture named by content: its pixels and, for sliced drawing, the border in pixels
// (left, bottom, right, top) that keeps its size when the image is stretched.
struct Sprite {
  std::string name;
  PngImage image;
  std::optional<std::array<int, 4>> border;
};

// The pictures of the content tree: a sprite name "hud/fire" is `<folder>/hud/fire.png`, and
// `<folder>/images.json` gives sliced sprites their borders:
//   { "borders": { "panel_frame": [12, 12, 12, 12] } }
// Each file is read once; a name that would leave the folder, a missing file or a damaged one
// is logged as one warning naming the sprite and the fault, the first time it is asked for, and
// the sprite counts as absent from then on (the image draws as its flat colour). No GL here.
class SpriteLibrary {
 public:
  // Reads `<folder>/images.json` when it is there; its problems are returned (and kept out).
  ContentErrors Open(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return folder_; }

  // The sprite, loaded on first use; nullptr when it has no usable picture.
  const Sprite* Find(std::string_view name);
  // Frees a loaded sprite's pixels once they live elsewhere (a GL texture); its size and
  // border stay.
  void DropPixels(std::string_view name);

  // Whether `name` may name a picture: relative, no "..", no NUL, no backslash, not empty.
  // The reason it may not, or "".
  static std::string CheckName(std::string_view name);
  // The file a valid name resolves to under `folder`.
  static std::filesystem::path PathFor(const std::filesystem::path& folder, std::string_view name);

  // Parses an images.json text (`file` names it in errors) into borders by sprite name.
  static std::map<std::string, std::array<int, 4>, std::less<>> ParseBorders(
      const std::string& file, const std::string& text, ContentErrors& errors);

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::array<int, 4>, std::less<>> borders_;
  // Every name asked for, with its sprite or nullopt once it failed.
  std::map<std::string, std::optional<Sprite>, std::less<>> loaded_;
};

}  // namespace kestrel::platform

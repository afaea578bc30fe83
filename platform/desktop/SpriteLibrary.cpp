/*
 * Turns sprite names into PNG pictures that are loaded on demand and cached. Open comes before
 * Find, because it sets the folder, reads the optional border table and empties the cache. Find
 * then checks the name, decodes the file, attaches a border that fits and stores the outcome,
 * failure included.
 */
#include "platform/desktop/SpriteLibrary.h"

#include <system_error>
#include <vector>

#include "platform/base/ContentFile.h"
#include "platform/base/ContentReader.h"
#include "platform/base/Log.h"

namespace kestrel::platform {

std::string SpriteLibrary::CheckName(std::string_view name) {
  if (name.empty())
    return "empty sprite name";
  if (name.find('\0') != std::string_view::npos)
    return "sprite name holds a NUL character";
  if (name.find('\\') != std::string_view::npos)
    return "sprite name holds a backslash (use / between folders)";
  if (name.front() == '/')
    return "sprite name is an absolute path";
  size_t start = 0;
  // The `<=` catches a trailing slash: in "hud/" the part after "hud" starts at 4, which equals
  // the length, so it is seen as empty and refused. In "hud/fire" the last part ends at 8 and
  // start becomes 9, which ends the loop.
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty())
      return "sprite name has an empty folder part";
    if (part == "." || part == "..")
      return "sprite name leaves its folder (\"" + std::string(part) + "\")";
    start = end + 1;
  }
  return "";
}

std::filesystem::path SpriteLibrary::PathFor(const std::filesystem::path& folder,
                                             std::string_view name) {
  // Appending keeps dots in the name: "a.b" gives "a.b.png", where replace_extension would give
  // "a.png".
  return folder / (std::string(name) + ".png");
}

std::map<std::string, std::array<int, 4>, std::less<>> SpriteLibrary::ParseBorders(
    const std::string& file, const std::string& text, ContentErrors& errors) {
  std::map<std::string, std::array<int, 4>, std::less<>> out;
  ContentReader reader(file, errors, text);
  std::optional<Json> doc = reader.Parse();
  if (!doc)
    return out;
  ContentNode root = reader.Root(*doc);
  if (!root.ExpectObject())
    return out;
  root.CheckKeys({"borders"});
  ContentNode borders = root["borders"];
  if (!borders.ExpectObject(Need::Optional))
    return out;
  for (const auto& [key, value] : borders.json().items()) {
    ContentNode node = borders[key];
    if (std::string why = CheckName(key); !why.empty()) {
      node.Error(why);
      continue;
    }
    if (!node.IsArray() || node.size() != 4) {
      node.Error("expected a border [left, bottom, right, top] in pixels");
      continue;
    }
    std::array<int, 4> b{};
    // All four sides are read even after one fails, but the border is kept only when each gave a
    // value.
    bool ok = true;
    for (size_t i = 0; i < 4; ++i) {
      std::optional<int32_t> v = node[i].AsInt(Need::Required, {.min = 0, .max = kMaxPngSide});
      ok = ok && v.has_value();
      if (v)
        b[i] = *v;
    }
    if (ok)
      out.emplace(key, b);
  }
  return out;
}

ContentErrors SpriteLibrary::Open(const std::filesystem::path& folder) {
  folder_ = folder;
  borders_.clear();
  // Destroys the cached sprites, so pointers Find returned earlier dangle after this; names that
  // failed before are tried again.
  loaded_.clear();
  ContentErrors errors;
  const std::filesystem::path index = folder / "images.json";
  std::error_code ec;
  if (!std::filesystem::exists(index, ec))
    return errors;
  Result<std::string> text = ReadContentFile(index);
  if (!text) {
    errors.push_back({index.string(), "", text.error().message});
    return errors;
  }
  borders_ = ParseBorders(index.string(), *text, errors);
  return errors;
}

void SpriteLibrary::DropPixels(std::string_view name) {
  // Swapping with a temporary releases the memory, which clear() would keep. The entry stays, so
  // Find returns the sprite without pixels and does not read the file again.
  if (auto it = loaded_.find(name); it != loaded_.end() && it->second)
    std::vector<uint8_t>().swap(it->second->image.rgba);
}

const Sprite* SpriteLibrary::Find(std::string_view name) {
  // An entry holding nullopt is a remembered failure and returns nullptr without a second warning.
  if (auto it = loaded_.find(name); it != loaded_.end())
    return it->second ? &*it->second : nullptr;
  std::optional<Sprite> sprite;
  if (std::string why = CheckName(name); !why.empty()) {
    // The name may come from a server answer and hold anything: the line shows a bounded,
    // printable part of it.
    std::string shown;
    // Without the cast, bytes above 0x7F would be negative where char is signed, and UTF-8 letters
    // would turn into '?'.
    for (char c : name.substr(0, 80)) shown += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (name.size() > 80)
      shown += "...";
    LogWarning("sprite \"" + shown + "\" not drawn: " + why);
  } else if (Result<PngImage> image = LoadPngFile(PathFor(folder_, name)); !image) {
    LogWarning("sprite \"" + std::string(name) + "\" drawn flat: " + image.error().message);
  } else {
    sprite = Sprite{std::string(name), std::move(image).value(), std::nullopt};
    if (auto b = borders_.find(name); b != borders_.end()) {
      const auto& [l, bottom, r, t] = b->second;
      // Opposite borders may meet but not overlap: 12 + 12 on a 20 pixel wide picture is refused,
      // on a 24 pixel wide one it is kept.
      if (l + r > sprite->image.width || bottom + t > sprite->image.height)
        LogWarning("sprite \"" + std::string(name) + "\": images.json border is larger than the " +
                   std::to_string(sprite->image.width) + "x" +
                   std::to_string(sprite->image.height) + " picture; drawn without slicing");
      else
        sprite->border = b->second;
    }
  }
  // Map nodes do not move, so the returned pointer stays valid while other sprites load.
  auto [it, inserted] = loaded_.emplace(std::string(name), std::move(sprite));
  return it->second ? &*it->second : nullptr;
}

}  // namespace kestrel::platform

/*
 * Guards the shipped JSON content against keys its schemas do not list and against pictures that
 * do not exist. One recursive walk follows a document and its schema side by side and collects the
 * paths of unlisted keys; another gathers picture names, which are then looked up as PNG files.
 * Both walks are also run on data with planted errors, so an empty result for the shipped files
 * carries meaning. Files are read from the source tree through one shared loader.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/ContentFile.h"
#include "platform/base/Json.h"

namespace kestrel {
namespace {

using platform::Json;

const std::filesystem::path kContent = std::filesystem::path(KESTREL_SOURCE_DIR) / "content";

// A failure is recorded with EXPECT and the test goes on with a null document, in which both walks
// find nothing. For a file that cannot be read the text "null" is parsed instead; it is valid
// JSON, so the failure is reported once and not again as a parse error.
Json Load(const std::filesystem::path& file) {
  platform::Result<std::string> text = platform::ReadContentFile(file);
  EXPECT_TRUE(text.ok()) << file;
  platform::Result<Json> doc = platform::ParseJson(text.ok() ? *text : "null", file.string());
  EXPECT_TRUE(doc.ok()) << (doc.ok() ? "" : doc.error().message);
  return doc.ok() ? *doc : Json();
}

// The keys of `doc` that `schema` does not list: follows "$ref" into "$defs", "properties",
// "additionalProperties" (false, true or a schema for every other key) and "items". Only the
// property lists are checked; types and ranges are the loaders' to check.
void UnknownKeys(const Json& root, const Json* schema, const Json& doc, const std::string& path,
                 std::vector<std::string>& out, int depth = 0) {
  // A reference may lead to another reference, so they are followed in turn. The limit of 8 ends a
  // chain that loops back on itself.
  for (int hops = 0; schema != nullptr && schema->contains("$ref") && hops < 8; ++hops) {
    const std::string ref = (*schema)["$ref"].get<std::string>();
    const std::string prefix = "#/$defs/";
    // ASSERT returns from this call only: a reference outside "$defs" fails the test and leaves
    // this branch unchecked, while the callers carry on.
    ASSERT_EQ(ref.rfind(prefix, 0), 0u) << ref;
    schema = &root["$defs"][ref.substr(prefix.size())];
  }
  // Depth rises by one for each key or list element entered; whatever lies below 64 levels is not
  // checked.
  if (schema == nullptr || depth > 64)
    return;
  if (doc.is_object()) {
    const Json* properties = schema->contains("properties") ? &(*schema)["properties"] : nullptr;
    const Json* additional =
        schema->contains("additionalProperties") ? &(*schema)["additionalProperties"] : nullptr;
    // A listed key goes by its own schema, and an unlisted one by the "additionalProperties"
    // schema if there is one. With false the key is reported and not entered. With true, or with
    // no such entry, it is accepted and nothing below it is checked.
    for (const auto& [key, value] : doc.items()) {
      const std::string at = path + "." + key;
      if (properties != nullptr && properties->contains(key))
        UnknownKeys(root, &(*properties)[key], value, at, out, depth + 1);
      else if (additional != nullptr && additional->is_object())
        UnknownKeys(root, additional, value, at, out, depth + 1);
      else if (additional != nullptr && *additional == false)
        out.push_back(at);
    }
  } else if (doc.is_array() && schema->contains("items")) {
    for (size_t i = 0; i < doc.size(); ++i) {
      UnknownKeys(root, &(*schema)["items"], doc[i], path + "[" + std::to_string(i) + "]", out,
                  depth + 1);
    }
  }
}

// The walk itself has to return void because it uses ASSERT, so it fills a list and this overload
// hands that list back. Paths start at "$", as in "$.balance.maxDD".
std::vector<std::string> UnknownKeys(const Json& schema, const Json& doc) {
  std::vector<std::string> out;
  UnknownKeys(schema, &schema, doc, "$", out);
  return out;
}

TEST(ContentSchemaTest, TheCheckFindsKeysTheSchemaDoesNotList) {
  const Json schema = Load(kContent / "schema" / "level.schema.json");
  Json level = Load(kContent / "levels" / "level01.json");
  // The file must start without findings, or the comparison below would mix its own with the
  // planted ones.
  ASSERT_TRUE(UnknownKeys(schema, level).empty());
  // "Secend" is a listed key and must be passed through; only "Speed" inside its list element is
  // unknown. This tests the descent through nested lists as well as the report.
  level["enemyWaves"][0]["enemyItems"][0]["Secend"] =
      Json::parse(R"([{"Obj": "Soldier", "Speed": 2}])");
  level["paths"]["extra"] = Json::parse("[[0, 0, 0]]");  // any path name is fine
  level["balance"]["maxDD"] = 3;
  const std::vector<std::string> expected = {"$.balance.maxDD",
                                             "$.enemyWaves[0].enemyItems[0].Secend[0].Speed"};
  std::vector<std::string> found = UnknownKeys(schema, level);
  // Takes the order of the walk out of the comparison; the expected paths are written in sorted
  // order.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
}

TEST(ContentSchemaTest, EveryShippedFileUsesOnlyKeysItsSchemaLists) {
  struct Family {
    const char* schema;
    std::vector<std::filesystem::path> files;
  };
  auto listed = [](const char* folder) {
    platform::Result<std::vector<std::filesystem::path>> files =
        platform::ListContentFiles(kContent / folder, ".json");
    EXPECT_TRUE(files.ok()) << folder;
    return files.ok() ? *files : std::vector<std::filesystem::path>{};
  };
  std::vector<std::filesystem::path> levels, list;
  // levels.json sits in the same folder as the levels but follows a schema of its own, so it is
  // split off by name.
  for (const auto& f : listed("levels"))
    (f.filename() == "levels.json" ? list : levels).push_back(f);
  std::vector<std::filesystem::path> templates = listed("templates");
  // Weapons and HUD documents are checked against the templates schema too.
  for (const char* folder : {"weapons", "hud"}) {
    for (const auto& f : listed(folder)) templates.push_back(f);
  }
  const Family families[] = {
      {"level.schema.json", levels},
      {"levels.schema.json", list},
      {"templates.schema.json", templates},
      {"cards.schema.json", {kContent / "cards.json"}},
      {"guns.schema.json", {kContent / "guns.json"}},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.schema);
    const Json schema = Load(kContent / "schema" / family.schema);
    // A family without files would pass without having checked anything.
    EXPECT_FALSE(family.files.empty());
    for (const auto& file : family.files) {
      for (const std::string& key : UnknownKeys(schema, Load(file)))
        ADD_FAILURE() << file.filename().string() << ": " << key << " is not in " << family.schema;
    }
  }
}

// Every picture a content document names: the sprite of an Image or SpriteRenderer, a unit's
// "uiIcon", a card's icons, and the sprite lists of the avatar and rank components. (Other
// components' "sprite" fields name objects, not pictures.)
void NamedPictures(const Json& doc, std::vector<std::string>& out, int depth = 0) {
  if (depth > 64)
    return;
  if (doc.is_object()) {
    // A component keeps its values under "fields", next to "type". The type is needed because
    // "sprite" names a picture in only some components.
    const Json* fields = doc.contains("fields") ? &doc["fields"] : nullptr;
    if (fields != nullptr && fields->is_object() && doc.contains("type") &&
        doc["type"].is_string()) {
      const std::string type = doc["type"].get<std::string>();
      if ((type == "Image" || type == "SpriteRenderer") && fields->contains("sprite") &&
          (*fields)["sprite"].is_string())
        out.push_back((*fields)["sprite"].get<std::string>());
    }
    for (const auto& [key, value] : doc.items()) {
      // Unlike "sprite", these keys count at whatever depth they occur, whatever object holds
      // them.
      if ((key == "uiIcon" || key == "SmallIcon" || key == "MainIcon" || key == "inGameIcon") &&
          value.is_string())
        out.push_back(value.get<std::string>());
      else if ((key == "sprites" || key == "rankSprites") && value.is_array()) {
        for (const Json& name : value)
          if (name.is_string())
            out.push_back(name.get<std::string>());
      }
      // Values collected above are entered as well, which adds no duplicates: a text has no
      // children, and a list of texts yields nothing further.
      NamedPictures(value, out, depth + 1);
    }
  } else if (doc.is_array()) {
    for (const Json& element : doc) NamedPictures(element, out, depth + 1);
  }
}

std::vector<std::string> MissingPictures(const Json& doc, const std::filesystem::path& images) {
  std::vector<std::string> named, missing;
  NamedPictures(doc, named);
  for (const std::string& name : named) {
    // An empty name is passed over; it would otherwise look for a file called ".png". A folder
    // with the right name does not count as a picture.
    if (!name.empty() && !std::filesystem::is_regular_file(images / (name + ".png")))
      missing.push_back(name);
  }
  return missing;
}

TEST(ContentSchemaTest, EveryPictureContentNamesHasItsFile) {
  // "star" and "avatar_0" must exist in content/images, or they would be reported too.
  // "Active/Icon" belongs to a CardTile and is not taken for a picture, which leaves the three
  // planted names, in the order of the walk.
  const Json sample = Json::parse(R"({"templates": [{"name": "T", "components": [
      {"type": "Image", "fields": {"sprite": "star"}},
      {"type": "CardTile", "fields": {"sprite": "Active/Icon"}},
      {"type": "SpriteRenderer", "fields": {"sprite": "no_such_decal"}},
      {"type": "Avatar", "fields": {"sprites": ["avatar_0", "no_such_avatar"]}}]}],
      "units": [{"uiIcon": "no_such_icon"}]})");
  EXPECT_EQ(MissingPictures(sample, kContent / "images"),
            (std::vector<std::string>{"no_such_decal", "no_such_avatar", "no_such_icon"}));

  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kContent)) {
    const std::filesystem::path& file = entry.path();
    // Schemas are recognised by the name of their parent folder, so a schema kept elsewhere would
    // be scanned as content.
    if (!entry.is_regular_file() || file.extension() != ".json" ||
        file.parent_path().filename() == "schema")
      continue;
    ++files;
    for (const std::string& name : MissingPictures(Load(file), kContent / "images"))
      ADD_FAILURE() << std::filesystem::relative(file, kContent).string() << " names the picture \""
                    << name << "\" but content/images/" << name << ".png is not there";
  }
  // Without a lower bound, a scan that found almost no files would pass unnoticed.
  EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace kestrel

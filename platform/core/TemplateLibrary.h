#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/base/ContentReader.h"
#include "platform/core/ContentError.h"
#include "platform/core/ObjectTemplate.h"

namespace kestrel::platform {

// The templates known by name, so content and code can refer to them. Template files are JSON:
//
//   { "templates": [ { "name": "Soldier", "tag": "Enemy", "layer": "Enemy",
//                      "components": [ { "type": "Enemy", "fields": { "hp": 100 } } ],
//                      "children": [ { "name": "FirePoint", "position": [0, 1.2, 0.4] } ] } ] }
//
// A layer is a number or a name from LayerNames. A node may be { "template": "OtherName", ... }
// to embed another template. Children nest at most kMaxTemplateDepth levels below a template's
// root; a deeper tree is refused with its path.
inline constexpr int kMaxTemplateDepth = 64;

class TemplateLibrary {
 public:
  static TemplateLibrary& Instance();

  // Replaces a template of the same name.
  void Register(ObjectTemplate recipe);
  const ObjectTemplate* Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  void Clear();
  size_t size() const { return templates_.size(); }
  // Every registered template by name, for tools that survey them all.
  const std::map<std::string, ObjectTemplate, std::less<>>& all() const { return templates_; }

  // Reads the templates of one document; every problem becomes one ContentError naming `file`
  // and the JSON path. A template with errors is not registered; the others are. A name that a
  // template from another file already has keeps that first definition (and is reported).
  ContentErrors LoadDocument(const Json& document, const std::string& file);
  // The same, with problems going to `reader` (which may know the source text and so place
  // them by line and column).
  void LoadDocument(ContentReader& reader, const Json& document);
  ContentErrors LoadFile(const std::filesystem::path& path);
  // Every *.json file directly in `folder`, in name order; then CheckReferences.
  ContentErrors LoadFolder(const std::filesystem::path& folder);
  // Template names used by registered templates (embedded nodes and template fields) that name
  // no registered template.
  ContentErrors CheckReferences() const;

 private:
  std::map<std::string, ObjectTemplate, std::less<>> templates_;
};

// Parses one template node; used for template files and for other content that embeds nodes.
// Problems are appended to `errors` with `path` as the JSON path prefix.
bool ParseObjectRecipe(const Json& node, const std::string& file, const std::string& path,
                       ObjectRecipe& out, ContentErrors& errors);
bool ParseObjectRecipe(const ContentNode& node, ObjectRecipe& out);

}  // namespace kestrel::platform

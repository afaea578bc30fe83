/*
 * Turns JSON documents into object templates and keeps them by name in one program-wide library.
 * LoadFolder hands each file to LoadFile, which parses it and passes the document to LoadDocument;
 * there each template is checked node by node and registered only if that added no error. Problems
 * are collected as ContentErrors instead of ending the load at the first one. References to other
 * templates and to objects by path are checked apart, by CheckReferences, because a template may
 * name one that is loaded later. Component types and layer names have to be registered before
 * loading, since parsing looks them up.
 */
#include "platform/core/TemplateLibrary.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "platform/base/ContentFile.h"
#include "platform/base/ContentReader.h"
#include "platform/core/LayerNames.h"
#include "platform/core/SharedString.h"

namespace kestrel::platform {

TemplateLibrary& TemplateLibrary::Instance() {
  static TemplateLibrary library;
  return library;
}

// A template already held under this name is replaced. The name is copied out first because the
// recipe that owns it is moved in the same call.
void TemplateLibrary::Register(ObjectTemplate recipe) {
  std::string name = recipe.name();
  templates_.insert_or_assign(std::move(name), std::move(recipe));
}

// The pointer leads to the stored template itself, not to a copy, so it must not be used after
// Clear.
const ObjectTemplate* TemplateLibrary::Find(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

void TemplateLibrary::Clear() {
  templates_.clear();
}

namespace {

// The keys a node may have, as given to CheckKeys; a key that ParseNode learns to read has to be
// added here too.
constexpr std::string_view kNodeKeys[] = {"name",     "tag",      "layer", "active",
                                          "position", "rotation", "scale", "components",
                                          "children", "template"};

std::string Quote(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Appends one component to `out`. A missing type name, an unknown type or a `fields` value that is
// no object drops the component; a bad field is only reported, so that the remaining fields are
// still checked. Either way the error keeps the whole template from being registered by
// LoadDocument.
void ParseComponent(const ContentNode& c, ObjectRecipe& out) {
  const std::optional<std::string> typeName =
      c.IsObject() && c["type"].present() && c["type"].json().is_string()
          ? std::optional<std::string>(c["type"].json().get<std::string>())
          : std::nullopt;
  if (!typeName) {
    c.Error("expected { \"type\": name, \"fields\": {...} }");
    return;
  }
  ComponentRecipe recipe;
  recipe.type = *typeName;
  const ComponentType* type = ComponentRegistry::Instance().Find(recipe.type);
  // Without the registered type there are no field bindings to check the values against, so the
  // fields are left unread.
  if (!type) {
    c["type"].Error("unknown component type " + Quote(recipe.type));
    return;
  }
  c.CheckKeys({"type", "fields"});
  const ContentNode fields = c["fields"];
  if (fields.present()) {
    if (!fields.ExpectObject())
      return;
    // Only needed for the "did you mean" hint; the views point into the registered type's field
    // names.
    std::vector<std::string_view> names;
    for (const FieldBinding& f : type->fields) names.push_back(f.name);
    for (const auto& [key, value] : fields.json().items()) {
      const FieldBinding* field = type->FindField(key);
      if (!field) {
        std::string message = recipe.type + " has no field " + Quote(key);
        if (const std::string near = NearestKey(key, names); !near.empty())
          message += " (did you mean " + Quote(near) + "?)";
        fields[key].Error(std::move(message));
        continue;
      }
      // An empty string from check means that the value fits the field.
      std::string problem = field->check(value);
      if (!problem.empty())
        fields[key].Error(std::move(problem));
    }
    // The values stay JSON here: check has only tested them, and a binding's apply converts them
    // when it sets the field on a component.
    recipe.fields = fields.json();
  }
  out.components.push_back(std::move(recipe));
}

// `depth` counts the children levels above `node`; the caller refuses deeper trees before
// descending, so this recursion stays within kMaxTemplateDepth frames.
void ParseNode(const ContentNode& node, ObjectRecipe& out, int depth) {
  if (!node.ExpectObject())
    return;
  node.CheckKeys(kNodeKeys);
  if (const ContentNode embed = node["template"]; embed.present()) {
    // The embedded template's name serves as the node's default name, which an explicit "name"
    // read below replaces: { "template": "Tank" } is called "Tank", and adding "name": "Boss"
    // makes it "Boss". Object paths match against this name.
    if (embed.json().is_string() && !embed.json().get_ref<const std::string&>().empty()) {
      out.templateName = embed.json().get<std::string>();
      out.name = out.templateName;
    } else {
      embed.Error("expected a template name");
    }
  }
  if (std::optional<std::string> name = node.String("name"))
    out.name = *name;
  // Objects keep long names shared (see GameObject::SetName); sharing this one at load means
  // the first unit made from the template in a fight does not pay for it.
  [[maybe_unused]] const SharedString sharedName(out.name);
  if (std::optional<std::string> tag = node.String("tag"))
    out.tag = *tag;
  if (const ContentNode layer = node["layer"]; layer.present() && layer.json().is_string()) {
    // A layer by the name the game gave it.
    const std::string& name = layer.json().get_ref<const std::string&>();
    if (std::optional<int> number = LayerNames::Find(name)) {
      out.layer = *number;
    } else {
      // `known` holds views into `names`, so `names` has to stay alive until NearestKey is done.
      const std::vector<std::string> names = LayerNames::All();
      const std::vector<std::string_view> known(names.begin(), names.end());
      const std::string nearest = NearestKey(name, known);
      layer.Error("no layer is named " + Quote(name) +
                  (nearest.empty() ? "" : " (did you mean " + Quote(nearest) + "?)"));
    }
  } else if (std::optional<int32_t> number =
                 node.Int("layer", Need::Optional, {0, kLayerCount - 1})) {
    // Here the layer was given as a number; a string never gets this far, even one such as "3",
    // which is looked up as a name.
    out.layer = *number;
  }
  if (std::optional<bool> active = node.Bool("active"))
    out.active = *active;
  if (std::optional<glm::vec3> v = node.Vec3("position"))
    out.position = *v;
  if (std::optional<glm::vec3> v = node.Vec3("rotation"))
    out.eulerAngles = *v;
  if (std::optional<glm::vec3> v = node.Vec3("scale"))
    out.scale = *v;

  const ContentNode components = node["components"];
  if (components.ExpectArray(Need::Optional)) {
    for (const ContentNode& c : components.Elements()) ParseComponent(c, out);
  }
  const ContentNode children = node["children"];
  if (children.ExpectArray(Need::Optional)) {
    // The root has depth 0, so a node at depth kMaxTemplateDepth is still accepted, but only with
    // an empty list of children.
    if (depth >= kMaxTemplateDepth && children.size() > 0) {
      children.Error("children nested deeper than " + std::to_string(kMaxTemplateDepth) +
                     " levels");
      return;
    }
    for (const ContentNode& c : children.Elements()) {
      ObjectRecipe child;
      ParseNode(c, child, depth + 1);
      out.children.push_back(std::move(child));
    }
  }
}

}  // namespace

// The reader may already hold errors from earlier nodes, so success means that the count did not
// grow: 2 before and 2 after is true, 2 before and 3 after is false. On false, `out` may be partly
// filled.
bool ParseObjectRecipe(const ContentNode& node, ObjectRecipe& out) {
  const size_t before = node.reader().errorCount();
  ParseNode(node, out, 0);
  return node.reader().errorCount() == before;
}

// For a node that comes without a reader: `path` is where the node sits in `file`, and errors are
// added to `errors`.
bool ParseObjectRecipe(const Json& node, const std::string& file, const std::string& path,
                       ObjectRecipe& out, ContentErrors& errors) {
  ContentReader reader(file, errors);
  return ParseObjectRecipe(ContentNode(reader, &node, path), out);
}

// Registers the valid templates of one document and skips the others one by one. A name held by a
// template from the same file, as when that file is loaded again, or by one without a source is
// replaced; a name from a different file is refused.
void TemplateLibrary::LoadDocument(ContentReader& reader, const Json& document) {
  const ContentNode root = reader.Root(document);
  const ContentNode list = root["templates"];
  if (!root.IsObject() || !list.IsArray()) {
    reader.Error("", "expected an object with a \"templates\" list");
    return;
  }
  // A misspelt or stray top-level key would otherwise be dropped without a word.
  root.CheckKeys({"templates"});
  std::set<std::string> seen;
  for (const ContentNode& node : list.Elements()) {
    const std::optional<std::string> name =
        node.IsObject() && node["name"].present() && node["name"].json().is_string()
            ? std::optional<std::string>(node["name"].json().get<std::string>())
            : std::nullopt;
    if (!name || name->empty()) {
      reader.Error(node.path() + ".name", "every template needs a name");
      continue;
    }
    // The name counts as seen before its recipe is parsed, so a second definition is refused even
    // when the first one turns out to have errors.
    if (!seen.insert(*name).second) {
      node["name"].Error("template " + Quote(*name) + " is defined twice");
      continue;
    }
    // A name taken by another file keeps its first definition: replacing it silently would
    // leave every user of the first one failing far from the cause.
    if (const ObjectTemplate* earlier = Find(*name);
        earlier != nullptr && !earlier->source().empty() && earlier->source() != reader.file()) {
      node["name"].Error("template " + Quote(*name) + " is already defined in " +
                         earlier->source() + "; this one is ignored");
      continue;
    }
    ObjectRecipe root;
    if (ParseObjectRecipe(node, root)) {
      ObjectTemplate t(*name, std::move(root));
      // The source is what lets a later load tell this file's own templates from those of another
      // file.
      t.SetSource(reader.file());
      Register(std::move(t));
    }
  }
}

ContentErrors TemplateLibrary::LoadDocument(const Json& document, const std::string& file) {
  ContentErrors errors;
  ContentReader reader(file, errors);
  LoadDocument(reader, document);
  return errors;
}

ContentErrors TemplateLibrary::LoadFile(const std::filesystem::path& path) {
  ContentErrors errors;
  std::string text;
  const std::optional<Json> document = LoadContentJson(path.string(), errors, &text);
  // `errors` then holds what LoadContentJson reported, and nothing is registered.
  if (!document)
    return errors;
  ContentReader reader(path.string(), errors, std::move(text));
  LoadDocument(reader, *document);
  return errors;
}

// Loads the folder's .json files and returns their errors together, followed by those of the
// reference check. A folder that cannot be listed gives a single error.
ContentErrors TemplateLibrary::LoadFolder(const std::filesystem::path& folder) {
  ContentErrors errors;
  Result<std::vector<std::filesystem::path>> files = ListContentFiles(folder, ".json");
  if (!files)
    return {{folder.string(), "", files.error().message}};
  for (const auto& f : *files) {
    for (auto& e : LoadFile(f)) errors.push_back(std::move(e));
  }
  // Runs once after the last file, so that files may refer to each other's templates in either
  // direction. It covers the whole library, including templates registered earlier; LoadFile and
  // LoadDocument leave this check to their caller.
  for (auto& e : CheckReferences()) errors.push_back(std::move(e));
  return errors;
}

namespace {

// Embedding deeper than the builder follows is reported when instantiating; paths are not
// followed further than that either.
constexpr int kMaxEmbedFollow = 16;

// Unknown is kept apart from Missing so that CheckReferences reports only paths that surely lead
// nowhere.
enum class PathLookup { Found, Missing, Unknown };

// The children that the object built from `node` has while its fields are set: those of an
// embedded template first, then the node's own (the order in which the builder creates them).
// Unknown when that cannot be told from the recipe: an embedded template that is missing (and
// reported as such) or code that builds components, which may add children of its own.
PathLookup CollectChildren(const TemplateLibrary& library, const ObjectRecipe& node,
                           std::vector<const ObjectRecipe*>& out, int depth = 0) {
  for (const ComponentRecipe& c : node.components) {
    if (c.build)
      return PathLookup::Unknown;
  }
  if (!node.templateName.empty()) {
    const ObjectTemplate* embedded = library.Find(node.templateName);
    // The depth limit also ends the recursion for a template that embeds itself, directly or
    // through others.
    if (embedded == nullptr || depth >= kMaxEmbedFollow)
      return PathLookup::Unknown;
    if (CollectChildren(library, embedded->root(), out, depth + 1) == PathLookup::Unknown)
      return PathLookup::Unknown;
  }
  for (const ObjectRecipe& child : node.children) out.push_back(&child);
  return PathLookup::Found;
}

// Follows an object path the way InstantiationContext::ResolvePath does at build time.
PathLookup LookUpPath(const TemplateLibrary& library, const ObjectRecipe& root,
                      std::string_view path) {
  if (path == ".")
    return PathLookup::Found;
  const ObjectRecipe* at = &root;
  std::vector<const ObjectRecipe*> children;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    children.clear();
    if (CollectChildren(library, *at, children) == PathLookup::Unknown)
      return PathLookup::Unknown;
    // When siblings share a name the first one wins, which is why the order in CollectChildren
    // matters.
    const auto next = std::find_if(children.begin(), children.end(),
                                   [part](const ObjectRecipe* c) { return c->name == part; });
    if (next == children.end())
      return PathLookup::Missing;
    at = *next;
    if (slash == std::string_view::npos)
      break;
    path.remove_prefix(slash + 1);
  }
  return PathLookup::Found;
}

}  // namespace

ContentErrors TemplateLibrary::CheckReferences() const {
  ContentErrors errors;
  // A std::function, so that the lambda can call itself for the children. `path` grows on the way
  // down and says where an error is, as in: template "Tank".children[1].components[0].
  std::function<void(const ObjectRecipe&, const ObjectTemplate&, const std::string&)> visit =
      [&](const ObjectRecipe& node, const ObjectTemplate& owner, const std::string& path) {
        if (!node.templateName.empty() && !Find(node.templateName)) {
          errors.push_back({owner.source(), path + ".template",
                            "no template is named \"" + node.templateName + "\""});
        }
        for (size_t i = 0; i < node.components.size(); ++i) {
          const ComponentRecipe& c = node.components[i];
          // An unregistered type has no bindings that could tell which of its values are
          // references.
          const ComponentType* type = ComponentRegistry::Instance().Find(c.type);
          if (!type)
            continue;
          for (const auto& [key, value] : c.fields.items()) {
            const FieldBinding* field = type->FindField(key);
            if (!field || !field->templateRefs)
              continue;
            for (const std::string& ref : field->templateRefs(value)) {
              if (!Find(ref)) {
                errors.push_back({owner.source(),
                                  path + ".components[" + std::to_string(i) + "].fields." + key,
                                  "no template is named \"" + ref + "\""});
              }
            }
            if (!field->objectPaths)
              continue;
            // A path that names nothing leaves the field empty, which the component then
            // takes for "not wanted" and goes quietly without its fire point, effect, ...
            for (const std::string& objectPath : field->objectPaths(value)) {
              // Object paths start at the root of the owning template, not at the node that holds
              // the component.
              if (LookUpPath(*this, owner.root(), objectPath) == PathLookup::Missing) {
                errors.push_back({owner.source(),
                                  path + ".components[" + std::to_string(i) + "].fields." + key,
                                  "object path \"" + objectPath +
                                      "\" names no object of template \"" + owner.name() + "\""});
              }
            }
          }
        }
        for (size_t i = 0; i < node.children.size(); ++i) {
          visit(node.children[i], owner, path + ".children[" + std::to_string(i) + "]");
        }
      };
  for (const auto& [name, t] : templates_) visit(t.root(), t, "template \"" + name + "\"");
  return errors;
}

}  // namespace kestrel::platform

/*
 * Turns a recipe into live objects in two passes inside one construction bracket. The first
 * creates the objects and components depth first and queues the authored fields; the second checks
 * and applies those fields, so a field can refer to an object that comes later in the tree. Bad
 * input is logged and skipped, and the rest of the build goes on.
 */
#include "platform/core/ObjectTemplate.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/TransformMath.h"

namespace kestrel::platform {

namespace {

// Counts embedding only, not child nesting, and so ends the recursion of a template that embeds
// itself.
constexpr int kMaxEmbedDepth = 16;

// The fields pointer borrows from the recipe, which must stay unchanged until the queue has been
// applied.
struct PendingFields {
  Component* component;
  const ComponentType* type;
  const Json* fields;
  GameObject* contextRoot;
};

GameObject* BuildNode(const ObjectRecipe& node, Transform* parent, GameObject* contextRoot,
                      std::vector<PendingFields>& pending, int depth);

// The field lists of finished builds, kept so that instantiating allocates no list. A build
// started while another applies its fields (a field that instantiates) leases a list of its own.
class PendingLease {
 public:
  PendingLease() {
    auto& spares = Spares();
    if (!spares.empty()) {
      list_ = std::move(spares.back());
      spares.pop_back();
    }
  }
  ~PendingLease() {
    // Clearing drops the entries but keeps the capacity, which is what the next build reuses.
    list_.clear();
    Spares().push_back(std::move(list_));
  }
  std::vector<PendingFields>& list() { return list_; }

 private:
  static std::vector<std::vector<PendingFields>>& Spares() {
    static thread_local std::vector<std::vector<PendingFields>> spares;
    return spares;
  }
  std::vector<PendingFields> list_;
};

void ApplyNodeSettings(const ObjectRecipe& node, GameObject& go, bool poseOnly) {
  go.transform().SetLocalPosition(node.position);
  go.transform().SetLocalRotation(detail::QuatFromEulerDegrees(node.eulerAngles));
  go.transform().SetLocalScale(node.scale);
  if (poseOnly)
    return;
  go.SetTag(node.tag);
  go.SetLayer(node.layer);
}

// A null contextRoot makes the created object the root for its own subtree; otherwise the given
// root is handed down unchanged.
GameObject* BuildNode(const ObjectRecipe& node, Transform* parent, GameObject* contextRoot,
                      std::vector<PendingFields>& pending, int depth) {
  Engine& engine = Engine::Current();
  GameObject* go = nullptr;
  if (!node.templateName.empty()) {
    const ObjectTemplate* embedded = TemplateLibrary::Instance().Find(node.templateName);
    if (!embedded || depth >= kMaxEmbedDepth) {
      LogError(embedded
                   ? "Instantiate: templates embed each other more than 16 deep at \"" +
                         node.templateName + "\""
                   : "Instantiate: no template is registered as \"" + node.templateName + "\"");
      // A plain object takes the place of the embed, so the node's own components and children
      // still have something to attach to.
      go = engine.CreateObject(node.name, parent);
    } else {
      // The embedded template resolves its own paths from its own root.
      go = BuildNode(embedded->root(), parent, nullptr, pending, depth + 1);
      go->SetName(node.name);
    }
    // Pose only: the embedded root keeps the tag and layer its own template gave it. The
    // components and children below are added to those it already has.
    ApplyNodeSettings(node, *go, true);
  } else {
    go = engine.CreateObject(node.name, parent);
    ApplyNodeSettings(node, *go, false);
  }
  GameObject* root = contextRoot ? contextRoot : go;
  // Inactive nodes are switched off before components are added, so they do not wake.
  if (!node.active)
    go->SetActive(false);
  for (const ComponentRecipe& cr : node.components) {
    if (cr.build) {
      // Runs at once, before the children listed in this node exist and before any queued field is
      // applied.
      cr.build(*go);
      continue;
    }
    const ComponentType* type = ComponentRegistry::Instance().Find(cr.type);
    if (!type) {
      LogError("Instantiate: no component type is registered as \"" + cr.type + "\"");
      continue;
    }
    Component* c = type->create(*go);
    if (c && !cr.fields.empty())
      pending.push_back({c, type, &cr.fields, root});
  }
  for (const ObjectRecipe& child : node.children) {
    // Depth is passed on as it is, because a child is not an embed.
    BuildNode(child, &go->transform(), root, pending, depth);
  }
  return go;
}

}  // namespace

GameObject* BuildFromTemplate(const ObjectTemplate& recipe, Transform* parent) {
  Engine& engine = Engine::Current();
  engine.BeginConstruction();
  PendingLease lease;
  std::vector<PendingFields>& pending = lease.list();
  GameObject* root = BuildNode(recipe.root(), parent, nullptr, pending, 0);
  // Components appear in creation order, with those of an embedded template ahead of those its
  // embedding node adds.
  for (const PendingFields& p : pending) {
    InstantiationContext ctx(*p.contextRoot);
    for (const auto& [key, value] : p.fields->items()) {
      const FieldBinding* field = p.type->FindField(key);
      if (!field) {
        LogError("Instantiate \"" + recipe.name() + "\": " + p.type->name + " has no field \"" +
                 key + "\"");
        continue;
      }
      const std::string problem = field->check(value);
      // An empty string means the value fits. Otherwise only this field is skipped, and the
      // component keeps what it had.
      if (!problem.empty()) {
        LogError("Instantiate \"" + recipe.name() + "\": " + p.type->name + "." + key + ": " +
                 problem);
        continue;
      }
      field->apply(*p.component, value, ctx);
    }
  }
  engine.EndConstruction();
  return root;
}

}  // namespace kestrel::platform

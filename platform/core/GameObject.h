#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/BlockHeap.h"
#include "platform/core/Object.h"
#include "platform/core/SharedString.h"
#include "platform/core/Transform.h"

namespace kestrel::platform {

class Component;
class Scene;

inline constexpr int kLayerCount = 32;

// A node of the scene: name, tag, layer, active flag, a transform and the components attached
// to it. Created through Engine/Instantiate, never with new; owned by its scene.
class GameObject final : public Object {
 public:
  explicit GameObject(std::string_view name);
  ~GameObject() override;

  const std::string& name() const { return name_.str(); }
  void SetName(std::string_view name) { name_ = name; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  // Asked for over and over, of every object, in every frame; an answer is kept until an
  // object's active flag, parent or destroyed flag changes anywhere.
  bool activeInHierarchy() const {
    if (activeVersion_ == hierarchyVersion_)
      return activeInHierarchy_;
    return WorkOutActiveInHierarchy();
  }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  Handle<GameObject> handle() { return Handle<GameObject>(this); }

  // Components. Lookups skip components that were destroyed this frame.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The same walk into a list the caller keeps, for code that walks every frame.
  template <class T>
  void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  // By the name the type was registered under (see ComponentRegistry).
  Component* GetComponentByTypeName(std::string_view typeName) const;
  Component* AddComponentByTypeName(std::string_view typeName);

  using ComponentList =
      std::vector<std::unique_ptr<Component>, BlockAllocator<std::unique_ptr<Component>>>;
  const ComponentList& components() const { return components_; }

  // Caches built over a branch of the scene (the UI keeps the shape of each canvas tree) mark
  // every object they read with a channel of their own, 1 to kStructureChannels - 1. A component
  // added to or freed from a marked object or one below it, and a child added, moved,
  // reordered or freed there, moves structureVersion(channel) on for the nearest mark at or
  // above the object, so that cache knows to build itself again. Flags (active, enabled,
  // destroyed) and values are not tracked: caches read those afresh.
  static constexpr int kStructureChannels = 16;
  void WatchStructure(uint8_t channel) const { structureChannel_ = channel; }
  static uint64_t structureVersion(uint8_t channel) { return structureVersions_[channel]; }

  // Bits other layers keep on an object for their own lookups ("may hold a canvas"); the object
  // only stores them, and a bit once set stays for the object's life.
  uint32_t lookupMarks() const { return lookupMarks_; }
  void AddLookupMarks(uint32_t bits) const { lookupMarks_ |= bits; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  Component* Attach(std::unique_ptr<Component> component);
  // A change below this object: counts when it or an object above it is watched.
  void NoteStructureChange() const;
  bool WorkOutActiveInHierarchy() const;
  // Every change that can turn an object's activeInHierarchy makes all kept answers stale.
  static void NoteHierarchyChange() { ++hierarchyVersion_; }

  // Shared by every object of the same long name: units arrive all fight long, and their
  // parts' names must not cost an allocation each time.
  SharedString name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  Scene* scene_ = nullptr;
  uint64_t sceneOrder_ = 0;               // when the object joined its scene's list
  mutable uint8_t structureChannel_ = 0;  // 0: not watched
  mutable uint32_t lookupMarks_ = 0;
  static inline uint64_t structureVersions_[kStructureChannels] = {};
  static inline uint64_t hierarchyVersion_ = 1;
  mutable uint64_t activeVersion_ = 0;  // the hierarchy version activeInHierarchy_ is from
  mutable bool activeInHierarchy_ = false;
  Transform transform_;
  ComponentList components_;
};

}  // namespace kestrel::platform

// Template members are defined in GameObject.inl, included by Component.h.

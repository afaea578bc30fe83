/*
 * Runs the frame loop and owns the objects, ids, scenes, clocks and systems behind it. New objects
 * and components get a slot id, wake, join the per-frame callback lists and wait for Start; Step
 * then drives starts, fixed steps, updates, routines, invokes and late updates in a fixed order.
 * Destroying happens in two stages: marking makes an object unresolvable at once, and
 * FlushDestroyed later runs its callbacks and frees it. Callbacks may create, disable or destroy
 * anything, so loops work on handles, indices, copies or swapped-out lists. The free functions and
 * Time forward to the one current engine, which must exist when they are called.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Random.h"
#include "platform/core/InvokeScheduler.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"

namespace kestrel::platform {

namespace {
// Set by the constructor and cleared by the destructor; the free functions and the Time accessors
// go through it.
Engine* g_current = nullptr;
// Generations come from one process-wide counter, so an id kept from an earlier engine (a
// static accessor across tests) never resolves in a later one.
uint32_t g_generationSource = 1;
// Skips 0 when the 32-bit counter wraps: after handing out 0xFFFFFFFF the counter holds 0, so the
// next call returns 1.
uint32_t NextGeneration() {
  if (g_generationSource == 0)
    g_generationSource = 1;
  return g_generationSource++;
}
// These index kListBits, lists_ and each component's listSlot_ alike, so their order must match
// the order of kListBits below.
constexpr int kFixed = 0, kUpdate = 1, kLate = 2;
constexpr uint8_t kListBits[3] = {detail::kFixedUpdate, detail::kUpdate, detail::kLateUpdate};
// How many rounds of follow-up work (destroys that destroy, starts that add) one frame allows.
constexpr int kMaxCascade = 64;
}  // namespace

namespace detail {
// A raw pointer and count over the engine's slots_, valid only while that vector keeps its
// storage. PublishSlots refreshes it and the destructor empties it.
ObjectTable g_objectTable;
}  // namespace detail

// Must follow each growth of slots_, since growing can move the storage and leave the published
// pointer dangling. Edits inside an existing slot show through the pointer and need no new call.
void Engine::PublishSlots() {
  detail::g_objectTable = {slots_.data(), static_cast<uint32_t>(slots_.size())};
}

// Makes the id resolve to null while the object still sits in memory awaiting its flush. The
// generation stays and the index is not offered for reuse; FreeId does both later. The generation
// check keeps an outdated id from clearing a slot that now belongs to another object.
void Engine::EmptySlot(const Object& object) {
  const ObjectId id = object.id();
  if (id.index < slots_.size() && slots_[id.index].generation == id.generation)
    slots_[id.index].object = nullptr;
}

Engine::Engine(EngineOptions options)
    : options_(options),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")),
      activeScene_(std::make_unique<Scene>("Untitled")),
      routines_(std::make_unique<RoutineScheduler>()),
      invokes_(std::make_unique<InvokeScheduler>()),
      fixedDeltaTime_(options.fixedDeltaTime) {
  assert(g_current == nullptr && "only one Engine may run at a time");
  g_current = this;
  // Room for a busy fight's ids, and for those it frees at once, so making and destroying
  // objects does not grow the lists.
  slots_.reserve(options.idCapacity);
  freeSlots_.reserve(options.freedIdCapacity);
  delayedDestroys_.reserve(options.delayedDestroyCapacity);
  dueDestroys_.reserve(options.delayedDestroyCapacity);
  static uint64_t serialSource = 0;
  // Serials start at 1, which leaves 0 in a system's engineSerial_ to mean that it is registered
  // nowhere.
  serial_ = ++serialSource;
  persistentScene_->persistent_ = true;
  slots_.emplace_back();  // slot 0 is never handed out, so a zero id is always null
  PublishSlots();
  // Room for a busy scene up front: pooled objects coming and going then never grow the lists
  // in the middle of a fight.
  for (auto& list : lists_) list.reserve(options.callbackListCapacity);
  pendingStarts_.reserve(options.pendingCapacity);
  destroyedObjects_.reserve(options.pendingCapacity);
  destroyedComponents_.reserve(options.pendingCapacity);
  flushObjects_.reserve(options.pendingCapacity);
  flushComponents_.reserve(options.pendingCapacity);
  destroyOrder_.reserve(options.pendingCapacity);
  pendingAwakes_.reserve(options.pendingCapacity);
  Random::Shared().SetSeed(options.randomSeed);
}

// Tears down in dependency order. It sends no OnApplicationQuit and saves no preferences, as that
// is Quit's part; after a Quit, DestroyEverything finds only what was created since.
Engine::~Engine() {
  quitting_ = true;
  routines_->StopAll();
  // Every remaining object gets its OnDisable and OnDestroy, as at a scene unload.
  DestroyEverything();
  // Released only now because marking and destroying objects both call into routines_ to stop what
  // they own.
  routines_.reset();
  // After the objects, whose teardown may still reach them; the engine is still current.
  DropSubsystems();
  g_current = nullptr;
  detail::g_objectTable = {};
}

// The assert is the only check, so code that may run without an engine has to ask HasCurrent
// first.
Engine& Engine::Current() {
  assert(g_current && "no Engine is running");
  return *g_current;
}

bool Engine::HasCurrent() {
  return g_current != nullptr;
}

// Returns null for an index out of range, for a slot reused since the id was taken, and for an
// object already marked destroyed, whose slot pointer is null. With id {5, 12}, once slot 5 has
// been freed and carries generation 40, the mismatch gives null.
Object* Engine::Resolve(ObjectId id) const {
  if (id.index >= slots_.size())
    return nullptr;
  const Slot& s = slots_[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

ObjectId Engine::AllocateId(Object& object) {
  uint32_t index;
  // A reused slot received its fresh generation in FreeId, so only the pointer needs filling in.
  // The table is republished just on the growth path, where the storage may move.
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{nullptr, NextGeneration()});
    PublishSlots();
  }
  slots_[index].object = &object;
  object.id_ = ObjectId{index, slots_[index].generation};
  return object.id_;
}

// The generation changes here, so a second call with the same id does nothing. Without that check
// the index could enter freeSlots_ twice and two objects would share one slot. Index 0 is refused
// to keep the null id reserved.
void Engine::FreeId(ObjectId id) {
  if (id.index == 0 || id.index >= slots_.size())
    return;
  Slot& s = slots_[id.index];
  if (s.generation != id.generation)
    return;
  s.object = nullptr;
  s.generation = NextGeneration();
  freeSlots_.push_back(id.index);
}

// ---- objects -----------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string_view name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(name);
  GameObject* go = owned.get();
  AllocateId(*go);
  // A child joins its parent's scene, so a child of a persistent object is persistent from the
  // start.
  Scene* scene = parent ? parent->gameObject().scene_ : activeScene_.get();
  go->scene_ = scene;
  // The stamp is taken right before the append, which keeps the scene list sorted by stamp;
  // TakeOwnership and VisitOrder depend on that.
  go->sceneOrder_ = nextSceneOrder_++;
  scene->objects_.push_back(std::move(owned));
  if (parent) {
    go->transform_.parent_ = parent;
    GameObject::NoteHierarchyChange();
    parent->children_.push_back(&go->transform_);
    go->transform_.MarkWorldDirty();
  }
  return go;
}

GameObject* Engine::Instantiate(const ObjectTemplate& recipe, Transform* parent) {
  return BuildFromTemplate(recipe, parent);
}

GameObject* Engine::Instantiate(const ObjectTemplate& recipe, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
  // The pose is set before the new components wake, as they may read it in Awake.
  BeginConstruction();
  GameObject* go = BuildFromTemplate(recipe, parent);
  if (go) {
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
  }
  // Runs even if the build returned null, because the construction depth must come back down for
  // later components to wake.
  EndConstruction();
  return go;
}

// Wakes the components queued during construction, but only when the outermost construction ends:
// at depth 2 an inner call drops to 1 and returns, leaving its components queued for the outer
// one.
void Engine::EndConstruction() {
  assert(constructionDepth_ > 0);
  if (--constructionDepth_ > 0)
    return;
  // The spare list keeps its capacity between uses; a nested construction finds it taken and
  // starts a fresh one.
  std::vector<Handle<Component>> awakes = std::move(spareAwakes_);
  awakes.clear();
  awakes.swap(pendingAwakes_);
  // An Awake may destroy components further down the list, so each is reached through a handle
  // that can come back null. Those on inactive objects are dropped here and wake when
  // SetSubtreeActive turns their object on.
  for (const auto& h : awakes) {
    Component* c = h.Get();
    if (c && c->owner_->activeInHierarchy())
      Wake(*c);
  }
  awakes.clear();
  spareAwakes_ = std::move(awakes);
}

// Gives the component its id, then takes one of three paths: queue it while a construction is
// open, wake it at once on an active object, or leave it asleep until its object becomes active.
void Engine::RegisterComponent(GameObject& owner, Component& c) {
  AllocateId(c);
  if (constructionDepth_ > 0) {
    pendingAwakes_.emplace_back(&c);
  } else if (owner.activeInHierarchy()) {
    Wake(c);
  }
}

// Runs Awake at most once, even for a disabled component. The flag is set before the call so that
// an Awake which toggles its own object cannot re-enter.
void Engine::Wake(Component& c) {
  if (c.awoken_ || c.destroyed_)
    return;
  c.awoken_ = true;
  c.Awake();
  // Checked after Awake, which may have destroyed or disabled the component or deactivated its
  // object.
  if (!c.destroyed_ && c.enabled_ && c.owner_->activeInHierarchy())
    EnableCallbacks(c);
}

// Runs OnEnable, then joins the frame lists and queues Start if it has not run yet. callbacksLive_
// is raised first, so a nested enable returns early and a disable made inside OnEnable is seen as
// a real change.
void Engine::EnableCallbacks(Component& c) {
  if (c.callbacksLive_ || c.destroyed_)
    return;
  c.callbacksLive_ = true;
  c.OnEnable();
  // OnEnable may have switched the component off again or destroyed it; adding it to the lists now
  // would leave it receiving updates.
  if (!c.callbacksLive_ || c.destroyed_)
    return;
  AddToLists(c);
  // pendingStart_ prevents a second queue entry when a component is disabled and enabled again
  // before its Start.
  if (!c.started_ && !c.pendingStart_) {
    c.pendingStart_ = true;
    pendingStarts_.emplace_back(&c);
  }
}

// Leaves the lists before OnDisable runs. A queued Start stays in pendingStarts_, and
// RunPendingStarts drops it if the component is still off by then.
void Engine::DisableCallbacks(Component& c) {
  if (!c.callbacksLive_)
    return;
  c.callbacksLive_ = false;
  RemoveFromLists(c);
  c.OnDisable();
}

// Joins each list whose bit is set and remembers the position in listSlot_, so removal needs no
// search. A slot of 0 or more means already listed, which makes repeated calls harmless.
void Engine::AddToLists(Component& c) {
  for (int k = 0; k < 3; ++k) {
    if ((c.frameCallbacks_ & kListBits[k]) && c.listSlot_[k] < 0) {
      c.listSlot_[k] = static_cast<int32_t>(lists_[k].size());
      lists_[k].push_back(&c);
    }
  }
}

void Engine::RemoveFromLists(Component& c) {
  for (int k = 0; k < 3; ++k) {
    if (c.listSlot_[k] >= 0) {
      // Leaves a null hole instead of erasing, because RunList may be walking this list by index
      // and an erase would shift components it has yet to reach. CompactLists closes the holes
      // later.
      lists_[k][static_cast<size_t>(c.listSlot_[k])] = nullptr;
      c.listSlot_[k] = -1;
      listsHaveGaps_ = true;
    }
  }
}

// Compares effective states, not the object's own flag: switching on a child under an inactive
// parent leaves it inactive in the hierarchy, so no callback runs.
void Engine::OnActiveChanged(GameObject& object, bool wasActive) {
  const bool nowActive = object.activeInHierarchy();
  if (wasActive == nowActive)
    return;
  SetSubtreeActive(object, nowActive);
}

// Walks the subtree whose effective state flipped; children that are inactive themselves stay as
// they were. Callbacks may add children or components, hence the index loop and the copy.
void Engine::SetSubtreeActive(GameObject& go, bool nowActive) {
  if (go.destroyed_)
    return;
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.destroyed_)
      continue;
    if (nowActive) {
      if (!c.awoken_) {
        // While a construction is open the component stays asleep, as EndConstruction wakes it
        // once its setup is complete.
        if (constructionDepth_ == 0)
          Wake(c);
      } else if (c.enabled_) {
        EnableCallbacks(c);
      }
    } else {
      DisableCallbacks(c);
      // Deactivating an object stops its components' routines, whereas disabling a single
      // component through OnComponentEnabledChanged does not touch them.
      routines_->StopAllOf(c.id());
    }
    // The nested call that flipped the state has already dealt with this subtree, so carrying on
    // would apply the outdated state over it.
    if (go.activeInHierarchy() != nowActive)
      return;  // a callback flipped it back
  }
  if (go.transform_.children_.empty())
    return;
  // Callbacks may reparent children, so walk a copy; pooled objects toggle every few frames and
  // have few children, so the copy sits on the stack unless the list is long.
  const Transform::ChildList& live = go.transform_.children_;
  constexpr size_t kInlineChildren = 16;
  std::array<Transform*, kInlineChildren> inlineCopy;
  std::vector<Transform*> heapCopy;
  Transform* const* children = inlineCopy.data();
  const size_t count = live.size();
  // Up to 16 children are copied to the stack; with 17 the copy goes to the heap.
  if (count <= kInlineChildren) {
    std::copy(live.begin(), live.end(), inlineCopy.begin());
  } else {
    heapCopy.assign(live.begin(), live.end());
    children = heapCopy.data();
  }
  for (size_t i = 0; i < count; ++i) {
    Transform* child = children[i];
    if (child->gameObject().activeSelf_)
      SetSubtreeActive(child->gameObject(), nowActive);
  }
}

// Moves the subtree into its new parent's scene, then reports any change of effective activity. An
// object that becomes a root keeps its scene, so detaching from a persistent parent leaves it
// persistent.
void Engine::OnParentChanged(GameObject& object, bool wasActive) {
  // An object lives in the scene of its root.
  Scene* target =
      object.transform_.parent_ ? object.transform_.parent_->gameObject().scene_ : object.scene_;
  if (target != object.scene_) {
    std::function<void(GameObject&)> move = [&](GameObject& go) {
      // Ownership is taken while scene_ still names the old list, which is where TakeOwnership
      // searches. The new stamp below then matches the object's place at the end of the target
      // list.
      auto owned = TakeOwnership(go);
      go.scene_ = target;
      go.sceneOrder_ = nextSceneOrder_++;
      target->objects_.push_back(std::move(owned));
      for (Transform* child : go.transform_.children_) move(child->gameObject());
    };
    move(object);
  }
  OnActiveChanged(object, wasActive);
}

// Removes the object from its scene's list and hands over the owning pointer. The caller must
// store it in another list or let it go, which deletes the object. With stamps 3, 7 and 9, a
// search for 7 lands on the second entry.
std::unique_ptr<GameObject> Engine::TakeOwnership(GameObject& object) {
  // A scene list only ever appends objects stamped in rising order and erases in place, so it
  // stays sorted by the stamp and the object is found by halving.
  auto& list = object.scene_->objects_;
  auto it = std::lower_bound(list.begin(), list.end(), object.sceneOrder_,
                             [](const auto& p, uint64_t order) { return p->sceneOrder_ < order; });
  // Where asserts are compiled out, a plain search still finds the object if the order was broken.
  if (it == list.end() || it->get() != &object) {
    assert(false && "a scene list lost its order");
    it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  }
  assert(it != list.end());
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  return owned;
}

// On an inactive object nothing happens now; SetSubtreeActive reads enabled_ when the object is
// switched on.
void Engine::OnComponentEnabledChanged(Component& c) {
  if (!c.owner_->activeInHierarchy())
    return;
  if (c.enabled_) {
    if (!c.awoken_) {
      Wake(c);
    } else {
      EnableCallbacks(c);
    }
  } else {
    DisableCallbacks(c);
  }
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object || object->destroyed_)
    return;
  // The whole tree moves, even when a child was passed in, because an object lives in the scene of
  // its root. Activity does not change, so no callbacks run.
  GameObject& root = object->transform_.root().gameObject();
  if (root.scene_ == persistentScene_.get())
    return;
  std::function<void(GameObject&)> move = [&](GameObject& go) {
    auto owned = TakeOwnership(go);
    go.scene_ = persistentScene_.get();
    go.sceneOrder_ = nextSceneOrder_++;
    persistentScene_->objects_.push_back(std::move(owned));
    for (Transform* child : go.transform_.children_) move(child->gameObject());
  };
  move(root);
}

// ---- destruction -------------------------------------------------------------------------

void Engine::Destroy(GameObject* object, float delay) {
  if (!object || object->destroyed_)
    return;
  // The due time is in scaled time: a delay of 2.5 requested at time 10 falls due at 12.5, and
  // later in real time if the time scale is below 1. Keeping the id rather than the pointer lets
  // the entry lapse quietly if the object is gone by then.
  if (delay > 0.0f) {
    delayedDestroys_.push_back({time_ + delay, destroySequence_++, object->id()});
    return;
  }
  // Marking sets destroyed_, so a second Destroy returns early and the object is queued once. Its
  // memory stays until FlushDestroyed.
  MarkDestroyed(*object);
  destroyedObjects_.push_back(object);
}

void Engine::Destroy(Component* component, float delay) {
  if (!component || component->destroyed_)
    return;
  if (delay > 0.0f) {
    delayedDestroys_.push_back({time_ + delay, destroySequence_++, component->id()});
    return;
  }
  MarkDestroyed(*component);
  // Queued apart from objects, because here the owner survives and the flush has to take the
  // component out of its list.
  destroyedComponents_.push_back(component);
}

// Marks the object, its components and its descendants at once, so none of them resolves any more.
// Descendants are not queued, as DestroyImmediate frees them together with the root.
void Engine::MarkDestroyed(GameObject& object) {
  if (object.destroyed_)
    return;
  object.destroyed_ = true;
  GameObject::NoteHierarchyChange();
  EmptySlot(object);
  for (auto& c : object.components_) MarkDestroyed(*c);
  for (Transform* child : object.transform_.children_) MarkDestroyed(child->gameObject());
}

// Stops updates, routines and invokes immediately but leaves callbacksLive_ as it was, which tells
// the flush whether OnDisable is still owed.
void Engine::MarkDestroyed(Component& c) {
  if (c.destroyed_)
    return;
  c.destroyed_ = true;
  EmptySlot(c);
  RemoveFromLists(c);
  routines_->StopAllOf(c.id(), true);
  invokes_->CancelAllOf(c.id());
}

// Runs the owed callbacks and frees what was queued, components before objects. Each round swaps
// the queues out first, so destroys made by callbacks collect for the next round, up to 64 rounds;
// anything left stays queued for a later flush.
void Engine::FlushDestroyed() {
  // The lists swapped in keep their memory from frame to frame; a flush that a callback of this
  // one starts takes lists of its own.
  std::vector<Component*> nestedComponents;
  std::vector<GameObject*> nestedObjects;
  const bool nested = flushing_;
  flushing_ = true;
  // Restores flushing_ on every way out, including the early return, so a nested flush does not
  // clear the outer one's flag.
  struct Done {
    bool& flag;
    bool was;
    ~Done() { flag = was; }
  } done{flushing_, nested};
  std::vector<Component*>& components = nested ? nestedComponents : flushComponents_;
  std::vector<GameObject*>& objects = nested ? nestedObjects : flushObjects_;
  for (int round = 0; round < kMaxCascade; ++round) {
    if (destroyedObjects_.empty() && destroyedComponents_.empty())
      return;
    components.clear();
    components.swap(destroyedComponents_);
    for (Component* c : components) {
      GameObject& owner = *c->owner_;
      if (owner.destroyed_)
        continue;  // goes with its object below
      const bool live = c->callbacksLive_;
      // Cleared before the callback so that OnDisable cannot be triggered a second time from
      // within itself.
      c->callbacksLive_ = false;
      if (live)
        c->OnDisable();
      // A component that never woke gets no OnDestroy, which keeps the two callbacks paired.
      if (c->awoken_)
        c->OnDestroy();
      // The id is read from the component, so it must be freed before the erase below deletes it.
      FreeId(c->id());
      auto& list = owner.components_;
      list.erase(
          std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }));
    }
    objects.clear();
    objects.swap(destroyedObjects_);
    for (GameObject* o : objects) {
      // A destroyed child of a destroyed parent goes with the parent.
      bool underDestroyedParent = false;
      // Destroying a child and then its parent queues both. DestroyImmediate on the parent frees
      // the child as well, so handling the child separately would free it twice.
      for (Transform* p = o->transform_.parent_; p; p = p->parent_) {
        if (std::find(objects.begin(), objects.end(), &p->gameObject()) != objects.end()) {
          underDestroyedParent = true;
          break;
        }
      }
      if (!underDestroyedParent)
        DestroyImmediate(*o);
    }
  }
  LogError("Destroy: objects kept destroying others for 64 rounds in one frame; the rest wait");
}

namespace {

// Lists parents before their children. DestroyImmediate runs callbacks in that order and frees in
// reverse.
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* child : go.transform().children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

void Engine::DestroyImmediate(GameObject& root) {
  // Callbacks first for the whole subtree, then free it, so OnDestroy can still look at parents.
  // The subtree goes on a list kept for its memory, used as a stack: a callback that destroys
  // another tree at once puts that one above this one and takes it off again.
  std::vector<GameObject*>& order = destroyOrder_;
  // This call owns the range from first to end. It is read by index because a nested call pushes
  // onto the same vector and may move its storage.
  const size_t first = order.size();
  CollectSubtree(root, order);
  const size_t end = order.size();
  for (size_t k = first; k < end; ++k) {
    GameObject* go = order[k];
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      // Repeats the marking because a callback may have added a component after MarkDestroyed went
      // through the object; components already marked are unaffected.
      c.destroyed_ = true;
      EmptySlot(c);
      if (c.callbacksLive_) {
        c.callbacksLive_ = false;
        RemoveFromLists(c);
        c.OnDisable();
      }
      routines_->StopAllOf(c.id(), true);
      invokes_->CancelAllOf(c.id());
      if (c.awoken_)
        c.OnDestroy();
    }
  }
  // Takes the root out of a surviving parent's child list before the memory goes, so the parent
  // keeps no dangling pointer.
  root.transform_.DetachFromParent();
  // Goes backwards so that children are freed before parents: with first 2 and end 5 the order is
  // 4, 3, 2.
  for (size_t k = end; k-- > first;) {
    GameObject* go = order[k];
    for (auto& c : go->components_) FreeId(c->id());
    FreeId(go->id());
    // The children listed here have just been freed, so the links are dropped before the object's
    // own destructor runs.
    go->transform_.children_.clear();
    go->transform_.parent_ = nullptr;
    GameObject::NoteHierarchyChange();
    auto owned = TakeOwnership(*go);
    owned.reset();
  }
  // Shrinks back to where this call began, leaving an outer call's entries untouched.
  order.resize(first);
}

void Engine::RunDelayedDestroys() {
  if (delayedDestroys_.empty())
    return;
  // Split in place, keeping the order of those that wait, into a list that keeps its memory.
  std::vector<DelayedDestroy>& due = dueDestroys_;
  due.clear();
  size_t kept = 0;
  // An entry due exactly now counts as due. At time 5, entries for 4, 7 and 5 leave 7 waiting and
  // move 4 and 5 to the due list.
  for (DelayedDestroy& d : delayedDestroys_) {
    if (d.when > time_)
      delayedDestroys_[kept++] = d;
    else
      due.push_back(d);
  }
  delayedDestroys_.resize(kept);
  if (due.empty())
    return;
  // Entries with equal times go in the order they were requested, thanks to the sequence number.
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a.when != b.when ? a.when < b.when : a.sequence < b.sequence;
  });
  for (const auto& d : due) {
    Object* o = Resolve(d.target);
    // An id that no longer resolves gives null, both casts then yield null, and the entry is
    // skipped. Destroy only marks and queues here; the callbacks run in the flush at the end of
    // the frame.
    if (auto* go = dynamic_cast<GameObject*>(o)) {
      Destroy(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      Destroy(c);
    }
  }
}

// Closes the holes while keeping the order, and rewrites each component's listSlot_ to match: in
// [A, null, B], B moves from 2 to 1. It must not run while RunList is walking, since that loop
// relies on fixed positions.
void Engine::CompactLists() {
  if (!listsHaveGaps_)
    return;
  for (int k = 0; k < 3; ++k) {
    auto& list = lists_[k];
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (Component* c = list[i]) {
        c->listSlot_[k] = static_cast<int32_t>(out);
        list[out++] = c;
      }
    }
    list.resize(out);
  }
  listsHaveGaps_ = false;
}

// ---- lookups -----------------------------------------------------------------------------

void Engine::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  for (const Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    // The size is read again on each pass, so a visitor that creates objects does not invalidate
    // the walk, and objects appended to this scene are visited too.
    for (size_t i = 0; i < scene->objects_.size(); ++i) {
      GameObject& o = *scene->objects_[i];
      if (!o.destroyed_)
        visit(o);
    }
  }
}

std::optional<uint64_t> Engine::VisitOrder(const GameObject& object) const {
  // Scene lists only ever append and erase in place, so the stamp taken when an object joined
  // its list orders it as the walk does.
  if (object.destroyed_)
    return std::nullopt;
  if (object.scene_ == activeScene_.get())
    return object.sceneOrder_;
  // The top bit sorts persistent objects after those of the active scene, as ForEachObject visits
  // them: a persistent stamp of 3 becomes 2^63 + 3, which is above an active stamp of 900.
  if (object.scene_ == persistentScene_.get())
    return (uint64_t{1} << 63) | object.sceneOrder_;
  return std::nullopt;
}

// Returns the first active match in walk order, or null. A name with a slash is a path from a
// root: "Arena/Gate/Lever" looks for a root called "Arena" and asks its transform for
// "Gate/Lever".
GameObject* Engine::Find(std::string_view name) const {
  GameObject* found = nullptr;
  const size_t slash = name.find('/');
  ForEachObject([&](GameObject& o) {
    if (found || !o.activeInHierarchy())
      return;
    if (slash == std::string_view::npos) {
      if (o.name() == name)
        found = &o;
    } else if (!o.transform().parent() && o.name() == name.substr(0, slash)) {
      Transform* t = o.transform().Find(name.substr(slash + 1));
      if (t && t->gameObject().activeInHierarchy())
        found = &t->gameObject();
    }
  });
  return found;
}

// Inactive objects are passed over, and the first match in walk order wins.
GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy() && o.CompareTag(tag))
      found = &o;
  });
  return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  ForEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && o.CompareTag(tag))
      found.push_back(&o);
  });
  return found;
}

// ---- scenes ------------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, std::function<void()> build) {
  // Registering a name again replaces its builder.
  sceneBuilders_[std::move(name)] = std::move(build);
}

bool Engine::HasScene(std::string_view name) const {
  return sceneBuilders_.count(std::string(name)) > 0;
}

void Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    LogError("LoadScene: no scene is registered as \"" + std::string(name) + "\"");
    return;
  }
  // Inside a frame the load waits until the end of Step, so objects are not torn down while
  // callbacks are running on them. If several loads are requested in one frame, the last name
  // wins.
  if (inFrame_) {
    pendingScene_ = std::string(name);
  } else {
    PerformSceneLoad(std::string(name));
  }
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!HasScene(name)) {
    LogError("LoadSceneAsync: no scene is registered as \"" + std::string(name) + "\"");
    // The failed operation comes back already finished, so code waiting for it does not wait
    // forever.
    op->done_ = true;
    op->progress_ = 1.0f;
    return op;
  }
  asyncLoads_.emplace_back(std::string(name), op);
  return op;
}

// Replaces the active scene's contents and leaves persistent objects alone. Systems are told
// first, while the old objects still exist.
void Engine::PerformSceneLoad(const std::string& name) {
  for (EngineSystem* s : systems_) s->OnSceneUnloading();
  // Roots destroyed earlier are already queued; queueing them again would free them twice.
  for (auto& o : activeScene_->objects_) {
    if (!o->transform().parent() && !o->destroyed_) {
      MarkDestroyed(*o);
      destroyedObjects_.push_back(o.get());
    }
  }
  // The old objects are gone before the builder runs, so their teardown callbacks do not mix with
  // the new scene's objects. The Scene instance itself is reused and only renamed.
  FlushDestroyed();
  activeScene_->name_ = name;
  auto it = sceneBuilders_.find(name);
  if (it != sceneBuilders_.end())
    it->second();
}

// ---- frame -------------------------------------------------------------------------------

void Engine::SetTimeScale(float scale) {
  assert(scale >= 0.0f && "time scale cannot be negative");
  // At 0, scaled time stands still and Step runs no fixed steps, while unscaled time goes on.
  timeScale_ = std::max(0.0f, scale);
}

void Engine::SetFixedDeltaTime(float dt) {
  assert(dt > 0.0f);
  // A step of zero would never drain the accumulator in Step's fixed loop, so such a value is
  // ignored even without asserts.
  if (dt > 0.0f)
    fixedDeltaTime_ = dt;
}

// Runs Start on components enabled since the last call. A Start that enables others fills the
// emptied queue for the next round; after 64 rounds the rest wait for the next call.
void Engine::RunPendingStarts() {
  for (int round = 0; round < kMaxCascade && !pendingStarts_.empty(); ++round) {
    std::vector<Handle<Component>> starts = std::move(spareStarts_);
    starts.clear();
    starts.swap(pendingStarts_);
    for (const auto& h : starts) {
      Component* c = h.Get();
      if (!c)
        continue;
      // Cleared before the checks below, so that a later enable can queue the component again.
      c->pendingStart_ = false;
      // One disabled before its Start is queued again when it is enabled.
      if (c->started_ || !c->callbacksLive_)
        continue;
      c->started_ = true;
      c->Start();
    }
    starts.clear();
    spareStarts_ = std::move(starts);
  }
}

// The count is taken up front, so components added during the pass wait for the next one. Null
// entries are holes left by removals, and a component whose Start has not run yet is skipped.
void Engine::RunList(int which) {
  auto& list = lists_[which];
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c == nullptr || !c->started_)
      continue;
    switch (which) {
      case kFixed:
        c->FixedUpdate();
        break;
      case kUpdate:
        c->Update();
        break;
      default:
        c->LateUpdate();
        break;
    }
  }
}

// Advances one frame. The order matters: starts come before the updates that need them, delayed
// destroys are marked before LateUpdate so those components miss it, and freeing waits until the
// callback lists are no longer being walked.
void Engine::Step(float unscaledDeltaTime) {
  assert(!inFrame_ && "Engine::Step called from inside a frame");
  inFrame_ = true;
  ++frameCount_;
  unscaledDeltaTime_ = std::max(0.0f, unscaledDeltaTime);
  unscaledTime_ += unscaledDeltaTime_;
  // The cap applies before the scale: a 0.5 s hitch with a cap of 0.1 and a scale of 0.5 gives
  // 0.05. unscaledTime_ above still advances by the full 0.5.
  deltaTime_ = std::min(unscaledDeltaTime_, options_.maximumDeltaTime) * timeScale_;
  time_ += deltaTime_;
  routines_->frame = frameCount_;

  for (EngineSystem* s : systems_) s->OnFrameBegin();
  RunPendingStarts();

  fixedAccumulator_ += deltaTime_;
  // A frame of 0.05 with a step of 0.02 runs two steps and carries 0.01 over. The small tolerance
  // keeps rounding from delaying a step that is due. The scale is tested on each pass, so setting
  // it to 0 in a fixed callback ends the loop.
  while (timeScale_ > 0.0f && fixedAccumulator_ + 1e-7 >= fixedDeltaTime_) {
    fixedAccumulator_ -= fixedDeltaTime_;
    fixedTime_ += fixedDeltaTime_;
    // An earlier fixed step may have created components, and RunList would skip them until their
    // Start has run.
    RunPendingStarts();
    inFixedStep_ = true;
    RunList(kFixed);
    for (EngineSystem* s : systems_) s->OnFixedStep(fixedDeltaTime_);
    // Routines resumed here see fixed time; the clock is put back to frame time after the loop.
    routines_->now = fixedTime_;
    routines_->unscaledNow = unscaledTime_;
    routines_->ResumeFixedStep(frameCount_);
    inFixedStep_ = false;
  }

  RunPendingStarts();
  routines_->now = time_;
  routines_->unscaledNow = unscaledTime_;
  RunList(kUpdate);
  for (EngineSystem* s : systems_) s->OnUpdate();
  routines_->ResumeFrame(time_, unscaledTime_, frameCount_);
  invokes_->Run(time_, frameCount_);
  RunDelayedDestroys();
  RunList(kLate);
  for (EngineSystem* s : systems_) s->OnLateUpdate();
  routines_->ResumeEndOfFrame(frameCount_);

  // Freeing comes after the last callback pass, and compaction follows because marking left holes
  // in the lists.
  FlushDestroyed();
  CompactLists();

  // Asynchronous loads report progress over a few frames, then activate like LoadScene.
  for (auto& [name, op] : asyncLoads_) {
    if (op->done_)
      continue;
    op->framesLoading_++;
    // Progress goes 0.3, 0.6, 0.9 over three frames and holds at 0.9 until activation is allowed.
    // It also holds while another scene is pending, so one scene activates per frame.
    op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
    if (op->progress_ >= 0.9f && op->allowSceneActivation && pendingScene_.empty()) {
      pendingScene_ = name;
      op->progress_ = 1.0f;
      op->done_ = true;
    }
  }
  asyncLoads_.erase(std::remove_if(asyncLoads_.begin(), asyncLoads_.end(),
                                   [](const auto& p) { return p.second->done_; }),
                    asyncLoads_.end());
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    // Cleared before the load, so a LoadScene made by the builder or a teardown callback is kept
    // for the end of the next frame.
    pendingScene_.clear();
    PerformSceneLoad(name);
    CompactLists();
  }
  for (EngineSystem* s : systems_) s->OnFrameEnd();
  inFrame_ = false;
}

// ---- application -------------------------------------------------------------------------

void Engine::ForEachLiveComponent(const std::function<void(Component&)>& visit) {
  // Collects handles before calling anything, as a visit may create or destroy objects. Disabled
  // components and those on inactive objects are included as long as they have woken.
  std::vector<Handle<Component>> all;
  ForEachObject([&](GameObject& o) {
    for (auto& c : o.components_) {
      if (!c->destroyed_ && c->awoken_)
        all.emplace_back(c.get());
    }
  });
  for (const auto& h : all) {
    if (Component* c = h.Get())
      visit(*c);
  }
}

void Engine::SetApplicationPaused(bool paused) {
  ForEachLiveComponent([&](Component& c) { c.OnApplicationPause(paused); });
}

// Queues the roots of both scenes and flushes once, with the active scene's objects ahead of the
// persistent ones.
void Engine::DestroyEverything() {
  for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    std::vector<GameObject*> roots;
    for (auto& o : scene->objects_) {
      if (!o->transform().parent() && !o->destroyed_)
        roots.push_back(o.get());
    }
    for (GameObject* r : roots) {
      MarkDestroyed(*r);
      destroyedObjects_.push_back(r);
    }
  }
  FlushDestroyed();
}

// Runs once. Components hear OnApplicationQuit while everything still exists, then preferences are
// written, then the objects are destroyed. A failed save is logged and does not hold up the
// shutdown.
void Engine::Quit() {
  if (quitting_)
    return;
  ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
  // What the components stored on their way out must reach the disk.
  if (PlayerPrefs::HasUnsavedChanges()) {
    if (Status s = PlayerPrefs::Save(); !s)
      LogError("Preferences not saved at quit: " + s.error().message);
  }
  quitting_ = true;
  DestroyEverything();
}

void Engine::AddSystem(EngineSystem* system) {
  // A matching serial means the system is already registered, which makes repeated calls cheap. A
  // serial left by an earlier engine differs, so a system that outlives one engine can join the
  // next. The engine stores a plain pointer and does not own the system.
  if (system->engineSerial_ == serial_)
    return;
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) {
    systems_.push_back(system);
  }
  system->engineSerial_ = serial_;
}

void Engine::RemoveSystem(EngineSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
  // Reset only if it is this engine's serial, so a registration with another engine is kept.
  if (system->engineSerial_ == serial_)
    system->engineSerial_ = 0;
}

// Keys are compared by address, so a caller has to pass the same pointer it used when adding.
EngineSubsystem* Engine::FindSubsystem(const void* key) const {
  for (const auto& [k, subsystem] : subsystems_) {
    if (k == key)
      return subsystem.get();
  }
  return nullptr;
}

EngineSubsystem& Engine::AddSubsystem(const void* key, std::unique_ptr<EngineSubsystem> subsystem) {
  assert(FindSubsystem(key) == nullptr && "one subsystem of a type per engine");
  // The engine takes ownership. The returned reference survives later additions, because growing
  // the list moves the owning pointers and not the subsystems.
  subsystems_.emplace_back(key, std::move(subsystem));
  return *subsystems_.back().second;
}

void Engine::DropSubsystem(const void* key) {
  for (auto it = subsystems_.begin(); it != subsystems_.end(); ++it) {
    if (it->first == key) {
      // Out of the list first: its destructor may look for itself.
      std::unique_ptr<EngineSubsystem> gone = std::move(it->second);
      subsystems_.erase(it);
      return;
    }
  }
}

// Destroys the newest first, so a subsystem can still reach those added before it. Each leaves the
// list before its destructor runs.
void Engine::DropSubsystems() {
  while (!subsystems_.empty()) {
    std::unique_ptr<EngineSubsystem> gone = std::move(subsystems_.back().second);
    subsystems_.pop_back();
  }
}

// ---- free functions ----------------------------------------------------------------------

GameObject* Instantiate(const ObjectTemplate& recipe, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
  return Engine::Current().Instantiate(recipe, position, rotation, parent);
}
GameObject* Instantiate(const ObjectTemplate& recipe, Transform* parent) {
  return Engine::Current().Instantiate(recipe, parent);
}
GameObject* Instantiate(std::string_view templateName, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
  const ObjectTemplate* t = TemplateLibrary::Instance().Find(templateName);
  // An unknown name is logged and gives null, so callers that pass a name must be ready for that.
  if (!t) {
    LogError("Instantiate: no template is registered as \"" + std::string(templateName) + "\"");
    return nullptr;
  }
  return Engine::Current().Instantiate(*t, position, rotation, parent);
}
GameObject* CreateObject(std::string_view name, Transform* parent) {
  return Engine::Current().CreateObject(name, parent);
}
void Destroy(GameObject* object, float delay) {
  Engine::Current().Destroy(object, delay);
}
void Destroy(Component* component, float delay) {
  Engine::Current().Destroy(component, delay);
}
void DontDestroyOnLoad(GameObject* object) {
  Engine::Current().DontDestroyOnLoad(object);
}
GameObject* Find(std::string_view name) {
  return Engine::Current().Find(name);
}
GameObject* FindWithTag(std::string_view tag) {
  return Engine::Current().FindWithTag(tag);
}
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  return Engine::Current().FindGameObjectsWithTag(tag);
}

// ---- Time --------------------------------------------------------------------------------

float Time::deltaTime() {
  return Engine::Current().deltaTime();
}
float Time::unscaledDeltaTime() {
  return Engine::Current().unscaledDeltaTime();
}
float Time::fixedDeltaTime() {
  return Engine::Current().fixedDeltaTime();
}
float Time::time() {
  // The engine keeps its clocks in double; the float result loses fine steps as the time grows,
  // which timeAsDouble avoids.
  return static_cast<float>(Engine::Current().time());
}
float Time::unscaledTime() {
  return static_cast<float>(Engine::Current().unscaledTime());
}
float Time::fixedTime() {
  return static_cast<float>(Engine::Current().fixedTime());
}
float Time::realtimeSinceStartup() {
  // Returns the engine's unscaled time, which advances once per Step, so it stays the same
  // throughout a frame.
  return static_cast<float>(Engine::Current().unscaledTime());
}
double Time::timeAsDouble() {
  return Engine::Current().time();
}
double Time::unscaledTimeAsDouble() {
  return Engine::Current().unscaledTime();
}
float Time::timeScale() {
  return Engine::Current().timeScale();
}
void Time::SetTimeScale(float scale) {
  Engine::Current().SetTimeScale(scale);
}
int64_t Time::frameCount() {
  return Engine::Current().frameCount();
}
float Time::maximumDeltaTime() {
  return Engine::Current().maximumDeltaTime();
}
bool Time::inFixedTimeStep() {
  return Engine::Current().inFixedTimeStep();
}

}  // namespace kestrel::platform

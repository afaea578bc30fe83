/*
 * Recycles game objects by template name, so a request often needs no new one. It is served from
 * the idle queue first, then from spares built ahead but still asleep, and last by a new instance,
 * which also triggers more spares. Handing an object back resets it, switches it off and queues
 * it; a timed hand-back waits in a routine and ends in that same step. instanceToTemplate records
 * which objects belong to the pool and which are idle, while pendingReturns holds the waiting
 * routines, which both reuse and return cancel.
 */
#include "combat/PoolManager.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/TemplateLibrary.h"

namespace kestrel {

using platform::GameObject;
using platform::Handle;

namespace {

// Same order as GetComponentsInChildren(true): the object's own components, then each child's
// subtree in turn; appends into `out` so the caller's buffer is reused.
void CollectSubtreeComponents(const GameObject& object, std::vector<platform::Component*>& out) {
  for (const auto& c : object.components()) {
    if (!c->IsDestroyed())
      out.push_back(c.get());
  }
  for (platform::Transform* child : object.transform().children()) {
    const GameObject& go = child->gameObject();
    if (go.IsDestroyed())
      continue;
    CollectSubtreeComponents(go, out);
  }
}

}  // namespace

Poolable::~Poolable() = default;

void PoolManager::IdleQueue::pop_front() {
  // Callers check empty() first: with nothing queued, the unsigned count_ would wrap around.
  ring_[head_] = Handle<GameObject>();
  head_ = head_ + 1 == ring_.size() ? 0 : head_ + 1;
  --count_;
}

// Grows to at least 8 slots and at least double, so a full ring of 8 asked for 9 becomes 16. With
// head_ 6 and four entries, slots 6, 7, 0, 1 move to 0 to 3, which is why head_ restarts at 0.
void PoolManager::IdleQueue::reserve(size_t count) {
  if (count <= ring_.size())
    return;
  // Unrolled into the larger buffer, oldest first.
  platform::BlockVector<Handle<GameObject>> grown(std::max({size_t{8}, ring_.size() * 2, count}));
  for (size_t i = 0; i < count_; ++i) grown[i] = ring_[(head_ + i) % ring_.size()];
  ring_.swap(grown);
  head_ = 0;
}

void PoolManager::IdleQueue::push_back(Handle<GameObject> h) {
  // Growing must come before the tail is worked out, because it moves head_. In a ring of 8 with
  // head_ 6 and three entries, the tail is 9 - 8 = slot 1.
  if (count_ == ring_.size())
    reserve(count_ + 1);
  size_t tail = head_ + count_;
  if (tail >= ring_.size())
    tail -= ring_.size();
  ring_[tail] = h;
  ++count_;
}

PoolManager* PoolManager::Instance() {
  return platform::SingleInstance<PoolManager>::Get();
}

void PoolManager::Awake() {
  if (!platform::SingleInstance<PoolManager>::Claim(*this))
    return;
  spareReturnNodes.reserve(kMaxSpareNodes);
  // Room for the largest pooled object's components (a gun with its effects), so the first
  // return of one mid-fight does not grow the list.
  returnScratch.reserve(64);
  if (poolRoot.Get() == nullptr)
    poolRoot = &gameObject();
}

void PoolManager::OnDestroy() {
  platform::SingleInstance<PoolManager>::Release(*this);
}

GameObject* PoolManager::Get(const platform::TemplateRef& recipe, const glm::vec3& position,
                             const glm::quat& rotation) {
  if (recipe.empty())
    return nullptr;
  // A std::map keeps this reference valid even when an object woken below asks for another
  // template and adds a pool.
  Pool& pool = pools[recipe.name];
  IdleQueue& queue = pool.idle;
  GameObject* instance = nullptr;
  // Oldest first. The idle flag is cleared on leaving the queue, otherwise a later Return would
  // take the object for one already handed back and ignore it.
  while (!queue.empty()) {
    const Handle<GameObject> h = queue.front();
    queue.pop_front();
    if (auto owned = instanceToTemplate.find(h.id()); owned != instanceToTemplate.end())
      owned->second.idle = false;
    if (GameObject* live = h.Get()) {
      instance = live;
      break;
    }
    instanceToTemplate.erase(h.id());  // destroyed by someone else while idle
  }
  if (instance != nullptr) {
    instance->transform().SetPositionAndRotation(position, rotation);
  } else if ((instance = TakeSpare(pool, position, rotation)) == nullptr) {
    const platform::ObjectTemplate* t = platform::TemplateLibrary::Instance().Find(recipe.name);
    if (t == nullptr) {
      platform::LogError("PoolManager: no template named \"" + recipe.name + "\".");
      return nullptr;
    }
    instance = platform::Instantiate(*t, position, rotation);
    if (instance == nullptr)
      return nullptr;
    // Without this record Return would treat the instance as foreign and destroy it. It is counted
    // before the spares are built because their number depends on pool.made.
    instanceToTemplate[instance->id()].recipe = recipe.name;
    CountMade(pool);
    BuildSpares(pool, recipe.name, *t);
  }
  // ReturnAfter accepts an object that is already idle, so a timer may still be running here; left
  // alone, it would take the object away from its new user.
  if (auto it = pendingReturns.find(instance->id()); it != pendingReturns.end()) {
    StopRoutine(it->second);
    ForgetPendingReturn(it);
  }
  instance->transform().SetParent(nullptr, true);
  instance->SetActive(true);
  return instance;
}

void PoolManager::Return(GameObject* instance) {
  if (instance == nullptr)
    return;
  const auto owner = instanceToTemplate.find(instance->id());
  // Objects the pool did not make have no queue to go to, so handing one back destroys it.
  if (owner == instanceToTemplate.end()) {
    platform::Destroy(instance);
    return;
  }
  // A second return must stop here, or the object would be queued twice and handed to two users at
  // once.
  if (owner->second.idle)
    return;
  if (auto it = pendingReturns.find(instance->id()); it != pendingReturns.end()) {
    StopRoutine(it->second);
    ForgetPendingReturn(it);
  }
  std::vector<platform::Component*> components = std::move(returnScratch);
  components.clear();
  // The list is complete before the first reset runs, so children added by a reset do not change
  // the walk. Inactive children are included too.
  CollectSubtreeComponents(*instance, components);
  for (platform::Component* c : components) {
    if (auto* poolable = platform::ComponentCast<Poolable>(c))
      poolable->OnReturnedToPool();
  }
  components.clear();
  returnScratch = std::move(components);
  instance->SetActive(false);
  GameObject* root = poolRoot.Get();
  instance->transform().SetParent(root != nullptr ? &root->transform() : nullptr, true);
  pools[owner->second.recipe].idle.push_back(Handle<GameObject>(instance));
  owner->second.idle = true;
  logLine.assign("instance --> ");
  logLine += instance->name();
  platform::LogDebug(logLine);
}

// Holds a handle because the object may be destroyed during the wait; Get() then gives null, which
// Return ignores.
platform::Routine PoolManager::ReturnRoutine(Handle<GameObject> instance, float delay) {
  co_await platform::WaitForSeconds{delay};
  // The record goes first, so that Return finds no pending entry and does not stop the very
  // routine it is running in.
  if (auto it = pendingReturns.find(instance.id()); it != pendingReturns.end())
    ForgetPendingReturn(it);
  platform::LogDebug("ReturnRoutine--> removed");
  Return(instance.Get());
}

void PoolManager::ReturnAfter(GameObject* instance, float delay) {
  if (instance == nullptr)
    return;
  // A new delay replaces the one already running instead of adding a second return.
  if (auto it = pendingReturns.find(instance->id()); it != pendingReturns.end()) {
    StopRoutine(it->second);
    ForgetPendingReturn(it);
  }
  // Read before the routine starts, since a return that runs at once may destroy an object the
  // pool does not own.
  const platform::ObjectId id = instance->id();
  const platform::RoutineHandle h =
      StartRoutine(ReturnRoutine(Handle<GameObject>(instance), delay));
  // A zero delay may already have finished; only a routine still waiting is pending.
  if (platform::IsRoutineRunning(h))
    RememberPendingReturn(id, h);
}

GameObject* PoolManager::TakeSpare(Pool& pool, const glm::vec3& position,
                                   const glm::quat& rotation) {
  // Spares destroyed meanwhile are dropped along with their ownership record until a live one
  // turns up.
  while (!pool.spares.empty()) {
    const Handle<GameObject> h = pool.spares.front();
    pool.spares.pop_front();
    GameObject* spare = h.Get();
    if (spare == nullptr) {
      instanceToTemplate.erase(h.id());
      continue;
    }
    // Posed as a new instance is, then woken where it stands, just as if it were built now.
    spare->transform().SetPosition(position);
    spare->transform().SetRotation(rotation);
    spare->SetActive(true);
    return spare;
  }
  return nullptr;
}

void PoolManager::BuildSpares(Pool& pool, const std::string& recipe,
                              const platform::ObjectTemplate& t) {
  // Half of what exists, at least one. The first miss makes 1 and builds 1 spare; at 5 made it
  // builds 2, giving 7, and the miss after those are used makes the eighth and builds 4.
  const size_t count = std::max<size_t>(1, pool.made / 2);
  GameObject* cradle = spareCradle.Get();
  if (cradle == nullptr) {
    cradle = platform::CreateObject("PoolSpares");
    cradle->SetActive(false);
    spareCradle = cradle;
  }
  pool.spares.reserve(pool.spares.size() + count);
  for (size_t i = 0; i < count; ++i) {
    GameObject* spare = platform::Instantiate(t, &cradle->transform());
    if (spare == nullptr)
      return;
    // Off by itself, so it stays asleep once it leaves the cradle for the top level, where a
    // new instance would be made.
    spare->SetActive(false);
    spare->transform().SetParent(nullptr, false);
    instanceToTemplate[spare->id()].recipe = recipe;
    CountMade(pool);
    pool.spares.push_back(Handle<GameObject>(spare));
  }
}

void PoolManager::CountMade(Pool& pool) {
  ++pool.made;
  pool.idle.reserve(pool.made);
  // Every instance may be waiting for a timed return at once: one map node each (up to the
  // number kept spare) and room in the buckets.
  ++madeTotal;
  if (pendingReturns.size() + spareReturnNodes.size() < std::min(madeTotal, kMaxSpareNodes)) {
    // A node can be obtained only from a map, so a placeholder entry is put in and taken straight
    // out again.
    const auto made = pendingReturns.try_emplace(platform::ObjectId{}, platform::RoutineHandle{});
    spareReturnNodes.push_back(pendingReturns.extract(made.first));
  }
  pendingReturns.reserve(madeTotal);
}

// Drops the record without stopping the routine. Callers that cancel stop it first, because its
// handle lives in the record, and `it` is invalid afterwards.
void PoolManager::ForgetPendingReturn(PendingReturns::iterator it) {
  if (spareReturnNodes.size() < kMaxSpareNodes)
    spareReturnNodes.push_back(pendingReturns.extract(it));
  else
    pendingReturns.erase(it);
}

void PoolManager::RememberPendingReturn(platform::ObjectId id, platform::RoutineHandle h) {
  // Handled apart because inserting a node whose key is already present would leave the old handle
  // in place.
  if (auto it = pendingReturns.find(id); it != pendingReturns.end()) {
    it->second = h;
    return;
  }
  if (spareReturnNodes.empty()) {
    pendingReturns.emplace(id, h);
    return;
  }
  PendingReturns::node_type node = std::move(spareReturnNodes.back());
  spareReturnNodes.pop_back();
  // The key of a node can be changed only while it is outside the map.
  node.key() = id;
  node.mapped() = h;
  pendingReturns.insert(std::move(node));
}

// Fills the idle queue directly, under the pool root and not as spares. A count of zero or less
// builds nothing.
void PoolManager::Prewarm(const platform::TemplateRef& recipe, int count) {
  const platform::ObjectTemplate* t = platform::TemplateLibrary::Instance().Find(recipe.name);
  if (t == nullptr) {
    platform::LogError("PoolManager: no template named \"" + recipe.name + "\".");
    return;
  }
  GameObject* root = poolRoot.Get();
  for (int i = 0; i < count; ++i) {
    GameObject* instance =
        platform::Instantiate(*t, root != nullptr ? &root->transform() : nullptr);
    if (instance == nullptr)
      return;
    instance->SetActive(false);
    Owned& owned = instanceToTemplate[instance->id()];
    owned.recipe = recipe.name;
    Pool& pool = pools[recipe.name];
    // Makes room in the idle queue first, so the push below does not have to grow it.
    CountMade(pool);
    pool.idle.push_back(Handle<GameObject>(instance));
    owned.idle = true;
  }
}

// Spares are not counted, and asking about an unknown template gives 0 without creating a pool.
size_t PoolManager::IdleCount(const platform::TemplateRef& recipe) const {
  auto it = pools.find(recipe.name);
  return it == pools.end() ? 0 : it->second.idle.size();
}

bool PoolManager::HasPendingReturn(GameObject* instance) const {
  return instance != nullptr && pendingReturns.count(instance->id()) != 0;
}

}  // namespace kestrel

#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace kestrel::platform {
class ObjectTemplate;
}

namespace kestrel {

// Interface of pooled objects that need resetting when they go back to the pool (projectiles
// finish, missile effects hide their sub-particles).
class Poolable {
 public:
  virtual ~Poolable();
  virtual void OnReturnedToPool() = 0;
};

// The object pool of one scene for projectiles and effects. The first instance wins; later
// ones destroy their own object.
class PoolManager : public platform::Component {
 public:
  static PoolManager* Instance();

  platform::Handle<platform::GameObject> poolRoot;  // defaults to its own object

  // A live instance of `recipe` at the pose, reused when one is idle; nullptr for no template.
  platform::GameObject* Get(const platform::TemplateRef& recipe, const glm::vec3& position,
                            const glm::quat& rotation);
  void Return(platform::GameObject* instance);
  void ReturnAfter(platform::GameObject* instance, float delay);
  void Prewarm(const platform::TemplateRef& recipe, int count);

  // For tests and tools.
  size_t IdleCount(const platform::TemplateRef& recipe) const;
  bool HasPendingReturn(platform::GameObject* instance) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  platform::Routine ReturnRoutine(platform::Handle<platform::GameObject> instance, float delay);

  // Idle instances of one template, first in first out. A ring over one buffer: a deque frees
  // and makes a block every few dozen round trips, while this only grows to the most instances
  // ever idle at once.
  class IdleQueue {
   public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    const platform::Handle<platform::GameObject>& front() const { return ring_[head_]; }
    void pop_front();
    void push_back(platform::Handle<platform::GameObject> h);
    void reserve(size_t count);

   private:
    platform::BlockVector<platform::Handle<platform::GameObject>> ring_;  // grows mid-fight
    size_t head_ = 0;
    size_t count_ = 0;
  };
  struct Pool {
    IdleQueue idle;
    // Built ahead and never woken: each serves, in place of a new instance, the next time the
    // queue is empty, and wakes at the pose it is asked for.
    IdleQueue spares;
    size_t made = 0;  // instances ever made: more can never be idle at once
  };
  platform::GameObject* TakeSpare(Pool& pool, const glm::vec3& position, const glm::quat& rotation);
  // Builds spares when the pool had to make an instance: more shots are flying than ever
  // before and more may follow, so the building is done in a frame that builds anyway.
  void BuildSpares(Pool& pool, const std::string& recipe, const platform::ObjectTemplate& t);
  // Sizes the idle queue and the timed-return map while a new instance is being made anyway,
  // so neither grows later in a frame that would otherwise not allocate.
  void CountMade(Pool& pool);
  size_t madeTotal = 0;
  // A pool appears with the first shot or effect of its kind, often mid-fight.
  std::map<std::string, Pool, std::less<>,
           platform::BlockAllocator<std::pair<const std::string, Pool>>>
      pools;
  // Every instance the pool made, with its template; `idle` marks the ones waiting in a queue
  // (a flag here instead of a set of its own, so a round trip through the pool adds no node).
  struct Owned {
    std::string recipe;
    bool idle = false;
  };
  // Both maps grow with the pools, mid-fight: their nodes and buckets live in the block heap.
  template <class Value>
  using IdMap =
      std::unordered_map<platform::ObjectId, Value, std::hash<platform::ObjectId>,
                         std::equal_to<platform::ObjectId>,
                         platform::BlockAllocator<std::pair<const platform::ObjectId, Value>>>;
  IdMap<Owned> instanceToTemplate;
  using PendingReturns = IdMap<platform::RoutineHandle>;
  PendingReturns pendingReturns;
  // Nodes of finished or cancelled returns, handed to the next one so timed returns (every shot
  // and effect) do not allocate a map node each.
  static constexpr size_t kMaxSpareNodes = 256;
  std::vector<PendingReturns::node_type> spareReturnNodes;
  void ForgetPendingReturn(PendingReturns::iterator it);
  void RememberPendingReturn(platform::ObjectId id, platform::RoutineHandle h);
  // Kept between returns so handing an object back does not allocate; a nested return finds it
  // taken (empty) and uses its own.
  std::vector<platform::Component*> returnScratch;
  // Inactive top-level parent that spares are built under so that nothing in them wakes.
  platform::Handle<platform::GameObject> spareCradle;
  std::string logLine;
};

}  // namespace kestrel

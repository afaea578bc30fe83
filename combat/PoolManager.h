#pragma once

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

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

  std::map<std::string, std::deque<platform::Handle<platform::GameObject>>, std::less<>> pools;
  // Every instance the pool made, with its template; `idle` marks the ones waiting in a queue
  // (a flag here instead of a set of its own, so a round trip through the pool adds no node).
  struct Owned {
    std::string recipe;
    bool idle = false;
  };
  std::unordered_map<platform::ObjectId, Owned> instanceToTemplate;
  using PendingReturns = std::unordered_map<platform::ObjectId, platform::RoutineHandle>;
  PendingReturns pendingReturns;
  // Nodes of finished or cancelled returns, handed to the next one so timed returns (every shot
  // and effect) do not allocate a map node each.
  std::vector<PendingReturns::node_type> spareReturnNodes;
  void ForgetPendingReturn(PendingReturns::iterator it);
  void RememberPendingReturn(platform::ObjectId id, platform::RoutineHandle h);
  // Kept between returns so handing an object back does not allocate; a nested return finds it
  // taken (empty) and uses its own.
  std::vector<platform::Component*> returnScratch;
  std::string logLine;
};

}  // namespace kestrel

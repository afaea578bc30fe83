#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/EngineSubsystem.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace kestrel::platform {

class ObjectTemplate;
class RoutineScheduler;
class InvokeScheduler;

struct EngineOptions {
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long frame is cut to this before fixed steps run
  uint64_t randomSeed = 1;

  // Room made up front, so that a busy fight's objects coming and going do not grow the
  // engine's lists mid-fight. More is made when needed; these only decide when that happens.
  // Object ids (objects and components alive at once), and ids freed in one frame.
  size_t idCapacity = 8192;
  size_t freedIdCapacity = 256;
  // Delayed destroys waiting at once (pooled returns and timed destroys of a busy fight).
  size_t delayedDestroyCapacity = 128;
  // Components with FixedUpdate, Update or LateUpdate (each list).
  size_t callbackListCapacity = 1024;
  // Components waiting for their Awake or Start, and objects and components destroyed in one
  // frame.
  size_t pendingCapacity = 256;
};

// The running engine: owns the scenes (and so every object), steps frames, resumes routines and
// scheduled calls, and ticks the systems. One engine runs at a time; it is reached through
// Engine::Current() and the free functions below.
//
// One frame, Step(dt): fixed steps of scaled time as many as are due (each: FixedUpdate, the
// systems' fixed step, WaitForFixedUpdate routines), Start of new components, Update, systems'
// OnUpdate, routines, scheduled calls, LateUpdate, end-of-frame routines, destruction of what
// was destroyed, a pending scene load.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // Advances one frame by `unscaledDeltaTime` seconds of real time.
  void Step(float unscaledDeltaTime);

  // Objects.
  GameObject* CreateObject(std::string_view name, Transform* parent = nullptr);
  GameObject* Instantiate(const ObjectTemplate& recipe, const glm::vec3& position,
                          const glm::quat& rotation, Transform* parent = nullptr);
  GameObject* Instantiate(const ObjectTemplate& recipe, Transform* parent = nullptr);
  // Destroys an object (with its children) or a component at the end of the frame, or after
  // `delay` seconds of scaled time. From the call on it tests as gone and gets no callbacks
  // but OnDisable and OnDestroy.
  void Destroy(GameObject* object, float delay = 0.0f);
  void Destroy(Component* component, float delay = 0.0f);
  void DontDestroyOnLoad(GameObject* object);

  // Lookups among live objects of every loaded scene.
  GameObject* Find(std::string_view name) const;  // active objects only; name or a/b path
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;
  // A number that sorts objects in the order ForEachObject visits them; nullopt for an object
  // the walk skips (destroyed, or in neither the active nor the persistent scene).
  std::optional<uint64_t> VisitOrder(const GameObject& object) const;

  // Scenes. A registered scene is a function that builds its objects.
  void RegisterScene(std::string name, std::function<void()> build);
  bool HasScene(std::string_view name) const;
  // Takes effect at the end of the current frame (at once when called outside a frame).
  void LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_->name(); }
  Scene& activeScene() { return *activeScene_; }

  // Application events.
  void SetApplicationPaused(bool paused);
  // Sends OnApplicationQuit to every component, then destroys every object.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Systems.
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  // Subsystems: one object of each type T (an EngineSubsystem made as T(Engine&)) that this
  // engine owns, made on first use. FindSubsystem does not make one.
  template <class T>
  T& Subsystem();
  template <class T>
  T* FindSubsystem() const {
    return static_cast<T*>(FindSubsystem(SubsystemKey<T>()));
  }
  // Destroys the engine's T now, if it has one.
  template <class T>
  void DropSubsystem() {
    DropSubsystem(SubsystemKey<T>());
  }

  const EngineOptions& options() const { return options_; }

  // Clocks (see Time for the game's view).
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float dt);
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale);
  int64_t frameCount() const { return frameCount_; }
  float maximumDeltaTime() const { return options_.maximumDeltaTime; }
  bool inFixedTimeStep() const { return inFixedStep_; }
  bool inFrame() const { return inFrame_; }

  // Internal services used by the core's own types.
  Object* Resolve(ObjectId id) const;
  RoutineScheduler& routines() { return *routines_; }
  InvokeScheduler& invokes() { return *invokes_; }
  void RegisterComponent(GameObject& owner, Component& component);
  void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
  void OnParentChanged(GameObject& object, bool wasActiveInHierarchy);
  void OnComponentEnabledChanged(Component& component);
  // While a batch is open, new components wait for their Awake until the batch closes, so that a
  // template's whole tree and its authored values exist before any of its callbacks run.
  void BeginConstruction() { ++constructionDepth_; }
  void EndConstruction();

 private:
  uint64_t nextSceneOrder_ = 0;  // stamps objects as they join a scene list (VisitOrder)
  using Slot = detail::ObjectSlot;
  struct DelayedDestroy {
    double when;
    uint64_t sequence;
    ObjectId target;
  };

  // One address per subsystem type names it.
  template <class T>
  static const void* SubsystemKey() {
    static const char key = 0;
    return &key;
  }
  EngineSubsystem* FindSubsystem(const void* key) const;
  EngineSubsystem& AddSubsystem(const void* key, std::unique_ptr<EngineSubsystem> subsystem);
  void DropSubsystem(const void* key);
  void DropSubsystems();

  ObjectId AllocateId(Object& object);
  void FreeId(ObjectId id);
  // Every place that sets an object's destroyed flag empties its slot with it, so that a
  // handle tests as gone from then on.
  void EmptySlot(const Object& object);
  void PublishSlots();
  void Wake(Component& c);
  void EnableCallbacks(Component& c);
  void DisableCallbacks(Component& c);
  void AddToLists(Component& c);
  void RemoveFromLists(Component& c);
  void RunPendingStarts();
  void RunList(int which);
  void MarkDestroyed(GameObject& object);
  void MarkDestroyed(Component& component);
  void FlushDestroyed();
  void CompactLists();
  void RunDelayedDestroys();
  void PerformSceneLoad(const std::string& name);
  void DestroyImmediate(GameObject& object);
  void SetSubtreeActive(GameObject& object, bool nowActive);
  // Every object of every scene, with its OnDisable and OnDestroy (quit and teardown).
  void DestroyEverything();
  std::unique_ptr<GameObject> TakeOwnership(GameObject& object);
  void ForEachLiveComponent(const std::function<void(Component&)>& visit);

  EngineOptions options_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;

  std::unique_ptr<Scene> persistentScene_;
  std::unique_ptr<Scene> activeScene_;
  std::unordered_map<std::string, std::function<void()>> sceneBuilders_;
  std::string pendingScene_;
  std::vector<std::pair<std::string, std::shared_ptr<AsyncOperation>>> asyncLoads_;

  // Per-callback dispatch lists (FixedUpdate, Update, LateUpdate); gaps are compacted at the end
  // of the frame so iteration during a frame stays valid.
  std::vector<Component*> lists_[3];
  bool listsHaveGaps_ = false;
  std::vector<Handle<Component>> pendingStarts_;
  std::vector<Handle<Component>> pendingAwakes_;
  std::vector<Handle<Component>> spareStarts_;  // kept for their capacity
  std::vector<Handle<Component>> spareAwakes_;
  int constructionDepth_ = 0;

  std::vector<GameObject*> destroyedObjects_;
  std::vector<Component*> destroyedComponents_;
  // FlushDestroyed's and DestroyImmediate's working lists, kept for their memory.
  std::vector<GameObject*> flushObjects_;
  std::vector<Component*> flushComponents_;
  std::vector<GameObject*> destroyOrder_;
  bool flushing_ = false;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<DelayedDestroy> dueDestroys_;  // RunDelayedDestroys' list, kept for its memory
  uint64_t destroySequence_ = 0;

  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<InvokeScheduler> invokes_;
  std::vector<EngineSystem*> systems_;
  // In the order they were made; destroyed newest first.
  std::vector<std::pair<const void*, std::unique_ptr<EngineSubsystem>>> subsystems_;
  uint64_t serial_ = 0;  // tells this engine from earlier ones that systems were added to

  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float fixedDeltaTime_ = 0.02f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  float timeScale_ = 1.0f;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  bool quitting_ = false;
};

// The game's view of the running engine.
GameObject* Instantiate(const ObjectTemplate& recipe, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
GameObject* Instantiate(const ObjectTemplate& recipe, Transform* parent = nullptr);
// By registered template name; nullptr (with an error logged) when no such template exists.
GameObject* Instantiate(std::string_view templateName, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
GameObject* CreateObject(std::string_view name, Transform* parent = nullptr);
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
void DontDestroyOnLoad(GameObject* object);
GameObject* Find(std::string_view name);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

template <class T>
T& Engine::Subsystem() {
  static_assert(std::is_base_of_v<EngineSubsystem, T>, "a subsystem derives from EngineSubsystem");
  if (T* found = FindSubsystem<T>())
    return *found;
  return static_cast<T&>(AddSubsystem(SubsystemKey<T>(), std::make_unique<T>(*this)));
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (found || (!includeInactive && !o.activeInHierarchy()))
      return;
    found = o.GetComponent<T>();
  });
  return found;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> found;
  ForEachObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy())
      return;
    for (T* c : o.GetComponents<T>()) found.push_back(c);
  });
  return found;
}

}  // namespace kestrel::platform

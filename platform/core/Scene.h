#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kestrel::platform {

class GameObject;

// A set of objects loaded and unloaded together. The engine has the active scene and one
// persistent scene for objects kept across loads.
class Scene {
 public:
  // Room for a busy fight's objects from the start: the list growing to a new peak mid-fight
  // would be a frame that allocates (and copies every entry).
  explicit Scene(std::string name) : name_(std::move(name)) { objects_.reserve(kObjectsReserved); }
  static constexpr size_t kObjectsReserved = 4096;
  const std::string& name() const { return name_; }
  bool isPersistent() const { return persistent_; }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 private:
  friend class Engine;
  std::string name_;
  bool persistent_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

// Progress of an asynchronous scene load. Progress runs to 0.9 while loading and to 1 once the
// scene is active; with allowSceneActivation false the load holds at 0.9.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  float progress_ = 0.0f;
  bool done_ = false;
  int framesLoading_ = 0;
};

}  // namespace kestrel::platform

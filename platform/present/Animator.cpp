/*
 * Stores parameters in four separate maps, one per kind, beside a current state name and its
 * clock. Setters and getters share two helpers, and a read never inserts an entry. Update advances
 * only the clock; no parameter changes the state here, and a set trigger stays set until
 * ResetTrigger or Rebind.
 */
#include "platform/present/Animator.h"

#include "platform/core/Time.h"

namespace kestrel::platform {

namespace {
// Looks up by string_view first, so a std::string key is built only for a new name.
template <class M, class V>
void Put(M& map, std::string_view name, V value) {
  auto it = map.find(name);
  if (it != map.end())
    it->second = value;
  else
    map.emplace(std::string(name), value);
}
template <class M, class V>
V Read(const M& map, std::string_view name, V fallback) {
  auto it = map.find(name);
  return it != map.end() ? it->second : fallback;
}
}  // namespace

void Animator::SetInteger(std::string_view name, int32_t value) {
  Put(ints_, name, value);
}
int32_t Animator::GetInteger(std::string_view name) const {
  return Read(ints_, name, int32_t{0});
}
void Animator::SetFloat(std::string_view name, float value) {
  Put(floats_, name, value);
}
float Animator::GetFloat(std::string_view name) const {
  return Read(floats_, name, 0.0f);
}
void Animator::SetBool(std::string_view name, bool value) {
  Put(bools_, name, value);
}
bool Animator::GetBool(std::string_view name) const {
  return Read(bools_, name, false);
}
void Animator::SetTrigger(std::string_view name) {
  Put(triggers_, name, true);
}
void Animator::ResetTrigger(std::string_view name) {
  Put(triggers_, name, false);
}
bool Animator::IsTriggerSet(std::string_view name) const {
  return Read(triggers_, name, false);
}

// Still true after ResetTrigger, which stores false instead of erasing the entry.
bool Animator::HasParameter(std::string_view name) const {
  return ints_.contains(name) || floats_.contains(name) || bools_.contains(name) ||
         triggers_.contains(name);
}

void Animator::Play(std::string_view state) {
  state_ = std::string(state);
  stateTime_ = 0.0f;
}

// controller and speed are kept.
void Animator::Rebind() {
  ints_.clear();
  floats_.clear();
  bools_.clear();
  triggers_.clear();
  state_.clear();
  stateTime_ = 0.0f;
  ++restartCount_;
}

void Animator::Update() {
  stateTime_ += Time::deltaTime() * speed;
}

}  // namespace kestrel::platform

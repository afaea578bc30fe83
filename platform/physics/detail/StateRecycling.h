#pragma once
// How the world keeps the states of disabled and destroyed components for the next ones: pooled
// objects are enabled and disabled all through a fight, and their states keep their Bullet
// objects and shapes so that doing so allocates nothing.

#include <memory>
#include <vector>

namespace kestrel::platform::detail {

struct BodyState;
struct ColliderState;

// Takes a state out of a list in which its `slot` names its place; the last one fills the gap.
template <class State>
std::unique_ptr<State> TakeOut(std::vector<std::unique_ptr<State>>& list, State& state) {
  const size_t slot = state.slot;
  std::unique_ptr<State> out = std::move(list[slot]);
  if (slot + 1 != list.size()) {
    list[slot] = std::move(list.back());
    list[slot]->slot = slot;
  }
  list.pop_back();
  return out;
}

template <class State>
void PutIn(std::vector<std::unique_ptr<State>>& list, std::unique_ptr<State> state) {
  state->slot = list.size();
  list.push_back(std::move(state));
}

// What a state keeps for its next use; the rest is made as new.
void ResetForReuse(ColliderState& s);
void ResetForReuse(BodyState& b);

// The state for a component being enabled: the one it parked when last disabled, else one left
// by a destroyed component, else a new one.
template <class State, class Owner>
std::unique_ptr<State> StateForEnable(Owner& owner, std::vector<std::unique_ptr<State>>& parked,
                                      std::vector<std::unique_ptr<State>>& spare) {
  if (State* kept = State::ParkedOf(owner)) {
    State::ParkedOf(owner) = nullptr;
    std::unique_ptr<State> s = TakeOut(parked, *kept);
    ResetForReuse(*s);
    return s;
  }
  if (!spare.empty()) {
    std::unique_ptr<State> s = std::move(spare.back());
    spare.pop_back();
    return s;
  }
  return std::make_unique<State>();
}

}  // namespace kestrel::platform::detail

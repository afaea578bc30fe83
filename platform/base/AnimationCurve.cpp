/*
 * Evaluates curves through keyframes and builds the common shapes. Every constructor sorts its
 * keys and AddKey inserts in place, so the keys stay in time order, which the binary searches in
 * Evaluate and AddKey depend on. Evaluate settles the empty curve and times outside the keys
 * first, then blends the two keys around the requested time.
 */
#include "platform/base/AnimationCurve.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace kestrel::platform {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : keys_(keys.begin(), keys.end()) {
  SortKeys();
}

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys)
    : keys_(keys.begin(), keys.end()) {
  SortKeys();
}

AnimationCurve::AnimationCurve(KeyList keys) : keys_(std::move(keys)) {
  SortKeys();
}

// By time, keys of equal time keeping their order. Curves have a handful of keys, so an
// insertion sort does, without the buffer a library stable sort takes from the heap.
void AnimationCurve::SortKeys() {
  for (size_t i = 1; i < keys_.size(); ++i) {
    const Keyframe key = keys_[i];
    size_t j = i;
    // The strict comparison stops at a key of equal time, which is what keeps such keys in their
    // given order.
    for (; j > 0 && key.time < keys_[j - 1].time; --j) keys_[j] = keys_[j - 1];
    keys_[j] = key;
  }
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty())
    return 0.0f;
  // Every comparison with NaN is false, so without this test the search below would return the end
  // and be dereferenced.
  if (std::isnan(time))
    return keys_.front().value;
  if (time <= keys_.front().time)
    return keys_.front().value;
  // With both ends handled, the search below must find a key, and that key has one before it.
  if (time >= keys_.back().time)
    return keys_.back().value;
  // First key strictly after time; the segment starts one before it.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f)
    return k1.value;
  // One non-finite tangent on either side of the segment is enough for a step; in the formula it
  // would yield infinity or NaN.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
    return k0.value;
  const float u = (time - k0.time) / dt;
  const float u2 = u * u;
  const float u3 = u2 * u;
  // Slopes are per unit of time but u runs from 0 to 1, hence the scaling by dt. For flat keys (0,
  // 0) and (2, 10), time 0.5 gives u = 0.25 and the value 0.15625 * 10 = 1.5625.
  const float m0 = k0.outTangent * dt;
  const float m1 = k1.inTangent * dt;
  return (2 * u3 - 3 * u2 + 1) * k0.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * k1.value +
         (u3 - u2) * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // Finds the first key not earlier than the new one, the only place where an equal time needs
  // checking.
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                   [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time)
    return -1;
  const auto inserted = keys_.insert(at, key);
  return static_cast<int>(inserted - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) {
  // Both tangents are zero, so the curve levels out at the new key.
  return AddKey(Keyframe{time, value, 0, 0});
}

void AnimationCurve::RemoveKey(int index) {
  // The index must name an existing key; keys after it move down by one.
  assert(index >= 0 && index < length() && "AnimationCurve::RemoveKey index out of range");
  keys_.erase(keys_.begin() + index);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // A single key holding the end value avoids dividing by zero below.
  if (t0 == t1)
    return AnimationCurve({Keyframe{t0, v1, 0, 0}});
  // From (0, 0) to (2, 10) the slope is 5; used at both inner tangents, it makes the cubic a
  // straight line, 2.5 at time 0.5.
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1)
    return AnimationCurve({Keyframe{t0, v1, 0, 0}});
  return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  if (t0 == t1)
    return AnimationCurve({Keyframe{t0, value, 0, 0}});
  return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

}  // namespace kestrel::platform

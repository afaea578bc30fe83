#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/BlockHeap.h"

namespace kestrel::platform {

// One point of a curve. Tangents are slopes (value per unit of time); an infinite tangent
// makes the segment a step that holds the left key's value.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// A curve through keyframes: cubic Hermite between neighbouring keys, held flat before the
// first key and after the last. An empty curve is 0 everywhere.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Curves are made with the components that hold them (shots built mid-fight among them), so
  // their keys live in the block heap.
  using KeyList = BlockVector<Keyframe>;

  explicit AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(const std::vector<Keyframe>& keys);
  explicit AnimationCurve(KeyList keys);

  float Evaluate(float time) const;

  // Inserts in time order and returns the key's index, or -1 when a key already sits at
  // that time (the curve is left unchanged).
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value);
  void RemoveKey(int index);
  const KeyList& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // An S-shaped ease from (t0, v0) to (t1, v1): both tangents flat.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // The same value from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float value);

 private:
  void SortKeys();
  KeyList keys_;
};

}  // namespace kestrel::platform

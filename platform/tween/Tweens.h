#pragma once

#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Handle.h"
#include "platform/tween/TweenHandle.h"

// The tweens of the current TweenManager. Transform tweens belong to the transform's object:
// killing by that object's id reaches them and they stop when it is destroyed. The getter and
// setter tweens (colour, alpha, values) name their target explicitly, usually the component
// whose value they drive; pass a null id only when the setter touches nothing of a scene.
// Without a running TweenManager every function logs an error and returns a null handle.
namespace kestrel::platform {

class Transform;
class Object;

enum class RotateMode {
  Fast,           // the shortest turn to the target orientation
  FastBeyond360,  // each Euler angle moves to its target value, so 360 is a full turn
};

struct PathOptions {
  bool local = false;         // points are local positions (else world positions)
  bool orientToPath = false;  // the object's forward follows the direction of travel
};

TweenHandle MoveTo(Transform& transform, const glm::vec3& position, float duration);
TweenHandle LocalMoveTo(Transform& transform, const glm::vec3& localPosition, float duration);
TweenHandle ScaleTo(Transform& transform, const glm::vec3& localScale, float duration);
TweenHandle ScaleTo(Transform& transform, float uniformScale, float duration);
TweenHandle RotateTo(Transform& transform, const glm::vec3& eulerDegrees, float duration,
                     RotateMode mode = RotateMode::Fast);
TweenHandle RotateTo(Transform& transform, const glm::quat& rotation, float duration);
TweenHandle LocalRotateTo(Transform& transform, const glm::vec3& eulerDegrees, float duration,
                          RotateMode mode = RotateMode::Fast);

// Swings out by `punch` and back, `vibrato` times, shrinking to nothing at the end; with
// elasticity 0 the swing never passes the start the other way, with 1 it swings fully.
TweenHandle PunchScale(Transform& transform, const glm::vec3& punch, float duration,
                       int vibrato = 10, float elasticity = 1.0f);
TweenHandle PunchPosition(Transform& transform, const glm::vec3& punch, float duration,
                          int vibrato = 10, float elasticity = 1.0f);
TweenHandle PunchRotation(Transform& transform, const glm::vec3& punchDegrees, float duration,
                          int vibrato = 10, float elasticity = 1.0f);
// Random jolts (about `vibrato` per second, each turned at most `randomness` degrees from the
// reverse of the previous one) of up to `strength` on each axis, ending where it began. The
// jolts draw from Random::Shared(), so a seeded run shakes the same way.
TweenHandle ShakePosition(Transform& transform, float duration, const glm::vec3& strength,
                          int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                          bool fadeOut = true);
TweenHandle ShakeScale(Transform& transform, float duration, const glm::vec3& strength,
                       int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
TweenHandle ShakeRotation(Transform& transform, float duration, const glm::vec3& strengthDegrees,
                          int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
// Through the points (the current position first) along a Catmull-Rom curve at an even speed.
TweenHandle PathTo(Transform& transform, std::vector<glm::vec3> points, float duration,
                   PathOptions options = {});

// Colour as RGBA (the UI's Color).
TweenHandle ColorTo(ObjectId target, std::function<glm::vec4()> getter,
                    std::function<void(const glm::vec4&)> setter, const glm::vec4& color,
                    float duration);
// Only the alpha of a colour or of an alpha group.
TweenHandle FadeTo(ObjectId target, std::function<float()> getter,
                   std::function<void(float)> setter, float alpha, float duration);
TweenHandle FloatTo(ObjectId target, std::function<float()> getter,
                    std::function<void(float)> setter, float value, float duration);
TweenHandle Vector3To(ObjectId target, std::function<glm::vec3()> getter,
                      std::function<void(const glm::vec3&)> setter, const glm::vec3& value,
                      float duration);
// A value from `from` to `to`, handed to `onValue` every frame.
TweenHandle FloatValue(float from, float to, float duration, std::function<void(float)> onValue,
                       ObjectId target = {});
// Calls `call` once after `delay` seconds (scaled time unless SetUnscaled).
TweenHandle DelayedCall(float delay, TweenCallback call, ObjectId target = {});
TweenHandle NewSequence();

int KillTweens(ObjectId target, bool complete = false);
int KillTweens(const Transform& transform, bool complete = false);
int KillTweens(const Object& object, bool complete = false);
void KillAllTweens(bool complete = false);
// How many tweens (not counting those inside sequences) have this target.
int CountTweens(ObjectId target);

}  // namespace kestrel::platform

/*
 * Turns each animation request into a track, an object that can read a start value and write a
 * blended one, and hands it to the current TweenManager under a target id. Functions that take
 * getters and setters wrap them directly, while transform tweens build theirs around an object id
 * that is resolved again on each access. The work is split in time: the call stores only end
 * values and recipes, Capture later reads the live start value, and Apply writes from then on.
 * Punches and shakes store a factory instead of an end value and play its curve as an offset from
 * the captured base.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/CatmullRomPath.h"
#include "platform/tween/TweenManager.h"

namespace kestrel::platform {
namespace {

// Null both when the id no longer resolves and when it names something other than a GameObject,
// because dynamic_cast passes a null pointer through. Callers have to test the result.
Transform* TransformOf(ObjectId id) {
  auto* object = dynamic_cast<GameObject*>(ResolveObject(id));
  return object ? &object->transform() : nullptr;
}

// t is deliberately left unclamped so overshooting curves work: from 10 to 20 with t = 1.1 gives
// 21.
template <class T>
T Mix(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}
// Rotations need their own version: blending quaternion components in a straight line would leave
// unit length and turn at an uneven rate.
template <>
glm::quat Mix(const glm::quat& a, const glm::quat& b, float t) {
  return SlerpUnclamped(a, b, t);
}

template <class T>
T Offset(const T& base, const T& by) {
  return base + by;
}
// Rotations combine by multiplication, and the order matters: with `by` on the right, the turn is
// made about the axes of `base`. Normalizing stops rounding errors from leaving a non-unit
// quaternion.
template <>
glm::quat Offset(const glm::quat& base, const glm::quat& by) {
  return glm::normalize(base * by);
}

// A value read through a getter at the start and written through a setter.
template <class T>
class ValueTrack final : public TweenTrack {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  // Both ends begin as `end`, so they hold defined values until Capture or MakeFrom sets them.
  ValueTrack(Getter getter, Setter setter, T end)
      : get_(std::move(getter)), set_(std::move(setter)), end_(end), from_(end), to_(end) {}

  // end_ itself is never changed, so Capture can run again from a new start value. With a current
  // value of 3 and an end of 2, the tween runs to 2, or to 5 when relative.
  void Capture() override {
    from_ = get_();
    to_ = relative_ ? Offset(from_, end_) : end_;
  }
  void Apply(float eased) override { set_(Mix(from_, to_, eased)); }
  void SetRelative(bool relative) override { relative_ = relative; }
  // Reads relative_ on the spot, so SetRelative has to come first to have an effect here. With a
  // current value of 10 and an end of 4 the tween runs from 4 to 10, or from 14 to 10 when
  // relative. A later Capture would replace both ends, reading the value just written here as its
  // start.
  bool MakeFrom() override {
    const T current = get_();
    from_ = relative_ ? Offset(current, end_) : end_;
    to_ = current;
    set_(from_);
    return true;
  }

 private:
  Getter get_;
  Setter set_;
  T end_;
  T from_;
  T to_;
  bool relative_ = false;
};

// An offset that swings or jolts around the value the target had at the start and comes back
// to it exactly at the end.
template <class Base>
class OffsetTrack final : public TweenTrack {
 public:
  using Getter = std::function<Base()>;
  using Composer = std::function<void(const Base& base, const glm::vec3& offset)>;
  using Shape = std::function<glm::vec3(float u)>;

  // Takes a factory rather than a finished shape, so that anything random in the shape is drawn at
  // Capture and drawn anew on each further Capture.
  OffsetTrack(Getter getter, Composer composer, std::function<Shape()> makeShape)
      : get_(std::move(getter)), compose_(std::move(composer)), makeShape_(std::move(makeShape)) {}

  void Capture() override {
    base_ = get_();
    shape_ = makeShape_();
  }
  // Capture must have run first: until then shape_ is empty, and calling an empty std::function
  // throws. The clamp keeps u in the range the shapes are written for; a negative u would give
  // ShakeShape an invalid index. Each write is base plus offset, not a change to the present
  // value, so two such tweens on one property overwrite each other instead of adding up.
  void Apply(float eased) override {
    const float u = std::clamp(eased, 0.0f, 1.0f);
    compose_(base_, u >= 1.0f ? glm::vec3(0.0f) : shape_(u));
  }

 private:
  Getter get_;
  Composer compose_;
  std::function<Shape()> makeShape_;
  Shape shape_;
  Base base_{};
};

std::function<glm::vec3(float)> PunchShape(glm::vec3 punch, int vibrato, float elasticity) {
  const float swings = static_cast<float>(std::max(1, vibrato));
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  return [=](float u) {
    float k = std::sin(kPi * swings * u);
    // Only the half waves against the punch are scaled, so elasticity leaves the outward swings
    // alone.
    if (k < 0.0f)
      k *= elasticity;
    return punch * (k * (1.0f - u));
  };
}

// Draws all jolt points up front and returns a function that walks them in straight lines. Since
// the random numbers are used here and not during playback, the frame rate has no influence on the
// shake.
std::function<glm::vec3(float)> ShakeShape(glm::vec3 strength, float duration, int vibrato,
                                           float randomness, bool snapping, bool fadeOut) {
  // A vibrato of 10 over 0.5 seconds gives 5 jolts; over 0.1 seconds it would give 1, which is
  // raised to 2. The zero points added at both ends make the offset start and finish at rest.
  const int jolts = std::max(2, static_cast<int>(std::lround(std::max(1, vibrato) * duration)));
  Random& random = Random::Shared();
  std::vector<glm::vec3> points;
  points.reserve(static_cast<size_t>(jolts) + 2);
  points.emplace_back(0.0f);
  glm::vec3 direction = random.OnUnitSphere();
  for (int k = 0; k < jolts; ++k) {
    if (k > 0) {
      // Roughly back the other way, turned by up to `randomness` degrees.
      glm::vec3 axis = glm::cross(direction, random.OnUnitSphere());
      // The cross product vanishes when the random vector is nearly parallel to `direction`, and a
      // zero vector cannot serve as a rotation axis.
      if (glm::dot(axis, axis) < 1e-8f)
        axis = glm::vec3(0, 1, 0);
      // The axis normally stands at right angles to `direction`, so the drawn angle is the full
      // deviation from a straight reversal. A randomness of 0 shakes back and forth along one
      // line.
      direction = AngleAxis(random.Range(-randomness, randomness), axis) * -direction;
    }
    // Five jolts fade as 1, 0.8, 0.6, 0.4 and 0.2; the last step to zero comes from the end point
    // added after the loop.
    const float amplitude =
        fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(jolts) : 1.0f;
    // The product is taken per axis, so a zero component in `strength` keeps that axis still.
    glm::vec3 offset = direction * strength * amplitude;
    // Rounds the jolt points only; the offsets between them are still interpolated.
    if (snapping)
      offset = glm::round(offset);
    points.push_back(offset);
  }
  points.emplace_back(0.0f);
  // With 7 points, u = 0.25 gives x = 1.5, halfway between points 1 and 2. The cap on i keeps i +
  // 1 inside the vector at u = 1, where the last segment is used with fraction 1.
  return [points = std::move(points)](float u) {
    const float x = u * static_cast<float>(points.size() - 1);
    const size_t i = std::min(static_cast<size_t>(x), points.size() - 2);
    return Mix(points[i], points[i + 1], x - static_cast<float>(i));
  };
}

// Keeps the base class versions of SetRelative and MakeFrom, so a path ignores the relative flag
// and refuses to run backwards from its end.
class PathTrack final : public TweenTrack {
 public:
  PathTrack(ObjectId id, std::vector<glm::vec3> points, PathOptions options)
      : id_(id), points_(std::move(points)), options_(options) {}

  // The curve can only be built here because its first point is wherever the object stands when
  // the tween starts. points_ is copied, not moved, so another Capture can build a new curve from
  // a new position.
  void Capture() override {
    Transform* transform = TransformOf(id_);
    if (!transform)
      return;
    std::vector<glm::vec3> through;
    through.reserve(points_.size() + 1);
    through.push_back(options_.local ? transform->localPosition() : transform->position());
    through.insert(through.end(), points_.begin(), points_.end());
    path_ = CatmullRomPath(std::move(through));
  }
  void Apply(float eased) override {
    Transform* transform = TransformOf(id_);
    if (!transform)
      return;
    // The position takes the raw eased value, while the direction below is clamped, so during an
    // overshoot the object keeps the facing of the path's end.
    const glm::vec3 p = path_.Evaluate(eased);
    if (options_.local) {
      transform->SetLocalPosition(p);
    } else {
      transform->SetPosition(p);
    }
    if (options_.orientToPath) {
      const glm::vec3 direction = path_.Direction(std::clamp(eased, 0.0f, 1.0f));
      // A zero direction has no facing, so the rotation is left as it was.
      if (glm::dot(direction, direction) > 0.0f) {
        if (options_.local) {
          transform->SetLocalRotation(LookRotation(direction));
        } else {
          transform->SetRotation(LookRotation(direction));
        }
      }
    }
  }

 private:
  ObjectId id_;
  std::vector<glm::vec3> points_;
  PathOptions options_;
  CatmullRomPath path_;
};

// Without a manager the track is destroyed on return. OffsetTween and DelayedCall chain setters
// straight onto the result, null handle included.
TweenHandle Make(std::unique_ptr<TweenTrack> track, float duration, ObjectId target) {
  TweenManager* manager = TweenManager::Current();
  if (!manager) {
    LogError("tween: no TweenManager is running; the tween was not created");
    return {};
  }
  return manager->Create(std::move(track), duration, target);
}

// Getter and setter of one property of a transform, looked up through its object each time.
template <class T, class Get, class Set>
TweenHandle TransformTween(Transform& transform, const T& end, float duration, Get get, Set set) {
  const ObjectId id = transform.gameObject().id();
  auto getter = [id, get]() -> T {
    Transform* t = TransformOf(id);
    return t ? get(*t) : T{};
  };
  auto setter = [id, set](const T& value) {
    if (Transform* t = TransformOf(id))
      set(*t, value);
  };
  return Make(std::make_unique<ValueTrack<T>>(getter, setter, end), duration, id);
}

// Base cannot be deduced and must be named by the caller. The ease is set to linear because the
// shape has its own timing, which another curve would distort.
template <class Base, class Get, class Compose>
TweenHandle OffsetTween(Transform& transform, float duration, Get get, Compose compose,
                        std::function<std::function<glm::vec3(float)>()> shape) {
  const ObjectId id = transform.gameObject().id();
  auto getter = [id, get]() -> Base {
    Transform* t = TransformOf(id);
    return t ? get(*t) : Base{};
  };
  auto composer = [id, compose](const Base& base, const glm::vec3& offset) {
    if (Transform* t = TransformOf(id))
      compose(*t, base, offset);
  };
  return Make(std::make_unique<OffsetTrack<Base>>(getter, composer, std::move(shape)), duration, id)
      .SetEase(Ease::Linear);
}

glm::vec3 LocalPositionOf(Transform& t) {
  return t.localPosition();
}
glm::vec3 LocalScaleOf(Transform& t) {
  return t.localScale();
}
glm::quat LocalRotationOf(Transform& t) {
  return t.localRotation();
}
void AddLocalPosition(Transform& t, const glm::vec3& base, const glm::vec3& offset) {
  t.SetLocalPosition(base + offset);
}
void AddLocalScale(Transform& t, const glm::vec3& base, const glm::vec3& offset) {
  t.SetLocalScale(base + offset);
}
// The offset is applied on the right, so it turns about the object's own axes as they were at the
// start.
void TurnLocalRotation(Transform& t, const glm::quat& base, const glm::vec3& offsetDegrees) {
  t.SetLocalRotation(glm::normalize(base * EulerToQuat(offsetDegrees)));
}

}  // namespace

TweenHandle MoveTo(Transform& transform, const glm::vec3& position, float duration) {
  return TransformTween(
      transform, position, duration, [](Transform& t) { return t.position(); },
      [](Transform& t, const glm::vec3& v) { t.SetPosition(v); });
}

TweenHandle LocalMoveTo(Transform& transform, const glm::vec3& localPosition, float duration) {
  return TransformTween(
      transform, localPosition, duration, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
}

TweenHandle ScaleTo(Transform& transform, const glm::vec3& localScale, float duration) {
  return TransformTween(
      transform, localScale, duration, [](Transform& t) { return t.localScale(); },
      [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
}

TweenHandle ScaleTo(Transform& transform, float uniformScale, float duration) {
  return ScaleTo(transform, glm::vec3(uniformScale), duration);
}

// FastBeyond360 tweens the three angles as plain numbers and builds a quaternion on each write:
// from 0 to 360 the halfway value is 180. In the other mode 360 degrees becomes the same
// orientation as 0 before the tween begins, so nothing would turn.
TweenHandle RotateTo(Transform& transform, const glm::vec3& eulerDegrees, float duration,
                     RotateMode mode) {
  if (mode == RotateMode::FastBeyond360) {
    return TransformTween(
        transform, eulerDegrees, duration, [](Transform& t) { return t.eulerAngles(); },
        [](Transform& t, const glm::vec3& v) { t.SetRotation(EulerToQuat(v)); });
  }
  return RotateTo(transform, EulerToQuat(eulerDegrees), duration);
}

TweenHandle RotateTo(Transform& transform, const glm::quat& rotation, float duration) {
  return TransformTween(
      transform, rotation, duration, [](Transform& t) { return t.rotation(); },
      [](Transform& t, const glm::quat& q) { t.SetRotation(q); });
}

// Makes the same choice as RotateTo, but reads and writes the rotation relative to the parent.
TweenHandle LocalRotateTo(Transform& transform, const glm::vec3& eulerDegrees, float duration,
                          RotateMode mode) {
  if (mode == RotateMode::FastBeyond360) {
    return TransformTween(
        transform, eulerDegrees, duration, [](Transform& t) { return t.localEulerAngles(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalRotation(EulerToQuat(v)); });
  }
  return TransformTween(
      transform, EulerToQuat(eulerDegrees), duration,
      [](Transform& t) { return t.localRotation(); },
      [](Transform& t, const glm::quat& q) { t.SetLocalRotation(q); });
}

// The offset is added to the scale, not multiplied: a scale of 2 with a punch of 0.5 and vibrato 1
// stands at 2.25 when u = 0.5.
TweenHandle PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                       float elasticity) {
  return OffsetTween<glm::vec3>(transform, duration, LocalScaleOf, AddLocalScale,
                                [=] { return PunchShape(punch, vibrato, elasticity); });
}

TweenHandle PunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                          float elasticity) {
  return OffsetTween<glm::vec3>(transform, duration, LocalPositionOf, AddLocalPosition,
                                [=] { return PunchShape(punch, vibrato, elasticity); });
}

// The shape swings a vector of Euler degrees, which becomes a rotation only when it is written.
TweenHandle PunchRotation(Transform& transform, const glm::vec3& punchDegrees, float duration,
                          int vibrato, float elasticity) {
  return OffsetTween<glm::quat>(transform, duration, LocalRotationOf, TurnLocalRotation,
                                [=] { return PunchShape(punchDegrees, vibrato, elasticity); });
}

// `duration` is used twice: as the tween's length and, in ShakeShape, to work out how many jolts
// fit. The random draws happen when the tween starts, so tweens consume the shared sequence in the
// order they start, not the order they are created.
TweenHandle ShakePosition(Transform& transform, float duration, const glm::vec3& strength,
                          int vibrato, float randomness, bool snapping, bool fadeOut) {
  return OffsetTween<glm::vec3>(transform, duration, LocalPositionOf, AddLocalPosition, [=] {
    return ShakeShape(strength, duration, vibrato, randomness, snapping, fadeOut);
  });
}

TweenHandle ShakeScale(Transform& transform, float duration, const glm::vec3& strength, int vibrato,
                       float randomness, bool fadeOut) {
  return OffsetTween<glm::vec3>(transform, duration, LocalScaleOf, AddLocalScale, [=] {
    return ShakeShape(strength, duration, vibrato, randomness, false, fadeOut);
  });
}

TweenHandle ShakeRotation(Transform& transform, float duration, const glm::vec3& strengthDegrees,
                          int vibrato, float randomness, bool fadeOut) {
  return OffsetTween<glm::quat>(transform, duration, LocalRotationOf, TurnLocalRotation, [=] {
    return ShakeShape(strengthDegrees, duration, vibrato, randomness, false, fadeOut);
  });
}

// The same id goes to the track and to the manager, so killing by target and the track's own
// lookup refer to one object.
TweenHandle PathTo(Transform& transform, std::vector<glm::vec3> points, float duration,
                   PathOptions options) {
  const ObjectId id = transform.gameObject().id();
  return Make(std::make_unique<PathTrack>(id, std::move(points), options), duration, id);
}

// Both functions must be callable, since invoking an empty std::function throws, and that would
// surface at Capture or Apply rather than here. All four channels are mixed alike, alpha included.
TweenHandle ColorTo(ObjectId target, std::function<glm::vec4()> getter,
                    std::function<void(const glm::vec4&)> setter, const glm::vec4& color,
                    float duration) {
  return Make(std::make_unique<ValueTrack<glm::vec4>>(std::move(getter), std::move(setter), color),
              duration, target);
}

// Which alpha is changed depends entirely on the getter and setter; the blending is that of any
// float.
TweenHandle FadeTo(ObjectId target, std::function<float()> getter,
                   std::function<void(float)> setter, float alpha, float duration) {
  return FloatTo(target, std::move(getter), std::move(setter), alpha, duration);
}

TweenHandle FloatTo(ObjectId target, std::function<float()> getter,
                    std::function<void(float)> setter, float value, float duration) {
  auto set = [setter = std::move(setter)](const float& v) { setter(v); };
  return Make(std::make_unique<ValueTrack<float>>(std::move(getter), std::move(set), value),
              duration, target);
}

TweenHandle Vector3To(ObjectId target, std::function<glm::vec3()> getter,
                      std::function<void(const glm::vec3&)> setter, const glm::vec3& value,
                      float duration) {
  return Make(std::make_unique<ValueTrack<glm::vec3>>(std::move(getter), std::move(setter), value),
              duration, target);
}

// The getter returns the constant `from`, so each Capture starts from the same number. Made
// relative, a tween from 2 to 5 would end at 7.
TweenHandle FloatValue(float from, float to, float duration, std::function<void(float)> onValue,
                       ObjectId target) {
  return FloatTo(
      target, [from] { return from; }, std::move(onValue), to, duration);
}

// There is no track and no duration, so the delay makes up the whole wait and completion triggers
// the call.
TweenHandle DelayedCall(float delay, TweenCallback call, ObjectId target) {
  return Make(nullptr, 0, target).SetDelay(delay).OnComplete(std::move(call));
}

// Asks the manager directly instead of going through Make, as a sequence has neither track,
// duration nor target of its own.
TweenHandle NewSequence() {
  TweenManager* manager = TweenManager::Current();
  if (!manager) {
    LogError("tween: no TweenManager is running; the sequence was not created");
    return {};
  }
  return manager->CreateSequence();
}

// Having no manager is not an error here: there is nothing to kill, so the result is 0 and nothing
// is logged.
int KillTweens(ObjectId target, bool complete) {
  TweenManager* manager = TweenManager::Current();
  return manager ? manager->KillTarget(target, complete) : 0;
}

// Uses the game object's id because the transform tweens above are registered under it.
int KillTweens(const Transform& transform, bool complete) {
  return KillTweens(transform.gameObject().id(), complete);
}

// Matches this object's own id only. Given a component, it does not reach the transform tweens of
// the game object that holds it.
int KillTweens(const Object& object, bool complete) {
  return KillTweens(object.id(), complete);
}

void KillAllTweens(bool complete) {
  if (TweenManager* manager = TweenManager::Current())
    manager->KillAll(complete);
}

int CountTweens(ObjectId target) {
  TweenManager* manager = TweenManager::Current();
  return manager ? manager->CountTweens(target) : 0;
}

}  // namespace kestrel::platform

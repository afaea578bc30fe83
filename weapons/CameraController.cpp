/*
 * Runs the aiming camera each frame while the game is on: path position first, then touch aiming,
 * then zoom. Start sets speeds and the widest zoom at once, and a delayed call attaches the slider
 * and loads the path. Input never moves the view directly; it changes targetX, targetY and
 * targetZoom, and LateUpdate smooths the current values towards them. BuildTouchState must run
 * before the rotation and zoom input, because both decide from touchUi_ which fingers count. Every
 * zoom control ends in ApplyZoomStep, which keeps label, slider, field of view and turning speed
 * in agreement.
 */
#include "weapons/CameraController.h"

#include <cmath>
#include <limits>

#include "combat/LevelHandler.h"
#include "platform/base/MathUtil.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "state/GameManager.h"
#include "weapons/CameraMath.h"
#include "weapons/WeaponHud.h"

namespace kestrel {

using platform::GameObject;
using platform::Input;
using platform::Time;
using platform::Touch;
using platform::TouchPhase;

namespace {
// SmoothDamp takes a top speed; infinity leaves the smoothing time as the only limit.
constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();
}

// These values are fields of view, so maxZoom is the widest view and not the strongest
// magnification. Any step other than 0 or 2 gives the middle one.
float CameraController::GetZoomByStep(int step) const {
  if (step == 2)
    return maxZoom;
  if (step == 0)
    return minZoom;
  return midZoom;
}

float CameraController::GetRotationSpeedByZoomStep(int step) const {
  if (step == 2)
    return rotationSpeedZoomOut;
  if (step == 0)
    return rotationSpeedZoomIn;
  return rotationSpeedMid;
}

void CameraController::Start() {
  const GameManager* manager = GameManager::instance();
  const float s = manager != nullptr ? manager->touchSen : 0.5f;
  // The A field is the speed at full sensitivity, the B field the speed at zero. With the defaults
  // and s = 0.5 the closest step gets 0.01 + 0.19 x 0.5 = 0.105.
  rotationSpeedZoomIn = RotationSpeedForSensitivity(rotationSpeedZoomInA, rotationSpeedZoomInB, s);
  rotationSpeedMid = RotationSpeedForSensitivity(rotationSpeedMidA, rotationSpeedMidB, s);
  rotationSpeedZoomOut =
      RotationSpeedForSensitivity(rotationSpeedZoomOutA, rotationSpeedZoomOutB, s);

  platform::Camera* own = GetComponent<platform::Camera>();
  cam = own != nullptr ? own : platform::Camera::main();

  currentZoomStep = 2;
  // Current and target start equal, so the first frames show no zoom glide.
  currentZoom = targetZoom = maxZoom;
  if (platform::Camera* c = cam.Get())
    c->SetFieldOfView(maxZoom);
  currentRotationSpeed = rotationSpeedZoomOut;
  if (WeaponHud* hud = WeaponHud::Current()) {
    hud->SetZoomText(ZoomLabel(2));
    if (fireButton.Get() == nullptr)
      fireButton = hud->FireButton();
  }

  // Until this runs the path has not been started, so the camera keeps its place. SetSlider reads
  // currentZoomStep at that time and so picks up a zoom change made during the delay.
  Invoke(
      "SetUp",
      [this] {
        SetSlider();
        SetPath();
      },
      0.3f);
}

void CameraController::SetSlider() {
  WeaponHud* hud = WeaponHud::Current();
  platform::Slider* slider = hud != nullptr ? hud->ZoomSlider() : nullptr;
  zoomSlider = slider;
  if (slider == nullptr)
    return;
  slider->SetMinValue(0);
  slider->SetMaxValue(2);
  slider->SetWholeNumbers(true);
  // Set before the listener is added, so this first value does not come back through
  // OnZoomSliderChanged.
  slider->SetValue(static_cast<float>(ZoomStepToSliderValue(currentZoomStep)));
  sliderListener_ =
      slider->onValueChanged.AddListener(this, [this](float v) { OnZoomSliderChanged(v); });
}

void CameraController::RemoveListener() {
  if (platform::Slider* slider = zoomSlider.Get())
    slider->onValueChanged.RemoveAllListeners();
}

void CameraController::SetPath() {
  LevelHandler* level = LevelHandler::instance();
  if (level != nullptr) {
    if (GameObject* path = level->cameraPath.Get()) {
      pathMoveSpeed = level->cameraPathMoveSpeed;
      for (platform::Transform* child : path->transform().children())
        cameraPathPoints.emplace_back(&child->gameObject());
    }
  }
  if (cameraPathPoints.size() >= 2) {
    // The camera moves to the first point before LookAtFriendly, since the direction to the
    // friendly depends on where the camera stands.
    if (GameObject* first = cameraPathPoints[0].Get())
      transform().SetPosition(first->transform().position());
    currentPathIndex = 0;
    distanceTraveled = 0.0f;
    isPathMoving = autoMoveOnStart;
    UpdateCurrentSegmentLength();
  }
  LookAtFriendly();
  const glm::vec3 euler = transform().eulerAngles();
  // Target and current both take the angles just set by the look-at; otherwise ApplyRotation would
  // swing the camera away towards stale ones.
  targetX = currentX = euler.y;
  // Euler angles read back in [0, 360): a camera pitched up reads near 360 and would snap to
  // the lower limit once clamped. The pitch is kept as a signed angle.
  targetY = currentY = WrapAngle(euler.x);
}

void CameraController::LookAtFriendly() {
  LevelHandler* level = LevelHandler::instance();
  GameObject* friendly = level != nullptr ? level->friendly.Get() : nullptr;
  if (friendly != nullptr)
    transform().LookAt(friendly->transform().position());
}

// Gives the end point of the segment starting at index, or -1 when there is none. With 4 points, 2
// leads to 3, and 3 leads to 0 on a looping path and to -1 on an open one.
int CameraController::NextIndex(int index) const {
  const int n = static_cast<int>(cameraPathPoints.size());
  if (index + 1 < n)
    return index + 1;
  return loopPath ? 0 : -1;
}

void CameraController::UpdateCurrentSegmentLength() {
  const int next = NextIndex(currentPathIndex);
  GameObject* a =
      currentPathIndex >= 0 && currentPathIndex < static_cast<int>(cameraPathPoints.size())
          ? cameraPathPoints[static_cast<size_t>(currentPathIndex)].Get()
          : nullptr;
  GameObject* b = next >= 0 ? cameraPathPoints[static_cast<size_t>(next)].Get() : nullptr;
  const float length = a != nullptr && b != nullptr
                           ? glm::distance(a->transform().position(), b->transform().position())
                           : 0.0f;
  // The floor keeps the division in MoveAlongPath away from zero and makes every step of its loop
  // use up some distance, even for coinciding or destroyed points.
  currentSegmentLength = std::max(length, 0.001f);
}

void CameraController::LateUpdate() {
  LevelHandler* level = LevelHandler::instance();
  if (level == nullptr || !level->gameStarted || level->gameFinished)
    return;
  const float dt = Time::deltaTime();
  MoveAlongPath(dt);
  BuildTouchState();
  RotationInput();
  ApplyRotation(dt);
  ZoomInput();
  // Runs after ZoomInput, so a step chosen this frame starts its glide in the same frame.
  currentZoom = platform::SmoothDamp(currentZoom, targetZoom, zoomVelocity, zoomSmoothTime,
                                     kNoSpeedLimit, dt);
  if (platform::Camera* c = cam.Get())
    c->SetFieldOfView(currentZoom);
}

void CameraController::MoveAlongPath(float dt) {
  const int n = static_cast<int>(cameraPathPoints.size());
  if (!isPathMoving || n < 2)
    return;
  distanceTraveled += pathMoveSpeed * dt;
  // The distance carries over between frames, so one infinite or NaN value would spoil all later
  // positions.
  if (!std::isfinite(distanceTraveled))
    distanceTraveled = 0.0f;
  // One frame walks at most two laps of segments: further than that (a speed no level should
  // have, or a frame of minutes) the rest of the way is dropped rather than walked one segment
  // at a time, which at an absurd speed would never end.
  const int maxSteps = 2 * n + 2;
  int steps = 0;
  // Whole segments are taken off and the remainder carries into the next one, so speed stays even
  // across points: 2.5 units on segments of 2 and 3 end 0.5 into the second.
  while (currentSegmentLength <= distanceTraveled) {
    if (++steps > maxSteps) {
      distanceTraveled = 0.0f;
      break;
    }
    distanceTraveled -= currentSegmentLength;
    currentPathIndex += 1;
    if (currentPathIndex + 1 < n) {
      UpdateCurrentSegmentLength();
      continue;
    }
    // On an open path the last point starts no segment. The camera is put exactly on it, because
    // the distance left over would otherwise be lost short of the end.
    if (currentPathIndex == n - 1 && !loopPath) {
      isPathMoving = false;
      if (GameObject* last = cameraPathPoints[static_cast<size_t>(n - 1)].Get())
        transform().SetPosition(last->transform().position());
      return;
    }
    // Looping: the segment from the last point runs back to the first, and the lap after it
    // starts over at index 0 (the list itself never grows).
    if (currentPathIndex >= n)
      currentPathIndex = 0;
    UpdateCurrentSegmentLength();
  }
  const int next = NextIndex(currentPathIndex);
  GameObject* a = cameraPathPoints[static_cast<size_t>(currentPathIndex)].Get();
  GameObject* b = next >= 0 ? cameraPathPoints[static_cast<size_t>(next)].Get() : nullptr;
  // A destroyed end point leaves the camera where it is for this frame; the distance still
  // advances, so it can pass the gap.
  if (a == nullptr || b == nullptr)
    return;
  transform().SetPosition(
      platform::Lerp(a->transform().position(), b->transform().position(),
                     platform::Clamp01(distanceTraveled / currentSegmentLength)));
}

void CameraController::BuildTouchState() {
  touchUi_.clear();
  platform::EventSystem* events = platform::EventSystem::current();
  GameObject* button = fireButton.Get();
  const int64_t frame = Time::frameCount();
  const int count = Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const Touch t = Input::GetTouch(i);
    TouchUi state{t.fingerId, false, false};
    CachedTouch* cached = nullptr;
    for (CachedTouch& c : touchCache_) {
      if (c.fingerId == t.fingerId)
        cached = &c;
    }
    // The cached answer holds only for a finger seen in the previous frame at exactly the same
    // position. A finger id that returns after a gap, or one that moved, is looked up again.
    if (cached != nullptr && cached->frame == frame - 1 && cached->position == t.position) {
      state.overUi = cached->overUi;
      state.overFireButton = cached->overFireButton;
    } else if (events != nullptr) {
      // The topmost element decides most touches without collecting every hit.
      GameObject* top = events->Raycast(t.position);
      if (top != nullptr) {
        state.overUi = true;
        if (button != nullptr && top->transform().IsChildOf(button->transform())) {
          state.overFireButton = true;
        } else if (button != nullptr) {
          // Something else lies on top, but the fire button may be beneath it. Only this case
          // needs the full hit list.
          events->RaycastAll(t.position, hits_);
          for (const platform::RaycastResult& hit : hits_) {
            GameObject* go = hit.gameObject.Get();
            if (go != nullptr && go->transform().IsChildOf(button->transform())) {
              state.overFireButton = true;
              break;
            }
          }
        }
      }
    }
    if (cached == nullptr) {
      // Stamping the current frame serves twice: the cleanup below keeps this entry, and the next
      // frame recognises it as one frame old.
      touchCache_.push_back({t.fingerId, t.position, frame, state.overUi, state.overFireButton});
    } else {
      *cached = {t.fingerId, t.position, frame, state.overUi, state.overFireButton};
    }
    touchUi_.push_back(state);
  }
  // Fingers that lifted are forgotten.
  std::erase_if(touchCache_, [frame](const CachedTouch& c) { return c.frame != frame; });
}

// A finger on the fire button also counts as over the UI, so firing with one thumb while dragging
// with another finger aims instead of zooming.
bool CameraController::PinchGoingOn() const {
  if (touchUi_.size() < 2)
    return false;
  for (const TouchUi& t : touchUi_) {
    if (t.overUi)
      return false;
  }
  return true;
}

void CameraController::RotationInput() {
  if (PinchGoingOn() || touchUi_.empty())
    return;
  const int count = Input::touchCount();
  for (int i = 0; i < count && i < static_cast<int>(touchUi_.size()); ++i) {
    const TouchUi& state = touchUi_[static_cast<size_t>(i)];
    // Fingers on other UI are passed over, but one on the fire button may aim. The index works for
    // both lists because BuildTouchState adds one entry per touch in input order.
    if (!state.overFireButton && state.overUi)
      continue;
    const Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Moved) {
      const float aspect = static_cast<float>(platform::Screen::width()) /
                           static_cast<float>(platform::Screen::height());
      const AimTarget next = ApplyDrag({targetX, targetY}, t.deltaPosition.x, t.deltaPosition.y,
                                       aspect, currentRotationSpeed, minYAngle, maxYAngle);
      targetX = next.x;
      targetY = next.y;
    }
    // The first finger that qualifies owns the aim, even while it rests; later fingers are ignored
    // so that two drags never add up.
    return;
  }
}

void CameraController::ApplyRotation(float dt) {
  currentX = platform::SmoothDamp(currentX, targetX, velX, rotationSmoothTime, kNoSpeedLimit, dt);
  currentY = platform::SmoothDamp(currentY, targetY, velY, rotationSmoothTime, kNoSpeedLimit, dt);
  const glm::quat wanted = platform::EulerToQuat(glm::vec3(currentY, currentX, 0.0f));
  // A second smoothing on top of SmoothDamp: with a smoothing time of 0.1 the factor is 1 / (0.1 x
  // 60 + 1), so the camera covers about a seventh of the remaining turn per frame.
  transform().SetRotation(
      platform::Slerp(transform().rotation(), wanted, 1.0f / (rotationSmoothTime * 60.0f + 1.0f)));
}

void CameraController::ZoomInput() {
  if (!PinchGoingOn())
    return;
  const Touch a = Input::GetTouch(0);
  const Touch b = Input::GetTouch(1);
  const float d = glm::distance(a.position, b.position);
  // Subtracting each finger's movement gives the distance one frame ago, so the 10 pixel threshold
  // applies to the change within a frame. Going from 300 to 312 pixels is a spread of 12 and moves
  // one step closer.
  const float d0 = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
  if (std::fabs(d - d0) < 10.0f)
    return;
  if (d > d0) {
    if (currentZoomStep > 0)
      ApplyZoomStep(currentZoomStep - 1);
  } else if (currentZoomStep <= 1) {
    ApplyZoomStep(currentZoomStep + 1);
  }
}

void CameraController::ZoomIn() {
  if (currentZoomStep > 0)
    ApplyZoomStep(currentZoomStep - 1);
}

void CameraController::ZoomOut() {
  if (currentZoomStep <= 1)
    ApplyZoomStep(currentZoomStep + 1);
}

void CameraController::OnZoomSliderChanged(float value) {
  ApplyZoomStep(SliderValueToZoomStep(value));
}

// Sets targets only; LateUpdate makes the view glide there. Out-of-range steps are clamped to 0 to
// 2.
void CameraController::ApplyZoomStep(int step) {
  step = platform::Clamp(step, 0, 2);
  currentZoomStep = step;
  if (WeaponHud* hud = WeaponHud::Current())
    hud->SetZoomText(ZoomLabel(step));
  targetZoom = GetZoomByStep(step);
  currentRotationSpeed = GetRotationSpeedByZoomStep(step);
  // Keeps the slider right after a pinch or button zoom. If the slider reports this write, the
  // value 2 - step converts back to the same step, so the result does not change.
  if (platform::Slider* slider = zoomSlider.Get())
    slider->SetValue(static_cast<float>(ZoomStepToSliderValue(step)));
}

}  // namespace kestrel

#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/EventSystem.h"

namespace kestrel::platform {
class Camera;
class Slider;
}  // namespace kestrel::platform

namespace kestrel {

// The aiming camera: glides along the level's camera path, turns by dragging a finger (also one
// that rests on the fire button) and zooms in three steps by pinching, by the HUD slider or by
// zoom controls. Everything the player fires flies along its centre line.
class CameraController : public platform::Component {
 public:
  float minYAngle = -80.0f;
  float maxYAngle = 80.0f;
  float rotationSmoothTime = 0.1f;
  float rotationSpeedZoomIn = 0.0f;
  float rotationSpeedZoomInA = 0.2f;
  float rotationSpeedZoomInB = 0.01f;
  float rotationSpeedMid = 0.0f;
  float rotationSpeedMidA = 0.4f;
  float rotationSpeedMidB = 0.02f;
  float rotationSpeedZoomOut = 0.0f;
  float rotationSpeedZoomOutA = 0.7f;
  float rotationSpeedZoomOutB = 0.04f;
  float distanceTraveled = 0.0f;
  float currentSegmentLength = 0.0f;
  float minZoom = 3.0f;
  float midZoom = 8.0f;
  float maxZoom = 15.0f;
  float zoomSmoothTime = 0.15f;
  // One lap of the path, in travel order. A looping path wraps round these points.
  std::vector<platform::Handle<platform::GameObject>> cameraPathPoints;
  float pathMoveSpeed = 1.0f;
  bool loopPath = true;
  bool autoMoveOnStart = true;
  platform::Handle<platform::Slider> zoomSlider;
  platform::Handle<platform::GameObject> fireButton;
  platform::Handle<platform::Camera> cam;
  float currentX = 0.0f, currentY = 0.0f;
  float targetX = 0.0f, targetY = 0.0f;
  float velX = 0.0f, velY = 0.0f;
  float currentRotationSpeed = 0.0f;
  int32_t currentZoomStep = 1;
  float currentZoom = 0.0f, targetZoom = 0.0f, zoomVelocity = 0.0f;
  int32_t currentPathIndex = 0;
  bool isPathMoving = false;

  float GetZoomByStep(int step) const;
  float GetRotationSpeedByZoomStep(int step) const;
  void ZoomIn();
  void ZoomOut();
  void OnZoomSliderChanged(float value);
  void StartPath() { isPathMoving = true; }
  void StopPath() { isPathMoving = false; }
  void RemoveListener();
  void SetSlider();
  void SetPath();
  void LookAtFriendly();
  void UpdateCurrentSegmentLength();
  // The step's field of view, label, rotation speed and slider value.
  void ApplyZoomStep(int step);

  void Start() override;
  void LateUpdate() override;

 private:
  struct TouchUi {
    int32_t fingerId;
    bool overUi;
    bool overFireButton;
  };
  void MoveAlongPath(float dt);
  void BuildTouchState();
  void RotationInput();
  void ApplyRotation(float dt);
  void ZoomInput();
  int NextIndex(int index) const;
  bool PinchGoingOn() const;

  std::vector<TouchUi> touchUi_;
  // Last frame's result for each finger, kept while the finger rests in the same place (a
  // thumb held on the fire button): the UI under it is looked up once, not every frame.
  struct CachedTouch {
    int32_t fingerId;
    glm::vec2 position;
    int64_t frame;
    bool overUi;
    bool overFireButton;
  };
  std::vector<CachedTouch> touchCache_;
  std::vector<platform::RaycastResult> hits_;  // kept for its capacity
  uint64_t sliderListener_ = 0;
};

}  // namespace kestrel

/*
 * Guides a missile with a ray cast each frame along this object's forward axis. SetMissile
 * registers the missile, Update feeds it the struck point while it reports itself guided, and
 * ReleaseMissile ends that. The beam and the marker only show the result: Start prepares them,
 * Show switches them, and the missile gets its point even when neither exists.
 */
#include "weapons/LaserController.h"

#include "platform/base/MathUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/present/LineRenderer.h"
#include "weapons/FireLaserControl.h"

namespace kestrel {

using platform::GameObject;
using platform::SingleInstance;

LaserController* LaserController::instance() {
  return SingleInstance<LaserController>::Get();
}

void LaserController::Awake() {
  SingleInstance<LaserController>::Claim(*this);
}

void LaserController::OnDestroy() {
  SingleInstance<LaserController>::Release(*this);
}

void LaserController::SetMissile(FireLaserControl* missile) {
  activeMissile = platform::Handle<FireLaserControl>(missile);
}

void LaserController::ReleaseMissile(const FireLaserControl* missile) {
  if (activeMissile.Get() == missile)
    activeMissile.Reset();
}

bool LaserController::guiding() const {
  const FireLaserControl* missile = activeMissile.Get();
  return missile != nullptr && missile->guided();
}

void LaserController::Start() {
  if (GameObject* line = LaserLine.Get()) {
    if (lineRenderer.Get() == nullptr)
      lineRenderer =
          platform::Handle<platform::LineRenderer>(line->GetComponent<platform::LineRenderer>());
  }
  if (platform::LineRenderer* lr = lineRenderer.Get()) {
    lr->SetEnabled(true);
    lr->useWorldSpace = true;
    lr->SetWidth(laserWidth, laserWidth);
    lr->SetPositionCount(2);
    // The beam fades from opaque at its start to 0.7 alpha at the far end, whatever alpha
    // laserColor has.
    glm::vec4 end = laserColor;
    end.a = 0.7f;
    glm::vec4 start = laserColor;
    start.a = 1.0f;
    lr->SetColors(start, end);
  }
  if (!targetIndicatorTemplate.empty() && targetIndicator.Get() == nullptr) {
    targetIndicator = platform::Handle<GameObject>(platform::Instantiate(
        targetIndicatorTemplate.name, transform().position(), glm::quat(1, 0, 0, 0)));
  }
  Show(false, false);
}

// Switches an object only when its state differs, so calling this every frame causes no repeated
// SetActive.
void LaserController::Show(bool line, bool indicator) {
  if (GameObject* l = LaserLine.Get(); l != nullptr && l->activeSelf() != line)
    l->SetActive(line);
  if (GameObject* marker = targetIndicator.Get();
      marker != nullptr && marker->activeSelf() != indicator)
    marker->SetActive(indicator);
}

void LaserController::Update() {
  FireLaserControl* missile = activeMissile.Get();
  if (missile == nullptr || !missile->guided()) {
    Show(false, false);
    return;
  }
  const glm::vec3 origin = transform().position();
  const glm::vec3 forward = transform().forward();
  GameObject* lineObject = LaserLine.Get();
  // The ray starts at this object but the beam is drawn from the line object, so the two may begin
  // at different points.
  const glm::vec3 lineStart =
      (lineObject != nullptr ? lineObject->transform().position() : origin) +
      forward * startOffsetDistance;
  platform::RaycastHit hit;
  glm::vec3 lineEnd;
  bool marked = false;
  // Trigger volumes (the zone round the friendly unit) are no surface to strike.
  if (platform::Physics::Raycast(origin, forward, hit, laserRange, hitLayers,
                                 platform::QueryTriggerInteraction::Ignore)) {
    missile->SetLaserTarget(hit.point);
    // Lifts the beam's end and the marker off the surface: a hit at z 30 with normal (0, 0, -1)
    // puts them at 29.99, while the missile still gets 30.
    lineEnd = hit.point + hit.normal * hitPointOffset;
    marked = true;
    if (GameObject* marker = targetIndicator.Get()) {
      marker->transform().SetPosition(lineEnd);
      // Turns the marker's up axis onto the surface normal, so it follows slopes and walls.
      marker->transform().SetRotation(
          platform::FromToRotation(glm::vec3(0.0f, 1.0f, 0.0f), hit.normal));
    }
  } else {
    // With nothing hit the missile still gets a point, 500 units ahead at the default range, and
    // the marker stays hidden.
    lineEnd = origin + forward * laserRange;
    missile->SetLaserTarget(lineEnd);
  }
  if (platform::LineRenderer* lr = lineRenderer.Get()) {
    if (lr->positionCount() != 2)
      lr->SetPositionCount(2);
    lr->SetPosition(0, lineStart);
    lr->SetPosition(1, lineEnd);
  }
  Show(true, marked);
}

}  // namespace kestrel

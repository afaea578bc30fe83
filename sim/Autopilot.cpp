#include "sim/Autopilot.h"
#include "sim/ReplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "combat/LevelHandler.h"
#include "enemies/Enemy.h"
#include "hud/BtnSuperWeapon.h"
#include "hud/GameMenuHandler.h"
#include "hud/SuperWeaponsList.h"
#include "platform/base/Bounds.h"
#include "platform/base/MathUtil.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/RectTransform.h"
#include "weapons/CameraController.h"
#include "weapons/DroneWeaponsController.h"

namespace kestrel {

using platform::GameObject;

namespace {
constexpr int32_t kAimFinger = 0;
constexpr int32_t kFireFinger = 1;
constexpr int32_t kTapFinger = 2;
// Seconds between two card presses, and before the first.
constexpr float kCardInterval = 3.0f;

// Threat weight by unit kind: the units that blow up at the friendly unit come first.
float KindWeight(EnemyType type) {
  switch (type) {
    case EnemyType::TruckFuel:
    case EnemyType::Torpidor:
      return 6.0f;
    case EnemyType::TruckSSMS:
      return 5.0f;
    case EnemyType::Tank03:
    case EnemyType::Tank04:
    case EnemyType::Ship:
      return 3.0f;
    case EnemyType::Tank01:
    case EnemyType::Tank02:
    case EnemyType::Gunship:
    case EnemyType::HelicopterCarryer:
    case EnemyType::TruckSoldier:
      return 2.5f;
    case EnemyType::Boat:
    case EnemyType::QuadCopter:
    case EnemyType::Drons:
      return 2.0f;
    case EnemyType::Soldier:
      break;
  }
  return 1.0f;
}

bool HeavyTarget(EnemyType type) {
  switch (type) {
    case EnemyType::Tank03:
    case EnemyType::Tank04:
    case EnemyType::Ship:
    case EnemyType::TruckSSMS:
    case EnemyType::TruckFuel:
    case EnemyType::Torpidor:
    case EnemyType::HelicopterCarryer:
    case EnemyType::Gunship:
      return true;
    default:
      return false;
  }
}

// The unit's body as the autopilot sees it: its middle (the origin sits on the ground or under
// a flying body) and half its smallest size (how far off the centre line a shot may pass).
struct BodyView {
  glm::vec3 centre;
  float halfSize;
};

BodyView BodyOf(const Enemy& e, const platform::Collider* body) {
  if (body != nullptr) {
    const platform::Bounds b = body->bounds();
    const glm::vec3 size = b.size();
    return {b.center, 0.5f * std::min(size.x, std::min(size.y, size.z))};
  }
  return {e.transform().position() + glm::vec3(0.0f, 0.8f, 0.0f), 0.5f};
}

BodyView BodyOf(const Enemy& e) {
  return BodyOf(e, e.GetComponent<platform::Collider>());
}

// The unit's collider as GetComponent finds it (its first live one). Components are only ever
// added at the end, so the one found stays the first for as long as it lives; once it is gone
// the unit is asked again.
BodyView BodyOf(const Enemy& e, platform::Handle<platform::Collider>& kept) {
  platform::Collider* body = kept.Get();
  if (body == nullptr) {
    body = e.GetComponent<platform::Collider>();
    kept = body;
  }
  return BodyOf(e, body);
}

glm::vec3 CentreOf(const Enemy& e) {
  return BodyOf(e).centre;
}

}  // namespace

Enemy* Autopilot::target() const {
  return target_ >= 0 && target_ < static_cast<int>(tracks_.size())
             ? tracks_[static_cast<size_t>(target_)].enemy.Get()
             : nullptr;
}

void Autopilot::Start() {
  tracks_.reserve(64);
}

void Autopilot::OnDisable() {
  ReleaseAll();
}

void Autopilot::ReleaseAll() {
  if (aimDown_)
    InjectInput(ReplayInput::Kind::End, kAimFinger, {}, recording);
  if (fireDown_)
    InjectInput(ReplayInput::Kind::End, kFireFinger, {}, recording);
  if (tapFinger_ >= 0)
    InjectInput(ReplayInput::Kind::End, tapFinger_, {}, recording);
  aimDown_ = fireDown_ = false;
  tapFinger_ = -1;
}

glm::vec2 Autopilot::ScreenCentreOf(GameObject* uiObject) const {
  if (uiObject == nullptr)
    return glm::vec2(-1.0f);
  platform::RectTransform* rect = uiObject->GetComponent<platform::RectTransform>();
  if (rect == nullptr)
    return glm::vec2(-1.0f);
  const platform::Rect r = rect->GetScreenRect();
  return r.center();
}

void Autopilot::Tap(GameObject* button, int32_t finger) {
  if (button == nullptr || !button->activeInHierarchy() || tapFinger_ >= 0)
    return;
  const glm::vec2 at = ScreenCentreOf(button);
  if (at.x < 0.0f)
    return;
  InjectInput(ReplayInput::Kind::Begin, finger, at, recording);
  tapFinger_ = finger;
  ++taps_;
}

void Autopilot::Update() {
  // A tap lasts one frame.
  if (tapFinger_ >= 0) {
    InjectInput(ReplayInput::Kind::End, tapFinger_, {}, recording);
    tapFinger_ = -1;
    return;
  }
  LevelHandler* level = LevelHandler::instance();
  GameMenuHandler* hud = GameMenuHandler::instance();
  if (level == nullptr || hud == nullptr)
    return;
  if (level->gameFinished) {
    if (phase_ != Phase::Done)
      ReleaseAll();
    phase_ = Phase::Done;
    return;
  }
  if (!level->gameStarted) {
    if (aimDown_ || fireDown_)
      ReleaseAll();
    PressPlay();
    return;
  }
  phase_ = Phase::Fighting;
  Fight();
}

void Autopilot::PressPlay() {
  // Give the panel a moment, as a person would, then press whichever play button is up.
  playDelay_ -= platform::Time::unscaledDeltaTime();
  if (playDelay_ > 0.0f)
    return;
  playDelay_ = 0.5f;
  GameMenuHandler* hud = GameMenuHandler::instance();
  GameObject* tutorial = hud->tutorialPlayBtn.Get();
  if (tutorial != nullptr && tutorial->activeInHierarchy())
    Tap(tutorial, kTapFinger);
  else
    Tap(hud->playBtn.Get(), kTapFinger);
}

void Autopilot::ChooseTarget() {
  LevelHandler* level = LevelHandler::instance();
  GameObject* friendly = level->friendly.Get();
  const glm::vec3 friendlyPosition =
      friendly != nullptr ? friendly->transform().position() : glm::vec3(0.0f);
  // Keep the tracks of living units (for their velocity) and add new ones.
  std::erase_if(tracks_, [](const Track& t) {
    const Enemy* e = t.enemy.Get();
    return e == nullptr || e->killed || e->hp <= 0.0f;
  });
  // New units join in the order a walk over the scene meets them, so ties between equally
  // threatening units break the same way every run.
  const platform::Engine& engine = platform::Engine::Current();
  newcomers_.clear();
  for (Enemy* e : Enemy::Woken()) {
    GameObject& go = e->gameObject();
    if (e->IsDestroyed() || e->killed || e->hp <= 0.0f || !go.activeInHierarchy())
      continue;
    const std::optional<uint64_t> order = engine.VisitOrder(go);
    if (!order)
      continue;
    const bool tracked = std::any_of(tracks_.begin(), tracks_.end(),
                                     [&](const Track& t) { return t.enemy.Get() == e; });
    if (!tracked)
      newcomers_.push_back({*order, e});
  }
  std::sort(newcomers_.begin(), newcomers_.end(),
            [](const Newcomer& a, const Newcomer& b) { return a.order < b.order; });
  for (const Newcomer& n : newcomers_) {
    tracks_.push_back(Track{
        platform::Handle<Enemy>(n.enemy), n.enemy->transform().position(), glm::vec3(0.0f), {}});
  }
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  GameObject* point = weapons != nullptr ? weapons->firePoint.Get() : nullptr;
  const glm::vec3 from = point != nullptr ? point->transform().position() : transform().position();
  // Stay on the unit being fought unless another one is clearly worse: turning away costs
  // the time the camera needs to settle.
  //
  // A unit out of the line of fire counts a fifth of its threat. The line of fire is a ray
  // through the scene, so it is looked up only where it can change the choice: for the unit
  // being fought, and for the others from the most threatening down while one of them could
  // still come out on top. The first lookup of the frame always happens, as it brings the
  // physics scene up to date.
  const Enemy* current = target();
  candidates_.clear();
  int currentIndex = -1;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    const Enemy* e = tracks_[i].enemy.Get();
    candidates_.push_back({Threat(*e, friendlyPosition), static_cast<int>(i)});
    if (e == current)
      currentIndex = static_cast<int>(i);
  }
  // The unit being fought first, then the most threatening; equal threats in track order.
  std::sort(candidates_.begin(), candidates_.end(),
            [currentIndex](const Candidate& a, const Candidate& b) {
              if ((a.index == currentIndex) != (b.index == currentIndex))
                return a.index == currentIndex;
              if (std::isnan(a.threat) || std::isnan(b.threat)) {
                if (std::isnan(a.threat) != std::isnan(b.threat))
                  return !std::isnan(a.threat);
                return a.index < b.index;
              }
              if (a.threat != b.threat)
                return a.threat > b.threat;
              return a.index < b.index;
            });
  float best = -1.0f;
  float currentThreat = -1.0f;
  int bestIndex = -1;
  bool looked = false;
  for (const Candidate& c : candidates_) {
    const float full = c.threat;
    // Out of the line of fire a threat only shrinks (a NaN stays NaN and never wins), so a
    // unit whose full threat cannot beat the best so far need not be looked at.
    const bool shrinksOnly = !(full < 0.0f);
    const bool cannotWin = std::isnan(full) ||
                           (full < best || (full == best && bestIndex >= 0 && c.index > bestIndex));
    if (looked && c.index != currentIndex && shrinksOnly && cannotWin)
      continue;
    looked = true;
    float threat = full;
    Track& track = tracks_[static_cast<size_t>(c.index)];
    const Enemy& unit = *track.enemy.Get();
    if (!LineOfFire(from, unit, BodyOf(unit, track.body).centre))
      threat *= 0.2f;
    if (c.index == currentIndex)
      currentThreat = threat;
    // The first unit in track order with the highest threat wins, as a walk in track order
    // keeping the first strictly greater one would find.
    if (threat > best || (threat == best && bestIndex >= 0 && c.index < bestIndex)) {
      best = threat;
      bestIndex = c.index;
    }
  }
  target_ = currentIndex >= 0 && best < currentThreat * 1.5f ? currentIndex : bestIndex;
}

float Autopilot::Threat(const Enemy& e, const glm::vec3& friendlyPosition) const {
  const float distance = glm::distance(e.transform().position(), friendlyPosition);
  float threat = KindWeight(e.enemyType);
  if (e.hasStartedShooting) {
    // Damage per second on the friendly unit; the missile truck's missile takes 3000.
    const float perShot = e.enemyType == EnemyType::TruckSSMS ? 3000.0f : e.damage;
    threat += std::min(perShot / std::max(e.bulletShootingRateTime, 0.05f), 400.0f) * 0.25f;
  }
  threat *= 1.0f + 200.0f / (distance + 20.0f);
  // Finishing a wounded unit is worth more than starting on a fresh one.
  if (e.maxHp > 0.0f)
    threat *= 1.5f - 0.5f * platform::Clamp01(e.hp / e.maxHp);
  return threat;
}

bool Autopilot::LineOfFire(const glm::vec3& from, const Enemy& e) const {
  return LineOfFire(from, e, CentreOf(e));
}

bool Autopilot::LineOfFire(const glm::vec3& from, const Enemy& e, const glm::vec3& to) const {
  platform::RaycastHit hit;
  if (!platform::Physics::Linecast(from, to, hit, platform::kAllLayers,
                                   platform::QueryTriggerInteraction::Ignore))
    return true;
  // Struck the unit itself (or a part of it), or something right next to it.
  if (hit.collider != nullptr && hit.collider->gameObject().transform().IsChildOf(e.transform()))
    return true;
  return glm::distance(hit.point, to) < 3.0f;
}

glm::vec3 Autopilot::Predict(const Track& track, const glm::vec3& centre, const glm::vec3& from,
                             float speed) const {
  glm::vec3 aim = centre;
  // Two rounds of lead: the flight time to where the unit will be.
  for (int i = 0; i < 2; ++i) {
    const float t = glm::distance(from, aim) / std::max(speed, 1.0f);
    aim = centre + track.velocity * t;
  }
  return aim;
}

void Autopilot::Aim(const glm::vec3& from, const glm::vec3& aimPoint) {
  CameraController* camera = camera_.Get();
  if (camera == nullptr)
    return;
  const int64_t frame = platform::Time::frameCount();
  if (frame - lastMoveFrame_ < 2)
    return;  // the last drag is not yet in the camera's targets
  const glm::vec3 d = aimPoint - from;
  if (glm::dot(d, d) < 1e-6f)
    return;
  const glm::vec3 dir = glm::normalize(d);
  const float yaw = std::atan2(dir.x, dir.z) * platform::kRad2Deg;
  const float pitch = -std::asin(platform::Clamp(dir.y, -1.0f, 1.0f)) * platform::kRad2Deg;
  const float speed = std::max(camera->currentRotationSpeed, 1e-4f);
  const float aspect = static_cast<float>(platform::Screen::width()) /
                       static_cast<float>(platform::Screen::height());
  float dx = platform::DeltaAngle(camera->targetX, yaw) / (aspect * speed * 0.9f);
  float dy = -(platform::Clamp(pitch, camera->minYAngle, camera->maxYAngle) - camera->targetY) /
             (speed * 0.9f);
  dx = platform::Clamp(dx, -maxDragPixels, maxDragPixels);
  dy = platform::Clamp(dy, -maxDragPixels, maxDragPixels);
  // Sub-pixel corrections are not worth a move (and real fingers cannot make them).
  if (std::fabs(dx) < 0.25f && std::fabs(dy) < 0.25f)
    return;

  const glm::vec2 screen(static_cast<float>(platform::Screen::width()),
                         static_cast<float>(platform::Screen::height()));
  const glm::vec2 home(screen.x * 0.35f, screen.y * 0.55f);
  if (!aimDown_) {
    // The aiming finger goes down first, so it stays first in the touch order.
    if (fireDown_)
      HoldFire(false);
    InjectInput(ReplayInput::Kind::Begin, kAimFinger, home, recording);
    aimPosition_ = home;
    aimDown_ = true;
    return;
  }
  glm::vec2 next = aimPosition_ + glm::vec2(dx, dy);
  const glm::vec2 lo = screen * 0.12f;
  const glm::vec2 hi = screen * glm::vec2(0.6f, 0.85f);
  if (next.x < lo.x || next.y < lo.y || next.x > hi.x || next.y > hi.y) {
    // Out of room: lift the finger and put it down again near the middle.
    InjectInput(ReplayInput::Kind::End, kAimFinger, {}, recording);
    aimDown_ = false;
    return;
  }
  InjectInput(ReplayInput::Kind::Move, kAimFinger, next, recording);
  aimPosition_ = next;
  lastMoveFrame_ = frame;
}

void Autopilot::HoldFire(bool hold) {
  if (hold == fireDown_)
    return;
  GameMenuHandler* hud = GameMenuHandler::instance();
  if (hold) {
    if (!aimDown_)
      return;  // the aiming finger must come first
    const glm::vec2 at = ScreenCentreOf(hud != nullptr ? hud->bulletBtn.Get() : nullptr);
    if (at.x < 0.0f)
      return;
    InjectInput(ReplayInput::Kind::Begin, kFireFinger, at, recording);
  } else {
    InjectInput(ReplayInput::Kind::End, kFireFinger, {}, recording);
  }
  fireDown_ = hold;
}

GameObject* Autopilot::NextCardButton() const {
  const SuperWeaponsList* list = SuperWeaponsList::instance();
  GameObject* parent = list != nullptr ? list->list.Get() : nullptr;
  if (parent == nullptr)
    return nullptr;
  for (platform::Transform* child : parent->transform().children()) {
    const BtnSuperWeapon* button = child->gameObject().GetComponent<BtnSuperWeapon>();
    if (button != nullptr && !button->spent() && child->gameObject().activeInHierarchy())
      return &child->gameObject();
  }
  return nullptr;
}

void Autopilot::Fight() {
  const float dt = platform::Time::deltaTime();
  for (Track& t : tracks_) {
    if (const Enemy* e = t.enemy.Get()) {
      const glm::vec3 p = e->transform().position();
      if (dt > 0.0f)
        t.velocity = glm::mix(t.velocity, (p - t.lastPosition) / dt, 0.3f);
      t.lastPosition = p;
    }
  }
  retargetTimer_ -= dt;
  if (retargetTimer_ <= 0.0f || target() == nullptr || target()->hp <= 0.0f) {
    const Enemy* before = target();
    retargetTimer_ = retargetInterval;
    ChooseTarget();
    if (target() != before)
      lineOfFireAge_ = 1.0f;
  }
  Enemy* enemy = target();
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  LevelHandler* level = LevelHandler::instance();
  GameMenuHandler* hud = GameMenuHandler::instance();
  if (enemy == nullptr || weapons == nullptr) {
    HoldFire(false);
    return;
  }
  GameObject* point = weapons->firePoint.Get();
  const glm::vec3 from =
      point != nullptr ? point->transform().position() : weapons->transform().position();
  Track& track = tracks_[static_cast<size_t>(target_)];
  // Nothing moves the unit during this frame's decisions: its body is measured once.
  const BodyView body = BodyOf(*enemy, track.body);
  const glm::vec3 aim = Predict(track, body.centre, from, weapons->bulletSpeed);
  // The camera trails a turning target by about its two smoothing times: lead it by as much.
  if (camera_.Get() == nullptr)
    camera_ = platform::FindObjectOfType<CameraController>();
  CameraController* camera = camera_.Get();
  const float lag = camera != nullptr ? camera->rotationSmoothTime * 2.2f : 0.22f;
  Aim(from, aim + track.velocity * lag);

  // On target when the centre line passes within a few units of the predicted point.
  const glm::vec3 dir = weapons->AimDirection();
  const glm::vec3 toAim = aim - from;
  const float distance = glm::length(toAim);
  const float offLine = glm::length(toAim - dir * glm::dot(toAim, dir));
  const float tolerance = std::max(body.halfSize, 0.3f) + distance * 0.002f;
  const bool onTarget = glm::dot(toAim, dir) > 0.0f && offLine < tolerance;
  lineOfFireAge_ += dt;
  if (lineOfFireAge_ >= 0.1f) {
    lineOfFire_ = LineOfFire(from, *enemy, body.centre);
    lineOfFireAge_ = 0.0f;
  }
  const bool lineOfFire = lineOfFire_;
  // Keep the trigger down through a moment off target, as a thumb would; a new press waits a
  // full fire interval, so pressing never outpaces the held button.
  if (onTarget && lineOfFire)
    sinceOnTarget_ = 0.0f;
  else
    sinceOnTarget_ += dt;
  const bool want = sinceOnTarget_ < 0.15f && level->smallGun > 0;
  const float now = platform::Time::time();
  if (want && !fireDown_) {
    if (now - lastPress_ >= 0.2f) {
      HoldFire(true);
      if (fireDown_)
        lastPress_ = now;
    }
  } else if (!want) {
    HoldFire(false);
  }

  // The card buttons (air strikes, the helicopter, repairs) go one at a time while the cross
  // is on a unit, so that a strike aimed along the centre line has something to hit.
  cardTimer_ -= dt;
  if (onTarget && lineOfFire && tapFinger_ < 0 && cardTimer_ <= 0.0f) {
    cardTimer_ = kCardInterval;
    if (GameObject* card = NextCardButton()) {
      Tap(card, kTapFinger);
      return;
    }
  }

  if (onTarget && lineOfFire && tapFinger_ < 0 && hud != nullptr) {
    // Rockets and the heavy weapon are kept for armour while the small gun lasts; once it is
    // empty they are all that is left, so whatever remains is fair game: rockets first, the
    // heavy weapon while they reload or once they are gone.
    const bool gunEmpty = level->smallGun <= 0;
    const bool armoured = HeavyTarget(enemy->enemyType) || enemy->hp > 150.0f;
    const bool rocketReady = level->mediumGun > 0 && !hud->isMissileTimerRunning;
    const bool heavyReady = level->largeGun > 0 && !hud->isHellFireTimerRunning;
    if (heavyReady && (armoured || (gunEmpty && !rocketReady)))
      Tap(hud->missileBtn.Get(), kTapFinger);
    else if (rocketReady && (armoured || gunEmpty || enemy->enemyType != EnemyType::Soldier))
      Tap(hud->rocketBtn.Get(), kTapFinger);
  }
}

}  // namespace kestrel

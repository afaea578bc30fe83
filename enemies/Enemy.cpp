/*
 * Runs an enemy unit from joining a wave until it is removed. JoinWave supplies the path and
 * shooting point and has to come before Start, which copies their positions and looks for a driver
 * component. Update then aims, moves and starts the attack once, after which timers and routines
 * do the firing. Damage arrives through SetHP and leads to checkDie, while a unit that blows
 * itself up goes through LeaveWithoutDying. The flags `killed` and `left_` exclude each other, so
 * the level hears of each unit's end at most once.
 */
#include "enemies/Enemy.h"

#include <algorithm>

#include <cmath>

#include "combat/CombatHud.h"
#include "combat/HpBar.h"
#include "combat/LevelHandler.h"
#include "enemies/DrivenVehicle.h"
#include "enemies/EnemyBulletHandler.h"
#include "enemies/FreezRotation.h"
#include "enemies/TankTurretController.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/Animator.h"
#include "platform/present/ParticleEffect.h"
#include "platform/ui/Image.h"
#include "state/GameManager.h"

namespace kestrel {

using platform::GameObject;
using platform::Handle;
using platform::Time;

// The header only declares this destructor. Derived drivers need this definition to link, even
// though the class is otherwise abstract.
DrivenVehicle::~DrivenVehicle() = default;

namespace {

constexpr float kFuelExplosionDamage = 3000.0f;
// Degrees per second, as it is multiplied by the frame time: a frame of 0.02 seconds allows a turn
// of 1.6 degrees.
constexpr float kFlyerTurnSpeed = 80.0f;

// Returns null in two cases: an empty reference means nothing is configured and stays silent,
// while an unknown name is logged as an error. Callers that use the result must test it.
GameObject* Spawn(const platform::TemplateRef& ref, const glm::vec3& position,
                  const glm::quat& rotation, platform::Transform* parent = nullptr) {
  if (ref.empty())
    return nullptr;
  const platform::ObjectTemplate* t = platform::TemplateLibrary::Instance().Find(ref.name);
  if (t == nullptr) {
    platform::LogError("No template named \"" + ref.name + "\".");
    return nullptr;
  }
  return platform::Instantiate(*t, position, rotation, parent);
}

// Prefers the canvas the level refers to and otherwise searches by name. The result can still be
// null, in which case callers spawn without a parent.
GameObject* HpCanvas(LevelHandler* level) {
  if (level != nullptr) {
    if (GameObject* canvas = level->hpCanvas.Get())
      return canvas;
  }
  return platform::Find("HPBarCanvas");
}

// A vector too short to have a direction becomes zero, where a plain division could give NaN.
glm::vec3 SafeNormalize(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : glm::vec3(0.0f);
}

// Spherical interpolation of two directions (unit or zero vectors).
glm::vec3 SlerpDirection(const glm::vec3& a, const glm::vec3& b, float t) {
  if (t <= 0.0f)
    return a;
  if (t >= 1.0f)
    return b;
  // Rounding can push the dot product of unit vectors slightly past 1, and acos would then return
  // NaN.
  const float d = glm::clamp(glm::dot(a, b), -1.0f, 1.0f);
  const float theta = std::acos(d) * t;
  // This is the part of b at right angles to a. For directions 90 degrees apart and t = 0.5, d is
  // 0, theta is 45 degrees and the result is about 0.71 a + 0.71 b.
  glm::vec3 rel = b - a * d;
  const float relLen = glm::length(rel);
  // Equal or opposite directions leave no perpendicular part to normalise, so the blend becomes
  // linear. For opposite directions it can come out as zero, which Update checks for.
  if (relLen < 1e-6f)
    return platform::Lerp(a, b, t);
  rel /= relLen;
  return a * std::cos(theta) + rel * std::sin(theta);
}

void TurnTowards(platform::Transform& t, const glm::vec3& direction, float maxDegrees) {
  t.SetRotation(
      platform::RotateTowards(t.rotation(), platform::LookRotation(direction), maxDegrees));
}

}  // namespace

void Enemy::JoinWave(const EnemyItem& item, bool isOrginal, int32_t waveid,
                     Handle<GameObject> arrowHandle) {
  waveId = waveid;
  orginal = isOrginal;
  // The children of the path object become the waypoints in child order, appended to any already
  // present.
  if (GameObject* path = item.Path.Get()) {
    pathPoints.reserve(pathPoints.size() + path->transform().children().size());
    for (platform::Transform* child : path->transform().children())
      pathPoints.emplace_back(&child->gameObject());
  }
  startShooting = item.StartShootingPostion;
  // An empty list does not overwrite items the unit already has.
  if (!item.Secend.empty())
    enemyItems = item.Secend;
  arrow = arrowHandle;
}

namespace {

// Room for a crowded level from the start, so a wave's arrival does not grow the list mid-fight.
std::vector<Enemy*>& WokenUnits() {
  static std::vector<Enemy*> units = [] {
    std::vector<Enemy*> list;
    list.reserve(512);
    return list;
  }();
  return units;
}

}  // namespace

// This is the live list, which Awake extends and OnDestroy shrinks. Iterators into it do not
// survive either, so a loop that may wake or remove units has to work on a copy.
const std::vector<Enemy*>& Enemy::Woken() {
  return WokenUnits();
}

void Enemy::Awake() {
  WokenUnits().push_back(this);
}

void Enemy::OnDestroy() {
  std::vector<Enemy*>& units = WokenUnits();
  units.erase(std::remove(units.begin(), units.end(), this), units.end());
}

void Enemy::Start() {
  anim = GetComponent<platform::Animator>();
  if (anim.Get() == nullptr)
    anim = GetComponentInChildren<platform::Animator>(true);
  LevelHandler* level = LevelHandler::instance();
  SettleStartingHp();
  pathPositions_.clear();
  pathPositions_.reserve(pathPoints.size());
  for (const auto& point : pathPoints) {
    GameObject* p = point.Get();
    // A waypoint whose object is gone is given the unit's own position. This keeps pathPositions_
    // as long as pathPoints, and Update uses the same index for both.
    pathPositions_.push_back(p != nullptr ? p->transform().position() : transform().position());
  }
  // Stays empty without a shooting point. Like the waypoints it is a copy, so moving the object
  // later has no effect on the unit.
  if (GameObject* s = startShooting.Get())
    shootingPosition_ = s->transform().position();
  rollLock_ = GetComponent<FreezRotation>();
  if (pathPoints.size() >= 2) {
    if (GameObject* second = pathPoints[1].Get())
      transform().LookAt(second->transform().position());
  }
  activeStaticMove = true;
  for (const auto& c : gameObject().components()) {
    if (c->IsDestroyed())
      continue;
    // DrivenVehicle is not a component type itself, so the search casts each component. The first
    // driver found is used and the loop ends there.
    if (auto* driver = dynamic_cast<DrivenVehicle*>(c.get())) {
      vehicleController = c.get();
      // True for wheeled drivers only, whereas vehicleController is set for helicopters as well.
      hasVehicleController = !driver->isHelicopter();
      if (driver->isHelicopter())
        helicopter = true;
      driver->SetWaypoints(pathPoints);
      // The driver now moves the unit: Update stops before its arrival, turning and movement
      // steps.
      activeStaticMove = false;
      break;
    }
  }
  GameManager* gm = GameManager::instance();
  CombatHud* hud = CombatHud::Current();
  // The pointer above the unit appears only up to level 3. It is created hidden and shown one
  // second later.
  if (gm != nullptr && gm->currentlevel <= 3 && hud != nullptr) {
    GameObject* canvas = HpCanvas(level);
    if (GameObject* pointer =
            Spawn(hud->EnemyPointerTemplate(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                  canvas != nullptr ? &canvas->transform() : nullptr)) {
      pointer->SetActive(false);
      if (HpBar* bar = pointer->GetComponentInChildren<HpBar>(true)) {
        bar->target = &gameObject();
        bar->offset_x = bar->offset_y = bar->offset_z = 0.0f;
        bar->ChangeScale();
      }
      // The delayed call goes through this handle because the pointer may already have been
      // destroyed by then, for instance when the unit dies within that second.
      currentPointer = pointer;
      Invoke(
          "ShowPointer",
          [this] {
            if (GameObject* p = currentPointer.Get())
              p->SetActive(true);
          },
          1.0f);
    }
  }
}

bool Enemy::DriverStoppedAtShootingPoint() const {
  // The shooting point is tested for null before the comparison. Otherwise two handles whose
  // objects are gone would count as equal.
  if (pathPoints.empty() || startShooting.Get() == nullptr ||
      pathPoints.back().Get() != startShooting.Get())
    return false;
  // A missing controller needs no separate test, since dynamic_cast of a null pointer gives null.
  const platform::Component* c = vehicleController.Get();
  const auto* driver = dynamic_cast<const DrivenVehicle*>(c);
  return driver != nullptr && driver->HasArrived();
}

// The order of the steps matters because several of them end the frame. Turret aim comes before
// the check for the end of the route, so a unit that has stopped for good still tracks its target.
void Enemy::Update() {
  LevelHandler* level = LevelHandler::instance();
  GameObject* friendlyObject = level != nullptr ? level->friendly.Get() : nullptr;
  const float dt = Time::deltaTime();
  platform::Transform& self = transform();

  // 1. Turret aim.
  if (hasStartedShooting && friendlyObject != nullptr) {
    if (GameObject* gun = gunMachine.Get()) {
      const glm::vec3 v = friendlyObject->transform().position() - gun->transform().position();
      glm::quat wanted = platform::LookRotation(v);
      if (enemyType == EnemyType::TruckSSMS) {
        platform::Animator* launcher = nullptr;
        if (gun->transform().childCount() > 0)
          launcher = gun->transform().GetChild(0)->gameObject().GetComponent<platform::Animator>();
        if (launcher != nullptr) {
          launcher->SetEnabled(true);
          // When the gun's first child has an animator, the gun is turned with its back to the
          // friendly unit; without one it faces it.
          wanted = platform::LookRotation(-v);
        } else if (platform::Animator* own = anim.Get()) {
          own->SetEnabled(true);
        }
      }
      gun->transform().SetRotation(
          platform::RotateTowards(gun->transform().rotation(), wanted, rotationSpeed * dt));
      // The dot product is the squared distance, so 0.01 means closer than 0.1 units.
      if (glm::dot(v, v) < 0.01f)
        return;
    }
  }

  // 2-3.
  if (endMovement || pathPoints.empty())
    return;
  // Guards the indexing below, since the index may come from outside the range of the copied
  // positions.
  if (currentPointIndex < 0 || currentPointIndex >= static_cast<int32_t>(pathPositions_.size())) {
    endMovement = true;
    return;
  }
  // Without a shooting point the distance is infinite and no trigger distance is ever met.
  const float toShooting =
      shootingPosition_ ? glm::distance(self.position(), *shootingPosition_) : INFINITY;

  // 4. Driven units attack near their shooting point, or where their driver stopped them at
  // the end of a route that ends on it.
  if (!activeStaticMove && !hasStartedShooting &&
      (toShooting <= shootTriggerDistance || DriverStoppedAtShootingPoint())) {
    // Set before the attack starts. Most attacks set up a repeating timer or a routine, and a
    // second start would double the fire.
    hasStartedShooting = true;
    StartAttack(true);
  } else if (enemyType == EnemyType::TruckSSMS && !hasStartedShooting &&
             toShooting <= shootTriggerDistance) {
    // 5. A missile truck starts launching as soon as it is close.
    hasStartedShooting = true;
    // The flag also keeps the arrival step from starting a second launch loop when the truck later
    // reaches the shooting point itself.
    StartRoutine(ThrowMissile());
  }

  // 6. Flying shooters face the friendly unit.
  if (hasStartedShooting && (enemyType == EnemyType::Gunship ||
                             enemyType == EnemyType::QuadCopter || enemyType == EnemyType::Drons)) {
    if (platform::Component* lock = rollLock_.Get(); lock != nullptr && lock->enabled())
      lock->SetEnabled(false);
    if (friendlyObject != nullptr) {
      const glm::vec3 toFriendly = friendlyObject->transform().position() - self.position();
      // Again a squared distance: 0.1 corresponds to about 0.32 units.
      if (glm::dot(toFriendly, toFriendly) < 0.1f)
        return;
      TurnTowards(self, toFriendly, kFlyerTurnSpeed * dt);
    }
  }

  // 7.
  if (!activeStaticMove)
    return;

  // 8. Arrival.
  glm::vec3 targetPos = pathPositions_[static_cast<size_t>(currentPointIndex)];
  if (glm::distance(self.position(), targetPos) <= arriveDistance) {
    // Snaps onto the point, so the leftover within arriveDistance does not add up along the route.
    self.SetPosition(targetPos);
    const bool atShootingPoint =
        pathPoints[static_cast<size_t>(currentPointIndex)].id() == startShooting.id();
    if (atShootingPoint && !hasStartedShooting) {
      hasStartedShooting = true;
      StartAttack(false);
      // A fuel truck or Torpidor destroys itself in StartAttack, so nothing further may be done
      // with it.
      if (IsDestroyed())
        return;
    }
    ++currentPointIndex;
    if (currentPointIndex >= static_cast<int32_t>(pathPositions_.size())) {
      endMovement = true;
      // Clears only the flag, which ends turret aim. The shot timer is not touched here, and the
      // attack cannot start again because endMovement is set.
      if (enemyType == EnemyType::Ship)
        hasStartedShooting = false;
      return;
    }
    // Moves on to the next point at once, so the unit does not lose a frame at each waypoint.
    targetPos = pathPositions_[static_cast<size_t>(currentPointIndex)];
  }

  // 9. Turning, blended towards the point after the next one when close.
  const glm::vec3 here = self.position();
  const float distance = glm::distance(here, targetPos);
  const glm::vec3 a = SafeNormalize(targetPos - here);
  glm::vec3 b = a;
  float t = 0.0f;
  const bool last = currentPointIndex + 1 >= static_cast<int32_t>(pathPositions_.size());
  if (!last && distance < rotationStartDistance) {
    b = SafeNormalize(pathPositions_[static_cast<size_t>(currentPointIndex + 1)] - here);
    // Grows from 0 at rotationStartDistance to 1 at the point. With a start distance of 4 and 1
    // unit left, t is 0.75, so the heading already lies mostly towards the following point.
    t = 1.0f - distance / rotationStartDistance;
  }
  const glm::vec3 blend = SlerpDirection(a, b, t);
  // The blend is zero when the unit stands on its target or opposite directions cancel out. There
  // is no direction to face then, so the rotation stays as it is.
  if (glm::dot(blend, blend) > 0.0001f)
    TurnTowards(self, blend, rotationSpeed * dt);

  // 10.
  self.SetPosition(platform::MoveTowards(here, targetPos, moveSpeed * dt));
}

// Must run once per unit, which callers ensure through hasStartedShooting. `driven` makes a
// difference for Drons only: driven ones fire without turning first, the others use the soldier's
// attack.
void Enemy::StartAttack(bool driven) {
  switch (enemyType) {
    case EnemyType::Soldier:
      SoliderShoot();
      break;
    case EnemyType::Gunship:
    case EnemyType::QuadCopter:
      GunShipShoot();
      break;
    case EnemyType::Tank01:
    case EnemyType::Tank02:
    case EnemyType::Tank03:
    case EnemyType::Tank04:
    case EnemyType::Boat:
      if (TankTurretController* turret = GetComponentInChildren<TankTurretController>(true))
        turret->StopTank();
      TankShoot();
      break;
    case EnemyType::Ship:
      TankShoot();
      break;
    case EnemyType::TruckSoldier:
    case EnemyType::HelicopterCarryer:
      StartRoutine(ToTakeOff());
      break;
    case EnemyType::TruckFuel:
    case EnemyType::Torpidor:
      TruckFuelExpoald();
      break;
    case EnemyType::TruckSSMS:
      StartRoutine(ThrowMissile());
      break;
    case EnemyType::Drons:
      if (driven)
        GunShipShoot();
      else
        SoliderShoot();
      break;
  }
}

// ---- fire ------------------------------------------------------------------------------------

void Enemy::GunShipShoot() {
  // The first shot comes after 1 second, against half a second for soldiers and tanks.
  InvokeRepeating(
      "ShootBullet", [this] { ShootBullet(); }, 1.0f, bulletShootingRateTime);
}

void Enemy::SoliderShoot() {
  // Replaces any configured muzzle with gunMachine, so ShootBullet fires from there.
  gunStartPos = gunMachine;
  if (LevelHandler* level = LevelHandler::instance()) {
    if (GameObject* f = level->friendly.Get())
      transform().LookAt(f->transform().position());
  }
  if (platform::Animator* a = anim.Get())
    a->SetInteger("shoot", 1);
  InvokeRepeating(
      "ShootBullet", [this] { ShootBullet(); }, 0.5f, bulletShootingRateTime);
}

void Enemy::TankShoot() {
  InvokeRepeating(
      "ShootBullet", [this] { ShootBullet(); }, 0.5f, bulletShootingRateTime);
}

void Enemy::ShootBullet() {
  // A dead soldier stays in the scene for two more seconds while this timer keeps calling, and
  // this test stops it from firing.
  if (hp <= 0.0f)
    return;
  if (platform::ParticleEffect* flash = gunShotLight.Get())
    flash->Play();
  GameObject* origin = gunStartPos.Get();
  // Without a muzzle object the bullet leaves from the unit's own position and facing.
  const platform::Transform& from = origin != nullptr ? origin->transform() : transform();
  GameObject* bullet = Spawn(bulletTemplate, from.position(), from.rotation());
  if (bullet == nullptr)
    return;
  if (EnemyBulletHandler* handler = bullet->GetComponent<EnemyBulletHandler>())
    handler->damage = damage;
  if (platform::Rigidbody* body = bullet->GetComponent<platform::Rigidbody>())
    body->SetVelocity(from.forward() * bulletSpeed);
  // One second of life limits the range to roughly bulletSpeed units.
  platform::Destroy(bullet, 1.0f);
}

// The loop has no exit of its own. Each wait hands control back to the game, so it does not block
// the frame.
platform::Routine Enemy::ThrowMissile() {
  co_await platform::WaitForSeconds{firstDelayTime};
  for (;;) {
    MakeMissile();
    co_await platform::WaitForSeconds{bulletShootingRateTime};
  }
}

void Enemy::MakeMissile() {
  // A kinematic body is not moved by forces or collisions, so the truck holds its place while
  // launching. Repeating this for each missile changes nothing.
  if (platform::Rigidbody* body = GetComponent<platform::Rigidbody>())
    body->SetIsKinematic(true);
  GameObject* origin = gunStartPos.Get();
  const platform::Transform& from = origin != nullptr ? origin->transform() : transform();
  GameObject* missile = Spawn(bulletTemplate, from.position(), from.rotation());
  if (missile == nullptr)
    return;
  // Unlike a bullet, the missile is given neither a velocity nor a lifetime here.
  if (EnemyBulletHandler* handler = missile->GetComponent<EnemyBulletHandler>())
    handler->damage = damage;
}

platform::Routine Enemy::ToTakeOff() {
  // The routine is suspended between items, and the copy keeps the iteration valid if enemyItems
  // changes meanwhile.
  const std::vector<EnemyItem> items = enemyItems;
  for (const EnemyItem& entry : items) {
    // Each StartTime counts from the previous item, not from the start: times of 2 and 3 release
    // units after 2 and 5 seconds. Real time is used, so slowing or pausing game time does not
    // delay them.
    co_await platform::WaitForSecondsRealtime{entry.StartTime};
    if (LevelHandler* level = LevelHandler::instance())
      level->SpawnEnemy(entry, false, waveId);
  }
}

void Enemy::TruckFuelExpoald() {
  // A trigger does not push other bodies, so the wreck spawned in the same place is not thrown
  // aside by this collider.
  if (platform::BoxCollider* box = GetComponent<platform::BoxCollider>())
    box->SetIsTrigger(true);
  Spawn(DestroyedObj_, transform().position(), transform().rotation());
  Spawn(destroySfx, transform().position(), glm::quat(1, 0, 0, 0));
  if (LevelHandler* level = LevelHandler::instance())
    level->DamageFriendly(kFuelExplosionDamage);
  // It blew itself up rather than being killed: its wave must not wait for it.
  LeaveWithoutDying();
  platform::Destroy(&gameObject());
}

// ---- damage and death -------------------------------------------------------------------------

// The starting hit points are settled at Start, or at the first hit when one lands before it
// (a unit spawned this frame caught in a blast), so that Start cannot undo that hit.
void Enemy::SettleStartingHp() {
  if (startingHpSettled_)
    return;
  startingHpSettled_ = true;
  LevelHandler* level = LevelHandler::instance();
  // Soldiers take their hit points from the level's maxD, capped at 124: 200 gives 124 and 80
  // gives 80, while 40 or less keeps the configured value.
  if (enemyType == EnemyType::Soldier && level != nullptr) {
    const int32_t m = level->maxD;
    if (m > 124)
      hp = 124.0f;
    else if (m >= 41)
      hp = static_cast<float>(m);
  }
  // Taken before any damage, so the bar shows a share of the full amount.
  maxHp = hp;
}

// `number` is damage to subtract, not a new value. With checkKill false the hit points may drop to
// zero or below without the unit dying in this call.
void Enemy::SetHP(float number, bool checkKill) {
  SettleStartingHp();
  if (currentHpbar.Get() == nullptr && !hpBarTried_) {
    // Set before the attempt, so a missing template or image is not tried again with every hit.
    hpBarTried_ = true;
    LevelHandler* level = LevelHandler::instance();
    GameObject* canvas = HpCanvas(level);
    if (level != nullptr && !level->hpBarTemplate.empty()) {
      if (GameObject* bar = Spawn(level->hpBarTemplate, glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                                  canvas != nullptr ? &canvas->transform() : nullptr)) {
        hpBarRoot_ = bar;
        if (HpBar* follow = bar->GetComponentInChildren<HpBar>(true)) {
          follow->target = &gameObject();
          follow->offset_x = 0.0f;
          follow->offset_y = 3.0f;
          follow->offset_z = 0.0f;
          currentHpbar = follow->bar;
        }
        // Falls back to the first image in the bar when no HpBar supplies one.
        if (currentHpbar.Get() == nullptr)
          currentHpbar = bar->GetComponentInChildren<platform::Image>(true);
      }
    }
  }
  hp -= number;
  // With 100 hit points a hit of 25 leaves the bar at 0.75. A maximum of zero shows an empty bar
  // instead of dividing by zero.
  if (platform::Image* fill = currentHpbar.Get())
    fill->SetFillAmount(maxHp > 0.0f ? hp / maxHp : 0.0f);
  if (hp <= 0.0f && checkKill)
    checkDie();
}

// Each marker is optional and may already be gone, so each handle is tested separately.
void Enemy::RemoveMarkers() {
  if (GameObject* bar = hpBarRoot_.Get())
    platform::Destroy(bar);
  if (GameObject* pointer = currentPointer.Get())
    platform::Destroy(pointer);
  if (GameObject* a = arrow.Get())
    platform::Destroy(a);
}

void Enemy::checkDie() {
  if (killed || left_)
    return;
  // Set before the level is told, so further hits on a unit awaiting removal do not count it
  // again.
  killed = true;
  if (LevelHandler* level = LevelHandler::instance()) {
    level->AddEnemyDieList(uiIcon);
    // The level lists every death, but only original members count towards the progress of their
    // wave.
    if (orginal)
      level->CheckLevelProgress(waveId);
  }
  RemoveMarkers();
  if (enemyType == EnemyType::Soldier)
    SoliderDie();
  else
    TruckDestroyed();
}

// Takes the unit off its wave without entering it in the level's list of dead, and blocks a later
// checkDie.
void Enemy::LeaveWithoutDying() {
  if (killed || left_)
    return;
  left_ = true;
  RemoveMarkers();
  if (orginal) {
    if (LevelHandler* level = LevelHandler::instance())
      level->RemoveFromWave(waveId);
  }
}

void Enemy::SoliderDie() {
  if (platform::Animator* a = anim.Get()) {
    a->SetInteger("shoot", 0);
    a->SetInteger("die", platform::Random::Shared().Range(1, 4));
  }
  // Update still runs during the two seconds before removal, and zero speeds keep the body from
  // walking or turning along its path.
  moveSpeed = 0.0f;
  rotationSpeed = 0.0f;
  Spawn(destroySfx, transform().position(), glm::quat(1, 0, 0, 0));
  platform::Destroy(&gameObject(), 2.0f);
}

// Leaves the same wreck as TruckFuelExpoald but does not damage the friendly unit. The markers are
// already gone, because checkDie removes them first.
void Enemy::TruckDestroyed() {
  if (platform::BoxCollider* box = GetComponent<platform::BoxCollider>())
    box->SetIsTrigger(true);
  Spawn(DestroyedObj_, transform().position(), transform().rotation());
  Spawn(destroySfx, transform().position(), glm::quat(1, 0, 0, 0));
  platform::Destroy(&gameObject());
}

}  // namespace kestrel

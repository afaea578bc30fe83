/*
 * Flies a hover body by physics forces and a yaw value shared with its controller, in one of two
 * modes. Each FixedUpdate runs the timers down and goes to RunDefensive or RunOffensive, which
 * choose a point, turn to it, then push toward it or hover and fire. Routines cover the longer
 * stages: Climb after enabling, LifetimeWithLeaving for the defensive side, and Crash on
 * DestroyHelicopter. The last two clear aiEnabled so that the steering stops working against their
 * own forces, and both finish in End, which schedules the removal.
 */
#include "enemies/HelicopterCombat.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "combat/LevelHandler.h"
#include "combat/OffScreenArrow.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBulletHandler.h"
#include "enemies/HelicopterBullet.h"
#include "enemies/HelicopterPlayerController.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/AudioSource.h"
#include "platform/present/ParticleEffect.h"
#include "platform/tween/Tweens.h"

namespace kestrel {

using platform::GameObject;

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

bool Live(const GameObject* go) {
  return go != nullptr && go->activeInHierarchy();
}

// An off-screen arrow from one of the level's templates, on its HUD canvas, pointing at `at`.
platform::Handle<GameObject> MakeArrow(const platform::TemplateRef& recipe, GameObject& at) {
  LevelHandler* level = LevelHandler::instance();
  if (level == nullptr || recipe.empty())
    return {};
  const platform::ObjectTemplate* t = platform::TemplateLibrary::Instance().Find(recipe.name);
  if (t == nullptr)
    return {};
  GameObject* canvas = level->hpCanvas.Get();
  GameObject* arrow = platform::Instantiate(*t, canvas != nullptr ? &canvas->transform() : nullptr);
  if (arrow == nullptr)
    return {};
  if (OffScreenArrow* a = arrow->GetComponentInChildren<OffScreenArrow>(true))
    a->target = platform::Handle<GameObject>(&at);
  return platform::Handle<GameObject>(arrow);
}

void TagAndLayer(GameObject& go, GameObject* model, const char* tag, int layer) {
  go.SetTag(tag);
  go.SetLayer(layer);
  // HelicopterBullet compares the tag of the object whose collider it touched, which can be the
  // model instead of the root, so both carry the tag. The model keeps its own layer.
  if (model != nullptr && model != &go)
    model->SetTag(tag);
}

}  // namespace

platform::Rigidbody* HelicopterCombat::Body() const {
  return GetComponent<platform::Rigidbody>();
}

void HelicopterCombat::Awake() {
  controller =
      platform::Handle<HelicopterPlayerController>(GetComponent<HelicopterPlayerController>());
  enemy = platform::Handle<Enemy>(GetComponent<Enemy>());
}

void HelicopterCombat::OnEnable() {
  GameObject* friendly = platform::FindWithTag("Friendly");
  // Both targets are set on each enable, replacing whatever was assigned before. The lookup is not
  // repeated later, so without a "Friendly" object at this moment they stay empty unless set from
  // outside.
  protectTarget = platform::Handle<GameObject>(friendly);
  offensiveTarget = platform::Handle<GameObject>(friendly);
  aiEnabled = true;
  StartRoutine(Climb());
}

platform::Routine HelicopterCombat::Climb() {
  co_await platform::WaitForEndOfFrame{};
  float elapsed = 0.0f;
  // Time is counted in physics steps, the rhythm in which forces are applied: 3 seconds at a step
  // of 0.02 make about 150 pushes.
  while (elapsed < aiVerticalModeTime) {
    if (HelicopterPlayerController* c = controller.Get())
      c->ApplyVertical(1.0f, true);
    co_await platform::WaitForFixedUpdate{};
    elapsed += platform::Time::fixedDeltaTime();
  }
  aiEnabled = true;
}

void HelicopterCombat::Start() {
  InvokeRepeating(
      "AutoFindEnemies", [this] { AutoFindEnemies(); }, 0.0f, 3.0f);
  GameObject* model = nullptr;
  if (HelicopterPlayerController* c = controller.Get())
    model = c->model.Get();
  if (combatMode == CombatMode::Defensive && aiEnabled)
    StartRoutine(LifetimeWithLeaving());
  LevelHandler* level = LevelHandler::instance();
  if (combatMode == CombatMode::Offensive) {
    // A gunship's authored values for these three fields are overwritten here, so changing them in
    // its data has no effect. A fireRate of 1 is one shot a second.
    combatDuration = 12000.0f;
    aiMoveSpeed = 40.0f;
    fireRate = 1.0f;
    TagAndLayer(gameObject(), model, "Enemy", offensiveLayer);
    if (level != nullptr)
      enemyArrow = MakeArrow(level->enemyArrow, gameObject());
    ResetPath();
  } else {
    TagAndLayer(gameObject(), model, "Helicopter", defensiveLayer);
    if (model != nullptr) {
      if (auto* capsule = model->GetComponent<platform::CapsuleCollider>())
        capsule->SetEnabled(false);
    }
    if (level != nullptr)
      friendlyArrow = MakeArrow(level->friendlyArrow, gameObject());
  }
}

void HelicopterCombat::AutoFindEnemies() {
  if (!autoFindEnemiesByTag)
    return;
  // The list is rebuilt from nothing on each scan, so an object added through RegisterEnemy stays
  // only if it carries enemyTag or the scan is turned off. A gunship is itself tagged "Enemy",
  // hence the test against its own object.
  enemies.clear();
  for (GameObject* e : platform::FindGameObjectsWithTag(enemyTag))
    if (e != &gameObject())
      enemies.emplace_back(e);
}

void HelicopterCombat::FixedUpdate() {
  HelicopterPlayerController* c = controller.Get();
  if (!aiEnabled) {
    if (c != nullptr)
      c->aiControllingYaw = false;
    return;
  }
  // Cleared on each step and set again only by AIRotateToward, so the AI does not keep its claim
  // on the yaw when there is nothing to turn to.
  if (c != nullptr)
    c->aiControllingYaw = false;
  const float dt = platform::Time::fixedDeltaTime();
  combatTimer += dt;
  fireCooldown -= dt;
  targetTimer -= dt;
  if (combatMode == CombatMode::Defensive)
    RunDefensive();
  else
    RunOffensive();
}

// One running minimum serves both distances: an enemy counts by the nearer of its distance to this
// helicopter and to the protected unit, each only within its own range. With ranges 40 and 30, an
// enemy 35 from the helicopter but 10 from the friend counts as 10 and beats one 20 from the
// helicopter and 50 from the friend. A tie stays with the earlier entry, and nothing in range
// gives nullptr.
GameObject* HelicopterCombat::FindBestTarget() const {
  GameObject* best = nullptr;
  float b = std::numeric_limits<float>::max();
  const glm::vec3 own = transform().position();
  const GameObject* protect = protectTarget.Get();
  for (const platform::Handle<GameObject>& h : enemies) {
    GameObject* e = h.Get();
    if (!Live(e))
      continue;
    const glm::vec3 at = e->transform().position();
    const float toSelf = glm::distance(at, own);
    if (toSelf <= selfDefenseRange && toSelf < b) {
      best = e;
      b = toSelf;
    }
    if (protect != nullptr) {
      const float toProtect = glm::distance(at, protect->transform().position());
      if (toProtect <= protectRange && toProtect < b) {
        best = e;
        b = toProtect;
      }
    }
  }
  return best;
}

void HelicopterCombat::RunDefensive() {
  // A live target is kept until timePerTarget runs out, which stops the helicopter from swinging
  // between two enemies at similar distances. A lost target is replaced at once, and while there
  // is none the search repeats on each step without waiting for the timer.
  if (targetTimer <= 0.0f || !Live(currentTarget.Get())) {
    currentTarget = platform::Handle<GameObject>(FindBestTarget());
    targetTimer = timePerTarget;
  }
  GameObject* t = currentTarget.Get();
  if (t == nullptr) {
    aiState = "No Target";
    return;
  }
  const glm::vec3 at = t->transform().position();
  AIRotateToward(at);
  if (glm::distance(at, transform().position()) > aiEngageRange) {
    aiState = "Moving to target";
    AIMoveToward(at);
  } else {
    aiState = "Engaging";
    AIHoverAtHeight(aiFlightHeight);
    TryFire(t);
  }
}

void HelicopterCombat::RunOffensive() {
  Enemy* e = enemy.Get();
  if (useEnemyPath && e != nullptr && !e->pathPoints.empty() && !pathComplete) {
    const GameObject* shootPoint = e->startShooting.Get();
    // The shoot point is tested before the waypoints, so reaching it ends the path even when some
    // are left. The distance includes height, which counts against shootTriggerDistance.
    if (!hasReachedShootPoint && shootPoint != nullptr &&
        glm::distance(transform().position(), shootPoint->transform().position()) <=
            shootTriggerDistance) {
      hasReachedShootPoint = true;
      pathComplete = true;
      aiState = "Reached shoot point \xE2\x80\x93 Engaging";
      RunOffensiveFirePhase();
      return;
    }
    const int count = static_cast<int>(e->pathPoints.size());
    if (currentPathIndex < count) {
      const GameObject* point = e->pathPoints[static_cast<size_t>(currentPathIndex)].Get();
      if (point == nullptr) {
        currentPathIndex += 1;
        return;
      }
      glm::vec3 goal = point->transform().position();
      // Waypoints are compared at flight height. Left on the ground, a point directly below a
      // craft at height 15 would still be 15 away and never come within the default arrival
      // distance of 8.
      goal.y = aiFlightHeight;
      const float d = glm::distance(transform().position(), goal);
      char text[96];
      std::snprintf(text, sizeof text, "Following path [%d/%d] dist=%.1f", currentPathIndex,
                    count - 1, static_cast<double>(d));
      aiState = text;
      AIRotateToward(goal);
      if (d <= waypointArriveDistance) {
        currentPathIndex += 1;
        if (currentPathIndex >= count) {
          pathComplete = true;
          aiState = "Path complete \xE2\x80\x93 Engaging";
        }
      } else {
        AIMoveToward(goal);
      }
      return;
    }
    // Reached when the index is already past the end, for example after an empty last waypoint was
    // skipped on the step before. The attack then starts on this same step.
    pathComplete = true;
  }
  RunOffensiveFirePhase();
}

void HelicopterCombat::RunOffensiveFirePhase() {
  GameObject* t = offensiveTarget.Get();
  if (t == nullptr) {
    aiState = "No Offensive Target";
    return;
  }
  const glm::vec3 at = t->transform().position();
  AIRotateToward(at);
  // The height is part of this distance: at flight height 15 above a target on the ground, a hover
  // distance of 20 is met about 13 across.
  if (glm::distance(at, transform().position()) > offensiveHoverDist) {
    aiState = "Approaching offensive target";
    // At flight height: the target stands on the ground, and steering at it would take the
    // gunship down into the ground, out of every weapon's reach.
    AIMoveToward(glm::vec3(at.x, std::max(at.y, aiFlightHeight), at.z));
  } else {
    aiState = "Firing on offensive target";
    AIHoverAtHeight(aiFlightHeight);
    TryFire(t);
  }
}

void HelicopterCombat::AIRotateToward(const glm::vec3& point) {
  HelicopterPlayerController* c = controller.Get();
  if (c == nullptr)
    return;
  const glm::vec3 offset = point - transform().position();
  // Closer than 0.1 across, the direction is too unsteady to turn to, so the yaw is left alone and
  // not claimed.
  if (offset.x * offset.x + offset.z * offset.z < 0.01f)
    return;
  float wanted = glm::degrees(std::atan2(offset.x, offset.z));
  if (wanted < 0.0f)
    wanted += 360.0f;
  float current = std::fmod(c->currentYaw, 360.0f);
  if (current < 0.0f)
    current += 360.0f;
  // Gives the shorter way round, from -180 up to 180. From 350 to 10: 10 - 350 + 540 = 200, less
  // 180 is 20, not -340. Adding 540 rather than 180 keeps the value given to fmod positive, since
  // fmod keeps the sign of its input.
  float delta = std::fmod(wanted - current + 540.0f, 360.0f) - 180.0f;
  const float maxStep = aiRotateSpeed * platform::Time::fixedDeltaTime();
  float step = std::abs(delta) <= maxStep ? delta : (delta > 0.0f ? maxStep : -maxStep);
  float next = current + step;
  if (next >= 360.0f)
    next -= 360.0f;
  if (next < 0.0f)
    next += 360.0f;
  // Within one step of the goal the yaw takes the exact heading, so it neither overshoots nor
  // trembles around it. At 90 degrees a second and a step of 0.02, that is within 1.8 degrees.
  c->currentYaw = std::abs(delta) <= maxStep ? wanted : next;
  c->aiControllingYaw = true;
  c->lastAIYawDelta = maxStep > 0.0f ? platform::Clamp(step / maxStep, -1.0f, 1.0f) : 0.0f;
}

void HelicopterCombat::PushForce(const glm::vec3& force) {
  // Per unit of mass, as the hover body's own forces (see HelicopterPlayerController).
  if (platform::Rigidbody* body = Body())
    body->AddForce(force * body->mass());
}

void HelicopterCombat::AIMoveToward(const glm::vec3& point) {
  // Across only, at the flight height: a target on the ground is for the guns to aim at, and
  // steering at its height would fly the helicopter into it.
  const glm::vec3 own = transform().position();
  // The height push grows by 1.5 per unit of error and is held to 10: 4 units too low gives 6
  // upward, and from about 6.7 units on it is the full 10. Straight above the point the sideways
  // part is zero and only the height is corrected.
  PushForce(platform::NormalizedOrZero(glm::vec3(point.x - own.x, 0.0f, point.z - own.z)) *
                aiMoveSpeed +
            kUp * platform::Clamp((aiFlightHeight - own.y) * 1.5f, -10.0f, 10.0f));
}

void HelicopterCombat::AIHoverAtHeight(float height) {
  PushForce(kUp * platform::Clamp((height - transform().position().y) * 1.5f, -10.0f, 10.0f));
}

glm::vec3 HelicopterCombat::CalcAimDirection(const GameObject& target) const {
  const GameObject* fp = firePoint.Get();
  const glm::vec3 from = fp != nullptr ? fp->transform().position() : transform().position();
  glm::vec3 aim = target.transform().position();
  if (leadTarget && bulletSpeed > 0.0f) {
    // The lead uses the flight time to where the target is now, an estimate that is good while the
    // target is slow beside the bullet. At distance 40 and bullet speed 80 that is 0.5 seconds, so
    // a target moving at 10 is aimed at 5 units ahead.
    const float t = glm::distance(from, aim) / bulletSpeed;
    if (const auto* body = target.GetComponent<platform::Rigidbody>())
      aim += body->velocity() * t;
  }
  return platform::NormalizedOrZero(aim - from);
}

void HelicopterCombat::StopGun() {
  if (GameObject* fx = gunEffect.Get()) {
    if (auto* p = fx->GetComponent<platform::ParticleEffect>())
      p->Stop();
  }
}

GameObject* HelicopterCombat::TryFire(GameObject* target) {
  GameObject* fp = firePoint.Get();
  // This runs on each step in range, so the steps spent waiting for the cooldown also stop the gun
  // effect between shots.
  if (fireCooldown > 0.0f || fp == nullptr || bulletTemplate.empty() || !Live(target)) {
    StopGun();
    return nullptr;
  }
  isFiring = true;
  // Here fireRate is shots per second: 8 gives a wait of 0.125 seconds. A rate of zero or less
  // sets a wait that no fight outlasts and avoids the division by zero.
  fireCooldown = fireRate > 0.0f ? 1.0f / fireRate : std::numeric_limits<float>::max();
  const glm::vec3 direction = CalcAimDirection(*target);
  if (GameObject* fx = gunEffect.Get()) {
    if (auto* p = fx->GetComponent<platform::ParticleEffect>())
      p->Play();
  }
  GameObject* bullet = platform::Instantiate(bulletTemplate.name, fp->transform().position(),
                                             platform::LookRotation(direction, kUp));
  if (bullet == nullptr)
    return nullptr;
  // The two sides use differently built bullets: a gunship's damage comes from its Enemy and goes
  // to a handler on the bullet's first child, a support helicopter's goes to the HelicopterBullet
  // on the root.
  if (combatMode == CombatMode::Offensive) {
    platform::Transform* child =
        bullet->transform().childCount() > 0 ? bullet->transform().GetChild(0) : nullptr;
    auto* handler =
        child != nullptr ? child->gameObject().GetComponent<EnemyBulletHandler>() : nullptr;
    const Enemy* e = enemy.Get();
    // A template without the part the damage goes to still fires with its own damage.
    if (handler == nullptr || e == nullptr)
      platform::LogWarning("HelicopterCombat: bullet \"" + bulletTemplate.name +
                           "\" has no EnemyBulletHandler on its first child or the gunship has "
                           "no Enemy; the bullet keeps its own damage");
    else
      handler->damage = e->damage;
  } else if (auto* own = bullet->GetComponent<HelicopterBullet>()) {
    own->damage = helicopterDamage;
  } else {
    platform::LogWarning("HelicopterCombat: bullet \"" + bulletTemplate.name +
                         "\" has no HelicopterBullet; it keeps its own damage");
  }
  if (auto* audio = GetComponent<platform::AudioSource>();
      audio != nullptr && !impactClip.empty()) {
    audio->PlayOneShot(impactClip, 1.0f);
    // The tween runs on for 0.6 seconds after this call, and the audio source may be destroyed in
    // that time, so the callbacks hold a handle and check it on each use.
    const platform::Handle<platform::AudioSource> a(audio);
    platform::FloatTo(
        audio->id(), [a] { return a.Get() != nullptr ? a->pitch : 1.0f; },
        [a](float p) {
          if (platform::AudioSource* s = a.Get())
            s->pitch = p;
        },
        platform::Random::Shared().Range(1.0f, 1.5f), 0.6f)
        .SetEase(platform::Ease::OutSine);
  }
  if (auto* body = bullet->GetComponent<platform::Rigidbody>()) {
    // CalcAimDirection assumes a straight flight at constant speed, which gravity would bend.
    body->SetUseGravity(false);
    body->SetVelocity(direction * bulletSpeed);
  }
  platform::Destroy(bullet, bulletLifetime);
  return bullet;
}

platform::Routine HelicopterCombat::LifetimeWithLeaving() {
  aiState = "Active";
  co_await platform::WaitForSeconds{combatDuration};
  aiState = "Leaving";
  StopGun();
  if (GameObject* fx = gunEffect.Get())
    fx->SetActive(false);
  aiMoveSpeed = 100.0f;
  isFiring = false;
  // Must be off before the push below, or FixedUpdate would go on steering toward targets and
  // holding the flight height.
  aiEnabled = false;
  autoFindEnemiesByTag = false;
  float elapsed = 0.0f;
  while (elapsed < 10.0f) {
    // Up and forward are unit vectors at right angles, so their sum is about 1.41 long and the
    // push is about 141 per unit of mass.
    PushForce((transform().up() + transform().forward()) * aiMoveSpeed);
    co_await platform::WaitForFixedUpdate{};
    elapsed += platform::Time::fixedDeltaTime();
  }
  End();
}

void HelicopterCombat::DestroyHelicopter() {
  if (ended)
    return;
  // Ends Climb, which would set aiEnabled again during the fall, and LifetimeWithLeaving, which
  // would add its own push and a second End.
  StopAllRoutines();
  StartRoutine(Crash());
}

platform::Routine HelicopterCombat::Crash() {
  platform::LogDebug("helicopter " + gameObject().name() + " crashing");
  aiState = "Destroy";
  isFiring = false;
  if (GameObject* smoke = damageEffect.Get())
    smoke->SetActive(true);
  gameObject().SetLayer(offensiveLayer);
  aiEnabled = false;
  StopGun();
  if (GameObject* fx = gunEffect.Get())
    fx->SetActive(false);
  HelicopterPlayerController* c = controller.Get();
  if (c != nullptr) {
    if (GameObject* model = c->model.Get()) {
      if (auto* capsule = model->GetComponent<platform::CapsuleCollider>())
        capsule->SetEnabled(false);
    }
    c->crashMode = true;
  }
  platform::Random& random = platform::Random::Shared();
  const glm::vec3 side = platform::NormalizedOrZero(
      glm::vec3(random.Range(-1.0f, 1.0f), 0.0f, random.Range(-1.0f, 1.0f)));
  const float push = random.Range(8.0f, 15.0f);
  float spin = random.Range(150.0f, 300.0f);
  if (random.Value() < 0.5f)
    spin = -spin;
  if (platform::Rigidbody* body = Body()) {
    // Set before the impulses, because an impulse changes speed by its size divided by the mass.
    // At mass 1 the 30 along world z adds 30 units a second, whatever the authored mass was. The
    // constraints are lifted so that the body can tumble.
    body->SetMass(1.0f);
    body->SetConstraints(platform::RigidbodyConstraints::None);
    body->SetAngularDrag(0.05f);
    body->SetDrag(0.0f);
    body->AddForce(glm::vec3(0, 0, 1) * 30.0f + side * push, platform::ForceMode::Impulse);
    body->AddTorque(kUp * spin, platform::ForceMode::Impulse);
  }
  float elapsed = 0.0f;
  while (elapsed < 2.0f) {
    PushForce(-kUp * 25.0f + side * push * 0.3f);
    co_await platform::WaitForFixedUpdate{};
    elapsed += platform::Time::fixedDeltaTime();
  }
  End();
}

void HelicopterCombat::End() {
  // From here DestroyHelicopter does nothing, so no crash can start in the six seconds before the
  // object is removed.
  ended = true;
  if (auto* audio = GetComponent<platform::AudioSource>())
    audio->mute = true;
  if (HelicopterPlayerController* c = controller.Get()) {
    // A model that is the root itself is left on, as switching it off would disable this whole
    // object.
    if (GameObject* model = c->model.Get(); model != nullptr && model != &gameObject())
      model->SetActive(false);
  }
  if (GameObject* wreck = destroyHeli.Get()) {
    wreck->SetActive(true);
    wreck->transform().SetParent(nullptr, true);
    // The wreck outlives the helicopter, but not the fight: it clears itself away.
    platform::Destroy(wreck, 6.0f);
  }
  for (GameObject* arrow : {friendlyArrow.Get(), enemyArrow.Get()})
    if (arrow != nullptr)
      arrow->SetActive(false);
  platform::Destroy(&gameObject(), 6.0f);
}

void HelicopterCombat::SetMode(CombatMode mode) {
  // Only stores the mode. Tag, layer, arrow and the gunship's numbers are applied in Start, so
  // this has to be called before it.
  combatMode = mode;
}

void HelicopterCombat::ResetPath() {
  currentPathIndex = 0;
  hasReachedShootPoint = false;
  // Clearing this also sends a gunship that is already attacking back to its path on the next
  // step.
  pathComplete = false;
}

void HelicopterCombat::RegisterEnemy(GameObject* t) {
  if (t == nullptr)
    return;
  for (const auto& h : enemies)
    if (h.Get() == t)
      return;
  enemies.emplace_back(t);
}

void HelicopterCombat::UnregisterEnemy(GameObject* t) {
  // While scanning is on, an object that still carries enemyTag comes back with the next scan.
  // Passing nullptr clears out the entries whose object is gone.
  std::erase_if(enemies, [t](const platform::Handle<GameObject>& h) { return h.Get() == t; });
}

void HelicopterCombat::SetWaypoints(std::span<const platform::Handle<GameObject>>) {
  // The path is read from the unit itself each step, so points it adds later count too.
  ResetPath();
}

}  // namespace kestrel

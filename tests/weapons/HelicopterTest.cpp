/*
 * Flies the support helicopter and the attack gunship in a small scene and checks whom they
 * target, how they turn, hold height, fire and leave, and what hits and blasts do to them. The
 * fixture builds the scene, starts the level and seeds the random numbers; helicopters are then
 * made from templates and given plain marker objects as targets or path points. Most tests run
 * frames of 0.02 s and read the status text in aiState to know which phase the helicopter is in.
 * Shots are counted by comparing the number of bullets in the scene before and after a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/Enemy.h"
#include "enemies/EnemyBulletHandler.h"
#include "enemies/HelicopterBullet.h"
#include "enemies/HelicopterCombat.h"
#include "enemies/HelicopterPlayerController.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/SphereCollider.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/BulletHandler.h"
#include "weapons/FireLaserControl.h"
#include "weapons/SendHelicopterDamage.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

class HelicopterTest : public CombatFixture {
 protected:
  void SetUp() override {
    Build();
    level->gameStarted = true;
    // Seeded after Build, so a test's random draws start from the same state however many the
    // scene setup used.
    platform::Random::Shared().SetSeed(3);
  }
  HelicopterCombat* Heli(const char* recipe, const glm::vec3& at) {
    GameObject* go = platform::Instantiate(recipe, at, glm::quat(1, 0, 0, 0));
    EXPECT_NE(go, nullptr);
    // EXPECT_NE records the failure but carries on, so the null case still has to be handled here;
    // the ASSERT macros cannot be used in a function that returns a value.
    return go != nullptr ? go->GetComponent<HelicopterCombat>() : nullptr;
  }
  // A unit for the helicopter to shoot at, without a body so that bullets pass through.
  GameObject* Mark(const glm::vec3& at, const std::string& tag = "Enemy") {
    GameObject* go = platform::CreateObject("Mark");
    go->SetTag(tag);
    go->transform().SetPosition(at);
    return go;
  }
  template <class T>
  static int Count() {
    return static_cast<int>(platform::FindObjectsOfType<T>().size());
  }
};

TEST_F(HelicopterTest, PicksTheClosestThreatToItselfOrTheFriendlyUnit) {
  GameObject* go = platform::CreateObject("Heli");
  go->transform().SetPosition({0, 0, 100});
  auto* h = go->AddComponent<HelicopterCombat>();
  h->protectTarget = platform::Handle<GameObject>(friendly);  // at the origin
  GameObject* a = Mark({0, 0, 65});   // 35 from the helicopter, 65 from the friendly unit
  GameObject* b = Mark({0, 0, 10});   // 90 from the helicopter, 10 from the friendly unit
  GameObject* c = Mark({0, 0, 135});  // 35 on the other side: a tie with a
  struct Case {
    const char* what;
    std::vector<GameObject*> enemies;
    GameObject* best;
  };
  // The score of an enemy is the smaller of its distances to the helicopter and to the protected
  // unit: a scores 35, b scores 10 and c scores 35 from the other side. The last mark is 200 from
  // the friendly unit and about 224 from the helicopter.
  const Case cases[] = {
      {"the unit near the friendly one is closer than the one near itself", {a, b}, b},
      {"a tie keeps the earlier enemy", {a, c}, a},
      {"the same tie the other way round", {c, a}, c},
      {"out of both ranges", {Mark({200, 0, 0})}, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    h->enemies.clear();
    for (GameObject* e : k.enemies) h->RegisterEnemy(e);
    EXPECT_EQ(h->FindBestTarget(), k.best);
  }
  h->RegisterEnemy(a);
  // The list is cut down to a alone so that registering a again can be seen to add nothing.
  h->enemies = {platform::Handle<GameObject>(a)};
  h->RegisterEnemy(a);
  EXPECT_EQ(h->enemies.size(), 1u) << "registered once";
  // The enemy stays in the list and in range; being inactive is what rules it out.
  a->SetActive(false);
  EXPECT_EQ(h->FindBestTarget(), nullptr) << "inactive enemies are skipped";
}

TEST_F(HelicopterTest, TurnsTheShorterWayAtItsTurnRate) {
  HelicopterCombat* h = Heli("SupportHelicopter", {0, 15, 0});
  runtime.RunFrame();
  auto* c = h->controller.Get();
  ASSERT_NE(c, nullptr);
  c->currentYaw = 350.0f;
  // Heading 10 degrees: 20 degrees away across north.
  h->AIRotateToward(glm::vec3(std::sin(glm::radians(10.0f)), 0, std::cos(glm::radians(10.0f))) *
                        50.0f +
                    glm::vec3(0, 15, 0));
  // One call turns 1.8 degrees, which is 90 degrees a second at 0.02 s a step. The yaw rises past
  // 350 towards 10 instead of going 340 degrees back.
  EXPECT_NEAR(c->currentYaw, 351.8f, 1e-3f);
  EXPECT_TRUE(c->aiControllingYaw);
  EXPECT_NEAR(c->lastAIYawDelta, 1.0f, 1e-5f);
  // Half a degree is left, less than a full step of 1.8, so the turn has to end on 10 and not
  // overshoot to 11.3.
  c->currentYaw = 9.5f;
  h->AIRotateToward(glm::vec3(std::sin(glm::radians(10.0f)), 0, std::cos(glm::radians(10.0f))) *
                        50.0f +
                    glm::vec3(0, 15, 0));
  EXPECT_NEAR(c->currentYaw, 10.0f, 1e-3f) << "reaches the heading exactly when close";
}

TEST_F(HelicopterTest, SupportHelicopterHoversFiresEightTimesASecondAndLeaves) {
  HelicopterCombat* h = Heli("SupportHelicopter", {0, 15, 30});
  // The helicopter removes itself later in the test, and the handle can then be asked whether it
  // is gone; the raw pointer h could not.
  const platform::Handle<GameObject> heli(&h->gameObject());
  Mark({0, 15, 15});  // within engage range of it, near the friendly unit
  RunSeconds(8.0f);   // the climb after arriving, and settling back
  EXPECT_EQ(h->aiState, "Engaging");
  float lowest = 1e9f, highest = -1e9f;
  int fired = 0;
  for (int i = 0; i < 500; ++i) {  // 8 s to 18 s
    const int n0 = Count<HelicopterBullet>();
    runtime.RunFrame();
    // Bullets also disappear, so a frame in which the count drops adds 0 instead of a negative
    // number.
    fired += std::max(0, Count<HelicopterBullet>() - n0);
    const float y = heli->transform().position().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
  }
  EXPECT_GT(lowest, 14.0f) << "holds its flight height";
  EXPECT_LT(highest, 16.0f) << "holds its flight height";
  // At most one bullet per 0.125 s: with 0.02 s physics steps the gun is ready every 7th step.
  EXPECT_GE(fired, 71);
  EXPECT_LE(fired, 72);
  for (HelicopterBullet* b : platform::FindObjectsOfType<HelicopterBullet>())
    EXPECT_EQ(b->damage, h->helicopterDamage) << "defensive bullets carry the summoned damage";

  // The combat time ends at 20 s, so the checks stand just before it, at 19.9 s, and just after
  // it, at 20.1 s.
  RunSeconds(1.9f);  // 19.9 s
  EXPECT_TRUE(h->aiEnabled);
  RunSeconds(0.2f);
  EXPECT_EQ(h->aiState, "Leaving");
  EXPECT_FALSE(h->aiEnabled);
  RunSeconds(15.7f);  // 35.8 s
  // This must stop the test if the object is already gone, because h is read on the next line.
  ASSERT_NE(heli.Get(), nullptr);
  EXPECT_TRUE(h->ended);
  RunSeconds(0.4f);
  EXPECT_EQ(heli.Get(), nullptr) << "removed 6 s after it has gone";
}

TEST_F(HelicopterTest, ThePlatformSummonsAHelicopterForEitherSide) {
  AimAt({0, 10, 40});
  const glm::vec3 d = weapons->AimDirection();
  for (const bool def : {true, false}) {
    SCOPED_TRACE(def);
    GameObject* go = weapons->SummonHelicopter(40.0f, 12.0f, def);
    ASSERT_NE(go, nullptr);
    const glm::vec3 p = go->transform().position();
    // The spawn point is 100 units along the aim direction plus an offset. Taking the aim part
    // away leaves the offset: x from 100 to 120 and z from 50 to 80 vary, while y is fixed at 40.
    EXPECT_GE(p.x - 100.0f * d.x, 100.0f);
    EXPECT_LE(p.x - 100.0f * d.x, 120.0f);
    EXPECT_NEAR(p.y, 100.0f * d.y + 40.0f, 1e-3f);
    EXPECT_GE(p.z - 100.0f * d.z, 50.0f);
    EXPECT_LE(p.z - 100.0f * d.z, 80.0f);
    auto* h = go->GetComponent<HelicopterCombat>();
    EXPECT_EQ(h->combatMode, def ? CombatMode::Defensive : CombatMode::Offensive);
    EXPECT_EQ(h->helicopterDamage, 40.0f);
    EXPECT_EQ(h->combatDuration, 12.0f);
    // Only the defensive helicopter looks for enemies by tag; the offensive one is summoned with
    // that search off.
    EXPECT_EQ(h->autoFindEnemiesByTag, def);
    platform::Destroy(go);
  }
}

class GunshipTest : public HelicopterTest {
 protected:
  // A gunship with a unit path of `points`, flying at its flight height.
  HelicopterCombat* Gunship(const glm::vec3& at, const std::vector<glm::vec3>& points) {
    HelicopterCombat* g = Heli("AttackGunship", at);
    Enemy* e = g->gameObject().GetComponent<Enemy>();
    // The points are added before the first frame runs, so the gunship starts with its full path.
    // They are left untagged so that they do not count as enemies.
    for (const glm::vec3& p : points) e->pathPoints.emplace_back(Mark(p, "Untagged"));
    return g;
  }
};

TEST_F(GunshipTest, FollowsItsPathThenAttacksTheFriendlyUnitOnceASecond) {
  HelicopterCombat* g = Gunship({0, 15, 60}, {{0, 0, 72.5f}, {0, 0, 40}, {0, 0, 30}, {0, 0, 25}});
  runtime.RunFrame();
  runtime.RunFrame();
  EXPECT_EQ(g->gameObject().tag(), "Enemy");
  EXPECT_EQ(g->fireRate, 1.0f);
  // The first point is 12.5 away along the ground. With the height of 15 included it would be
  // about 19.5, so the status shows that height is left out. For four points the number after the
  // slash is 3, one less than the count.
  EXPECT_TRUE(g->aiState.starts_with("Following path [0/3] dist=12.")) << g->aiState;
  // Two frames of flight have shifted the gunship, so the body and the transform are both put
  // back. RunOffensive is then called by hand, which rewrites the status for the exact starting
  // place.
  g->gameObject().GetComponent<platform::Rigidbody>()->SetPosition({0, 15, 60});
  g->transform().SetPosition({0, 15, 60});
  g->RunOffensive();
  EXPECT_EQ(g->aiState, "Following path [0/3] dist=12.5");

  int fired = 0;
  bool sawFire = false;
  for (int i = 0; i < 1500 && !sawFire; ++i) {  // up to 30 s
    runtime.RunFrame();
    sawFire = g->aiState == "Firing on offensive target";
  }
  // Without the fire phase the count below would mean nothing, so the test stops here and shows
  // the status it got stuck in.
  ASSERT_TRUE(sawFire) << g->aiState;
  EXPECT_TRUE(g->pathComplete);
  for (int i = 0; i < 250; ++i) {  // 5 s
    const int n0 = Count<EnemyBulletHandler>();
    runtime.RunFrame();
    fired += std::max(0, Count<EnemyBulletHandler>() - n0);
  }
  // Five seconds at one shot a second give 5, with one either way for where in the cooldown the
  // count begins.
  EXPECT_GE(fired, 4);
  EXPECT_LE(fired, 6) << "a gunship fires once a second";
  for (EnemyBulletHandler* b : platform::FindObjectsOfType<EnemyBulletHandler>())
    EXPECT_EQ(b->damage, 2.0f) << "its rounds carry the unit's damage";
}

TEST_F(GunshipTest, WithoutAPathGoesStraightToTheFirePhase) {
  HelicopterCombat* g = Gunship({0, 15, 30}, {});
  runtime.RunFrame();
  runtime.RunFrame();
  // An empty path is valid: with no point to reach, the approach to the friendly unit begins at
  // once.
  EXPECT_EQ(g->aiState, "Approaching offensive target");
}

// It closes in on the friendly unit (on the ground) at its flight height, not down into the
// ground; and a heavy hit on its light body does not fling it away.
TEST_F(GunshipTest, ApproachesAtItsFlightHeightAndIsNotFlungByAHit) {
  HelicopterCombat* g = Gunship({0, 15, 60}, {});
  auto* body = g->gameObject().GetComponent<platform::Rigidbody>();
  float lowest = 1e9f;
  for (int i = 0; i < 150; ++i) {  // 3 s
    runtime.RunFrame();
    lowest = std::min(lowest, g->transform().position().y);
  }
  EXPECT_EQ(g->aiState, "Approaching offensive target");
  // The target lies at height 0, so a gunship that steered straight at it would sink below this
  // bound on the way.
  EXPECT_GT(lowest, 0.8f * g->aiFlightHeight);

  // This is a speed of about 1030 units per second. One frame must bring it down to the
  // controller's maximum, with 5% allowed on top.
  body->SetVelocity({300, -400, 900});
  runtime.RunFrame();
  const float limit = g->gameObject().GetComponent<HelicopterPlayerController>()->maxSpeed;
  EXPECT_LE(glm::length(body->velocity()), limit * 1.05f);
}

TEST_F(GunshipTest, ABulletWithoutItsDamagedPartWarnsAndKeepsItsOwnDamage) {
  HelicopterCombat* g = Gunship({0, 15, 10}, {});
  runtime.RunFrame();
  g->bulletTemplate = {"EnemyBullet"};  // its handler sits on the root, not on a child
  std::vector<std::string> warnings;
  // The sink writes into a local vector, so it has to be removed before the test returns. That is
  // why it is reset below ahead of the first ASSERT, which could leave the function early.
  platform::SetLogSink([&](platform::LogLevel level, std::string_view line) {
    if (level == platform::LogLevel::Warning)
      warnings.emplace_back(line);
  });
  // With no cooldown left, the call to TryFire can shoot at once.
  g->fireCooldown = 0.0f;
  GameObject* bullet = g->TryFire(friendly);
  platform::SetLogSink({});
  ASSERT_NE(bullet, nullptr) << "it still fires";
  // The damage is normally handed to a handler on a child of the bullet. None is found there, so
  // the handler on the root keeps its own value of 0.
  EXPECT_EQ(bullet->GetComponent<EnemyBulletHandler>()->damage, 0.0f);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("EnemyBullet"), std::string::npos) << warnings[0];
}

// Flying to a unit on the ground, either helicopter stays at its flight height and leaves the
// height difference to its guns' aim.
TEST_F(GunshipTest, BothHelicoptersHoldTheirFlightHeightWhileFlyingToAGroundTarget) {
  struct Case {
    const char* recipe;
    const char* moving;  // its status while it flies to the target
    float from;          // far enough for a long flight at its speed
  };
  const Case cases[] = {{"SupportHelicopter", "Moving to target", 200.0f},
                        {"AttackGunship", "Approaching offensive target", 450.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    GameObject* target = Mark({0, 0, 5});  // on the ground beside the friendly unit
    // Converting to std::string compares the text; comparing two char pointers would compare
    // addresses.
    HelicopterCombat* h = c.recipe == std::string("AttackGunship")
                              ? Gunship({0, 15, c.from}, {})
                              : Heli(c.recipe, {0, 15, c.from});
    h->combatDuration = 100.0f;  // the support helicopter would leave before it got there
    const platform::Handle<GameObject> heli(&h->gameObject());
    RunSeconds(10.0f);  // the climb on arrival, and settling back
    int moving = 0;
    float lowest = 1e9f, highest = -1e9f;
    // Heights are sampled only while the status says it is flying to the target. The loop ends
    // when that changes, or after 60 s.
    for (int i = 0; i < 3000 && h->aiState == c.moving; ++i) {
      const float y = heli->transform().position().y;
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
      ++moving;
      runtime.RunFrame();
    }
    EXPECT_GT(moving, 200) << "it flew to the target for a while; now " << h->aiState;
    EXPECT_GE(lowest, 14.0f);
    EXPECT_LE(highest, 16.0f);
    // Multiplying by 1, 0, 1 drops the height, so this is the distance along the ground and the
    // flight height does not count against it.
    EXPECT_LT(glm::distance(heli->transform().position() * glm::vec3(1, 0, 1),
                            target->transform().position()),
              60.0f)
        << "and it got there";
    // Both objects go before the next case, and the extra frame lets the removal finish, so the
    // second helicopter does not meet the first one's target.
    platform::Destroy(heli.Get());
    platform::Destroy(target);
    runtime.RunFrame();
  }
}

// The player's biggest blast right beside a hovering gunship moves it a few units; a gunship of
// mass 1 was thrown hundreds of units away or into the ground.
TEST_F(GunshipTest, ABlastBesideItPushesTheGunshipAsideWithoutThrowingItAway) {
  HelicopterCombat* g = Gunship({0, 15, 15}, {});  // within hover range: it fires and holds
  RunSeconds(10.0f);
  auto* body = g->gameObject().GetComponent<platform::Rigidbody>();
  const glm::vec3 before = body->position();
  // The first blast goes off beside and below the gunship and pushes it up; the second is right
  // above and drives it towards the ground.
  for (const glm::vec3& side : {glm::vec3(3, -2, 0), glm::vec3(0, 3, 0)}) {
    body->AddExplosionForce(1200.0f, body->position() + side, 10.0f, 0.0f,
                            platform::ForceMode::Impulse);
    float lowest = 1e9f, farthest = 0.0f;
    for (int i = 0; i < 250; ++i) {  // 5 s
      runtime.RunFrame();
      lowest = std::min(lowest, body->position().y);
      farthest = std::max(farthest, glm::distance(body->position(), before));
    }
    EXPECT_LT(farthest, 10.0f);
    EXPECT_GT(lowest, 8.0f);
    // Measured from the place held before the first blast, so drift left over from that blast
    // counts in the second round too.
    EXPECT_LT(glm::distance(body->position(), before), 3.0f) << "and it comes back";
  }
}

TEST_F(HelicopterTest, TheHitZoneHandsShotsToTheGunshipAndReportsEachKillOnce) {
  Enemy* gunship = AddEnemy(EnemyType::Gunship, {0, 15, 40}, 100.0f);
  gunship->helicopter = true;
  GameObject* zone = platform::CreateObject("HitZone");
  zone->transform().SetParent(&gunship->transform(), false);
  auto* hitZone = zone->AddComponent<SendHelicopterDamage>();
  runtime.RunFrame();
  ASSERT_EQ(hitZone->enemy.Get(), gunship) << "finds the unit above it";

  // Takes either kind of projectile component, tags its object, sets it one unit in front of the
  // gunship and returns a collider. The test passes that straight to OnTriggerEnter, so no physics
  // step is needed.
  auto projectile = [&](const char* tag, auto* component) {
    GameObject* go = &component->gameObject();
    go->SetTag(tag);
    go->transform().SetPosition({0, 15, 39});
    return go->AddComponent<platform::SphereCollider>();
  };
  GameObject* bulletObject = platform::CreateObject("Shot");
  auto* shot = bulletObject->AddComponent<BulletHandler>();
  shot->maxDamage = 30.0f;
  shot->extraHelicopterDamage = 10.0f;
  shot->id = 7;
  // 100 less 30 for the shot and 10 for the helicopter bonus leaves 60.
  hitZone->OnTriggerEnter(*projectile("bullet", shot));
  EXPECT_FLOAT_EQ(gunship->hp, 60.0f) << "a direct hit adds the helicopter bonus";
  EXPECT_FALSE(bulletObject->activeSelf()) << "the shot is spent";
  EXPECT_EQ(missions->M02, 0);

  GameObject* hellfireObject = platform::CreateObject("Hellfire");
  auto* hellfire = hellfireObject->AddComponent<FireLaserControl>();
  hellfire->maxDamage = 150.0f;
  hellfire->id = 4;
  platform::Collider* hellfireCollider = projectile("missile", hellfire);
  // 150 damage against the remaining 60 kills the unit. The id is recorded as H4, the prefix H
  // followed by the missile's id of 4.
  hitZone->OnTriggerEnter(*hellfireCollider);
  EXPECT_LE(gunship->hp, 0.0f);
  EXPECT_EQ(missions->M02, 1) << "the killing hit is reported";
  EXPECT_EQ(missions->singleShotKilledIds.count("H4"), 1u);
  hitZone->OnTriggerEnter(*hellfireCollider);
  EXPECT_EQ(missions->M02, 1) << "a dead unit is not reported again";
}

TEST(HelicopterContentTest, RefusesRatesAndSpeedsThatAreNotAboveZero) {
  // This test does without the fixture, which otherwise registers the components, so it has to do
  // so itself before a template can name one.
  RegisterGameComponents();
  auto& library = platform::TemplateLibrary::Instance();
  for (const char* field : {"fireRate", "bulletSpeed", "aiRotateSpeed"}) {
    SCOPED_TRACE(field);
    library.Clear();
    // Builds a template with a single field set to 0, the highest value that must still be
    // refused.
    const std::string text = std::string(R"({"templates": [{"name": "H", "components": [)") +
                             R"({"type": "HelicopterCombat", "fields": {")" + field +
                             R"(": 0}}]}]})";
    const platform::ContentErrors errors =
        library.LoadDocument(platform::Json::parse(text), "heli.json");
    // Exactly one error is required, and errors[0] is read only after that is certain.
    ASSERT_EQ(errors.size(), 1u);
    const std::string message = errors[0].ToString();
    EXPECT_NE(message.find("heli.json"), std::string::npos) << message;
    EXPECT_NE(message.find(field), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace kestrel::testing

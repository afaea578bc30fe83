/*
 * Fires the player's three weapons in a simulated scene and checks ammunition, reload timers,
 * vibration, analytics and what becomes of a bullet after launch. A fake HUD takes the place of
 * the real one, counting redraws and letting a test end a reload at will. The tests set ammunition
 * on the level, call a shoot method or press the fire button, then run time and read the counters.
 * The bullet tests follow one pooled object from launch through impact or timeout to its return
 * and reuse, so they compare object pointers to prove it is the same one.
 */
#include <gtest/gtest.h>
#include <functional>

#include "platform/input/InputInjector.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/Vibration.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/BulletHandler.h"
#include "weapons/UIFireButton.h"
#include "weapons/WeaponHud.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

// Stands in for the HUD where a test only needs the reload timers and the ammunition redraw.
class FakeHud : public WeaponHud {
 public:
  // Installed for exactly as long as the object lives. As a member of the test fixture it is in
  // place before SetUp builds the scene, and the destructor takes it out again so that no later
  // test finds a dead HUD.
  FakeHud() { Install(this); }
  ~FakeHud() override { Uninstall(this); }
  int ammoRedraws = 0;
  bool missileTimer = false;
  bool hellFireTimer = false;
  int missileTimerStarts = 0;
  void SetAmmoText() override { ++ammoRedraws; }
  bool IsMissileTimerRunning() const override { return missileTimer; }
  // The flag stays set until a test clears it. No time passes here, so the test alone decides when
  // a reload is over.
  void StartMissileTimer() override {
    ++missileTimerStarts;
    missileTimer = true;
  }
  bool IsHellFireTimerRunning() const override { return hellFireTimer; }
  void StartHellFireTimer() override { hellFireTimer = true; }
  // This HUD has no widgets, so code that asks for one gets null.
  GameObject* CenterCross() const override { return nullptr; }
  GameObject* FireButton() const override { return nullptr; }
  platform::Slider* ZoomSlider() const override { return nullptr; }
  void SetZoomText(std::string_view) override {}
};

class WeaponPlatformTest : public CombatFixture {
 protected:
  void SetUp() override {
    Build();
    level->gameStarted = true;
  }
  // The active bullets in flight or frozen after a hit.
  std::vector<BulletHandler*> Bullets(bool missile = false) {
    std::vector<BulletHandler*> out;
    // Bullets and rockets share this handler type; the missile flag tells them apart.
    for (BulletHandler* b : platform::FindObjectsOfType<BulletHandler>())
      if (b->missile == missile)
        out.push_back(b);
    return out;
  }
  FakeHud hud;
};

TEST_F(WeaponPlatformTest, FirePointsAreFoundUnderTheCamera) {
  ASSERT_NE(weapons, nullptr);
  EXPECT_NE(weapons->firePoint.Get(), nullptr);
  EXPECT_NE(weapons->missilePoint.Get(), nullptr);
  EXPECT_NE(weapons->hellFirePoint.Get(), nullptr);
  platform::LogCapture log;
  EXPECT_EQ(weapons->FindPoint("Nowhere"), nullptr);
  EXPECT_TRUE(
      log.Contains(platform::LogLevel::Warning, "Point 'Nowhere' not found under Main Camera!"));
}

// Counted from the press, shots are seen at 0 s, between 0.1 and 0.22 s, and by 0.47 s, which uses
// up the three bullets.
TEST_F(WeaponPlatformTest, HoldingTheButtonFiresEveryFireRateWhileAmmunitionLasts) {
  level->smallGun = 3;
  GameObject* buttonObject = platform::CreateObject("Fire");
  auto* button = buttonObject->AddComponent<UIFireButton>();
  button->OnPointerDown({});
  EXPECT_EQ(level->smallGun, 2) << "the first bullet leaves on the press";
  runtime.RunSeconds(0.1f);
  EXPECT_EQ(level->smallGun, 2);
  runtime.RunSeconds(0.12f);
  EXPECT_EQ(level->smallGun, 1);
  runtime.RunSeconds(0.25f);
  EXPECT_EQ(level->smallGun, 0);
  // Taken after the last bullet, so that any later request must come from an attempt without
  // ammunition.
  const int vibrations = platform::Vibration::requestCount();
  runtime.RunSeconds(1.0f);
  EXPECT_EQ(level->smallGun, 0) << "nothing more, and no vibration without ammunition";
  EXPECT_EQ(platform::Vibration::requestCount(), vibrations);
  EXPECT_EQ(weapons->shots[0], 3);
  // One redraw for each bullet paid for; the empty attempts of the last second add none.
  EXPECT_EQ(hud.ammoRedraws, 3);
  EXPECT_TRUE(button->firing()) << "the button keeps trying while held";
  button->OnPointerUp({});
  EXPECT_FALSE(button->firing());
}

TEST_F(WeaponPlatformTest, VibrationFollowsTheSetting) {
  level->smallGun = 5;
  weapons->BulletShoot();
  // An exact 1 needs the request counter to stand at zero when the test begins.
  EXPECT_EQ(platform::Vibration::requestCount(), 1);
  EXPECT_EQ(platform::Vibration::lastMilliseconds(), 10);
  // The setting is looked up at the time of the shot, so it takes effect without rebuilding the
  // weapons.
  platform::PlayerPrefs::SetInt("NoVib", 1);
  weapons->BulletShoot();
  EXPECT_EQ(platform::Vibration::requestCount(), 1);
}

// Member pointers let one body test both weapons. Traced: 2 rounds, a press leaves 1 and starts
// the timer, two presses are refused, a cleared timer lets the next press leave 0, and the last
// press is refused for lack of rounds, giving 2 shots in all.
TEST_F(WeaponPlatformTest, RocketAndHeavyWeaponWaitForTheirReloadTimers) {
  struct Case {
    const char* what;
    int32_t LevelHandler::*ammo;
    bool FakeHud::*timer;
    std::function<void()> press;
    int shotIndex;
  };
  const Case cases[] = {
      {"rocket", &LevelHandler::mediumGun, &FakeHud::missileTimer,
       [this] { weapons->MissileShoot(); }, 1},
      {"heavy weapon", &LevelHandler::largeGun, &FakeHud::hellFireTimer,
       [this] { weapons->HellFireShoot(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    level->*c.ammo = 2;
    // The HUD is shared by both cases, so redraws are compared with the count at the start of the
    // case.
    const int redraws = hud.ammoRedraws;
    c.press();
    EXPECT_EQ(level->*c.ammo, 1);
    EXPECT_TRUE(hud.*c.timer) << "the reload starts with the shot";
    c.press();
    c.press();
    EXPECT_EQ(level->*c.ammo, 1) << "the timer runs: nothing fires, nothing is paid";
    EXPECT_EQ(weapons->shots[c.shotIndex], 1);
    EXPECT_EQ(hud.ammoRedraws, redraws + 1);
    hud.*c.timer = false;
    c.press();
    EXPECT_EQ(level->*c.ammo, 0);
    // With the timer cleared again, missing ammunition is the one thing left that can refuse the
    // press.
    hud.*c.timer = false;
    c.press();
    EXPECT_EQ(level->*c.ammo, 0) << "none left";
    EXPECT_EQ(weapons->shots[c.shotIndex], 2);
  }
  // Two rockets fired, two starts: refused presses start nothing, and the heavy weapon runs a
  // timer of its own.
  EXPECT_EQ(hud.missileTimerStarts, 2);
}

TEST_F(WeaponPlatformTest, FirstShotEventIsSentOnceInLevelOne) {
  manager->currentlevel = 1;
  // With no ammunition no bullet can leave, so the event must come from the attempt itself.
  level->smallGun = 0;
  weapons->BulletShoot();  // sent before the ammunition check
  EXPECT_EQ(services.Count("Attribution.TrackEvent(fshot)"), 1);
  // The stored flag is what keeps the two real shots below from sending the event again.
  EXPECT_EQ(platform::PlayerPrefs::GetInt("firstshot"), 1);
  level->smallGun = 3;
  weapons->BulletShoot();
  weapons->BulletShoot();
  EXPECT_EQ(services.Count("Attribution.TrackEvent(fshot)"), 1);
}

TEST_F(WeaponPlatformTest, ShotCarriesTheAmmunitionCountAsItsId) {
  level->smallGun = 10;
  weapons->BulletShoot();
  const std::vector<BulletHandler*> bullets = Bullets();
  ASSERT_EQ(bullets.size(), 1u);
  // 10 rounds less the one just paid gives 9, so the ammunition is reduced before the id is taken.
  EXPECT_EQ(bullets[0]->id, 9);
  EXPECT_FALSE(bullets[0]->missile);
  // It flies along the centre line, corkscrewing around it.
  const glm::vec3 aim = weapons->AimDirection();
  // The dot product of two unit vectors is 1 when they point the same way, whatever length target
  // has.
  EXPECT_NEAR(glm::dot(glm::normalize(bullets[0]->target), aim), 1.0f, 1e-5f);
}

TEST_F(WeaponPlatformTest, BulletThatHitsNothingReturnsAfterItsFlightWithABurst) {
  level->smallGun = 10;
  AimAt(camera->transform().position() + glm::vec3(0, 1, 1));  // into the empty sky
  weapons->BulletShoot();
  ASSERT_EQ(Bullets().size(), 1u);
  // The address stays usable after the flight, because a spent bullet is switched off and pooled,
  // not destroyed.
  GameObject* bullet = &Bullets()[0]->gameObject();
  PoolManager* pool = PoolManager::Instance();
  // 7.9 s and then 8.1 s bracket the flight time of 8 s from both sides.
  runtime.RunSeconds(7.9f);
  EXPECT_TRUE(bullet->activeSelf());
  runtime.RunSeconds(0.2f);
  EXPECT_FALSE(bullet->activeSelf()) << "back in the pool after 8 s";
  EXPECT_EQ(pool->IdleCount({"PlayerBullet"}), 1u);
  // The burst in the air: one of the bullet's impact effects, taken from the pool.
  int bursts = 0;
  // Searching backwards from position 0 can match just at the start, so this counts the effects
  // whose name begins with "Impact".
  for (platform::ParticleEffect* fx : platform::FindObjectsOfType<platform::ParticleEffect>())
    bursts += fx->gameObject().name().rfind("Impact", 0) == 0 ? 1 : 0;
  EXPECT_GE(bursts, 1);
  // The next shot reuses it.
  weapons->BulletShoot();
  EXPECT_EQ(&Bullets()[0]->gameObject(), bullet);
}

TEST_F(WeaponPlatformTest, BulletOnAWallHurtsUnitsNearbyWithoutKnockBack) {
  level->smallGun = 10;
  level->smallGunDamage = 30.0f;
  const glm::vec3 wallAt = camera->transform().position() + glm::vec3(0, 0, 60);
  Box("Wall", wallAt, {20, 20, 1});
  // The wall is 1 thick, so its near face is at -0.5 and the unit stands 1 unit in front of it, 2
  // to the side of the aim.
  Enemy* unit = AddEnemy(EnemyType::Tank01, wallAt + glm::vec3(2, 0, -1.5f), 1000.0f, true);
  AimAt(wallAt);
  runtime.RunFrame();
  weapons->BulletShoot();
  runtime.RunSeconds(1.5f);
  EXPECT_LT(unit->hp, 1000.0f) << "the explosion reaches the unit";
  EXPECT_EQ(unit->GetComponent<platform::Rigidbody>()->velocity(), glm::vec3(0.0f))
      << "a wall is not an enemy: no knock-back";
  EXPECT_EQ(weapons->hits[0], 1);
  BulletHandler* b = Bullets()[0];
  EXPECT_TRUE(b->hasExploded);
  EXPECT_TRUE(b->stop);
  EXPECT_FALSE(b->bullet.Get()->activeSelf()) << "the body is hidden on impact";
  // While it waits for the pool the shot holds its body still, also when something pushes it.
  platform::Rigidbody* body = b->GetComponent<platform::Rigidbody>();
  EXPECT_FALSE(body->enabled()) << "a spent shot's body leaves the simulation";
  const glm::vec3 restingAt = b->transform().position();
  for (int i = 0; i < 3; ++i) {
    // The push comes in the second of three frames, so the body is checked before it, in the same
    // frame and after it.
    if (i == 1)
      body->SetVelocity({1.0f, -2.0f, 3.0f});
    runtime.RunFrame();
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f)) << "frame " << i;
    EXPECT_EQ(b->transform().position(), restingAt) << "frame " << i;
  }
  // Returned 6 s after the impact, not 8 s after the launch.
  runtime.RunSeconds(6.0f);
  EXPECT_FALSE(b->gameObject().activeSelf());
  // Handed out again, it flies: its body is back in the simulation.
  weapons->BulletShoot();
  runtime.RunFrame();
  // The same handler must come back from the pool, or the checks of its body below would say
  // nothing about reuse.
  ASSERT_EQ(Bullets()[0], b);
  EXPECT_TRUE(body->enabled());
  const glm::vec3 launchedAt = b->transform().position();
  runtime.RunFrame();
  EXPECT_NE(b->transform().position(), launchedAt);
}

TEST_F(WeaponPlatformTest, BulletOnAUnitKnocksItBack) {
  level->smallGun = 10;
  level->smallGunDamage = 5.0f;
  const glm::vec3 at = camera->transform().position() + glm::vec3(0, 0, 40);
  Enemy* unit = AddEnemy(EnemyType::Tank01, at, 1000.0f, true);
  // The bullet corkscrews around the aim line, and the larger box gives it a broader mark.
  unit->GetComponent<platform::BoxCollider>()->SetSize({4, 4, 4});
  AimAt(at);
  runtime.RunFrame();
  weapons->BulletShoot();
  runtime.RunSeconds(1.0f);
  EXPECT_LT(unit->hp, 1000.0f);
  EXPECT_GT(glm::length(unit->GetComponent<platform::Rigidbody>()->velocity()), 0.0f);
}

TEST_F(WeaponPlatformTest, APooledBulletKeepsTheDamageOfItsFirstFrame) {
  level->smallGun = 10;
  level->smallGunDamage = 20.0f;
  AimAt(camera->transform().position() + glm::vec3(0, 1, 1));
  weapons->BulletShoot();
  // The damage is read after a frame has run, since it is taken over in the bullet's first frame
  // and not at the launch.
  runtime.RunFrame();
  BulletHandler* first = Bullets()[0];
  EXPECT_FLOAT_EQ(first->maxDamage, 20.0f);
  level->smallGunDamage = 50.0f;  // a card raises it later
  runtime.RunSeconds(8.1f);       // back to the pool
  weapons->BulletShoot();         // reused
  runtime.RunFrame();
  ASSERT_EQ(Bullets()[0], first);
  // The level now says 50, but the handler still carries 20: the value is taken once in its life,
  // not at every launch. Code that raises the damage must not expect pooled bullets to follow.
  EXPECT_FLOAT_EQ(first->maxDamage, 20.0f);
}

}  // namespace
}  // namespace kestrel::testing

/*
 * Holds the gun levels and their derived values, changes the cash and gold kept in Infos, and
 * triggers the save on pause and quit. Awake copies in the authored gun parameters, reads the
 * stored levels and derives each gun's count, price and damage into cached fields. An upgrade
 * charges the cached price, raises and stores the level, then derives again, so the cache has to
 * match the level beforehand. Currency changes also start the reward counter and schedule a
 * display refresh.
 */
#include "state/GameManager.h"

#include <limits>

#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/input/Input.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::PlayerPrefs;
using platform::SingleInstance;

namespace {

constexpr float kCurrencyRefreshDelay = 2.0f;
constexpr std::string_view kMainMenuScene = "Main Menu";

// With no current engine the answer is false, so the currency code then behaves as it does outside
// the menu.
bool InMainMenu() {
  return platform::Engine::HasCurrent() &&
         platform::Engine::Current().activeSceneName() == kMainMenuScene;
}

// A stored level can only grow by one per upgrade; stop at the top of the range instead of
// wrapping to a negative level.
int32_t NextLevel(int32_t level) {
  return level < std::numeric_limits<int32_t>::max() ? level + 1 : level;
}

// Negating the smallest int32 price would overflow; such a price is never authored, but the
// arithmetic saturates, so keep the charge in range.
int32_t Charge(int32_t price) {
  return price == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                      : -price;
}

// Adds without leaving the 32-bit range; the balance may go negative (the menu clamps it).
int32_t AddSaturated(int32_t balance, int32_t num) {
  // Widening one operand makes the addition 64-bit, where two int32 values cannot overflow:
  // 2147483000 + 1000 gives 2147484000, which is then cut to 2147483647.
  const int64_t sum = int64_t{balance} + num;
  if (sum > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

}  // namespace

GameManager* GameManager::instance() {
  return SingleInstance<GameManager>::Get();
}

LevelDetaile* GameManager::GetLevel(int32_t levelNumber) const {
  // The lower bound also keeps the index from going negative before the cast to size_t. With 10
  // levels, 1 reads index 0, 10 reads index 9, and 0 or 11 gives nullptr. The returned pointer
  // does not own the record; the list does.
  if (levelNumber < 1 || levelNumber > LevelCount())
    return nullptr;
  return levels[static_cast<size_t>(levelNumber - 1)].get();
}

void GameManager::Awake() {
  // An instance that fails to claim the slot skips all the setup below, so it neither persists
  // across scenes nor loads levels.
  if (!SingleInstance<GameManager>::Claim(*this))
    return;
  platform::DontDestroyOnLoad(&gameObject());
  // The table has to be applied before LoadGunLevels, which derives the cached values from these
  // parameters. Without a table the fields keep the values they already have.
  if (const std::optional<GunTable>& table = GunTable::Current())
    SetAuthoredGuns(*table);
  LoadGunLevels();
}

void GameManager::OnDestroy() {
  SingleInstance<GameManager>::Release(*this);
}

void GameManager::LoadGunLevels() {
  smallGunCurrentLevel =
      PlayerPrefs::GetInt(PrefsKeys::SmallGunNum, PrefsKeys::kDefaultSmallGunNum);
  mediumGunCurrentLevel =
      PlayerPrefs::GetInt(PrefsKeys::MediumGunNum, PrefsKeys::kDefaultMediumGunNum);
  largeGunCurrentLevel =
      PlayerPrefs::GetInt(PrefsKeys::LargeGunNum, PrefsKeys::kDefaultLargeGunNum);
  // Comes last because it derives from the three levels just read.
  CheckAmmoUpdateMainMenu();
}

void GameManager::OnApplicationPause(bool paused) {
  GameServices& services = GameServices::Current();
  // Without a backend a pause saves nothing either, the same condition OnApplicationQuit applies.
  if (services.backend == nullptr)
    return;
  if (paused) {
    if (services.saver != nullptr)
      services.saver->SaveProgressIfReady();
  } else if (services.backend->CanUseOnlineServices()) {
    services.backend->CheckTime({});
  }
}

void GameManager::OnApplicationQuit() {
  GameServices& services = GameServices::Current();
  if (services.backend != nullptr && services.saver != nullptr)
    services.saver->SaveProgressIfReady();
}

// ---- currencies ------------------------------------------------------------------------------

void GameManager::AddCash(int32_t num) {
  Infos* infos = Infos::Instance();
  RewardCounter* counter = GameServices::Current().rewardCounter;
  // In the menu the counter animates from the old total up to the new one; elsewhere the
  // amount is already in the total when the counter starts.
  const bool animateFirst = InMainMenu();
  // With 500 cash and num 100, the counter starts while the total is still 500 in the menu, but
  // already 600 elsewhere. A negative num is a charge and takes the same path.
  if (!animateFirst && infos != nullptr)
    infos->cash = AddSaturated(infos->cash, num);
  if (counter != nullptr) {
    // One counter serves both currencies, so the flag is set before every GetCashReward; otherwise
    // it would keep the choice of the previous call.
    counter->SetGold(false);
    counter->GetCashReward(num);
  }
  if (animateFirst && infos != nullptr)
    infos->cash = AddSaturated(infos->cash, num);
  if (infos == nullptr)
    platform::LogWarning("AddCash: no Infos instance; the amount was not added");
  Invoke(
      "delay", [this] { delay(); }, kCurrencyRefreshDelay);
}

void GameManager::AddGold(int32_t num) {
  Infos* infos = Infos::Instance();
  // Unlike AddCash, this starts the counter before the total changes in every scene.
  if (RewardCounter* counter = GameServices::Current().rewardCounter) {
    counter->SetGold(true);
    counter->GetCashReward(num);
  }
  if (infos != nullptr)
    infos->gold = AddSaturated(infos->gold, num);
  else
    platform::LogWarning("AddGold: no Infos instance; the amount was not added");
  Invoke(
      "delay", [this] { delay(); }, kCurrencyRefreshDelay);
}

void GameManager::delay() {
  GameServices& services = GameServices::Current();
  // The scene is checked when the refresh runs, not when the amount was added, so a scene change
  // in between sends the refresh to the new scene's display.
  CurrencyDisplay* display = InMainMenu() ? services.menuCurrency : services.hudCurrency;
  if (display != nullptr)
    display->SetCurrency();
}

// ---- guns -----------------------------------------------------------------------------------

GunTable GameManager::AuthoredGuns() const {
  GunTable t;
  // The values go in by position, so they must follow the member order of GunParameters. All are
  // int32_t, so swapping two would still compile.
  t.small = {firstNumS,
             firstUpgradeCostS,
             firstUpgradeDamageS,
             numXS,
             upgradeCostXS,
             upgradeDamageXS,
             SMax,
             SNumMax};
  t.medium = {firstNumM,
              firstUpgradeCostM,
              firstUpgradeDamageM,
              numXM,
              upgradeCostXM,
              upgradeDamageXM,
              MMax,
              MNumMax};
  t.large = {firstNumL,
             firstUpgradeCostL,
             firstUpgradeDamageL,
             numXL,
             upgradeCostXL,
             upgradeDamageXl,
             LMax,
             LNumMax};
  return t;
}

// Replaces only the authored parameters. The cached current values stay as they were until
// CheckAmmoUpdateMainMenu runs.
void GameManager::SetAuthoredGuns(const GunTable& t) {
  firstNumS = t.small.firstNum;
  firstUpgradeCostS = t.small.firstUpgradeCost;
  firstUpgradeDamageS = t.small.firstUpgradeDamage;
  numXS = t.small.numX;
  upgradeCostXS = t.small.upgradeCostX;
  upgradeDamageXS = t.small.upgradeDamageX;
  SMax = t.small.max;
  SNumMax = t.small.numMax;
  firstNumM = t.medium.firstNum;
  firstUpgradeCostM = t.medium.firstUpgradeCost;
  firstUpgradeDamageM = t.medium.firstUpgradeDamage;
  numXM = t.medium.numX;
  upgradeCostXM = t.medium.upgradeCostX;
  upgradeDamageXM = t.medium.upgradeDamageX;
  MMax = t.medium.max;
  MNumMax = t.medium.numMax;
  firstNumL = t.large.firstNum;
  firstUpgradeCostL = t.large.firstUpgradeCost;
  firstUpgradeDamageL = t.large.firstUpgradeDamage;
  numXL = t.large.numX;
  upgradeCostXL = t.large.upgradeCostX;
  upgradeDamageXl = t.large.upgradeDamageX;
  LMax = t.large.max;
  LNumMax = t.large.numMax;
}

// Derives afresh from the fields and the level, leaving the cached values alone.
GunValues GameManager::SmallGunValues() const {
  return DeriveGunValues(AuthoredGuns().small, smallGunCurrentLevel);
}
GunValues GameManager::MediumGunValues() const {
  return DeriveGunValues(AuthoredGuns().medium, mediumGunCurrentLevel);
}
GunValues GameManager::LargeGunValues() const {
  return DeriveGunValues(AuthoredGuns().large, largeGunCurrentLevel);
}

// Refreshes the cache that UpgradeSmallGun takes its price from.
void GameManager::checkSmallGunVal() {
  const GunValues v = SmallGunValues();
  currentNumS = v.num;
  currentUpgradeCostS = v.upgradeCost;
  currentUpgradeDamageS = v.upgradeDamage;
}

void GameManager::checkMediumGunVal() {
  const GunValues v = MediumGunValues();
  currentNumM = v.num;
  currentUpgradeCostM = v.upgradeCost;
  currentUpgradeDamageM = v.upgradeDamage;
}

void GameManager::checkLargGunVal() {
  const GunValues v = LargeGunValues();
  currentNumL = v.num;
  currentUpgradeCostL = v.upgradeCost;
  currentUpgradeDamageL = v.upgradeDamage;
}

void GameManager::CheckAmmoUpdateMainMenu() {
  checkSmallGunVal();
  checkMediumGunVal();
  checkLargGunVal();
}

void GameManager::UpgradeSmallGun() {
  // The price is the one cached for the level being left. With a first cost of 100 and a step of
  // 50, upgrading from level 3 charges 200, and the refresh at the end then caches 250 for level
  // 4.
  AddCash(Charge(currentUpgradeCostS));
  smallGunCurrentLevel = NextLevel(smallGunCurrentLevel);
  PlayerPrefs::SetInt(PrefsKeys::SmallGunNum, smallGunCurrentLevel);
  CheckAmmoUpdateMainMenu();
}

void GameManager::UpgradeMediumGun(bool first) {
  // An unlock skips AddCash entirely, so it starts no reward counter and schedules no currency
  // refresh either.
  if (!first)
    AddCash(Charge(currentUpgradeCostM));
  mediumGunCurrentLevel = NextLevel(mediumGunCurrentLevel);
  PlayerPrefs::SetInt(PrefsKeys::MediumGunNum, mediumGunCurrentLevel);
  CheckAmmoUpdateMainMenu();
}

// Follows the same steps as UpgradeMediumGun, on the large gun's level, price and stored key.
void GameManager::UpgradeLargeGun(bool first) {
  if (!first)
    AddCash(Charge(currentUpgradeCostL));
  largeGunCurrentLevel = NextLevel(largeGunCurrentLevel);
  PlayerPrefs::SetInt(PrefsKeys::LargeGunNum, largeGunCurrentLevel);
  CheckAmmoUpdateMainMenu();
}

void GameManager::Update() {
  // Development builds only: a release build must not hand out upgrades for a key press.
  if (test && platform::Input::GetKeyDown(platform::KeyCode::Q))
    DevelopmentUpgradeAll();
}

void GameManager::DevelopmentUpgradeAll() {
  // Passing true keeps the large and medium guns free at any level, not just at the unlock; the
  // small gun is still charged its cached price.
  UpgradeLargeGun(true);
  UpgradeSmallGun();
  UpgradeMediumGun(true);
  // Runs after all three upgrades, so the new levels and cached values are in place when the
  // ammunition is reloaded.
  if (RunningLevel* level = GameServices::Current().runningLevel)
    level->SetAmmo();
}

// ---- registration -----------------------------------------------------------------------------

void RegisterStateComponents() {
  auto& registry = platform::ComponentRegistry::Instance();
  registry.Register<Infos>("Infos");
  // Only authored settings are registered; the gun levels and derived values are left out because
  // Awake fills them. The gun field names match those GunTable.cpp accepts, and a current GunTable
  // overrides whatever these fields were given.
  registry.Register<GameManager>("GameManager")
      .Field("showRatePanel", &GameManager::showRatePanel)
      .Field("test", &GameManager::test)
      .Field("maxLvl", &GameManager::maxLvl)
      .Field("touchSen", &GameManager::touchSen)
      .Field("firstNumS", &GameManager::firstNumS)
      .Field("firstUpgradeCostS", &GameManager::firstUpgradeCostS)
      .Field("firstUpgradeDamageS", &GameManager::firstUpgradeDamageS)
      .Field("numXS", &GameManager::numXS)
      .Field("upgradeCostXS", &GameManager::upgradeCostXS)
      .Field("upgradeDamageXS", &GameManager::upgradeDamageXS)
      .Field("SMax", &GameManager::SMax)
      .Field("SNumMax", &GameManager::SNumMax)
      .Field("firstNumM", &GameManager::firstNumM)
      .Field("firstUpgradeCostM", &GameManager::firstUpgradeCostM)
      .Field("firstUpgradeDamageM", &GameManager::firstUpgradeDamageM)
      .Field("numXM", &GameManager::numXM)
      .Field("upgradeCostXM", &GameManager::upgradeCostXM)
      .Field("upgradeDamageXM", &GameManager::upgradeDamageXM)
      .Field("MMax", &GameManager::MMax)
      .Field("MNumMax", &GameManager::MNumMax)
      .Field("firstNumL", &GameManager::firstNumL)
      .Field("firstUpgradeCostL", &GameManager::firstUpgradeCostL)
      .Field("firstUpgradeDamageL", &GameManager::firstUpgradeDamageL)
      .Field("numXL", &GameManager::numXL)
      .Field("upgradeCostXL", &GameManager::upgradeCostXL)
      .Field("upgradeDamageXl", &GameManager::upgradeDamageXl)
      .Field("LMax", &GameManager::LMax)
      .Field("LNumMax", &GameManager::LNumMax);
}

}  // namespace kestrel

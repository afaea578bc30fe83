#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "state/GunTable.h"

namespace kestrel {

// The authored level record (defined with the level content).
struct LevelDetaile;

// Level progress, the authored level list, the three gun levels with their derived values, and
// the save on application pause and quit. One instance for the whole process, kept across
// scene loads; it reads the gun levels from the preferences store when it wakes.
class GameManager : public platform::Component {
 public:
  // The instance, or nullptr before the first one wakes or after it is destroyed.
  static GameManager* instance();

  bool showRatePanel = false;
  bool test = false;  // development: every level unlocked, connection checks skipped
  int32_t maxLvl = 0;
  float touchSen = 0.5f;
  bool mainMenuHome = false;
  // Index = level number - 1. Filled from the level content.
  std::vector<std::shared_ptr<LevelDetaile>> levels;
  // 1-based; after the last level has been completed it is one past the end of `levels`.
  int32_t currentlevel = 0;

  int32_t firstNumS = 0;
  int32_t firstUpgradeCostS = 0;
  int32_t firstUpgradeDamageS = 0;
  int32_t numXS = 0;
  int32_t upgradeCostXS = 0;
  int32_t upgradeDamageXS = 0;
  int32_t smallGunCurrentLevel = 1;
  int32_t currentNumS = 0;
  int32_t currentUpgradeCostS = 0;
  int32_t currentUpgradeDamageS = 0;
  int32_t SMax = 0;
  int32_t SNumMax = 0;

  int32_t firstNumM = 0;
  int32_t firstUpgradeCostM = 0;
  int32_t firstUpgradeDamageM = 0;
  int32_t numXM = 0;
  int32_t upgradeCostXM = 0;
  int32_t upgradeDamageXM = 0;
  int32_t mediumGunCurrentLevel = 0;
  int32_t currentNumM = 0;
  int32_t currentUpgradeCostM = 0;
  int32_t currentUpgradeDamageM = 0;
  int32_t MMax = 0;
  int32_t MNumMax = 0;

  int32_t firstNumL = 0;
  int32_t firstUpgradeCostL = 0;
  int32_t firstUpgradeDamageL = 0;
  int32_t numXL = 0;
  int32_t upgradeCostXL = 0;
  int32_t upgradeDamageXl = 0;
  int32_t largeGunCurrentLevel = 0;
  int32_t currentNumL = 0;
  int32_t currentUpgradeCostL = 0;
  int32_t currentUpgradeDamageL = 0;
  int32_t LMax = 0;
  int32_t LNumMax = 0;

  // The level record for a 1-based level number, or nullptr when there is none (0, negative,
  // or past the last level, which currentlevel reaches after the last level is completed).
  LevelDetaile* GetLevel(int32_t levelNumber) const;
  LevelDetaile* CurrentLevelDetaile() const { return GetLevel(currentlevel); }
  int32_t LevelCount() const { return static_cast<int32_t>(levels.size()); }

  // Currencies. AddCash may drive cash below zero; the menu refresh clamps it. Each schedules
  // `delay` (the currency refresh of the active scene) 2 seconds later.
  void AddCash(int32_t num);
  void AddGold(int32_t num);
  void delay();

  // Gun arithmetic. Callers check the level maxima and the price themselves.
  void CheckAmmoUpdateMainMenu();
  void checkSmallGunVal();
  void checkMediumGunVal();
  void checkLargGunVal();
  void UpgradeSmallGun();
  // `first` is the unlock from level 0 to 1, which the caller pays for itself.
  void UpgradeMediumGun(bool first);
  void UpgradeLargeGun(bool first);
  // The development shortcut (the Q key while `test` is set): unlock or raise all three guns,
  // then reload the running level's ammunition.
  void DevelopmentUpgradeAll();

  // The authored parameters, as a GunTable, and back.
  GunTable AuthoredGuns() const;
  void SetAuthoredGuns(const GunTable& table);
  GunValues SmallGunValues() const;
  GunValues MediumGunValues() const;
  GunValues LargeGunValues() const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void LoadGunLevels();
};

// Registers Infos and GameManager with their authored fields, so templates can name them.
void RegisterStateComponents();

}  // namespace kestrel

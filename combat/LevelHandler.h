#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combat/KillSummary.h"
#include "combat/LevelRecords.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "state/RunningLevel.h"

namespace kestrel {

// The controller of one combat level: the level clock, one routine per wave that creates the
// wave's units, the friendly unit's hit points, ammunition and per-shot damage of the three
// guns, kill counting and the outcome. One per combat scene, created from the level's
// controller template; a second one destroys its own object.
class LevelHandler : public platform::Component, public RunningLevel {
 public:
  static LevelHandler* instance();

  // Small gun damage balance.
  bool setFormula = false;
  int32_t maxD = 0;
  int32_t d = 0;
  float uD = 0.0f;
  float p = 0.0f;
  float faA = 0.0f;
  float faB = 0.0f;
  int32_t finD = 125;
  int32_t minHP = 40;
  // Second balance set (computed by CalcTwo only).
  bool setFormula2 = false;
  int32_t maxD2 = 0;
  int32_t d2 = 0;
  float uD2 = 0.0f;
  float p2 = 0.0f;
  float faA2 = 0.0f;
  float faB2 = 0.0f;
  int32_t finD2 = 125;
  int32_t minHP2 = 40;
  // Medium gun (rocket) balance.
  bool roSetFormula = false;
  float roCurrentGunD = 0.0f;
  float roLeMaxD = 0.0f;
  float roFixMaxD = 350.0f;
  float roLeCurrentDCalc = 0.0f;
  float roFactor1 = 0.0f;
  float roFactor2 = 0.0f;
  // Large gun balance.
  bool miSetFormula = false;
  float miCurrentGunD = 0.0f;
  float miLeMaxD = 0.0f;
  float miFixMaxD = 1100.0f;
  float miLeCurrentDCalc = 0.0f;
  float miFactor1 = 0.0f;
  float miFactor2 = 0.0f;

  platform::TemplateRef GameManagerTemplate;
  bool gameFinished = false;
  bool gameStarted = false;
  std::vector<EnemyWave> enemyWaves;
  float timer = 0.0f;
  float cameraPathMoveSpeed = 1.0f;
  platform::Handle<platform::GameObject> cameraPath;
  platform::Handle<platform::GameObject> friendly;
  platform::TemplateRef friendlyZone;
  float friendlyHp = 0.0f;
  float friendlyCurrentHp = 0.0f;
  int32_t smallGun = 0;
  float smallGunDamage = 0.0f;
  int32_t mediumGun = 0;
  float mediumGunDamage = 0.0f;
  int32_t largeGun = 0;
  float largeGunDamage = 0.0f;
  int32_t score = 0;
  float progressPercent = 0.0f;
  std::vector<std::string> enemyIcon;
  std::vector<std::string> enemyDieIcon;
  int32_t reward = 0;
  int32_t subReward = 0;
  int32_t mainReward = 0;
  platform::TemplateRef hpBarTemplate;
  platform::Handle<platform::GameObject> hpCanvas;
  platform::TemplateRef enemyArrow;
  platform::TemplateRef friendlyArrow;

  // The summary of the ended level (empty before it ended); `exitGame` once leaving began.
  KillSummary lastSummary;
  bool exitGame = false;
  // Attribution tokens of the one-time events (first kill in level 1, first game end).
  std::string firstKillEventToken;
  std::string firstGameEndEventToken;

  // Sets gameStarted and starts every wave routine not yet started.
  void StartLevel();
  // Clears gameStarted: the level clock and every wave clock stand still.
  void PauseLevel() { gameStarted = false; }
  platform::Routine RunWave(size_t waveIndex);
  // Creates one unit at the first point of the item's path; nullptr when the template or the
  // path is missing (logged).
  platform::GameObject* SpawnEnemy(const EnemyItem& item, bool orginal, int32_t waveid);
  static void SortEnemyItemsByStartTime(std::vector<EnemyItem>& items);
  int GetWaveIndexByCheckId(int32_t checkId) const;
  bool AreAllWavesFinished() const;
  // True for an absent or empty list, else when every listed wave exists and is finished.
  bool AreSpecificWavesFinished(const std::vector<int32_t>* waveIdsToCheck) const;

  // Ammunition and damage.
  void SetAmmo() override;
  float Calc();
  float CalcTwo();
  float miLeCurrentD();
  float roLeCurrentD();
  // Loses the level 2 seconds later if all three counts given are empty.
  platform::Routine CheckAmmo(int32_t sg, int32_t mg, int32_t lg);
  // Starts CheckAmmo with the counts of this moment (the HUD's ammunition redraw calls it).
  void StartCheckAmmo();

  // Kills and progress.
  void AddEnemyDieList(const std::string& icon);
  void CheckLevelProgress(int32_t waveid);
  // A wave's own unit left the fight without being killed (see WaveUnit::LeaveWithoutDying).
  void RemoveFromWave(int32_t waveid);
  int32_t TotalEnemyCount() const;

  // The friendly unit.
  void DamageFriendly(float amount);
  // Redraws the friendly health bar and loses the level when it is empty.
  void SetFirendlyHpBar();

  // Outcome (each runs at most once per level; see the HUD for the panels).
  void OpenPanelMissionComplete();
  void OpenPanelMissionFailed(bool Die);
  KillSummary EnemyIconEndLst();
  // Pays the reward and returns to the main menu 2 seconds (real time) later.
  void ExitMenu();
  // The rewarded video on the end panels: half the reward again, then leave.
  void ExtraRewardVideo();

  // Info on a unit template (icon, reward, soldier), as read from its authored fields.
  static UnitTemplateInfo DescribeUnitTemplate(const platform::TemplateRef& ref);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool missionsSaved_ = false;
  void SaveMissions();
};

}  // namespace kestrel

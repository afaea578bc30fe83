#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace kestrel::platform {
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

class BtnLvl;
class GoalTile;
class MainMenu;
struct LevelDetaile;

// The level select: a strip of 40 level buttons, the selected level's preview, names and
// number, its mission board (tiles worth 25 gold each, and a silver chest once every mission
// is claimed), and the play button. One per menu scene; a second copy destroys its object.
//
// Tests and tools press its controls as the mouse does: `PressLevel(0)` then `PressPlay()`
// selects level 1 and starts it (both go through the real Buttons, so a locked level or a
// hidden button is refused the same way).
class HomeItems : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  static constexpr int32_t kButtonCount = 40;
  static constexpr int32_t kBoardMissions = 10;
  static constexpr int32_t kChestType = 2;  // silver
  static constexpr int32_t kChestCards = 5;
  static constexpr float kUploadTick = 0.3f;

  static HomeItems* instance();

  H<MainMenu> mainmenu;
  H<GO> listParent;
  platform::TemplateRef buttonTemplate;
  int32_t currentLevel = 1;
  H<platform::Text> levelName, levelNameEn, levelNum;
  H<GO> currentPreview, LevelPreviewPos;
  // Fills the background's window onto the preview while the level select is hidden.
  H<GO> previewCover;
  H<GO> settingPanel;
  H<platform::ScrollRect> scrollRect;
  H<platform::RectTransform> content, viewport;
  H<GO> goalnotif;
  H<platform::Text> txtLvlNum, txtLvlNameEN, txtLvlNameFA, completeCountTxt;
  H<GO> Goals, LevelName;
  H<GO> goalList;
  platform::TemplateRef tileTemplate;
  H<platform::Image> goalChestBar;
  H<platform::Text> goalChestPercentTxt;
  H<GO> bar, claimBtn, claimed;
  int32_t c = 0;
  // Controls it answers (bound when it wakes).
  H<GO> playBtn, goalsBtn, settingsBtn;

  void SetList();
  void OpenBattle();
  void OpenGoals();
  void OpenSettingPanel();
  bool creatGoalList();
  // Claims the mission at `position` of the current level: once, and only when complete.
  void ClaimMission(int32_t position);
  void SaveMission();
  void OpenChest();
  void SnapTo(platform::RectTransform* target);

  // The strip's buttons by index, and the board's tiles in order (nullptr when gone).
  BtnLvl* LevelButton(int32_t index) const;
  std::vector<GoalTile*> Tiles() const;
  // Presses a level button or the play button through its Button; false when the button is
  // missing, hidden or disabled.
  bool PressLevel(int32_t index);
  bool PressPlay();

  // For the buttons: the level record of a 1-based number, or nullptr.
  static LevelDetaile* Level(int32_t levelNumber);
  // Replaces the preview object with the level's own.
  void ShowPreview(int32_t index);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Keeps the preview model inside the background's window on any screen shape.
  void FramePreview();
  platform::Routine ScrollTo(int32_t target);
  void UploadTick();
  void ShowChest(const LevelDetaile& level, int32_t claimedCount);

  bool installed_ = false;
  std::vector<H<BtnLvl>> buttons_;
  std::vector<H<GoalTile>> tiles_;
  // What the preview was last placed for.
  glm::ivec2 framedScreen_{0, 0};
  platform::ObjectId framedPreview_;
};

}  // namespace kestrel

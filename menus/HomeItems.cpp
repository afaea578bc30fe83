/*
 * Runs the home screen: the strip of level buttons, the level preview, the mission board with its
 * chest, and the start of a battle. Start builds the strip, after a one-time conversion of old
 * mission records. The board works on currentLevel: creatGoalList loads the stored missions and
 * makes a tile for each unclaimed one, a claim passes through ClaimMission and SaveMission back to
 * creatGoalList, and OpenChest pays out once all are claimed. The preview is placed separately, by
 * ShowPreview and LateUpdate.
 */
#include "menus/HomeItems.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cards/CardDatabase.h"
#include "cards/PlayerCardManager.h"
#include "combat/GameScenes.h"
#include "combat/LevelRecords.h"
#include "menus/BtnLvl.h"
#include "menus/ChestRoom.h"
#include "menus/GoalTile.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "menus/PlayableLevels.h"
#include "missions/MissionBoard.h"
#include "missions/MissionStore.h"
#include "platform/base/DateTime.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;
using menu_ui::Shown;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::SingleInstance;

namespace {

// Pads 7 to "07" and leaves 123 as it is; 16 characters hold any 32-bit value with its sign.
std::string TwoDigits(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// Saves the progress file, through the backend's writer when there is one (it saves before it
// sends).
void SaveAndSendMissions(int32_t level) {
  GameServices& services = GameServices::Current();
  if (services.backend != nullptr)
    services.backend->UpdateMissions(level);
  else if (services.saver != nullptr)
    services.saver->SaveProgressIfReady();
}

// Uses the tile's own progress rule, so a mission whose tile offers the claim button also passes
// the check in ClaimMission, including one with a target of 0.
bool Full(const LevelMission& m) {
  return GoalTile::Progress(m.value, m.currentValue) >= 1.0f;
}

}  // namespace

HomeItems* HomeItems::instance() {
  return SingleInstance<HomeItems>::Get();
}

// Level numbers start at 1 and strip indices at 0, hence the index + 1 in ShowPreview and the n -
// 1 in creatGoalList. Callers must handle a null result, which they also get when there is no
// GameManager.
LevelDetaile* HomeItems::Level(int32_t levelNumber) {
  const GameManager* manager = GameManager::instance();
  return manager != nullptr ? manager->GetLevel(levelNumber) : nullptr;
}

void HomeItems::Awake() {
  // A second instance fails the claim and leaves installed_ unset: it wires no buttons, its Start
  // does nothing and its OnDestroy does not release the first one's place.
  if (!SingleInstance<HomeItems>::Claim(*this))
    return;
  installed_ = true;
  menu_ui::OnClick(playBtn, this, [this] { OpenBattle(); });
  menu_ui::OnClick(goalsBtn, this, [this] { OpenGoals(); });
  menu_ui::OnClick(settingsBtn, this, [this] { OpenSettingPanel(); });
  menu_ui::OnClick(claimBtn, this, [this] { OpenChest(); });
  if (mainmenu.IsGone())
    mainmenu = platform::Handle<MainMenu>(MainMenu::instance());
}

void HomeItems::OnEnable() {
  // Opening the chest hides the board; coming back shows it again (one of the two is shown).
  if (!Shown(Goals) && !Shown(LevelName))
    Show(Goals, true);
  Show(previewCover, false);
}

void HomeItems::OnDisable() {
  // Other screens would show the preview's sky and model through the background's window.
  Show(previewCover, true);
}

void HomeItems::OnDestroy() {
  if (installed_)
    SingleInstance<HomeItems>::Release(*this);
}

void HomeItems::Start() {
  if (!installed_)
    return;
  // The key marks the conversion as done, so later starts go straight to the strip.
  if (PlayerPrefs::HasKey(PrefsKeys::ChangeForamtDone)) {
    SetList();
    return;
  }
  const GameManager* manager = GameManager::instance();
  MigrateOldMissionRecords(manager != nullptr ? manager->maxLvl : 0);
  PlayerPrefs::SetInt(PrefsKeys::ChangeForamtDone, 1);
  // The first record is handled at once and the others one per tick, while the strip waits a
  // single tick and does not depend on the uploads finishing.
  UploadTick();
  InvokeRepeating(
      "UploadTick", [this] { UploadTick(); }, kUploadTick, kUploadTick);
  Invoke(
      "SetList", [this] { SetList(); }, kUploadTick);
}

void HomeItems::UploadTick() {
  const GameManager* manager = GameManager::instance();
  const int32_t maxLvl = manager != nullptr ? manager->maxLvl : 0;
  // Each call handles one level and c remembers which. Counting from 0 with a maxLvl of 3, the
  // calls cover levels 1, 2 and 3, and the fourth cancels the repetition.
  c += 1;
  if (c > maxLvl) {
    CancelInvoke("UploadTick");
    return;
  }
  // Levels never played have no record to send.
  if (PlayerPrefs::HasKey(MissionKey(c))) {
    if (BackendClient* backend = GameServices::Current().backend)
      backend->UpdateMissions(c);
  }
}

// ---- the strip -----------------------------------------------------------------------------

void HomeItems::SetList() {
  GameObject* parent = listParent.Get();
  if (parent == nullptr) {
    platform::LogError("HomeItems: no list parent for the level buttons");
    return;
  }
  for (platform::Transform* child : parent->transform().children())
    platform::Destroy(&child->gameObject());
  buttons_.clear();
  for (int32_t i = 0; i < kButtonCount; ++i) {
    GameObject* go = buttonTemplate.empty()
                         ? nullptr
                         : platform::Instantiate(buttonTemplate.name, glm::vec3(0.0f),
                                                 glm::quat(1, 0, 0, 0), &parent->transform());
    BtnLvl* button = go != nullptr ? go->GetComponent<BtnLvl>() : nullptr;
    if (button == nullptr) {
      platform::LogError("HomeItems: the level button template \"" + buttonTemplate.name +
                         "\" makes no BtnLvl");
      return;
    }
    // Buttons are stored in the order of their indices, which is what lets LevelButton look one up
    // by position.
    buttons_.emplace_back(button);
    button->SetInfo(i);
  }
  if (MainMenu* menu = mainmenu.Get())
    Show(menu->loadingPanel, false);
  const int32_t playable = PlayableLevels::Count();
  // The stored value is limited to the playable range and then used as a zero-based index. With 10
  // playable levels, 3 scrolls to index 3, which is level 4, while 10 or more scrolls to index 9;
  // with none playable the target is 0.
  const int32_t completed = std::clamp(PlayerPrefs::GetInt(PrefsKeys::Level, 0), 0, playable);
  StartRoutine(ScrollTo(std::min(completed, std::max(0, playable - 1))));
}

BtnLvl* HomeItems::LevelButton(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= buttons_.size())
    return nullptr;
  return buttons_[static_cast<size_t>(index)].Get();
}

bool HomeItems::PressLevel(int32_t index) {
  BtnLvl* button = LevelButton(index);
  return button != nullptr && menu_ui::Click(platform::Handle<GameObject>(&button->gameObject()));
}

bool HomeItems::PressPlay() {
  return menu_ui::Click(playBtn);
}

void HomeItems::ShowPreview(int32_t index) {
  if (GameObject* old = currentPreview.Get())
    platform::Destroy(old);
  // Cleared before the early return, so a level without a preview leaves no model behind.
  currentPreview = {};
  const LevelDetaile* level = Level(index + 1);
  if (level == nullptr || level->LevelPreview.empty())
    return;
  glm::vec3 position(0.0f);
  glm::quat rotation(1, 0, 0, 0);
  if (GameObject* slots = LevelPreviewPos.Get()) {
    // Child slots are matched by index, and an index past the last one uses the parent itself:
    // with 3 slots, index 1 stands at child 1 and index 5 at the parent.
    const platform::Transform* slot = static_cast<size_t>(index) < slots->transform().childCount()
                                          ? slots->transform().GetChild(static_cast<size_t>(index))
                                          : &slots->transform();
    position = slot->position();
    rotation = slot->rotation();
  }
  currentPreview = platform::Handle<GameObject>(
      platform::Instantiate(level->LevelPreview.name, position, rotation));
  // Placed in the window at once instead of waiting for the next LateUpdate.
  FramePreview();
}

void HomeItems::LateUpdate() {
  // Only a new model or a new screen shape moves it; finding the camera walks the scene.
  const glm::ivec2 screen(platform::Screen::width(), platform::Screen::height());
  const platform::ObjectId model =
      currentPreview.Get() != nullptr ? currentPreview.Get()->id() : platform::ObjectId{};
  if (screen == framedScreen_ && model == framedPreview_)
    return;
  FramePreview();
}

void HomeItems::FramePreview() {
  // The window is laid out in screen fractions and the camera's view widens with the screen,
  // so a fixed spot would slide out of the window on another screen shape: the model stands
  // on the ray through the window's centre, at its slot's depth.
  GameObject* model = currentPreview.Get();
  const GameObject* window = previewCover.Get();
  const platform::Camera* camera = platform::Camera::main();
  if (model == nullptr || window == nullptr || camera == nullptr)
    return;
  const auto* rect = window->GetComponent<platform::RectTransform>();
  if (rect == nullptr)
    return;
  // The depth is measured at the slots' parent, so all models are framed at the same distance;
  // what remains of a child slot after framing is its rotation.
  const glm::vec3 slot = LevelPreviewPos.Get() != nullptr
                             ? LevelPreviewPos.Get()->transform().position()
                             : glm::vec3(0);
  const glm::vec3 eye = camera->transform().position();
  // Depth is the distance along the viewing direction, not the straight line to the slot. For a
  // camera at the origin looking along +z, a slot at (3, 0, 4) has depth 4, not 5.
  const float depth = glm::dot(slot - eye, camera->transform().forward());
  // A slot beside or behind the camera gives no usable depth, so the model stays where it is.
  if (depth <= 0.0f)
    return;
  const platform::Rect area = rect->GetScreenRect();
  model->transform().SetPosition(camera->ScreenToWorldPoint(glm::vec3(area.center(), depth)));
  // Recorded only after the model has been placed. If the camera or the window was not there yet,
  // the values still differ and LateUpdate tries again on the next frame.
  framedScreen_ = glm::ivec2(platform::Screen::width(), platform::Screen::height());
  framedPreview_ = model->id();
}

platform::Routine HomeItems::ScrollTo(int32_t target) {
  // Waits a frame after the buttons are made and then forces the layout, because the scroll
  // position is worked out from where the buttons actually lie.
  co_await platform::NextFrame{};
  if (platform::RectTransform* root = content.Get())
    platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
  if (target < 0) {
    if (platform::ScrollRect* scroll = scrollRect.Get())
      scroll->SetHorizontalNormalizedPosition(1.0f);
    co_return;
  }
  BtnLvl* button = LevelButton(target);
  if (button == nullptr)
    co_return;
  SnapTo(button->gameObject().GetComponent<platform::RectTransform>());
}

void HomeItems::SnapTo(platform::RectTransform* target) {
  platform::RectTransform* view = viewport.Get();
  if (view == nullptr) {
    platform::LogError(
        "HomeItems: the viewport is not assigned; the level strip stays where it is");
    return;
  }
  platform::RectTransform* strip = content.Get();
  if (strip == nullptr || target == nullptr)
    return;
  platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*strip);
  // Both pivots are converted to the viewport's space so that they can be subtracted. With the
  // strip at -100, the button at 500, a view 800 wide and a button 200 wide, the new x is -100 -
  // 500 + 400 - 100 = -300.
  const auto stripInView = view->ScreenPointToLocalPoint(strip->pivotScreenPosition());
  const auto targetInView = view->ScreenPointToLocalPoint(target->pivotScreenPosition());
  if (!stripInView || !targetInView)
    return;
  // The offsets are in the viewport's units; the strip moves in its parent's, which is the
  // viewport itself.
  strip->anchoredPosition.x =
      stripInView->x - targetInView->x + view->size().x / 2.0f - target->size().x / 2.0f;
}

// ---- the board -----------------------------------------------------------------------------

bool HomeItems::creatGoalList() {
  const GameManager* manager = GameManager::instance();
  const int32_t n = currentLevel;
  // The board is available up to one level past maxLvl: with maxLvl at 4, level 5 still has one
  // and level 6 does not. A refusal leaves the previous board untouched.
  if (manager == nullptr || n > manager->maxLvl + 1)
    return false;
  LevelDetaile* level = Level(n);
  if (level == nullptr)
    return false;
  // A reference into the level's own record, so the loaded progress is also what ClaimMission and
  // OpenChest read later.
  std::vector<LevelMission>& missions = level->LevelMissions;
  LoadStoredMissions(n, missions);
  SetText(txtLvlNameEN, level->levelNameEn);
  SetText(txtLvlNameFA, level->levelName);
  SetText(txtLvlNum, TwoDigits(n));
  if (GameObject* list = goalList.Get()) {
    for (platform::Transform* child : list->transform().children())
      platform::Destroy(&child->gameObject());
  }
  tiles_.clear();
  // Has to come after the stored progress is loaded and before the tiles are made, since each tile
  // is given its mission's active flag.
  ChooseActiveMissions(missions);
  int32_t claimedCount = 0;
  bool claimable = false;
  for (size_t i = 0; i < missions.size(); ++i) {
    const LevelMission& m = missions[i];
    // Claimed missions are counted but get no tile.
    if (m.claimed) {
      ++claimedCount;
      continue;
    }
    GameObject* list = goalList.Get();
    // Goes on to the next mission instead of leaving the loop, so the claimed count stays right
    // even when no tiles can be made.
    if (list == nullptr || tileTemplate.empty())
      continue;
    GameObject* go = platform::Instantiate(tileTemplate.name, glm::vec3(0.0f),
                                           glm::quat(1, 0, 0, 0), &list->transform());
    GoalTile* tile = go != nullptr ? go->GetComponent<GoalTile>() : nullptr;
    if (tile == nullptr)
      continue;
    // The position is the index in the full mission list, not the tile's place on the board. If
    // mission 0 is claimed, the first tile carries position 1.
    tile->position = static_cast<int32_t>(i);
    tiles_.emplace_back(tile);
    if (tile->SetInfo(m.id, m.DesEN, m.DesFA, m.value, m.currentValue, m.active, m.claimed))
      claimable = true;
  }
  SetText(completeCountTxt, std::to_string(claimedCount) + "/" + std::to_string(kBoardMissions));
  ShowChest(*level, claimedCount);
  Show(goalnotif, claimable);
  if (BtnLvl* button = LevelButton(n - 1))
    Show(button->notif, claimable);
  return claimable;
}

// Shows one of three states: the progress bar, the claim button or the claimed mark. OpenChest
// writes the completion key with currentLevel while this reads it with level.level, so a record's
// own number must match the number it is fetched by.
void HomeItems::ShowChest(const LevelDetaile& level, int32_t claimedCount) {
  const int32_t total = static_cast<int32_t>(level.LevelMissions.size());
  // A level without missions has nothing to complete, so no chest to offer.
  if (total == 0 || claimedCount < total) {
    // The share is measured against kBoardMissions and capped at 1, but the chest opens only when
    // the whole list is claimed. If the constant were 3, two claims would show 67, as this figure
    // is rounded where a tile's is cut off.
    const float share = std::min(1.0f, static_cast<float>(claimedCount) / kBoardMissions);
    menu_ui::SetFill(goalChestBar, share);
    SetText(goalChestPercentTxt, std::to_string(static_cast<int32_t>(share * 100.0f + 0.5f)));
    Show(bar, true);
    Show(claimBtn, false);
    Show(claimed, false);
  } else if (PlayerPrefs::HasKey(PrefsKeys::LevelCompleteKey(level.level))) {
    Show(bar, false);
    Show(claimBtn, false);
    Show(claimed, true);
  } else {
    Show(bar, false);
    Show(claimBtn, true);
    Show(claimed, false);
  }
}

std::vector<GoalTile*> HomeItems::Tiles() const {
  std::vector<GoalTile*> out;
  for (const H<GoalTile>& tile : tiles_) {
    if (GoalTile* t = tile.Get())
      out.push_back(t);
  }
  return out;
}

void HomeItems::ClaimMission(int32_t position) {
  LevelDetaile* level = Level(currentLevel);
  if (level == nullptr)
    return;
  std::vector<LevelMission>& missions = level->LevelMissions;
  if (position < 0 || static_cast<size_t>(position) >= missions.size()) {
    platform::LogWarning("Mission board: level " + std::to_string(currentLevel) +
                         " has no mission at position " + std::to_string(position));
    return;
  }
  LevelMission& m = missions[static_cast<size_t>(position)];
  // Completion is checked again on the mission itself. One already claimed takes neither branch,
  // so a second press pays nothing, and SaveMission redraws the board in every case.
  if (!m.claimed && Full(m)) {
    if (GameManager* manager = GameManager::instance())
      manager->AddGold(kMissionClaimGold);
    m.claimed = true;
  } else if (!m.claimed) {
    platform::LogWarning("Mission board: mission " + m.id + " of level " +
                         std::to_string(currentLevel) + " is not complete; nothing claimed");
  }
  SaveMission();
}

void HomeItems::SaveMission() {
  const int32_t n = currentLevel;
  LevelDetaile* level = Level(n);
  if (level == nullptr)
    return;
  // Must be stored before creatGoalList runs, because that reloads the missions from the store and
  // would otherwise bring back the state before the claim.
  StoreMissions(n, ToMissionList(level->LevelMissions));
  creatGoalList();
  SaveAndSendMissions(n);
}

void HomeItems::OpenChest() {
  const int32_t n = currentLevel;
  LevelDetaile* level = Level(n);
  if (level == nullptr)
    return;
  const auto& missions = level->LevelMissions;
  // all_of is true for an empty list, so a level without missions has to be ruled out separately.
  const bool allClaimed = !missions.empty() && std::all_of(missions.begin(), missions.end(),
                                                           [](const auto& m) { return m.claimed; });
  const std::string key = PrefsKeys::LevelCompleteKey(n);
  if (!allClaimed || PlayerPrefs::HasKey(key)) {
    platform::LogWarning("Mission board: the chest of level " + std::to_string(n) +
                         (allClaimed ? " was opened already" : " is not earned yet"));
    return;
  }
  // Checked before the key is set; otherwise the chest would be used up without granting a card.
  PlayerCardManager* cards = PlayerCardManager::Instance();
  if (cards == nullptr) {
    platform::LogError("Mission board: no card manager; the chest of level " + std::to_string(n) +
                       " stays closed");
    return;
  }
  // Marked first, so the chest can never be paid out twice.
  PlayerPrefs::SetInt(key, 1);
  Show(Goals, false);
  MainMenu* menu = mainmenu.Get();
  if (menu != nullptr) {
    Show(menu->homeItems, false);
  }
  ChestRoom::OpenChest(kChestType, kChestCards);
  if (ProgressSaver* saver = GameServices::Current().saver)
    saver->SaveProgressIfReady();
  // The key now exists, so this redraw replaces the claim button with the claimed mark.
  creatGoalList();
}

// ---- playing -------------------------------------------------------------------------------

void HomeItems::OpenBattle() {
  Infos* infos = Infos::Instance();
  MainMenu* menu = mainmenu.Get();
  // Energy is tested before the level, so a player without any sees the energy panel even on a
  // level that cannot be played.
  if (infos == nullptr || infos->energy <= 0) {
    if (menu != nullptr)
      menu->OpenEnergy();
    return;
  }
  if (!PlayableLevels::Contains(currentLevel)) {
    platform::LogWarning("Level select: level " + std::to_string(currentLevel) +
                         " cannot be played");
    if (menu != nullptr)
      Show(menu->comingSoon, true);
    return;
  }
  GameManager* manager = GameManager::instance();
  if (menu != nullptr && manager != nullptr) {
    // Copied while the menu's slider can still be read, before the scene is loaded.
    if (const platform::Slider* slider = menu->touchSen.Get())
      manager->touchSen = slider->value();
  }
  if (manager != nullptr)
    manager->currentlevel = currentLevel;
  // EnergyRules counts its 12 minutes from this time, so starting a battle restarts the wait.
  infos->lastgame = platform::DateTime::Now();
  if (menu != nullptr)
    menu->SetCurrency();
  AttributionService* attribution = GameServices::Current().attribution;
  // On level 1, the first start sets T01 and sends "ftone", the second sends "sgame", and later
  // starts send neither. The keys are set even without an attribution service.
  if (!PlayerPrefs::HasKey(PrefsKeys::T01) && currentLevel < 2) {
    PlayerPrefs::SetInt(PrefsKeys::T01, 1);
    if (attribution != nullptr)
      attribution->TrackEvent("ftone");
  } else if (!PlayerPrefs::HasKey(PrefsKeys::SecendGame) && currentLevel <= 1) {
    if (attribution != nullptr)
      attribution->TrackEvent("sgame");
    PlayerPrefs::SetInt(PrefsKeys::SecendGame, 1);
  }
  platform::Engine::Current().LoadScene(kCombatScene);
}

void HomeItems::OpenGoals() {
  // Read before either panel changes, since both new states derive from it: the board and the
  // level name swap places.
  const bool board = Shown(Goals);
  Show(Goals, !board);
  Show(LevelName, board);
  creatGoalList();
}

void HomeItems::OpenSettingPanel() {
  Show(settingPanel, true);
  Show(Goals, false);
}

}  // namespace kestrel

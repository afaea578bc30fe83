/*
 * Runs the gun screen: it shows the level, damage, price and ammo of three guns, raises a gun for
 * cash and unlocks the medium and large ones. The state lives in GameManager and Infos; the screen
 * reads it through View() or directly and fills its texts again after each change. Upgrade() and
 * Unlock() split the work by level: level 0 is locked and only Unlock() may raise it, while
 * Upgrade() takes over from level 1. A refused upgrade is flagged on the button, so that its
 * effect can tell.
 */
#include "menus/UpgradeGunItems.h"

#include <iterator>
#include <string_view>

#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "menus/UpgradeManager.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/SingleInstance.h"
#include "platform/present/AudioSource.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;
using platform::PlayerPrefs;
using platform::SingleInstance;

namespace {

// One gun's stored level and derived values as the screen needs them.
struct GunView {
  // 0 means locked.
  int32_t level;
  // A gun at this level or above is refused further upgrades.
  int32_t max;
  // Cash needed for the next upgrade, not the unlock price.
  int32_t price;
  int32_t num;
  // Once num reaches this, ShowAmmoAdd() hides the gun's mark.
  int32_t numMax;
  const char* name;
};

// Callers pass a Gun cast to int, so small, medium and large must keep the values 0, 1 and 2. The
// result is a copy: after an upgrade it still holds the old level and price.
GunView View(const GameManager& m, int gun) {
  switch (gun) {
    case 0:
      return {m.smallGunCurrentLevel, m.SMax,    m.currentUpgradeCostS,
              m.currentNumS,          m.SNumMax, "small gun"};
    case 1:
      return {m.mediumGunCurrentLevel, m.MMax,    m.currentUpgradeCostM,
              m.currentNumM,           m.MNumMax, "medium gun"};
    default:
      return {m.largeGunCurrentLevel, m.LMax,    m.currentUpgradeCostL,
              m.currentNumL,          m.LNumMax, "large gun"};
  }
}

void RefreshCurrencies() {
  if (MainMenu* menu = MainMenu::instance())
    menu->SetCurrency();
}

void ShowNoCash() {
  if (MainMenu* menu = MainMenu::instance())
    Show(menu->noCash, true);
}

}  // namespace

UpgradeGunItems* UpgradeGunItems::instance() {
  return SingleInstance<UpgradeGunItems>::Get();
}

void UpgradeGunItems::Awake() {
  // A copy that does not get the claim binds no buttons and keeps installed_ false, which also
  // stops OnEnable and keeps OnDestroy from releasing the other one's claim.
  if (!SingleInstance<UpgradeGunItems>::Claim(*this))
    return;
  installed_ = true;
  // Bound on waking, before the buttons' own effects bind on their first frame, so the effect
  // sees whether this handler refused the click.
  menu_ui::OnClick(Button(Gun::Small), this, [this] { upgradeSmallGun(); });
  menu_ui::OnClick(Button(Gun::Medium), this, [this] { upgradeMediumGun(); });
  menu_ui::OnClick(Button(Gun::Large), this, [this] { upgradeLargeGun(); });
  menu_ui::OnClick(unlockRocketBtn, this, [this] { unlockRocket(); });
  menu_ui::OnClick(unlockMissileBtn, this, [this] { unlockMissile(); });
}

// The list must be in the order of the Gun values. A list that is too short gives an empty handle
// instead of reading past its end.
UpgradeGunItems::H<platform::GameObject> UpgradeGunItems::Button(Gun gun) const {
  const auto index = static_cast<size_t>(gun);
  return index < upgradeGunBtns.size() ? upgradeGunBtns[index] : H<GO>{};
}

void UpgradeGunItems::OnDestroy() {
  if (installed_)
    SingleInstance<UpgradeGunItems>::Release(*this);
}

void UpgradeGunItems::OnEnable() {
  if (!installed_)
    return;
  GameManager* manager = GameManager::instance();
  if (manager == nullptr)
    return;
  // Comes before SetInfo(), so that any value it changes is already in the texts.
  manager->CheckAmmoUpdateMainMenu();
  SetInfo();
  SlideButtonsIn();
  // The rocket cover belongs to the medium gun and the missile cover to the large one.
  Show(rocketLock, manager->mediumGunCurrentLevel == 0);
  Show(missileLock, manager->largeGunCurrentLevel == 0);
  ShowAmmoAdd();
}

// Puts each button at its resting x and at kSlideFromY, then slides it to y 0. The delay grows
// with the index: the first starts at once, the second after one kSlideStagger, the third after
// two.
void UpgradeGunItems::SlideButtonsIn() {
  constexpr float kRestX[] = {-280.0f, 200.0f, 680.0f};
  for (size_t i = 0; i < upgradeGunBtns.size() && i < std::size(kRestX); ++i) {
    platform::GameObject* button = upgradeGunBtns[i].Get();
    auto* rect = button != nullptr ? button->GetComponent<platform::RectTransform>() : nullptr;
    if (rect == nullptr)
      continue;
    // Reopening the screen during a slide would otherwise leave the old tween moving the same
    // button.
    platform::KillTweens(rect->id());
    rect->anchoredPosition = {kRestX[i], kSlideFromY};
    const platform::Handle<platform::RectTransform> h(rect);
    platform::FloatTo(
        rect->id(), [h] { return h ? h->anchoredPosition.y : 0.0f; },
        [h](float y) {
          if (platform::RectTransform* r = h.Get())
            r->anchoredPosition.y = y;
        },
        0.0f, kSlideSeconds)
        .SetEase(platform::Ease::OutBack)
        .SetDelay(static_cast<float>(i) * kSlideStagger);
  }
}

void UpgradeGunItems::SetInfo() {
  const GameManager* m = GameManager::instance();
  if (m == nullptr)
    return;
  auto n = [](int32_t v) { return std::to_string(v); };
  SetText(smallGunLevel, n(m->smallGunCurrentLevel));
  SetText(smallGunDamage, n(m->currentUpgradeDamageS));
  SetText(SmallGunPrice, n(m->currentUpgradeCostS));
  SetText(smallGunNum, n(m->currentNumS));
  SetText(mediumGunLevel, n(m->mediumGunCurrentLevel));
  SetText(mediumGunDamage, n(m->currentUpgradeDamageM));
  SetText(mediumGunPrice, n(m->currentUpgradeCostM));
  SetText(mediumGunNum, n(m->currentNumM));
  SetText(largeGunLevel, n(m->largeGunCurrentLevel));
  SetText(largeGunDamage, n(m->currentUpgradeDamageL));
  SetText(largeGunPrice, n(m->currentUpgradeCostL));
  SetText(largeGunNum, n(m->currentNumL));
}

// Only hides marks: a gun still below its ammo maximum keeps its mark in whatever state it had.
void UpgradeGunItems::ShowAmmoAdd() {
  const GameManager* m = GameManager::instance();
  if (m == nullptr)
    return;
  const H<GO>* adds[] = {&smallGunAdd, &mediumGunAdd, &largeGunAdd};
  for (int gun = 0; gun < 3; ++gun) {
    const GunView v = View(*m, gun);
    if (v.num >= v.numMax)
      Show(*adds[gun], false);
  }
}

// Each path of Upgrade() that leaves the gun as it was must call this, because the button's effect
// reacts to the same click and knows of the refusal only through this flag.
void UpgradeGunItems::Refuse(Gun gun) {
  platform::GameObject* button = Button(gun).Get();
  if (UpgradeManager* effect = button != nullptr ? button->GetComponent<UpgradeManager>() : nullptr)
    effect->dontUpgradeBool = true;
}

void UpgradeGunItems::upgradeSmallGun() {
  Upgrade(Gun::Small);
}
void UpgradeGunItems::upgradeMediumGun() {
  Upgrade(Gun::Medium);
}
void UpgradeGunItems::upgradeLargeGun() {
  Upgrade(Gun::Large);
}

// The checks run in a fixed order: the maximum comes before the cash, so a fully upgraded gun
// never brings up the notice about missing cash. Cash equal to the price is enough.
void UpgradeGunItems::Upgrade(Gun gun) {
  GameManager* m = GameManager::instance();
  Infos* infos = Infos::Instance();
  if (m == nullptr || infos == nullptr) {
    Refuse(gun);
    return;
  }
  const GunView v = View(*m, static_cast<int>(gun));
  if (v.level >= v.max) {
    Refuse(gun);
    return;
  }
  // A locked gun is opened by its unlock price only; at level 0 the formula's price is one
  // step below the first one and may be nothing or negative, which would pay the player.
  if (v.level < 1 || v.price < 0) {
    platform::LogWarning(std::string("Gun upgrade: the ") + v.name + " at level " +
                         std::to_string(v.level) + " cannot be upgraded (price " +
                         std::to_string(v.price) + ")");
    Refuse(gun);
    return;
  }
  if (infos->cash < v.price) {
    ShowNoCash();
    Refuse(gun);
    return;
  }
  // No cash is subtracted in this method, whereas Unlock() takes its price itself and passes true.
  // Keep that difference in mind when changing either, so that nothing is charged twice.
  switch (gun) {
    case Gun::Small:
      m->UpgradeSmallGun();
      break;
    case Gun::Medium:
      m->UpgradeMediumGun(false);
      break;
    case Gun::Large:
      m->UpgradeLargeGun(false);
      break;
  }
  // Reads the manager again, since v still holds the values from before the upgrade.
  SetInfo();
  RefreshCurrencies();
  if (platform::AudioSource* sfx = Sfx.Get())
    sfx->Play();
  ShowAmmoAdd();
  if (gun == Gun::Small)
    CompleteTutorialStep();
}

// Ends the tutorial step once the player can no longer afford another small gun upgrade. The
// stored T04 key marks it as done, so the panels change and the events are sent only the first
// time.
void UpgradeGunItems::CompleteTutorialStep() {
  const GameManager* m = GameManager::instance();
  const Infos* infos = Infos::Instance();
  if (m == nullptr || infos == nullptr || PlayerPrefs::HasKey(PrefsKeys::T04))
    return;
  // Step T04 belongs to the menu tutorial, which runs for a new player after T03; a restored
  // player further on never sees it.
  if (!PlayerPrefs::HasKey(PrefsKeys::T03) || m->currentlevel > 1)
    return;
  // The cost here is already that of the next upgrade. With 120 cash and a cost of 150 the step
  // ends; with 150 cash it stays open for one more upgrade.
  if (infos->cash >= m->currentUpgradeCostS)
    return;
  PlayerPrefs::SetInt(PrefsKeys::T04, 1);
  if (MainMenu* menu = MainMenu::instance()) {
    Show(menu->Tutorial04, false);
    menu->ShowTutorialPanel(menu->Tutorial05);
  }
  GameServices& services = GameServices::Current();
  if (services.analytics != nullptr)
    services.analytics->NewDesignEvent("Toutrial:T04");
  if (services.attribution != nullptr)
    services.attribution->TrackEvent(tutorial04Token);
}

void UpgradeGunItems::unlockRocket() {
  Unlock(Gun::Medium);
}
void UpgradeGunItems::unlockMissile() {
  Unlock(Gun::Large);
}

// Opens a locked medium or large gun for a fixed price, independent of the upgrade price in
// View(). Refusals here set no flag on the upgrade buttons, as the click came from an unlock
// button.
void UpgradeGunItems::Unlock(Gun gun) {
  GameManager* m = GameManager::instance();
  Infos* infos = Infos::Instance();
  if (m == nullptr || infos == nullptr)
    return;
  const GunView v = View(*m, static_cast<int>(gun));
  // Only a locked gun opens, and never past its maximum; a second tap on a stale cover must
  // not raise an unlocked gun for the unlock price.
  if (v.level != 0 || v.max < 1) {
    platform::LogWarning(std::string("Gun unlock: the ") + v.name + " is at level " +
                         std::to_string(v.level) + "; nothing to unlock");
    // Brings the cover back in line with the real level: at level 2 it is removed, at level 0 with
    // no levels to gain it stays.
    Show(gun == Gun::Medium ? rocketLock : missileLock, v.level == 0);
    return;
  }
  const int32_t price = gun == Gun::Medium ? kRocketUnlockCash : kMissileUnlockCash;
  if (infos->cash < price) {
    ShowNoCash();
    return;
  }
  if (gun == Gun::Medium)
    m->UpgradeMediumGun(true);
  else
    m->UpgradeLargeGun(true);
  SetInfo();
  infos->cash -= price;
  if (platform::AudioSource* sfx = Sfx.Get())
    sfx->Play();
  Show(gun == Gun::Medium ? rocketLock : missileLock, false);
  RefreshCurrencies();
}

}  // namespace kestrel

/*
 * Binds the menu scene's component types to the platform's component registry, so that authored
 * data can set their members by key. A single entry point walks the types one after another, and
 * for each opens a registration and chains one binding per member onto it. Most bindings pair a
 * key with a pointer to member, and macros keep the two spelled alike in the long lists. The tab
 * bar and the rank badges are lists of small structs, so they bring their own binding with a check
 * step and an apply step, where apply relies on the shape that check accepts. The ease choice is
 * bound through a table of names built from the enum.
 */
#include "menus/MenuComponents.h"

#include "menus/ActiveCardUI.h"
#include "menus/BtnCard.h"
#include "menus/BtnLvl.h"
#include "menus/ChestDropController.h"
#include "menus/ChestRoom.h"
#include "menus/DailyRankComponents.h"
#include "menus/GoalTile.h"
#include "menus/HomeItems.h"
#include "menus/MainMenu.h"
#include "menus/MenuFVHandler.h"
#include "menus/PlaceholderController.h"
#include "menus/SafeArea.h"
#include "menus/Shop.h"
#include "menus/ShopItem.h"
#include "menus/Support.h"
#include "menus/SwitchLanguage.h"
#include "menus/Upgrade.h"
#include "menus/UpgradeGunItems.h"
#include "menus/UpgradeManager.h"
#include "platform/base/Easing.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/present/AudioSource.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/ScreenEffect.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kestrel {

namespace {

using platform::FieldBinding;
using platform::Json;

// The tab bar: [{"btn": path, "activeBtn": path}, ...].
FieldBinding TabBarField() {
  // The key is written out by hand and has to match what the scene data uses; typeName is the
  // readable form of the expected shape.
  FieldBinding b;
  b.name = "mainMenu";
  b.typeName = "list of {btn, activeBtn} object paths";
  // Returns a message for the first problem found, with the tab counted from zero. For example
  // [{"btn": "A"}, {"bt": "B"}] passes tab 0 and then gives: tab 1: unknown member "bt". Both
  // members are optional, so an empty object passes, and so does an empty list.
  b.check = [](const Json& j) -> std::string {
    if (!j.is_array())
      return "expected a list of tabs";
    for (size_t i = 0; i < j.size(); ++i) {
      const Json& tab = j[i];
      if (!tab.is_object())
        return "tab " + std::to_string(i) + ": expected an object with btn and activeBtn";
      // Apply looks up just these two keys, so a misspelled one would otherwise go unnoticed and
      // leave its handle unset. The type test matters too, because apply reads each value as a
      // string without testing it again.
      for (auto it = tab.begin(); it != tab.end(); ++it) {
        if (it.key() != "btn" && it.key() != "activeBtn")
          return "tab " + std::to_string(i) + ": unknown member \"" + it.key() + "\"";
        if (!it.value().is_string())
          return "tab " + std::to_string(i) + "." + it.key() + ": expected an object path";
      }
    }
    return "";
  };
  // The cast to MainMenu is unchecked, so this binding may be attached to no other component type.
  b.apply = [](platform::Component& c, const Json& j, const platform::InstantiationContext& ctx) {
    auto& menu = static_cast<MainMenu&>(c);
    // Clearing first makes a second apply replace the tabs instead of appending to them. Entries
    // keep the order of the data, and that order is the tab position: the third entry has index 2,
    // which is kHomeTab, so reordering the data moves the tabs the game relies on.
    menu.mainMenu.clear();
    for (const Json& tab : j) {
      ButtonState state;
      // A member left out of the data is skipped, and its handle keeps the default it has in a new
      // ButtonState. The paths are resolved through the instantiation context, so the stored
      // handles refer to objects of the instance being built, not to the text in the data.
      if (auto it = tab.find("btn"); it != tab.end())
        state.btn = platform::Handle<platform::GameObject>(ctx.ResolvePath(it->get<std::string>()));
      if (auto it = tab.find("activeBtn"); it != tab.end())
        state.activeBtn =
            platform::Handle<platform::GameObject>(ctx.ResolvePath(it->get<std::string>()));
      menu.mainMenu.push_back(state);
    }
  };
  // The strings in this list are object paths, which apply resolves itself, so there are no
  // template names to report.
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

// The rank badges by profile rank: [{"sprite": name, "name": title}, ...], one per rank 0..7.
FieldBinding RankSpriteField() {
  // Same scheme as the tab bar, but stricter: the length is fixed and one of the two members is
  // required.
  FieldBinding b;
  b.name = "rankSprite";
  b.typeName = "list of {sprite, name}";
  b.check = [](const Json& j) -> std::string {
    if (!j.is_array())
      return "expected a list of rank badges";
    // The list index is the profile rank, so a short list would leave some rank without a badge.
    // Seven entries give: expected 8 rank badges (profile ranks 0 to 7), found 7. Both numbers
    // come from kRankSprites, so changing the constant changes the rule and the message together.
    if (j.size() != MainMenu::kRankSprites)
      return "expected " + std::to_string(MainMenu::kRankSprites) +
             " rank badges (profile ranks 0 to " + std::to_string(MainMenu::kRankSprites - 1) +
             "), found " + std::to_string(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      // Common start of the messages for this entry, counted from zero, as in: badge 2.name:
      // expected a text.
      const std::string at = "badge " + std::to_string(i);
      if (!j[i].is_object())
        return at + ": expected an object with sprite and name";
      // This loop has to come before the sprite test below, which reads the value as a string and
      // depends on its type having been verified here.
      for (auto it = j[i].begin(); it != j[i].end(); ++it) {
        if (it.key() != "sprite" && it.key() != "name")
          return at + ": unknown member \"" + it.key() + "\"";
        if (!it.value().is_string())
          return at + "." + it.key() + ": expected a text";
      }
      // A missing sprite and an empty one are refused alike. The name has no such test, so a badge
      // without a title is accepted.
      const auto sprite = j[i].find("sprite");
      if (sprite == j[i].end() || sprite->get<std::string>().empty())
        return at + ": needs a sprite name";
    }
    return "";
  };
  // As with the tabs, the unchecked cast ties this binding to MainMenu.
  b.apply = [](platform::Component& c, const Json& j, const platform::InstantiationContext&) {
    auto& menu = static_cast<MainMenu&>(c);
    // Old badges are dropped first; otherwise a second apply would give 16 entries, with the new
    // ones starting at index 8 where no rank reaches them.
    menu.rankSprite.clear();
    // An omitted name becomes an empty title. The braces fill RankSprite by position, so the
    // sprite must stay its first member and the name its second.
    for (const Json& badge : j)
      menu.rankSprite.push_back(
          {badge.value("sprite", std::string()), badge.value("name", std::string())});
  };
  // Sprites are given by name and are not templates, so nothing is reported here either.
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

// Builds the table of name and value pairs that the easeAnimation binding accepts. Names come from
// platform::EaseName, so the spelling in the data follows that function and there is no second
// list to maintain.
std::vector<std::pair<std::string, platform::Ease>> EaseNames() {
  std::vector<std::pair<std::string, platform::Ease>> names;
  // Steps through the enum by its integer values, both ends included. This needs Linear to stay
  // the first enumerator, InOutBounce the last, and the values between them to have no gaps; an
  // ease added after InOutBounce would not get into the table.
  for (int e = static_cast<int>(platform::Ease::Linear);
       e <= static_cast<int>(platform::Ease::InOutBounce); ++e) {
    const auto ease = static_cast<platform::Ease>(e);
    names.emplace_back(std::string(platform::EaseName(ease)), ease);
  }
  return names;
}

}  // namespace

// A new member on one of these components cannot be set from data through these bindings until it
// is added to its type's chain here.
void RegisterMenuComponents() {
  auto& registry = platform::ComponentRegistry::Instance();
  RegisterDailyRankComponents();
// One token supplies both the key and the member: MENU_FIELD(txtID) becomes .Field("txtID",
// &MainMenu::txtID). Renaming a member therefore renames its key, and odd spellings such as
// viberationBtns are part of the data format.
#define MENU_FIELD(name) .Field(#name, &MainMenu::name)
  // Working state such as frameCounter, freeToSend and OpenPanelStack is left out on purpose of
  // being set by code. So is openPage, a function that data cannot express. The two struct lists
  // join at the end through Custom.
  registry
      .Register<MainMenu>("MainMenu")
      // clang-format off
      MENU_FIELD(txtID) MENU_FIELD(touchSen) MENU_FIELD(soundVol) MENU_FIELD(refreshTime)
      MENU_FIELD(FrameRate) MENU_FIELD(vibrationTxt) MENU_FIELD(viberationBtns)
      MENU_FIELD(MainMenuPanel) MENU_FIELD(upgradeItems) MENU_FIELD(homeItems)
      MENU_FIELD(gunItem) MENU_FIELD(shop) MENU_FIELD(supportPanel) MENU_FIELD(mainCardBack)
      MENU_FIELD(chestRoom) MENU_FIELD(chestRoomUI) MENU_FIELD(profilePanel)
      MENU_FIELD(loadingPanel) MENU_FIELD(networkPanel) MENU_FIELD(energyPanel)
      MENU_FIELD(comingSoon) MENU_FIELD(noCash) MENU_FIELD(rankSystem) MENU_FIELD(ratePanel)
      MENU_FIELD(scoreBoardRewards) MENU_FIELD(videoComingSoon) MENU_FIELD(dailyRewardPanel)
      MENU_FIELD(Tutorial01) MENU_FIELD(Tutorial03) MENU_FIELD(Tutorial04)
      MENU_FIELD(Tutorial05) MENU_FIELD(goldTimer) MENU_FIELD(cashTimer) MENU_FIELD(menuTimer)
      MENU_FIELD(menuReadytime) MENU_FIELD(mainNotif) MENU_FIELD(goldImg) MENU_FIELD(cashImg)
      MENU_FIELD(goldVideoBtn) MENU_FIELD(cashVideoBtn) MENU_FIELD(glitchFeature)
      MENU_FIELD(goldText) MENU_FIELD(cashText) MENU_FIELD(energyText)
      MENU_FIELD(playerNameText) MENU_FIELD(energyTimer) MENU_FIELD(commonColor)
      MENU_FIELD(rareColor) MENU_FIELD(epicColor) MENU_FIELD(mythicColor)
      MENU_FIELD(legendaryColor) MENU_FIELD(supportChatUrl) MENU_FIELD(supportPage)
      MENU_FIELD(supportPageText)
      MENU_FIELD(energyBtn) MENU_FIELD(energyVideoBtn) MENU_FIELD(energyGoldBtn)
      MENU_FIELD(energyCloseBtn) MENU_FIELD(profileBtn) MENU_FIELD(dailyRewardBtn)
      MENU_FIELD(rankBtn) MENU_FIELD(supportBtn) MENU_FIELD(vibrationBtn)
      MENU_FIELD(tutorial03OkBtn) MENU_FIELD(closeChestBtn) MENU_FIELD(backButtons)
      MENU_FIELD(firstMenuToken) MENU_FIELD(tutorial01Token) MENU_FIELD(tutorial03Token)
      MENU_FIELD(tutorial05Token)
      // clang-format on
      .Custom(TabBarField())
      .Custom(RankSpriteField());
#undef MENU_FIELD

// Works like MENU_FIELD, but for HomeItems. Each helper macro is undefined once the last chain
// that needs it is finished.
#define HOME_FIELD(name) .Field(#name, &HomeItems::name)
  // The keys levelName and LevelName differ in case alone and bind two separate members.
  registry.Register<HomeItems>("HomeItems")
      // clang-format off
      HOME_FIELD(mainmenu) HOME_FIELD(listParent) HOME_FIELD(buttonTemplate)
      HOME_FIELD(currentLevel) HOME_FIELD(levelName) HOME_FIELD(levelNameEn) HOME_FIELD(levelNum)
      HOME_FIELD(LevelPreviewPos) HOME_FIELD(previewCover) HOME_FIELD(settingPanel) HOME_FIELD(scrollRect)
      HOME_FIELD(content) HOME_FIELD(viewport) HOME_FIELD(goalnotif) HOME_FIELD(txtLvlNum)
      HOME_FIELD(txtLvlNameEN) HOME_FIELD(txtLvlNameFA) HOME_FIELD(completeCountTxt)
      HOME_FIELD(Goals) HOME_FIELD(LevelName) HOME_FIELD(goalList) HOME_FIELD(tileTemplate)
      HOME_FIELD(goalChestBar) HOME_FIELD(goalChestPercentTxt) HOME_FIELD(bar)
      HOME_FIELD(claimBtn) HOME_FIELD(claimed) HOME_FIELD(playBtn) HOME_FIELD(goalsBtn)
      HOME_FIELD(settingsBtn);
  // clang-format on
#undef HOME_FIELD

  // Here the keys are typed by hand, so renaming a member leaves its key as it was, and a key
  // paired with the wrong member of the same type would still compile.
  registry.Register<BtnLvl>("BtnLvl")
      .Field("lvlText", &BtnLvl::lvlText)
      .Field("lockObj", &BtnLvl::lockObj)
      .Field("active", &BtnLvl::active)
      .Field("pass", &BtnLvl::pass)
      .Field("notif", &BtnLvl::notif)
      .Field("c", &BtnLvl::c)
      .Field("grey", &BtnLvl::grey);

  // The keys bar and Bar are two bindings to two members; take care not to merge or swap them.
  registry.Register<GoalTile>("GoalTile")
      .Field("TxtInfoEN", &GoalTile::TxtInfoEN)
      .Field("TxtInfoFA", &GoalTile::TxtInfoFA)
      .Field("percent", &GoalTile::percent)
      .Field("bar", &GoalTile::bar)
      .Field("Bar", &GoalTile::Bar)
      .Field("BtnClaim", &GoalTile::BtnClaim)
      .Field("Claimed", &GoalTile::Claimed);

#define CARD_FIELD(name) .Field(#name, &ActiveCardUI::name)
  // Many names are close to each other, such as value1tittle1FA and value1tittleFA. Since the
  // macro takes the key and the member from one token, the two cannot be crossed.
  registry.Register<ActiveCardUI>("ActiveCardUI")
      // clang-format off
      CARD_FIELD(subObj) CARD_FIELD(cardSGun) CARD_FIELD(cardMGun) CARD_FIELD(cardLGun)
      CARD_FIELD(unlockCardLevel) CARD_FIELD(price) CARD_FIELD(frameCategory) CARD_FIELD(imgTop)
      CARD_FIELD(imgTopLevelBack) CARD_FIELD(priceTxt) CARD_FIELD(selected) CARD_FIELD(empty)
      CARD_FIELD(locked) CARD_FIELD(sub) CARD_FIELD(lockedText) CARD_FIELD(lockedNumText)
      CARD_FIELD(unlockBtn) CARD_FIELD(F01) CARD_FIELD(F02) CARD_FIELD(imgPanelInfo)
      CARD_FIELD(panelNoEmptySlot) CARD_FIELD(mainCards) CARD_FIELD(removeBtn) CARD_FIELD(equipBtn)
      CARD_FIELD(Sfx) CARD_FIELD(Sfx2) CARD_FIELD(icon) CARD_FIELD(TittleFA) CARD_FIELD(TittleEN)
      CARD_FIELD(categoryFA) CARD_FIELD(categoryEN) CARD_FIELD(level) CARD_FIELD(value1tittle1FA)
      CARD_FIELD(value1tittle1EN) CARD_FIELD(value1_1) CARD_FIELD(value1tittleFA)
      CARD_FIELD(value1tittleEN) CARD_FIELD(value1) CARD_FIELD(value2tittleFA)
      CARD_FIELD(value2tittleEN) CARD_FIELD(value2) CARD_FIELD(desFA) CARD_FIELD(desEN)
      CARD_FIELD(upgrade) CARD_FIELD(okBtn);
  // clang-format on
#undef CARD_FIELD

  // The registered name has an underscore that the C++ type lacks, so data must say Btn_Card. The
  // keys deAvtive and tittleFA likewise have to be written exactly as they stand.
  registry.Register<BtnCard>("Btn_Card")
      .Field("frameCategory", &BtnCard::frameCategory)
      .Field("topLevelBack", &BtnCard::topLevelBack)
      .Field("deAvtive", &BtnCard::deAvtive)
      .Field("active", &BtnCard::active)
      .Field("lvl", &BtnCard::lvl)
      .Field("tittleFA", &BtnCard::tittleFA)
      .Field("tittleEN", &BtnCard::tittleEN)
      .Field("categoryFA", &BtnCard::categoryFA)
      .Field("categoryEN", &BtnCard::categoryEN)
      .Field("sprite", &BtnCard::sprite);

// The fields both card screens inherit, seen as members of the screen's own type.
#define BASE_FIELD(type, name) \
  .Field(#name, static_cast<decltype(CardScreen::name) type::*>(&CardScreen::name))
#define UP_FIELD(name) .Field(#name, &Upgrade::name)
  // The cast in BASE_FIELD is needed because even &Upgrade::listParent has the type of a pointer
  // to a member of CardScreen. Converting it to a pointer to a member of Upgrade is a normal
  // base-to-derived conversion and still reaches the inherited member.
  registry.Register<Upgrade>("Upgrade")
      // clang-format off
      BASE_FIELD(Upgrade, listParent) BASE_FIELD(Upgrade, btn_card) BASE_FIELD(Upgrade, currenttab) BASE_FIELD(Upgrade, tabButtons) BASE_FIELD(Upgrade, tabPages)
      UP_FIELD(DroneCardUI1) UP_FIELD(DroneCardUI2) UP_FIELD(DroneCardUI3) UP_FIELD(DroneCardUI4)
      UP_FIELD(DroneCardUI5) UP_FIELD(ShooterCardUI1) UP_FIELD(ShooterCardUI2)
      UP_FIELD(ShooterCardUI3) UP_FIELD(ShooterCardUI4) UP_FIELD(rocketCardUI1)
      UP_FIELD(rocketCardUI2) UP_FIELD(rocketCardUI3) UP_FIELD(rocketCardUI4)
      UP_FIELD(missileCardUI1) UP_FIELD(missileCardUI2) UP_FIELD(missileCardUI3)
      UP_FIELD(missileCardUI4);
  // clang-format on
#undef UP_FIELD

#define SU_FIELD(name) .Field(#name, &Support::name)
  // Repeats the five inherited bindings of Upgrade with Support as the owner, so a member added to
  // CardScreen has to be listed in both chains. BASE_FIELD stays defined until this chain ends.
  registry.Register<Support>("Support")
      // clang-format off
      BASE_FIELD(Support, listParent) BASE_FIELD(Support, btn_card) BASE_FIELD(Support, currenttab) BASE_FIELD(Support, tabButtons) BASE_FIELD(Support, tabPages)
      SU_FIELD(supportCardUI1) SU_FIELD(supportCardUI2) SU_FIELD(supportCardUI3)
      SU_FIELD(supportCardUI4) SU_FIELD(supportCardUI5) SU_FIELD(ReinfCardUI1)
      SU_FIELD(ReinfCardUI2) SU_FIELD(ReinfCardUI3) SU_FIELD(ReinfCardUI4) SU_FIELD(ReinfCardUI5);
  // clang-format on
#undef SU_FIELD
#undef BASE_FIELD

#define CHEST_FIELD(name) .Field(#name, &ChestRoom::name)
  // Keys such as frameCategory, icon and level also occur under ActiveCardUI. Each binding belongs
  // to the type whose Register call it is chained to, so the two sets are independent.
  registry.Register<ChestRoom>("ChestRoom")
      // clang-format off
      CHEST_FIELD(frameCategory) CHEST_FIELD(imgTop) CHEST_FIELD(imgTopLevelBack)
      CHEST_FIELD(boxChestB) CHEST_FIELD(boxChestS) CHEST_FIELD(boxChestG) CHEST_FIELD(cardObject)
      CHEST_FIELD(F01) CHEST_FIELD(F02) CHEST_FIELD(SfxOpen) CHEST_FIELD(icon) CHEST_FIELD(TittleFA)
      CHEST_FIELD(TittleEN) CHEST_FIELD(categoryFA) CHEST_FIELD(categoryEN) CHEST_FIELD(level)
      CHEST_FIELD(value1tittle1FA) CHEST_FIELD(value1tittle1EN) CHEST_FIELD(value1tittleFA)
      CHEST_FIELD(value1tittleEN) CHEST_FIELD(value2tittleFA) CHEST_FIELD(value2tittleEN)
      CHEST_FIELD(value1_1) CHEST_FIELD(value1) CHEST_FIELD(value2) CHEST_FIELD(desFA)
      CHEST_FIELD(desEN) CHEST_FIELD(Counter) CHEST_FIELD(tapArea);
  // clang-format on
#undef CHEST_FIELD

#define DROP_FIELD(name) .Field(#name, &ChestDropController::name)
  registry.Register<ChestDropController>("ChestDropController")
      // clang-format off
      DROP_FIELD(chestParent) DROP_FIELD(chestLid) DROP_FIELD(rewardButton) DROP_FIELD(dropHeight)
      DROP_FIELD(dropDuration) DROP_FIELD(spark) DROP_FIELD(lidOpenAngle)
      DROP_FIELD(lidOpenDuration) DROP_FIELD(lidDelay) DROP_FIELD(buttonScaleDuration)
      DROP_FIELD(chestStartPos);
  // clang-format on
#undef DROP_FIELD

  registry.Register<MenuFVHandler>("MenuFVHandler").Field("scene", &MenuFVHandler::scene);
  registry.Register<SafeArea>("SafeArea").Field("rectTransform", &SafeArea::rectTransform);
  registry.Register<SwitchLanguage>("SwitchLanguage")
      .Field("TxtNumbers", &SwitchLanguage::TxtNumbers)
      .Field("TxtEnglish", &SwitchLanguage::TxtEnglish)
      .Field("TxtFarsi", &SwitchLanguage::TxtFarsi)
      .Field("farsi", &SwitchLanguage::farsi);
  registry.Register<PlaceholderController>("PlaceholderController")
      .Field("inputField", &PlaceholderController::inputField)
      .Field("placeholder", &PlaceholderController::placeholder);

#define GUN_FIELD(name) .Field(#name, &UpgradeGunItems::name)
  // SmallGunPrice starts with a capital while mediumGunPrice and largeGunPrice do not, and the
  // keys follow. The token for the fourth tutorial is bound here, whereas MainMenu holds those
  // numbered 01, 03 and 05.
  registry.Register<UpgradeGunItems>("UpgradeGunItems")
      // clang-format off
      GUN_FIELD(rocketLock) GUN_FIELD(missileLock) GUN_FIELD(smallGunNum) GUN_FIELD(smallGunDamage)
      GUN_FIELD(SmallGunPrice) GUN_FIELD(smallGunLevel) GUN_FIELD(smallGunAdd)
      GUN_FIELD(mediumGunNum) GUN_FIELD(mediumGunDamage) GUN_FIELD(mediumGunPrice)
      GUN_FIELD(mediumGunLevel) GUN_FIELD(mediumGunAdd) GUN_FIELD(largeGunNum)
      GUN_FIELD(largeGunDamage) GUN_FIELD(largeGunPrice) GUN_FIELD(largeGunLevel)
      GUN_FIELD(largeGunAdd) GUN_FIELD(card1UnlockLevelS) GUN_FIELD(card2UnlockLevelS)
      GUN_FIELD(card3UnlockLevelS) GUN_FIELD(card1UnlockLevelM) GUN_FIELD(card2UnlockLevelM)
      GUN_FIELD(card3UnlockLevelM) GUN_FIELD(card1UnlockLevelL) GUN_FIELD(card2UnlockLevelL)
      GUN_FIELD(card3UnlockLevelL) GUN_FIELD(Sfx) GUN_FIELD(unlockRocketBtn)
      GUN_FIELD(unlockMissileBtn) GUN_FIELD(tutorial04Token) GUN_FIELD(upgradeGunBtns);
  // clang-format on

#undef GUN_FIELD

  // The Enum binding receives the table from EaseNames, so easeAnimation is chosen in data by the
  // ease's name and not by its number. The key buttonRectTransfom keeps the spelling of its
  // member.
  registry.Register<UpgradeManager>("UpgradeManager")
      .Field("upgradeButton", &UpgradeManager::upgradeButton)
      .Field("edgeLights", &UpgradeManager::edgeLights)
      .Field("arrowUpgrade", &UpgradeManager::arrowUpgrade)
      .Field("shader", &UpgradeManager::shader)
      .Field("advancedUIShineController", &UpgradeManager::advancedUIShineController)
      .Enum("easeAnimation", &UpgradeManager::easeAnimation, EaseNames())
      .Field("upgradeButtonPos", &UpgradeManager::upgradeButtonPos)
      .Field("buttonRectTransfom", &UpgradeManager::buttonRectTransfom);

  // The keys goldVideoBtn and cashVideoBtn exist on MainMenu as well, but these set the shop's own
  // members, so data has to fill both components.
  registry.Register<Shop>("Shop")
      .Field("shopButtons", &Shop::shopButtons)
      .Field("shopList", &Shop::shopList)
      .Field("items", &Shop::items)
      .Field("bronze1Btn", &Shop::bronze1Btn)
      .Field("bronze10Btn", &Shop::bronze10Btn)
      .Field("silver2Btn", &Shop::silver2Btn)
      .Field("silver20Btn", &Shop::silver20Btn)
      .Field("gold5Btn", &Shop::gold5Btn)
      .Field("gold50Btn", &Shop::gold50Btn)
      .Field("goldVideoBtn", &Shop::goldVideoBtn)
      .Field("cashVideoBtn", &Shop::cashVideoBtn)
      .Field("copyBtn", &Shop::copyBtn)
      .Field("copyText", &Shop::copyText)
      .Field("copiedNotice", &Shop::copiedNotice);
  // The key productid is all lower case, while the other three start with a capital.
  registry.Register<ShopItem>("ShopItem")
      .Field("productid", &ShopItem::productid)
      .Field("Price", &ShopItem::Price)
      .Field("GoldReward", &ShopItem::GoldReward)
      .Field("CashReward", &ShopItem::CashReward);
}

}  // namespace kestrel

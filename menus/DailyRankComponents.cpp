/*
 * Maps component and field names, given as text, to C++ types and member pointers in the one
 * shared ComponentRegistry. Each Register call opens the entry of one component, and the Field
 * calls chained to it add that component's fields. The strings are what a template has to spell,
 * so changing one breaks the templates that use it even though the C++ code still compiles.
 */
#include "menus/DailyRankComponents.h"

#include "menus/Avatar.h"
#include "menus/ButtonLeaderboardelement.h"
#include "menus/DailyReward.h"
#include "menus/LeaderBoard.h"
#include "menus/NotificationManager.h"
#include "menus/PanelButton.h"
#include "menus/ProfilePanel.h"
#include "menus/RankSystemPanel.h"
#include "menus/RatePanel.h"
#include "menus/RewardSystem.h"
#include "menus/ScoreBoardRewards.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace kestrel {

void RegisterDailyRankComponents() {
  auto& registry = platform::ComponentRegistry::Instance();
  // This is the slot type that DailyReward's `rewards` handles point to. Its `deactive` and the
  // panel's `DeActive` are separate fields whose names differ only in case.
  registry.Register<RewardsList>("RewardsList")
      .Field("Textrewards", &RewardsList::Textrewards)
      .Field("deactive", &RewardsList::deactive)
      .Field("claim", &RewardsList::claim);
  registry.Register<DailyReward>("DailyReward")
      .Field("rewards", &DailyReward::rewards)
      .Field("Timer", &DailyReward::Timer)
      .Field("chestBtn", &DailyReward::chestBtn)
      .Field("DeActive", &DailyReward::DeActive);
  registry.Register<RewardSystem>("RewardSystem")
      .Field("parent", &RewardSystem::parent)
      .Field("cashTemplate", &RewardSystem::cashTemplate)
      .Field("goldTemplate", &RewardSystem::goldTemplate)
      .Field("rewardSpawnPoint", &RewardSystem::rewardSpawnPoint)
      .Field("targetCashOrGoldIcon", &RewardSystem::targetCashOrGoldIcon)
      .Field("collectedCashOrGoldText", &RewardSystem::collectedCashOrGoldText)
      .Field("cashSound", &RewardSystem::cashSound);
  registry.Register<RankSystemPanel>("RankSystemPanel").Field("ranks", &RankSystemPanel::ranks);
  registry.Register<Avatar>("Avatar")
      .Field("sprites", &Avatar::sprites)
      .Field("AvatarImage", &Avatar::AvatarImage)
      .Field("setplayer", &Avatar::setplayer);
// Makes the field string from the member name, so PROFILE_FIELD(avatar) becomes .Field("avatar",
// &ProfilePanel::avatar). Renaming a member therefore also renames the field the templates must
// use.
#define PROFILE_FIELD(name) .Field(#name, &ProfilePanel::name)
  // The macro lines carry no semicolon because they continue one call chain; only the last of them
  // ends the statement. A semicolon added in between would cut the following fields off from the
  // registration.
  registry.Register<ProfilePanel>("ProfilePanel")
      // clang-format off
      PROFILE_FIELD(nameText) PROFILE_FIELD(nameInput) PROFILE_FIELD(levelText)
      PROFILE_FIELD(medal1) PROFILE_FIELD(medal2) PROFILE_FIELD(medal3) PROFILE_FIELD(rankBtn)
      PROFILE_FIELD(rankImage) PROFILE_FIELD(rankTitle) PROFILE_FIELD(avatar)
      PROFILE_FIELD(bigAvatar) PROFILE_FIELD(mainPanel) PROFILE_FIELD(changeNamePanel)
      PROFILE_FIELD(changeNameBtn) PROFILE_FIELD(saveNameBtn) PROFILE_FIELD(cancelNameBtn)
      PROFILE_FIELD(avatarButtons) PROFILE_FIELD(rankSprites) PROFILE_FIELD(rankNames)
      PROFILE_FIELD(nameRefused) PROFILE_FIELD(nameRefusedMessage);
  // clang-format on
#undef PROFILE_FIELD
// A second macro is needed because the class name is fixed inside the expansion. R1 to R3 and r1
// to r3 are different members, so the case of each name matters.
#define ROW_FIELD(name) .Field(#name, &ButtonLeaderboardelement::name)
  // The avatar field is written out by hand at the end of the chain, since its member is Avatar_
  // while the template name is "Avatar"; ROW_FIELD would register it with the underscore.
  registry
      .Register<ButtonLeaderboardelement>("ButtonLeaderboardelement")
      // clang-format off
      ROW_FIELD(PlayerName) ROW_FIELD(Score) ROW_FIELD(Rank) ROW_FIELD(prize) ROW_FIELD(img)
      ROW_FIELD(NoRank) ROW_FIELD(R1) ROW_FIELD(R2) ROW_FIELD(R3) ROW_FIELD(RGReward)
      ROW_FIELD(RCReward) ROW_FIELD(r1) ROW_FIELD(r2) ROW_FIELD(r3)
      .Field("Avatar", &ButtonLeaderboardelement::Avatar_);
  // clang-format on
#undef ROW_FIELD
  registry.Register<LeaderBoard>("LeaderBoard")
      .Field("rowTemplate", &LeaderBoard::rowTemplate)
      .Field("Parent", &LeaderBoard::Parent)
      .Field("timer", &LeaderBoard::timer)
      .Field("player", &LeaderBoard::player);
  registry.Register<ScoreBoardRewards>("ScoreBoardRewards")
      .Field("gold", &ScoreBoardRewards::gold)
      .Field("silver", &ScoreBoardRewards::silver)
      .Field("bronz", &ScoreBoardRewards::bronz)
      .Field("gText", &ScoreBoardRewards::gText)
      .Field("cText", &ScoreBoardRewards::cText)
      .Field("claimBtn", &ScoreBoardRewards::claimBtn);
  // Registered without fields, so a template can name the component but has no field of it to fill
  // here.
  registry.Register<NotificationManager>("NotificationManager");
  registry.Register<RatePanel>("RatePanel")
      .Field("starsBazaar", &RatePanel::starsBazaar)
      .Field("starsOther", &RatePanel::starsOther)
      .Field("btnSupport", &RatePanel::btnSupport)
      .Field("starButtons", &RatePanel::starButtons)
      .Field("market", &RatePanel::market)
      .Field("bazaarReviewPage", &RatePanel::bazaarReviewPage)
      .Field("myketReviewPage", &RatePanel::myketReviewPage);
  registry.Register<PanelButton>("PanelButton")
      .Field("button", &PanelButton::button)
      .Field("panel", &PanelButton::panel)
      .Field("closeButtons", &PanelButton::closeButtons);
}

}  // namespace kestrel

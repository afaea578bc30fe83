#include "menus/DailyRankComponents.h"

#include "menus/DailyReward.h"
#include "menus/RewardSystem.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Text.h"

namespace kestrel {

void RegisterDailyRankComponents() {
  auto& registry = platform::ComponentRegistry::Instance();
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
}

}  // namespace kestrel

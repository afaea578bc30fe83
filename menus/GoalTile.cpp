/*
 * Shows one mission's text and progress, reports whether it can be claimed, and passes a press of
 * its claim button to HomeItems with the tile's list position.
 */
#include "menus/GoalTile.h"

#include <algorithm>
#include <string>

#include "menus/HomeItems.h"
#include "menus/MenuUi.h"
#include "platform/base/Log.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;

float GoalTile::Progress(int32_t value, int32_t currentValue) {
  if (value <= 0)
    return 1.0f;
  return std::clamp(static_cast<float>(currentValue) / static_cast<float>(value), 0.0f, 1.0f);
}

void GoalTile::Awake() {
  menu_ui::OnClick(BtnClaim, this, [this] { ClaimBtn(); });
}

bool GoalTile::SetInfo(std::string_view id_, std::string_view infoEn, std::string_view infoFa,
                       int32_t value, int32_t currentValue, bool active, bool isClaimed) {
  SetText(TxtInfoEN, infoEn);
  SetText(TxtInfoFA, infoFa);
  id = std::string(id_);
  if (value <= 0)
    platform::LogWarning("Mission " + id + " has a target of " + std::to_string(value) +
                         "; it counts as complete");
  const float fill = Progress(value, currentValue);
  menu_ui::SetFill(bar, fill);
  // The cast cuts the fraction off, so 2 of 3 shows 66 and a mission just short of its target does
  // not show 100.
  SetText(percent, std::to_string(static_cast<int32_t>(fill * 100.0f)));
  // The bar is shown first because the branches below may hide it again for a claimed or claimable
  // mission.
  if (active)
    Show(Bar, true);
  if (isClaimed) {
    Show(Bar, false);
    Show(BtnClaim, false);
  }
  const bool claimable = !isClaimed && fill >= 1.0f;
  if (claimable) {
    Show(Bar, false);
    Show(BtnClaim, true);
    Show(Claimed, false);
  }
  return claimable;
}

void GoalTile::ClaimBtn() {
  if (HomeItems* home = HomeItems::instance())
    home->ClaimMission(position);
}

}  // namespace kestrel

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Image;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

// One mission tile of the board. Its claim button claims the mission at `position` in the
// level's mission list (so two missions with one id each keep their own tile).
class GoalTile : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  H<platform::Text> TxtInfoEN, TxtInfoFA, percent;
  std::string id;
  H<platform::Image> bar;
  H<GO> Bar, BtnClaim, Claimed;
  int32_t position = -1;

  // Fills the tile; true when its mission can be claimed now.
  bool SetInfo(std::string_view id_, std::string_view infoEn, std::string_view infoFa,
               int32_t value, int32_t currentValue, bool active, bool claimed);
  void ClaimBtn();

  // Progress towards a target, 0..1. A target of 0 or less counts as reached (a mission
  // authored without a target would otherwise never be claimable).
  static float Progress(int32_t value, int32_t currentValue);

  void Awake() override;
};

}  // namespace kestrel

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {
class Image;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

class Avatar;

// One row of the weekly leaderboard; the first three places show their prizes.
class ButtonLeaderboardelement : public platform::Component {
 public:
  static constexpr size_t kNameLength = 10;

  platform::Handle<platform::Text> PlayerName, Score, Rank;
  std::string Userid;
  platform::Handle<Avatar> Avatar_;
  platform::Handle<platform::GameObject> prize;
  platform::Handle<platform::Image> img;
  platform::Color NoRank{0.2f, 0.22f, 0.28f, 1}, R1{0.85f, 0.68f, 0.2f, 1},
      R2{0.7f, 0.72f, 0.76f, 1}, R3{0.7f, 0.45f, 0.25f, 1};
  platform::Handle<platform::Text> RGReward, RCReward;
  platform::Handle<platform::GameObject> r1, r2, r3;

  // The first ten characters (code points, never a split one) and "..." when longer.
  static std::string CutName(std::string_view name);

  void Setinfo(const std::string& userid, const std::string& name, const std::string& score,
               const std::string& rank, int32_t avatar);

  void Awake() override;
};

}  // namespace kestrel

/*
 * Fills one leaderboard row from text values and decorates the first three places with a badge, a
 * background colour and weekly prizes. Setinfo can be called again on the same row, since it sets
 * the badges and background each time.
 */
#include "menus/ButtonLeaderboardelement.h"

#include "menus/Avatar.h"
#include "menus/MenuUi.h"
#include "platform/base/TextFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Infos.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;

namespace {

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte, so that damaged
// text still advances).
size_t SequenceLength(unsigned char lead) {
  // The tests go from the highest lead byte down, so each needs few bounds: 0xD9 fails the first
  // two and gives 2.
  if (lead >= 0xF0 && lead < 0xF8)
    return 4;
  if (lead >= 0xE0)
    return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0)
    return 2;
  return 1;
}

}  // namespace

std::string ButtonLeaderboardelement::CutName(std::string_view name) {
  size_t pos = 0;
  size_t count = 0;
  while (pos < name.size() && count < kNameLength) {
    pos += SequenceLength(static_cast<unsigned char>(name[pos]));
    ++count;
  }
  // "Alexandrina" has 11 letters and becomes "Alexandrin...", while a ten-letter name comes back
  // whole. A sequence cut short at the end can carry pos past the size, which this test also
  // covers.
  if (pos >= name.size())
    return std::string(name);
  return std::string(name.substr(0, pos)) + "...";
}

void ButtonLeaderboardelement::Awake() {
  // Names may be Persian: the text is laid out right to left whenever it holds such text.
  if (platform::Text* text = PlayerName.Get())
    text->direction = platform::TextDirection::Auto;
}

void ButtonLeaderboardelement::Setinfo(const std::string& userid, const std::string& name,
                                       const std::string& score, const std::string& rank,
                                       int32_t avatar) {
  Userid = userid;
  SetText(Rank, rank);
  SetText(PlayerName, CutName(name));
  SetText(Score, score);
  if (Avatar* picture = Avatar_.Get())
    picture->setAvatar(avatar);
  const Infos* infos = Infos::Instance();
  // The rank is compared as text, so only exactly "1", "2" or "3" earns a place.
  const int place = rank == "1" ? 1 : rank == "2" ? 2 : rank == "3" ? 3 : 0;
  Show(r1, place == 1);
  Show(r2, place == 2);
  Show(r3, place == 3);
  Show(prize, place != 0);
  platform::Image* background = img.Get();
  // prize is hidden by now, so the reward texts can keep their old values.
  if (place == 0) {
    if (background != nullptr)
      background->color = NoRank;
    return;
  }
  if (background != nullptr)
    background->color = place == 1 ? R1 : place == 2 ? R2 : R3;
  int32_t gold = 0, cash = 0;
  if (infos != nullptr) {
    gold = place == 1   ? infos->WeeklyGLeaderBoardR1
           : place == 2 ? infos->WeeklyGLeaderBoardR2
                        : infos->WeeklyGLeaderBoardR3;
    cash = place == 1   ? infos->WeeklyCLeaderBoardR1
           : place == 2 ? infos->WeeklyCLeaderBoardR2
                        : infos->WeeklyCLeaderBoardR3;
  }
  SetText(RGReward, platform::FormatNumber(gold, "N0"));
  SetText(RCReward, platform::FormatNumber(cash, "N0"));
}

}  // namespace kestrel

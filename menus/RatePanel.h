#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

// Asks the player to rate the game, once after a level's first completion. Five stars open the
// build's store review page; fewer offer the support chat instead.
class RatePanel : public platform::Component {
 public:
  platform::Handle<platform::GameObject> starsBazaar;  // the layout for store 0
  platform::Handle<platform::GameObject> starsOther;   // the layout for the other stores
  platform::Handle<platform::GameObject> btnSupport;
  // One button per star (1..5) in each layout, in order.
  std::vector<platform::Handle<platform::GameObject>> starButtons;
  // Build settings: the store (0, 1 or 2) and its review pages (store 2 opens none).
  int32_t market = 0;
  std::string bazaarReviewPage, myketReviewPage;

  void SelectStar(int32_t num);
  void opensupport();
  void close();

  void Awake() override;
  void OnEnable() override;

 private:
  void OpenReviewPage();
  void SetLayout();
};

}  // namespace kestrel

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Text;
}

namespace kestrel {

struct strik;

// One day slot of the daily reward panel.
class RewardsList : public platform::Component {
 public:
  platform::Handle<platform::Text> Textrewards;
  platform::Handle<platform::GameObject> deactive;  // cover of a day already passed
  platform::Handle<platform::GameObject> claim;     // the current day's claim button
};

// The daily reward panel: one slot per day of the series, the current day's prize claimed once
// per trusted calendar day (the offline daily rules), and on the last day a silver chest.
//
// The panel is drawn afresh, from the normalised series, every time it is shown and again when
// the trusted day changes while it stays open. A series shorter than the panel's slots hides
// the panel and refuses every claim, so that the panel never offers rows it does not have.
class DailyReward : public platform::Component {
 public:
  static constexpr int32_t kChestType = 2;  // silver
  static constexpr int32_t kChestCards = 5;

  std::vector<platform::Handle<RewardsList>> rewards;
  platform::Handle<platform::Text> Timer;
  platform::Handle<platform::GameObject> chestBtn;
  platform::Handle<platform::GameObject> DeActive;

  // The length of the series the panel can show: the slot count when the backend client's
  // series has at least that many records, else 0 (nothing to show or claim).
  int32_t RewardCount() const;
  // The prize of a day record: its gold when above 0, else its cash.
  static int32_t Prize(const strik& day);

  void SetInfo();
  void CollectBtn(int32_t num);
  void done();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void Hide();
  bool OpenChest();

  std::string shownDay_;
  float dayCheck_ = 0.0f;
};

}  // namespace kestrel

#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {
class Text;
}

namespace kestrel {

// One button of the level strip. Its Button selects the level.
class BtnLvl : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  H<platform::Text> lvlText;
  H<GO> lockObj, active, pass, notif;
  int32_t index = 0;              // 0-based level index
  platform::Color c{1, 1, 1, 1};  // the number's normal colour
  platform::Color grey{0.5f, 0.5f, 0.5f, 1};

  // Shows completed, current or locked for the button at `index` (0-based).
  void SetInfo(int32_t index_);
  // Selects this level (or shows the coming-soon notice for a level that cannot be played).
  void SelecteBtn();
  void DeActive();

  bool locked() const { return locked_; }

  void Awake() override;

 private:
  // The selected frame, grey number, header texts, preview and board of this level.
  void ShowSelected(bool setCurrentLevel);
  bool locked_ = false;
};

}  // namespace kestrel

/*
 * Moves the control into the menu's settings panel, wires the buttons to levels and keeps the mark
 * in step with the quality component. Missing menus, buttons or quality components are tolerated,
 * and the rest still works.
 */
#include "effects/QualitySettingControl.h"

#include "effects/AdaptiveRenderScale.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace kestrel {

void QualitySettingControl::Start() {
  if (platform::GameObject* menu = platform::FindWithTag(kMenuTag);
      menu != nullptr && !settingsPanelPath.empty()) {
    if (platform::Transform* panel = menu->transform().Find(settingsPanelPath))
      transform().SetParent(panel, false);
    else
      platform::LogWarning("QualitySettingControl: the main menu has no \"" + settingsPanelPath +
                           "\"; the quality buttons stay where they are");
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    platform::GameObject* object = buttons[i].Get();
    auto* button = object != nullptr ? object->GetComponent<platform::Button>() : nullptr;
    if (button == nullptr)
      continue;
    // Levels start at 1, so the button at index 0 chooses level 1. A skipped button does not shift
    // the numbers of those after it.
    const int level = static_cast<int>(i) + 1;
    button->onClick.AddListener(this, [this, level] { Choose(level); });
  }
  if (const AdaptiveRenderScale* q = quality.Get())
    ShowLevel(q->currentQuality);
}

void QualitySettingControl::Choose(int level) {
  AdaptiveRenderScale* q = quality.Get();
  if (q == nullptr)
    return;
  q->SetQuality(level);
  // Reads the level back, so the mark shows what the component holds and not what was asked for.
  ShowLevel(q->currentQuality);
}

void QualitySettingControl::ShowLevel(int level) {
  for (size_t i = 0; i < marks.size(); ++i) {
    if (platform::GameObject* mark = marks[i].Get())
      mark->SetActive(static_cast<int>(i) + 1 == level);
  }
}

}  // namespace kestrel

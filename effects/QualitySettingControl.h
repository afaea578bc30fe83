#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

class AdaptiveRenderScale;

// The render-quality choice of the settings panel: three buttons (low, medium, high) that set
// the level through the scene's AdaptiveRenderScale, which stores and sends it, and a mark on
// the chosen one. It joins the main menu's settings panel (found by `settingsPanelPath` below
// the object tagged "MainMenu") when it starts, so the menu needs to know nothing of it.
class QualitySettingControl : public platform::Component {
 public:
  static constexpr std::string_view kMenuTag = "MainMenu";

  platform::Handle<AdaptiveRenderScale> quality;
  std::vector<platform::Handle<platform::GameObject>> buttons;  // low, medium, high
  std::vector<platform::Handle<platform::GameObject>> marks;    // shown on the chosen level
  std::string settingsPanelPath = "MainFrame/HomePanel/SettingPanel";

  void Start() override;
  void Choose(int level);
  // Marks the level in force.
  void ShowLevel(int level);
};

}  // namespace kestrel

/*
 * Wires the buttons on waking; opening and closing just switch the panel, so a repeated click
 * changes nothing.
 */
#include "menus/PanelButton.h"

#include "menus/MenuUi.h"

namespace kestrel {

void PanelButton::Awake() {
  menu_ui::OnClick(button, this, [this] { Open(); });
  for (const auto& close : closeButtons) menu_ui::OnClick(close, this, [this] { Close(); });
}

void PanelButton::Open() {
  menu_ui::Show(panel, true);
}

void PanelButton::Close() {
  menu_ui::Show(panel, false);
}

}  // namespace kestrel

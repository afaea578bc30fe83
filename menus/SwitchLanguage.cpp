/*
 * Turns one language's labels on and the other's off, leaving TxtNumbers untouched.
 */
#include "menus/SwitchLanguage.h"

#include "menus/MenuUi.h"

namespace kestrel {

void SwitchLanguage::OnEnable() {
  for (const auto& text : TxtFarsi) menu_ui::Show(text, farsi);
  for (const auto& text : TxtEnglish) menu_ui::Show(text, !farsi);
}

}  // namespace kestrel

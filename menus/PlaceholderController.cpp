/*
 * Sets the placeholder once from the field's present text, then follows each change of value.
 * Without a field the text counts as empty and the placeholder shows.
 */
#include "menus/PlaceholderController.h"

#include <string>

#include "menus/MenuUi.h"
#include "platform/ui/InputField.h"

namespace kestrel {

void PlaceholderController::Start() {
  platform::InputField* field = inputField.Get();
  Follow(field == nullptr || field->text().empty());
  if (field != nullptr)
    field->onValueChanged.AddListener(this, [this](std::string text) { Follow(text.empty()); });
}

void PlaceholderController::Follow(bool empty) {
  if (menu_ui::Shown(placeholder) != empty)
    menu_ui::Show(placeholder, empty);
}

}  // namespace kestrel

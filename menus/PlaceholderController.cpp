#include "menus/PlaceholderController.h"

#include "menus/MenuUi.h"
#include "platform/ui/Text.h"

namespace kestrel {

void PlaceholderController::Start() {
  Update();
}

void PlaceholderController::Update() {
  const platform::Text* field = inputField.Get();
  const bool empty = field == nullptr || field->text().empty();
  if (menu_ui::Shown(placeholder) != empty)
    menu_ui::Show(placeholder, empty);
}

}  // namespace kestrel

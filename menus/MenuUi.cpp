/*
 * Resolves the authored handle at each call and acts only on an object that is there. The helpers
 * that work on a Button also do nothing when the object carries none.
 */
#include "menus/MenuUi.h"

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kestrel::menu_ui {

void Show(const platform::Handle<platform::GameObject>& object, bool on) {
  if (platform::GameObject* go = object.Get())
    go->SetActive(on);
}

// Reads the object's own flag, so an object under an inactive parent still counts as shown.
bool Shown(const platform::Handle<platform::GameObject>& object) {
  const platform::GameObject* go = object.Get();
  return go != nullptr && go->activeSelf();
}

void SetText(const platform::Handle<platform::Text>& text, std::string_view value) {
  if (platform::Text* t = text.Get()) {
    // An unchanged text is not set again, so callers may repeat the call freely.
    if (t->text() != value)
      t->SetText(std::string(value));
  }
}

void SetFill(const platform::Handle<platform::Image>& image, float fill) {
  if (platform::Image* i = image.Get())
    i->SetFillAmount(fill);
}

void OnClick(const platform::Handle<platform::GameObject>& object, const platform::Object* owner,
             std::function<void()> call) {
  if (platform::GameObject* go = object.Get()) {
    if (auto* button = go->GetComponent<platform::Button>())
      button->onClick.AddListener(owner, std::move(call));
  }
}

void SetInteractable(const platform::Handle<platform::GameObject>& object, bool on) {
  if (platform::GameObject* go = object.Get()) {
    if (auto* button = go->GetComponent<platform::Button>())
      button->SetInteractable(on);
  }
}

// Stricter than Shown(): the object must also be active through all its parents. The result tells
// whether the press was made.
bool Click(const platform::Handle<platform::GameObject>& object) {
  platform::GameObject* go = object.Get();
  if (go == nullptr || !go->activeInHierarchy())
    return false;
  auto* button = go->GetComponent<platform::Button>();
  if (button == nullptr || !button->IsInteractable())
    return false;
  button->Click();
  return true;
}

}  // namespace kestrel::menu_ui

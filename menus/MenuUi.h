#pragma once

#include <functional>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Image;
class Text;
}  // namespace kestrel::platform

// Small null-safe helpers for the menu screens: an authored reference may be left empty, and
// the screens skip what is not there.
namespace kestrel::menu_ui {

void Show(const platform::Handle<platform::GameObject>& object, bool on);
bool Shown(const platform::Handle<platform::GameObject>& object);
void SetText(const platform::Handle<platform::Text>& text, std::string_view value);
void SetFill(const platform::Handle<platform::Image>& image, float fill);
// Makes the object's Button call `call` for `owner` (removed with the owner).
void OnClick(const platform::Handle<platform::GameObject>& object, const platform::Object* owner,
             std::function<void()> call);
// Enables or disables the object's Button.
void SetInteractable(const platform::Handle<platform::GameObject>& object, bool on);
// Presses the object's Button as a click would (ignored when it is not interactable).
bool Click(const platform::Handle<platform::GameObject>& object);

}  // namespace kestrel::menu_ui

/*
 * Checks a web address, shows it in a dialog built in code, and passes it on once the player
 * agrees. A request that passes the check replaces the dialog before it, so at most one address is
 * pending. The dialog handle and the pending address are set together and cleared together in
 * Close, which both answers go through.
 */
#include "platform/ui/PageConfirmDialog.h"

#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kestrel::platform {

namespace {

// The anchors keep their default, the parent's centre, so `position` is the offset from there to
// the box's centre.
GameObject* Box(const char* name, Transform* parent, glm::vec2 size, glm::vec2 position) {
  GameObject* go = CreateObject(name, parent);
  auto* rect = go->AddComponent<RectTransform>();
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return go;
}

void Label(GameObject& go, const std::string& value, float size) {
  auto* text = go.AddComponent<Text>();
  text->fontSize = size;
  text->alignment = TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  text->SetText(value);
}

}  // namespace

bool PageConfirmDialog::IsOpenableAddress(std::string_view address) {
  const std::string lower = ToLowerAscii(address);
  if (!lower.starts_with("https://") || lower.size() <= 8)
    return false;
  // Unsigned, so that bytes of 0x80 and up, as in UTF-8 text, don't turn negative and count as
  // control characters.
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f)
      return false;
  return true;
}

bool PageConfirmDialog::showing() const {
  return !dialog_.IsGone();
}

bool PageConfirmDialog::Request(std::string_view address, std::string_view what) {
  if (!IsOpenableAddress(address)) {
    LogWarning(std::string(what) +
               ": only https addresses without spaces are opened; this one is not");
    return false;
  }
  // Comes after the check, so a refused address leaves an open dialog as it is, and before the
  // assignment, because Close clears `pending_`.
  Close();
  pending_ = std::string(address);
  GameObject* root = CreateObject("PageConfirmDialog");
  DontDestroyOnLoad(root);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  // A veil over the whole screen takes every click meant for the game below.
  GameObject* veil = Box("Veil", &root->transform(), {0, 0}, {0, 0});
  // Replaces the zero size given to Box, which would cover nothing with centre anchors.
  veil->GetComponent<RectTransform>()->StretchToParent();
  veil->AddComponent<Image>()->color = Color{0, 0, 0, 0.6f};
  GameObject* panel = Box("Panel", &root->transform(), {1100, 360}, {0, 0});
  panel->AddComponent<Image>()->color = Color{0.1f, 0.12f, 0.17f, 1};
  Label(*Box("Message", &panel->transform(), {1040, 60}, {0, 110}),
        "باز کردن این صفحه در مرورگر؟  Open this page in your browser?", 32);
  Label(*Box("Address", &panel->transform(), {1040, 60}, {0, 30}), pending_, 28);
  const auto button = [&](const char* name, const char* caption, float x, Color color,
                          std::function<void()> call) {
    GameObject* go = Box(name, &panel->transform(), {260, 80}, {x, -100});
    go->AddComponent<Image>()->color = color;
    go->AddComponent<Button>()->onClick.AddListener(std::move(call));
    Label(*Box("Caption", &go->transform(), {260, 80}, {0, 0}), caption, 30);
  };
  // At x = -170 and 170 with a width of 260, the buttons span -300 to -40 and 40 to 300.
  button("OpenButton", "باز کن  Open", -170, Color{0.15f, 0.55f, 0.3f, 1}, [this] { Confirm(); });
  button("CancelButton", "انصراف  Cancel", 170, Color{0.3f, 0.3f, 0.36f, 1}, [this] { Cancel(); });
  dialog_ = Handle<GameObject>(root);
  return true;
}

void PageConfirmDialog::Confirm() {
  if (!showing())
    return;
  // Copied because Close empties `pending_`. Closing before the launch also means that a new
  // Request made from `launch` keeps its dialog.
  const std::string address = pending_;
  Close();
  if (!launch) {
    LogInfo("web page: no browser to open " + address);
    return;
  }
  if (!launch(address))
    LogWarning("web page: the system browser could not be started for " + address);
}

void PageConfirmDialog::Cancel() {
  Close();
}

// Works with no dialog open too, as Request and the destructor may call it then.
void PageConfirmDialog::Close() {
  if (GameObject* go = dialog_.Get())
    Destroy(go);
  dialog_.Reset();
  pending_.clear();
}

}  // namespace kestrel::platform

/*
 * Passes registration, sending and cancelling to the store, and shows what falls due on a canvas
 * built anew for each toast. Update drives it: nothing else here takes due entries from the store.
 * The handle kept from one toast lets the next one replace it.
 */
#include "platform/ui/NotificationToasts.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kestrel::platform {

void NotificationToasts::RegisterChannel(const NotificationChannel& channel) {
  store_.RegisterChannel(channel);
}

int32_t NotificationToasts::Send(const std::string& title, const std::string& body,
                                 DateTime fireTime, const std::string& channel) {
  return store_.Send(title, body, fireTime, channel);
}

void NotificationToasts::Cancel(int32_t id) {
  store_.Cancel(id);
}

// When several fall due in one call, each toast replaces the one before, so the last stays on
// screen, while `forward`, if set, still gets each of them.
void NotificationToasts::Update() {
  for (const LocalNotification& n : store_.TakeDue(DateTime::Now())) {
    ShowToast(n);
    if (forward)
      forward(n);
  }
}

void NotificationToasts::ShowToast(const LocalNotification& n) {
  // One toast at a time: a newer one replaces what is on screen.
  if (GameObject* old = toast_.Get())
    Destroy(old);
  GameObject* root = CreateObject("NotificationToast");
  DontDestroyOnLoad(root);
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  GameObject* panel = CreateObject("Panel", &root->transform());
  auto* rect = panel->AddComponent<RectTransform>();
  rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rect->pivot = {0.5f, 1.0f};
  rect->sizeDelta = {900, 150};
  // Anchor and pivot are both at the top centre, so the panel covers 24 to 174 units below the top
  // edge.
  rect->anchoredPosition = {0, -24};
  auto* image = panel->AddComponent<Image>();
  image->color = Color{0.06f, 0.07f, 0.1f, 0.94f};
  image->raycastTarget = false;
  const auto line = [&](const char* name, const std::string& value, float size, float y) {
    GameObject* go = CreateObject(name, &panel->transform());
    auto* r = go->AddComponent<RectTransform>();
    r->SetAnchors({0, 0.5f}, {1, 0.5f});
    r->sizeDelta = {-40, 60};
    r->anchoredPosition = {0, y};
    auto* text = go->AddComponent<Text>();
    text->fontSize = size;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    text->SetText(value);
  };
  // Lines are 60 high and 900 - 40 = 860 wide; centred at 30 and -32 they cover 0 to 60 and -62 to
  // -2, without overlap.
  line("Title", n.title, 38, 30);
  line("Body", n.body, 30, -32);
  toast_ = Handle<GameObject>(root);
  Destroy(root, kToastSeconds);
}

}  // namespace kestrel::platform

/*
 * Stands in for an ad service inside the scene: requests wait in a queue until they are due, and a
 * shown ad is a modal with a countdown and three buttons. Update() drives both on unscaled time,
 * so they go on while scaled time stands still. A video ends through Finish() or Fail(), which
 * close the modal and then report to the handlers given with the ad.
 */
#include "platform/ui/AdSimulator.h"

#include <cmath>
#include <memory>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kestrel::platform {

namespace {

RectTransform* Place(GameObject& go, glm::vec2 size, glm::vec2 position) {
  auto* rect = go.AddComponent<RectTransform>();
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return rect;
}

Text* Label(GameObject& parent, std::string name, std::string text, float size, glm::vec2 box,
            glm::vec2 position) {
  GameObject* go = CreateObject(std::move(name), &parent.transform());
  Place(*go, box, position);
  auto* t = go->AddComponent<Text>();
  t->fontSize = size;
  t->alignment = TextAnchor::MiddleCenter;
  // A caption is as large as its button, so it must not take the press meant for the button.
  t->raycastTarget = false;
  t->SetText(std::move(text));
  return t;
}

}  // namespace

void AdSimulator::OnEnable() {
  installed_ = std::make_unique<ScopedAdMediation>(*this);
}

void AdSimulator::OnDisable() {
  // Requests still waiting are dropped unanswered, and a running video closes without its closed
  // or failed handler being called.
  installed_.reset();
  pending_.clear();
  Close();
}

void AdSimulator::RequestRewardedAd(std::string_view zone,
                                    std::function<void(std::string_view)> onSuccess) {
  LogInfo("ad simulator: request in zone " + std::string(zone) +
          (fill == Fill::NoFill ? " (will not fill)" : ""));
  if (fill == Fill::NoFill)
    return;
  const float wait = fill == Fill::LateFill ? lateSeconds : loadSeconds;
  // Only queued here: even with a wait of 0 the answer comes from Update(), never from inside the
  // request. At clock 10 with a wait of 2, it is due at 12.
  pending_.push_back({clock_ + wait, "sim-" + std::to_string(++served_), std::move(onSuccess)});
}

void AdSimulator::ShowRewardedAd(std::string_view adId, RewardedAdHandlers handlers) {
  // The refusal goes to the new caller's handlers; the running video keeps its own.
  if (playing()) {
    if (handlers.failed)
      handlers.failed("another video is playing");
    return;
  }
  handlers_ = std::move(handlers);
  left_ = videoSeconds;
  GameObject* modal = CreateObject("SimulatedVideo", &gameObject().transform());
  modal_ = Handle<GameObject>(modal);
  Place(*modal, {0, 0}, {0, 0});
  auto* canvas = modal->AddComponent<Canvas>();
  canvas->sortingOrder = 1000;
  auto* backdrop = modal->AddComponent<Image>();
  backdrop->color = {0.02f, 0.02f, 0.05f, 0.94f};
  backdrop->raycastTarget = true;  // modal: nothing underneath takes a press
  GameObject* screen = CreateObject("Screen", &modal->transform());
  Place(*screen, {1100, 560}, {0, 60});
  screen->AddComponent<Image>()->color = {0.15f, 0.2f, 0.32f, 1};
  Label(*screen, "Title", "ویدیوی آزمایشی  Simulated video", 44, {1000, 80}, {0, 190});
  Label(*screen, "AdId", std::string(adId), 26, {1000, 40}, {0, 120});
  countdown_ = Handle<Text>(Label(*screen, "Countdown", "", 96, {600, 140}, {0, -20}));
  watch_ = MakeButton(*modal, "Watch", "تماشا  Watch", -360, [this] { Finish(true); });
  skip_ = MakeButton(*modal, "Skip", "رد کردن  Skip", 0, [this] { Finish(false); });
  fail_ = MakeButton(*modal, "Fail", "خطا  Fail", 360, [this] { Fail(); });
  // Fills in the countdown label, which was created empty, before this call returns.
  Update();
  if (handlers_.impression)
    handlers_.impression();
}

Handle<GameObject> AdSimulator::MakeButton(GameObject& parent, std::string name,
                                           std::string caption, float x,
                                           std::function<void()> call) {
  GameObject* go = CreateObject(std::move(name), &parent.transform());
  // Centres 360 apart with a width of 300 leave gaps of 60 between the buttons.
  Place(*go, {300, 100}, {x, -330});
  go->AddComponent<Image>()->color = {0.25f, 0.45f, 0.75f, 1};
  go->AddComponent<Button>()->onClick.AddListener(this, std::move(call));
  Label(*go, "Caption", std::move(caption), 32, {300, 100}, {0, 0});
  return Handle<GameObject>(go);
}

void AdSimulator::Update() {
  clock_ += Time::unscaledDeltaTime();
  for (size_t i = 0; i < pending_.size();) {
    if (pending_[i].due > clock_) {
      ++i;
      continue;
    }
    // Taken out of the queue before the call, because onSuccess may request another ad and so grow
    // pending_. The index stays put, since erasing moves the next entry into this place.
    Pending due = std::move(pending_[i]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    if (due.onSuccess)
      due.onSuccess(due.adId);
  }
  if (!playing())
    return;
  left_ -= Time::unscaledDeltaTime();
  if (left_ <= 0.0f) {
    Finish(true);
    return;
  }
  // Rounded up, so 4.2 seconds left shows 5 and the last fraction shows 1; 0 is never shown, as
  // the video has finished by then.
  if (Text* t = countdown_.Get())
    t->SetText(std::to_string(static_cast<int>(std::ceil(left_))));
}

void AdSimulator::Finish(bool watched) {
  if (!playing())
    return;
  // Close() empties handlers_, so they are moved out first. The callbacks then run with the modal
  // already let go, and a handler that shows another ad cannot overwrite the set in use here.
  RewardedAdHandlers handlers = std::move(handlers_);
  Close();
  // The reward comes before the closing report; a skipped video gets only the latter.
  if (watched && handlers.rewarded)
    handlers.rewarded();
  if (handlers.closed)
    handlers.closed(watched ? AdCompletion::Completed : AdCompletion::Skipped);
}

void AdSimulator::Fail() {
  if (!playing())
    return;
  RewardedAdHandlers handlers = std::move(handlers_);
  Close();
  if (handlers.failed)
    handlers.failed("simulated show failure");
}

void AdSimulator::Close() {
  if (GameObject* modal = modal_.Get())
    Destroy(modal);
  modal_ = {};
  handlers_ = {};
}

}  // namespace kestrel::platform

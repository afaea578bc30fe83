/*
 * Parks a callback on its own object and runs it once from Update.
 */
#include "apps/game/FrameAction.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace kestrel {

void FrameAction::Queue(std::function<void()> action) {
  platform::GameObject* go = platform::CreateObject("FrameAction");
  platform::DontDestroyOnLoad(go);
  go->AddComponent<FrameAction>()->action_ = std::move(action);
}

void FrameAction::Update() {
  if (!action_)
    return;
  // The local owns the action, so running it does not rely on this component.
  std::function<void()> once = std::move(action_);
  action_ = nullptr;
  platform::Destroy(&gameObject());
  once();
}

}  // namespace kestrel

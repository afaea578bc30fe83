/*
 * Counts down in unscaled time and hides its own object once the count is at or below zero.
 */
#include "backend/Loading.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace kestrel {

void Loading::OnEnable() {
  countdown = seconds;
}

void Loading::Update() {
  countdown -= platform::Time::unscaledDeltaTime();
  if (countdown > 0.0f)
    return;
  countdown = seconds;
  gameObject().SetActive(false);
}

}  // namespace kestrel

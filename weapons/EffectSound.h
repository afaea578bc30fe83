#pragma once

#include <string>

#include "platform/core/Component.h"

namespace kestrel {

// The sound of a pooled effect: played each time the effect is taken from the pool, not only
// when it is first created.
class EffectSound : public platform::Component {
 public:
  std::string clip;
  float volume = 1.0f;

  void OnEnable() override;
};

}  // namespace kestrel

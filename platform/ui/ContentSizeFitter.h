#pragma once

#include "platform/core/Component.h"

namespace kestrel::platform {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Resizes its own rectangle to what its layout group or text needs (scroll contents that grow
// with their list, labels that grow with their text).
class ContentSizeFitter : public Component {
 public:
  ContentSizeFitter();
  ~ContentSizeFitter() override;
  ContentSizeFitter(const ContentSizeFitter&) = delete;
  ContentSizeFitter& operator=(const ContentSizeFitter&) = delete;

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Fit();
};

}  // namespace kestrel::platform

#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace kestrel::platform {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Fill origins by method (the integer `fillOrigin`):
//   Horizontal: 0 left, 1 right.  Vertical: 0 bottom, 1 top.
//   Radial90: the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
//   Radial180: the edge 0 bottom, 1 left, 2 top, 3 right.
//   Radial360: the start direction 0 bottom, 1 right, 2 top, 3 left.
namespace FillOrigin {
inline constexpr int Left = 0, Right = 1;
inline constexpr int Bottom = 0, Top = 1;
inline constexpr int Radial360Bottom = 0, Radial360Right = 1, Radial360Top = 2, Radial360Left = 3;
}  // namespace FillOrigin

// A rectangle drawn with a named sprite (or a flat colour when the front-end has no such
// sprite), optionally only partly: a Filled image shows `fillAmount` of its area, grown from
// `fillOrigin` by `fillMethod` (health and reload bars, radial timers).
class Image : public Graphic {
 public:
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to [0,1]; NaN counts as 0 so a bar fed a 0/0 ratio shows empty, not garbage.
  void SetFillAmount(float amount);

  // The share of the rectangle that is drawn: fillAmount for Filled images, else 1.
  float VisibleFraction() const { return type == ImageType::Filled ? fillAmount_ : 1.0f; }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace kestrel::platform

#pragma once

#include <string_view>

namespace kestrel::platform {
class GameObject;
class Slider;
}  // namespace kestrel::platform

namespace kestrel {

// What the weapon platform and the aiming camera ask of the combat HUD (GameMenuHandler
// implements it and installs itself while it lives). Without a HUD the weapons still fire and
// the camera still turns; they only skip these calls.
class WeaponHud {
 public:
  virtual ~WeaponHud();

  // The HUD of the running fight, or nullptr.
  static WeaponHud* Current();
  static void Install(WeaponHud* hud);
  // Clears the entry only if it still names `hud`.
  static void Uninstall(WeaponHud* hud);

  // Redraws the three ammunition counts (and starts the out-of-ammunition check).
  virtual void SetAmmoText() = 0;
  virtual bool IsMissileTimerRunning() const = 0;
  virtual void StartMissileTimer() = 0;
  virtual bool IsHellFireTimerRunning() const = 0;
  virtual void StartHellFireTimer() = 0;
  // The aim cross image, whose animation restarts on every bullet.
  virtual platform::GameObject* CenterCross() const = 0;
  // The small gun's hold-to-fire button: a finger resting on it still aims.
  virtual platform::GameObject* FireButton() const = 0;
  // The zoom slider and its "1X"/"2X"/"3X" label.
  virtual platform::Slider* ZoomSlider() const = 0;
  virtual void SetZoomText(std::string_view text) = 0;
};

}  // namespace kestrel

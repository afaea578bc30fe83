#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "sim/Replay.h"

namespace kestrel::platform {
class Collider;
}

namespace kestrel {

class CameraController;
class Enemy;

// Plays a fight the way a person would, through the engine's touch input only: taps the play
// button, drags a finger to turn the aiming camera onto the unit that threatens the friendly
// unit most, holds the fire button while the cross is on it and taps the rocket and heavy
// weapon buttons when their reload bars allow, and the equipped cards' buttons one by one. It never
// moves the camera or fires by itself.
class Autopilot : public platform::Component {
 public:
  // The largest drag of one frame, in pixels.
  float maxDragPixels = 160.0f;
  // How often the target is chosen again, seconds.
  float retargetInterval = 0.25f;
  // When set, every input the autopilot feeds is also appended here with its frame.
  std::vector<ReplayInput>* recording = nullptr;

  // What the autopilot is aiming at (for tests and the desktop overlay).
  Enemy* target() const;
  int shotsOrdered() const { return taps_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Track {
    platform::Handle<Enemy> enemy;
    glm::vec3 lastPosition{0.0f};
    glm::vec3 velocity{0.0f};
    platform::Handle<platform::Collider> body;  // the unit's collider, once looked up
  };
  void PressPlay();
  void Fight();
  void ChooseTarget();
  float Threat(const Enemy& enemy, const glm::vec3& friendlyPosition) const;
  bool LineOfFire(const glm::vec3& from, const Enemy& enemy) const;
  bool LineOfFire(const glm::vec3& from, const Enemy& enemy, const glm::vec3& centre) const;
  glm::vec3 Predict(const Track& track, const glm::vec3& centre, const glm::vec3& from,
                    float speed) const;
  void Aim(const glm::vec3& from, const glm::vec3& aimPoint);
  void HoldFire(bool hold);
  void Tap(platform::GameObject* button, int32_t finger);
  void ReleaseAll();
  // The first card button of the HUD that has not been spent.
  platform::GameObject* NextCardButton() const;
  glm::vec2 ScreenCentreOf(platform::GameObject* uiObject) const;

  enum class Phase { WaitingForPanel, Fighting, Done };
  Phase phase_ = Phase::WaitingForPanel;
  std::vector<Track> tracks_;
  struct Newcomer {
    uint64_t order;
    Enemy* enemy;
  };
  std::vector<Newcomer> newcomers_;  // kept for its capacity
  struct Candidate {
    float threat;  // before the line of fire is taken into account
    int index;     // into tracks_
  };
  std::vector<Candidate> candidates_;  // kept for its capacity
  int target_ = -1;
  float retargetTimer_ = 0.0f;
  bool aimDown_ = false;
  glm::vec2 aimPosition_{0.0f};
  bool fireDown_ = false;
  int32_t tapFinger_ = -1;  // a tap in progress: released on the next frame
  int taps_ = 0;
  float playDelay_ = 0.5f;
  // A drag takes effect when the camera reads the next frame's input: the frame after that is
  // the first one whose camera targets include it.
  int64_t lastMoveFrame_ = -10;
  float sinceOnTarget_ = 1.0f;
  platform::Handle<CameraController> camera_;
  // The current target's line of fire, checked a few times a second.
  bool lineOfFire_ = false;
  float lineOfFireAge_ = 1.0f;
  float lastPress_ = -1.0f;
  float cardTimer_ = 3.0f;
};

}  // namespace kestrel

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"

namespace kestrel::platform {

// One sound the game asked for.
struct SoundRequest {
  std::string clip;
  float volume = 1.0f;  // the source's volume times the one-shot's scale (master not applied)
  float pitch = 1.0f;
  bool loop = false;
  glm::vec3 position{0, 0, 0};
  ObjectId source;        // the AudioSource, null for PlayClipAtPoint
  int64_t frame = 0;      // Time::frameCount() when asked
  uint64_t sequence = 0;  // increasing; a sink uses it to stop looped sounds
};

// Where sounds are actually played (the desktop's SDL audio); the default plays nothing.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void Play(const SoundRequest& request, float masterVolume) = 0;
  // A looped or playing sound of `sequence` should stop.
  virtual void Stop(uint64_t sequence) = 0;
  virtual void SetMasterVolume(float volume) = 0;
};

// The process's audio output: master volume (the game's "MasterVolume" setting), the record of
// what was asked to play (tests assert on it; the oldest entries go beyond `kMaxRecorded`) and
// the sink that plays it.
class AudioOutput {
 public:
  static constexpr size_t kMaxRecorded = 512;

  static float volume();
  // Clamped to [0,1]; NaN counts as 0.
  static void SetVolume(float volume);
  static bool paused();
  static void SetPaused(bool paused);

  // A sound at a world position, not tied to any source.
  static void PlayClipAtPoint(std::string_view clip, glm::vec3 position, float volume = 1.0f);

  static const std::vector<SoundRequest>& requests();
  static void ClearRequests();
  // How many requests named `clip` are recorded.
  static int CountRequests(std::string_view clip);

  // nullptr: no sink. The sink is not owned.
  static void SetSink(AudioSink* sink);
  static AudioSink* sink();

  // Length of a clip in seconds, for sources that ask whether they still play (1 s unless set).
  static void SetClipLength(std::string_view clip, float seconds);
  static float ClipLength(std::string_view clip);

  // Used by AudioSource.
  static uint64_t Submit(SoundRequest request);
  static void Stop(uint64_t sequence);
};

}  // namespace kestrel::platform

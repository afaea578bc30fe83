#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrel::platform {

// Stands in for sound clips until there are recordings: each clip name gets its own pitch
// (from a hash of the name), a short tone with a soft attack and release. Mixing is plain
// arithmetic so it can be tested without an audio device; the SDL sink calls Mix from its
// audio thread under the device lock.
class ToneMixer {
 public:
  static constexpr int kMaxVoices = 16;

  explicit ToneMixer(int sampleRate = 44100) : sampleRate_(sampleRate) {}

  // Frequency in Hz for a clip name: 220 Hz to 880 Hz in semitone steps.
  static float FrequencyOf(std::string_view clip);

  // seconds <= 0 loops until Stop.
  void Start(uint64_t id, std::string_view clip, float volume, float pitch, float seconds);
  void Stop(uint64_t id);
  void SetMasterVolume(float volume) { master_ = volume; }
  // Mono samples in [-1, 1], added to nothing (the buffer is overwritten).
  void Mix(float* out, int frames);
  int activeVoices() const { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    uint64_t id;
    double phase;
    double step;  // radians per sample
    float volume;
    int64_t length;  // samples; -1 loops
    int64_t played;
    bool releasing;
    int64_t releaseLeft;
  };

  int sampleRate_;
  float master_ = 1.0f;
  std::vector<Voice> voices_;
};

}  // namespace kestrel::platform

/*
 * Synthesises sine tones for named clips. Start appends a voice, Stop puts it into a short
 * release, and Mix renders the voices into the caller's buffer, removes finished ones and applies
 * the master volume. They share one voice list and take no lock, so calls from different threads
 * must be serialised outside.
 */
#include "platform/desktop/ToneMixer.h"

#include <algorithm>
#include <cmath>

namespace kestrel::platform {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr float kFadeSeconds = 0.01f;
}  // namespace

float ToneMixer::FrequencyOf(std::string_view clip) {
  uint32_t h = 2166136261u;  // FNV-1a: the same name always sounds the same
  for (char c : clip) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  // The remainder is 0 to 24 semitones above 220 Hz; 12, for example, gives 440 Hz.
  return 220.0f * std::pow(2.0f, static_cast<float>(h % 25) / 12.0f);
}

void ToneMixer::Start(uint64_t id, std::string_view clip, float volume, float pitch,
                      float seconds) {
  if (voices_.size() >= kMaxVoices)
    voices_.erase(voices_.begin());
  // The sign is dropped and the size bounded, so -2 plays like 2 and 0 becomes 0.1.
  const float p = std::clamp(std::fabs(pitch), 0.1f, 3.0f);
  Voice v;
  v.id = id;
  v.phase = 0;
  v.step = kTwoPi * FrequencyOf(clip) * p / sampleRate_;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.length = seconds > 0 ? static_cast<int64_t>(seconds * sampleRate_) : -1;
  v.played = 0;
  v.releasing = false;
  v.releaseLeft = 0;
  voices_.push_back(v);
}

void ToneMixer::Stop(uint64_t id) {
  for (Voice& v : voices_) {
    // A voice already releasing is skipped, so a repeated Stop does not restart its fade.
    if (v.id == id && !v.releasing) {
      v.releasing = true;
      v.releaseLeft = static_cast<int64_t>(kFadeSeconds * sampleRate_);
    }
  }
}

void ToneMixer::Mix(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  // At least 1, because the envelope divides by it.
  const int64_t fade = std::max<int64_t>(1, static_cast<int64_t>(kFadeSeconds * sampleRate_));
  for (Voice& v : voices_) {
    for (int i = 0; i < frames; ++i) {
      if (v.releasing && v.releaseLeft <= 0)
        break;
      if (v.length >= 0 && v.played >= v.length)
        break;
      // The lowest of the attack, end and release ramps wins, so a tone shorter than two fades
      // peaks below full level.
      float env = std::min(1.0f, static_cast<float>(v.played) / fade);
      if (v.length >= 0)
        env = std::min(env, static_cast<float>(v.length - v.played) / fade);
      if (v.releasing) {
        env = std::min(env, static_cast<float>(v.releaseLeft) / fade);
        --v.releaseLeft;
      }
      out[i] += static_cast<float>(std::sin(v.phase)) * v.volume * env * 0.25f;
      // Wrapping keeps the phase small, and storing it in the voice lets the wave continue
      // unbroken into the next call.
      v.phase = std::fmod(v.phase + v.step, kTwoPi);
      ++v.played;
    }
  }
  std::erase_if(voices_, [](const Voice& v) {
    return (v.releasing && v.releaseLeft <= 0) || (v.length >= 0 && v.played >= v.length);
  });
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i] * master_, -1.0f, 1.0f);
}

}  // namespace kestrel::platform

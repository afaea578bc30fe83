#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace kestrel::platform {

// A sound emitter on an object: a clip for Play (looping or once) and one-shots of any clip.
// A muted source asks for nothing. Volume and pitch apply when a sound starts.
class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  void PlayOneShot(std::string_view clip, float volumeScale = 1.0f);
  // The clip of Play is sounding (looped, or within its length).
  bool isPlaying() const;
  void SetVolume(float v);
  void SetPitch(float p);

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  uint64_t playing_ = 0;  // request sequence of the sound started by Play
  float playedFor_ = 0.0f;
};

}  // namespace kestrel::platform

#pragma once

#include <cstdint>
#include <memory>

#include "platform/present/AudioOutput.h"

namespace kestrel::platform {

class ToneMixer;

// Plays the game's sound requests through SDL2 audio as generated tones. Opening fails softly
// (no audio device, as under Xvfb in CI): the sink then stays silent and says so once.
class SdlAudioSink final : public AudioSink {
 public:
  SdlAudioSink();
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  bool isOpen() const { return device_ != 0; }

  void Play(const SoundRequest& request, float masterVolume) override;
  void Stop(uint64_t sequence) override;
  void SetMasterVolume(float volume) override;

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);

  uint32_t device_ = 0;
  std::unique_ptr<ToneMixer> mixer_;
};

}  // namespace kestrel::platform

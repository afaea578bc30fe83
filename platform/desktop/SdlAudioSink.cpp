/*
 * Owns an SDL audio device whose callback pulls samples from a ToneMixer. Play, Stop and volume
 * changes come from the caller, while SDL runs the callback on its own thread, so they touch the
 * mixer only under the device lock. Without a device they do nothing.
 */
#include "platform/desktop/SdlAudioSink.h"

#include <SDL.h>

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/desktop/ToneMixer.h"

namespace kestrel::platform {

SdlAudioSink::SdlAudioSink() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(std::string("desktop audio: no audio (") + SDL_GetError() + "); sounds are skipped");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudioSink::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The mixer must exist before the device can call back. No format changes are allowed on
  // opening, so the requested rate holds and SDL converts if the hardware differs.
  mixer_ = std::make_unique<ToneMixer>(want.freq);
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    LogWarning(std::string("desktop audio: cannot open a device (") + SDL_GetError() +
               "); sounds are skipped");
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioSink::~SdlAudioSink() {
  // Closing ends the callbacks before the mixer member is destroyed.
  if (device_ != 0)
    SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Callback(void* self, uint8_t* stream, int bytes) {
  auto* sink = static_cast<SdlAudioSink*>(self);
  // SDL counts bytes: a mono buffer of 4096 bytes is 1024 float samples.
  sink->mixer_->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SdlAudioSink::Play(const SoundRequest& r, float masterVolume) {
  if (device_ == 0)
    return;
  // A clip of two seconds is started with 0.25, and a looping one with 0.
  const float seconds = r.loop ? 0.0f : std::min(AudioOutput::ClipLength(r.clip), 0.25f);
  SDL_LockAudioDevice(device_);
  mixer_->SetMasterVolume(masterVolume);
  mixer_->Start(r.sequence, r.clip, r.volume, r.pitch, seconds);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioSink::Stop(uint64_t sequence) {
  if (device_ == 0)
    return;
  SDL_LockAudioDevice(device_);
  mixer_->Stop(sequence);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioSink::SetMasterVolume(float volume) {
  if (device_ == 0)
    return;
  SDL_LockAudioDevice(device_);
  mixer_->SetMasterVolume(volume);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace kestrel::platform

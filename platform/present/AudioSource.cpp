/*
 * Turns a component's settings into requests for AudioOutput and remembers the sequence number of
 * the sound Play started. Update ages that sound and forgets it once its length has passed.
 * One-shots are not remembered, so neither Stop nor isPlaying covers them.
 */
#include "platform/present/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/present/AudioOutput.h"

namespace kestrel::platform {

void AudioSource::Awake() {
  if (playOnAwake)
    Play();
}

void AudioSource::Play() {
  // Runs before the checks, so Play on a muted source still ends the earlier sound.
  Stop();
  if (mute || clip.empty() || !isActiveAndEnabled())
    return;
  SoundRequest r;
  r.clip = clip;
  r.volume = volume;
  r.pitch = pitch;
  r.loop = loop;
  r.position = transform().position();
  r.source = id();
  playing_ = AudioOutput::Submit(std::move(r));
  playedFor_ = 0.0f;
}

void AudioSource::Stop() {
  if (playing_ != 0)
    AudioOutput::Stop(playing_);
  playing_ = 0;
  playedFor_ = 0.0f;
}

void AudioSource::PlayOneShot(std::string_view oneShot, float volumeScale) {
  if (mute || oneShot.empty() || !isActiveAndEnabled())
    return;
  SoundRequest r;
  r.clip = std::string(oneShot);
  r.volume = volume * volumeScale;
  r.pitch = pitch;
  r.position = transform().position();
  r.source = id();
  AudioOutput::Submit(std::move(r));
}

bool AudioSource::isPlaying() const {
  if (playing_ == 0)
    return false;
  if (loop)
    return true;
  // Pitch shortens the time needed: at pitch 2 a 1 s clip ends after 0.5 s. The 0.01 floor lets a
  // clip at pitch 0 end too, after 100 s per second of length.
  const float rate = std::max(std::fabs(pitch), 0.01f);
  return playedFor_ * rate < AudioOutput::ClipLength(clip);
}

void AudioSource::SetVolume(float v) {
  volume = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float p) {
  if (!std::isnan(p))
    pitch = std::clamp(p, -3.0f, 3.0f);
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::Update() {
  if (playing_ == 0)
    return;
  playedFor_ += Time::deltaTime();
  if (!isPlaying())
    playing_ = 0;
}

}  // namespace kestrel::platform

/*
 * Keeps one process-wide state through which sounds pass: Submit numbers a request, records it and
 * hands it to the sink if one is set and output is not paused. Volume and pause both reach the
 * sink as a single master volume, where paused means 0 and the stored volume is left untouched.
 */
#include "platform/present/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "platform/core/Engine.h"

namespace kestrel::platform {

namespace {

struct State {
  float volume = 1.0f;
  bool paused = false;
  std::vector<SoundRequest> requests;
  AudioSink* sink = nullptr;
  uint64_t sequence = 0;
  std::map<std::string, float, std::less<>> lengths;
};

State& S() {
  static State s = [] {
    State fresh;
    fresh.requests.reserve(AudioOutput::kMaxRecorded);  // the record never grows mid-fight
    return fresh;
  }();
  return s;
}

}  // namespace

float AudioOutput::volume() {
  return S().volume;
}

void AudioOutput::SetVolume(float volume) {
  // NaN is tested first because clamp would pass it through.
  S().volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (S().sink)
    S().sink->SetMasterVolume(S().paused ? 0.0f : S().volume);
}

bool AudioOutput::paused() {
  return S().paused;
}

void AudioOutput::SetPaused(bool paused) {
  S().paused = paused;
  if (S().sink)
    S().sink->SetMasterVolume(paused ? 0.0f : S().volume);
}

void AudioOutput::PlayClipAtPoint(std::string_view clip, glm::vec3 position, float volume) {
  SoundRequest r;
  r.clip = std::string(clip);
  r.volume = volume;
  r.position = position;
  Submit(std::move(r));
}

const std::vector<SoundRequest>& AudioOutput::requests() {
  return S().requests;
}

void AudioOutput::ClearRequests() {
  S().requests.clear();
}

int AudioOutput::CountRequests(std::string_view clip) {
  return static_cast<int>(std::count_if(S().requests.begin(), S().requests.end(),
                                        [&](const SoundRequest& r) { return r.clip == clip; }));
}

// A new sink gets the current level at once, so volume and sink can be set in either order.
void AudioOutput::SetSink(AudioSink* sink) {
  S().sink = sink;
  if (sink)
    sink->SetMasterVolume(S().paused ? 0.0f : S().volume);
}

AudioSink* AudioOutput::sink() {
  return S().sink;
}

void AudioOutput::SetClipLength(std::string_view clip, float seconds) {
  // With 0.0f as the first argument, max turns NaN into 0 as well as negative lengths.
  S().lengths[std::string(clip)] = std::max(0.0f, seconds);
}

float AudioOutput::ClipLength(std::string_view clip) {
  auto it = S().lengths.find(clip);
  return it != S().lengths.end() ? it->second : 1.0f;
}

// Numbers start at 1, leaving 0 to mean "no sound" in Stop and AudioSource. A request made while
// paused is recorded but not played later.
uint64_t AudioOutput::Submit(SoundRequest request) {
  State& s = S();
  request.sequence = ++s.sequence;
  request.frame = Engine::HasCurrent() ? Engine::Current().frameCount() : 0;
  // Dropping a quarter at once spares shifting the vector on every call: at 512 entries the oldest
  // 128 go, and the push leaves 385.
  if (s.requests.size() >= kMaxRecorded)
    s.requests.erase(s.requests.begin(), s.requests.begin() + kMaxRecorded / 4);
  s.requests.push_back(request);
  if (s.sink && !s.paused)
    s.sink->Play(request, s.volume);
  return request.sequence;
}

void AudioOutput::Stop(uint64_t sequence) {
  if (S().sink && sequence != 0)
    S().sink->Stop(sequence);
}

}  // namespace kestrel::platform

/*
 * Exercises the presentation components without a screen or a sound device, by reading back the
 * state and requests they record. Each test creates objects, steps the headless runtime a fixed
 * number of frames and compares timers, points or counters with hand-computed values. Frame counts
 * therefore stand for simulated time, at 0.1 s each. Audio and vibration keep their state in
 * static classes shared by the tests, which the fixture resets first.
 */
#include <gtest/gtest.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/present/Animator.h"
#include "platform/present/AudioOutput.h"
#include "platform/present/AudioSource.h"
#include "platform/present/LineRenderer.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/PresentComponents.h"
#include "platform/present/ScreenEffect.h"
#include "platform/present/TrailRenderer.h"
#include "platform/present/Vibration.h"

namespace kestrel::platform {
namespace {

// Gives each test a fresh runtime with a 0.1 s frame, so changing that step would invalidate the
// frame counts below.
class PresentTest : public ::testing::Test {
 protected:
  // Requests, volume and vibration counts are static and outlive a test, so exact counts such as
  // two recorded sounds need this reset.
  void SetUp() override {
    AudioOutput::ClearRequests();
    AudioOutput::SetVolume(1);
    Vibration::Reset();
  }
  HeadlessRuntime runtime{EngineOptions{}, 0.1f};
};

TEST_F(PresentTest, AnimatorKeepsParametersUntilRestarted) {
  Animator* anim = CreateObject("soldier")->AddComponent<Animator>();
  EXPECT_EQ(anim->GetInteger("shoot"), 0);
  anim->SetInteger("shoot", 1);
  anim->SetInteger("die", 3);
  anim->SetTrigger("hit");
  EXPECT_EQ(anim->GetInteger("die"), 3);
  EXPECT_TRUE(anim->IsTriggerSet("hit"));
  anim->Play("Run");
  runtime.RunFrames(5);
  EXPECT_NEAR(anim->stateTime(), 0.5f, 1e-4f);
  // The second run of five frames must add nothing to the 0.5 s already played.
  anim->SetEnabled(false);
  runtime.RunFrames(5);
  EXPECT_NEAR(anim->stateTime(), 0.5f, 1e-4f) << "a disabled animator stands still";
  // Rebind works on the disabled animator too: it drops the parameters altogether, rather than
  // zeroing them, and empties the current state.
  anim->Rebind();
  EXPECT_FALSE(anim->HasParameter("shoot"));
  EXPECT_EQ(anim->currentState(), "");
  EXPECT_EQ(anim->restartCount(), 1);
}

TEST_F(PresentTest, ParticleEffectPlaysForItsDurationThenItsParticlesDie) {
  GameObject* root = CreateObject("explosion");
  auto* fx = root->AddComponent<ParticleEffect>();
  fx->playOnAwake = false;
  fx->duration = 0.5f;
  fx->startLifetime = 0.3f;
  auto* sparks = CreateObject("sparks", &root->transform())->AddComponent<ParticleEffect>();
  sparks->playOnAwake = false;
  // Clearing playOnAwake after AddComponent comes too late to prevent the first start, so both
  // effects are stopped and their particles cleared here, children included.
  fx->Stop(true, true);  // both started when they were added
  runtime.RunFrame();
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  EXPECT_TRUE(sparks->isPlaying()) << "children play with their root";
  runtime.RunFrames(6);  // 0.6 s: emission over, particles still alive
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(fx->isPlaying());
  // Particles emitted up to 0.5 s live 0.3 s more, so the last die by 0.8 s; nine frames reach 0.9
  // s.
  runtime.RunFrames(3);
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_TRUE(fx->isStopped());

  fx->loop = true;
  fx->Play(false);
  // The root's starts are the one on being added, Play() and Play(false); the child missed the
  // last.
  EXPECT_EQ(fx->playCount(), 3);
  EXPECT_EQ(sparks->playCount(), 2) << "Play(false) leaves the children alone";
  // Two seconds is four times the duration, so still playing here is due to loop.
  runtime.RunFrames(20);
  EXPECT_TRUE(fx->isPlaying());
  fx->Stop(true, true);
  EXPECT_FALSE(fx->isPlaying()) << "stopped and cleared";
  // With playOnAwake still false, hiding and showing the object must not restart the effect.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_FALSE(fx->isPlaying());
  fx->playOnAwake = true;
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_TRUE(fx->isPlaying()) << "play-on-awake effects start again when shown";
}

TEST_F(PresentTest, TrailRecordsMovementAndForgetsOldPoints) {
  GameObject* missile = CreateObject("missile");
  auto* trail = missile->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  trail->minVertexDistance = 0.5f;
  for (int i = 0; i < 3; ++i) {
    missile->transform().SetPosition({static_cast<float>(i), 0, 0});
    runtime.RunFrame();
  }
  // The step from 2 to 2.2 is 0.2, below the 0.5 minimum, so no point is added.
  missile->transform().SetPosition({2.2f, 0, 0});  // too close to the last point
  runtime.RunFrame();
  ASSERT_EQ(trail->positionCount(), 2);  // the oldest is 0.3 s old and gone
  EXPECT_EQ(trail->GetPosition(0), glm::vec3(1, 0, 0));
  // Points keep ageing once emission is off: four frames add 0.4 s, past the 0.25 s limit, and the
  // trail empties.
  trail->emitting = false;
  runtime.RunFrames(4);
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(PresentTest, LineRendererResizesAndMapsLocalPoints) {
  GameObject* laser = CreateObject("laser");
  laser->transform().SetPosition({0, 10, 0});
  auto* line = laser->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(1, {0, 0, 5});
  EXPECT_EQ(line->GetPosition(0), glm::vec3(0));
  line->SetPositionCount(3);
  EXPECT_EQ(line->GetPosition(2), glm::vec3(0, 0, 5)) << "new points copy the last one";
  // Local points are moved by the object's transform when read as world positions: (0, 0, 5) on an
  // object at height 10 gives (0, 10, 5).
  line->useWorldSpace = false;
  EXPECT_EQ(line->WorldPositions()[1], glm::vec3(0, 10, 5));
}

TEST_F(PresentTest, AudioRecordsRequestsAndHonoursMuteAndMasterVolume) {
  // Stores what reaches the output device, with the request volume already multiplied by the
  // master volume it is handed.
  struct Sink : AudioSink {
    std::vector<std::pair<std::string, float>> played;
    std::vector<uint64_t> stopped;
    float master = -1;
    void Play(const SoundRequest& r, float m) override {
      played.emplace_back(r.clip, r.volume * m);
    }
    void Stop(uint64_t s) override { stopped.push_back(s); }
    void SetMasterVolume(float v) override { master = v; }
  } sink;
  AudioOutput::SetSink(&sink);
  AudioOutput::SetVolume(0.5f);
  EXPECT_EQ(sink.master, 0.5f);
  AudioSource* gun = CreateObject("gun")->AddComponent<AudioSource>();
  gun->volume = 0.8f;
  gun->PlayOneShot("shot", 0.5f);
  // A muted one-shot is dropped before it is recorded or sent on, which is why two requests, not
  // three, are expected below.
  gun->mute = true;
  gun->PlayOneShot("shot");
  gun->mute = false;
  gun->clip = "engine";
  gun->loop = true;
  gun->Play();
  EXPECT_TRUE(gun->isPlaying());
  gun->gameObject().SetActive(false);
  EXPECT_FALSE(gun->isPlaying()) << "a hidden source goes quiet";
  // The sink is a local variable, so it is detached before the assertions, which may return early
  // and would leave a dangling pointer.
  AudioOutput::SetSink(nullptr);

  EXPECT_EQ(AudioOutput::CountRequests("shot"), 1);
  ASSERT_EQ(AudioOutput::requests().size(), 2u);
  // The record holds the volume before the master is applied, 0.8 * 0.5 = 0.4, while the sink
  // hears 0.4 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(AudioOutput::requests()[0].volume, 0.4f);
  EXPECT_TRUE(AudioOutput::requests()[1].loop);
  ASSERT_EQ(sink.played.size(), 2u);
  EXPECT_FLOAT_EQ(sink.played[0].second, 0.2f);
  // Hiding the source stopped the looping sound, identified by the sequence number of its request.
  EXPECT_EQ(sink.stopped, std::vector<uint64_t>{AudioOutput::requests()[1].sequence});

  // Volume is clamped to at most 1, and NaN, which plain comparisons would let slip through,
  // becomes silence.
  AudioOutput::SetVolume(7);
  EXPECT_EQ(AudioOutput::volume(), 1.0f);
  AudioOutput::SetVolume(std::nanf(""));
  EXPECT_EQ(AudioOutput::volume(), 0.0f);
  for (size_t i = 0; i < AudioOutput::kMaxRecorded * 3; ++i)
    AudioOutput::PlayClipAtPoint("tick", {});
  EXPECT_LE(AudioOutput::requests().size(), AudioOutput::kMaxRecorded) << "the record is bounded";
}

TEST_F(PresentTest, OneShotSoundOfAClipEndsAfterItsLength) {
  // The registered length lets a sound end by simulated time: 0.25 s is still running after one
  // frame and over after four.
  AudioOutput::SetClipLength("beep", 0.25f);
  AudioSource* src = CreateObject("speaker")->AddComponent<AudioSource>();
  src->clip = "beep";
  src->Play();
  runtime.RunFrame();
  EXPECT_TRUE(src->isPlaying());
  runtime.RunFrames(3);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(PresentTest, ScreenEffectsAreFoundByNameAndRunOnce) {
  auto* glitch = CreateObject("glitch")->AddComponent<ScreenEffect>();
  glitch->effect = "Glitch";
  glitch->duration = 0.3f;
  EXPECT_EQ(ScreenEffect::Find("Glitch"), glitch);
  EXPECT_EQ(ScreenEffect::Find("Shine"), nullptr);
  // The on switch and the timed run are independent: the run ends after 0.3 s, yet the effect
  // stays on.
  glitch->SetOn(true);
  glitch->Play();
  runtime.RunFrame();
  EXPECT_NEAR(glitch->runProgress(), 1.0f / 3.0f, 1e-4f);
  runtime.RunFrames(3);
  EXPECT_FALSE(glitch->isRunning());
  EXPECT_TRUE(glitch->isOn());
  Vibration::Vibrate(30);
  Vibration::Vibrate();
  EXPECT_EQ(Vibration::requestCount(), 2);
  EXPECT_EQ(Vibration::lastMilliseconds(), Vibration::kDefaultMilliseconds);
}

TEST_F(PresentTest, TemplatesNamePresentationComponentsAndTheirFields) {
  RegisterPresentComponents();
  const auto doc = nlohmann::ordered_json::parse(R"({"templates": [{
    "name": "Crate",
    "components": [
      {"type": "MeshRenderer", "fields": {"primitive": "Cylinder", "color": [1, 0, 0, 1]}},
      {"type": "LineRenderer", "fields": {"positions": [[0, 0, 0], [1, 2, 3]]}}
    ]}]})");
  const ContentErrors errors = TemplateLibrary::Instance().LoadDocument(doc, "test.json");
  ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  const auto bad = nlohmann::ordered_json::parse(R"({"templates": [{"name": "Bad",
    "components": [{"type": "MeshRenderer", "fields": {"primitive": "Teapot"}}]}]})");
  // An unknown primitive name is reported as a content error at load time, and the Crate loaded
  // earlier remains usable.
  EXPECT_FALSE(TemplateLibrary::Instance().LoadDocument(bad, "bad.json").empty());
  GameObject* crate = Instantiate("Crate", glm::vec3(0), glm::quat(1, 0, 0, 0));
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->GetComponent<MeshRenderer>()->primitive, PrimitiveType::Cylinder);
  EXPECT_EQ(crate->GetComponent<MeshRenderer>()->color, glm::vec4(1, 0, 0, 1));
  // Authoring the positions array also sets the point count, so index 1 is readable without
  // SetPositionCount.
  EXPECT_EQ(crate->GetComponent<LineRenderer>()->GetPosition(1), glm::vec3(1, 2, 3));
  EXPECT_EQ(ParsePrimitiveType("Capsule"), PrimitiveType::Capsule);
  EXPECT_FALSE(ParsePrimitiveType("Teapot").has_value());
}

}  // namespace
}  // namespace kestrel::platform

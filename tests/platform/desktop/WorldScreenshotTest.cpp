// The battlefield's world on the desktop front-end, checked on pixel regions: height-field
// ground lit by the sun's side, shadows at each quality, the camera look, ground marks and
// particles. Needs a display: CTest runs it under Xvfb with software OpenGL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "ScreenshotSupport.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/present/DynamicMesh.h"
#include "platform/present/Light.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/RenderQuality.h"
#include "platform/present/ScreenEffect.h"

namespace kestrel::platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHigh = 0, kMedium = 1, kLow = 2;

struct Shot {
  std::vector<uint8_t> rgb;
  glm::ivec2 size;
  // Mean of r + g + b (0..765) over a square of `half` pixels around a screen point (origin
  // bottom-left).
  float Brightness(glm::vec2 p, int half = 3) const { return Mean(p, half).x; }
  // x: r + g + b, y: r - b (warmth), both averaged.
  glm::vec2 Mean(glm::vec2 p, int half = 3) const {
    glm::vec2 sum(0);
    int n = 0;
    for (int y = static_cast<int>(p.y) - half; y <= static_cast<int>(p.y) + half; ++y) {
      for (int x = static_cast<int>(p.x) - half; x <= static_cast<int>(p.x) + half; ++x) {
        if (x < 0 || y < 0 || x >= size.x || y >= size.y)
          continue;
        const size_t i = (static_cast<size_t>(size.y - 1 - y) * size.x + x) * 3;
        sum += glm::vec2(rgb[i] + rgb[i + 1] + rgb[i + 2], rgb[i] - static_cast<int>(rgb[i + 2]));
        ++n;
      }
    }
    return n ? sum / static_cast<float>(n) : glm::vec2(0);
  }
};

class WorldScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopOptions options = screen::HiddenFixedFrames();
    auto created = DesktopApp::Create(options);
    ASSERT_TRUE(created.ok()) << created.error().message;
    app = std::move(*created);
    app->renderer().fogDensity = 0;
  }

  // Loads a scene of a camera at `eye` looking at `target`, a sun shining along `sun`, and
  // whatever `build` adds; then draws a few frames.
  void Load(glm::vec3 eye, glm::vec3 target, glm::vec3 sun, std::function<void()> build) {
    Engine::Current().RegisterScene("World", [=] {
      GameObject* cam = CreateObject("Main Camera");
      cam->SetTag("MainCamera");
      cam->AddComponent<Camera>()->SetFieldOfView(50);
      cam->transform().SetPosition(eye);
      cam->transform().LookAt(target);
      GameObject* light = CreateObject("Sun");
      Light* l = light->AddComponent<Light>();
      l->type = LightType::Directional;
      light->transform().SetPosition({0, 10, 0});
      light->transform().LookAt(glm::vec3(0, 10, 0) + sun);
      build();
    });
    app->engine().LoadScene("World");
    Frames(3);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->RunFrame(kFrame);
  }
  Shot Capture() {
    if (const char* dir = std::getenv("KESTREL_WORLD_SHOTS"))
      (void)app->SaveScreenshot(std::string(dir) + "/" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                std::to_string(shots++) + ".png");
    return {app->ReadPixels(), app->drawableSize()};
  }
  int shots = 0;
  glm::vec2 Screen(glm::vec3 world) const {
    return glm::vec2(Camera::main()->WorldToScreenPoint(world));
  }
  static GameObject* Ground(float size = 100) {
    GameObject* g = CreatePrimitive(PrimitiveType::Plane, "Ground");
    g->transform().SetLocalScale({size / 10, 1, size / 10});
    g->GetComponent<MeshRenderer>()->color = {0.6f, 0.55f, 0.45f, 1};
    return g;
  }
  static GameObject* Unit(glm::vec3 at) {
    GameObject* u = CreatePrimitive(PrimitiveType::Cube, "Unit");
    u->transform().SetPosition(at);
    u->transform().SetLocalScale(glm::vec3(2));
    u->GetComponent<MeshRenderer>()->color = {0.2f, 0.3f, 0.8f, 1};
    return u;
  }

  std::unique_ptr<DesktopApp> app;
};

// A ridge running along z: its west face rises towards a sun shining east and down, its east
// face falls away from it.
TEST_F(WorldScreenshotTest, HeightFieldSlopesAreLitByWhichWayTheyFace) {
  Load({30, 60, -25}, {30, 0, 30}, {1, -1, 0}, [] {
    auto field = std::make_shared<HeightField>();
    field->samplesX = 31;
    field->samplesZ = 31;
    field->size = {60, 0, 60};
    for (int j = 0; j < 31; ++j) {
      for (int i = 0; i < 31; ++i) field->heights.push_back(15.0f - std::abs(i - 15) * 1.0f);
    }
    GameObject* t = CreateObject("Terrain");
    t->AddComponent<TerrainCollider>()->SetHeightField(field);
  });
  const Shot shot = Capture();
  const float facing = shot.Brightness(Screen({15, 7.5f, 30}), 5);
  const float away = shot.Brightness(Screen({45, 7.5f, 30}), 5);
  EXPECT_GT(facing, away * 1.3f) << "facing " << facing << ", away " << away;
  EXPECT_GT(away, 60.0f) << "the far side is lit by the sky";
}

// A 2 m box on the ground under a sun shining east and steeply down: its shadow falls on its
// east side at the medium and high qualities; the low one puts a dark disc around its foot.
TEST_F(WorldScreenshotTest, AUnitShadowsTheGroundByShadowMapOrDisc) {
  Load({0, 22, -14}, {0, 0, 0}, {1, -1.5f, 0}, [] {
    Ground();
    Unit({0, 1, 0});
  });
  for (int preset : {kHigh, kMedium}) {
    RenderQuality::Current().SetPreset(preset);
    Frames(1);
    const Shot shot = Capture();
    const float shadowed = shot.Brightness(Screen({1.7f, 0, 0}));
    const float open = shot.Brightness(Screen({-3.0f, 0, 0}));
    EXPECT_LT(shadowed, open * 0.8f) << "preset " << preset;
    // Only the sun's side: the ground west of the box stays as bright as open ground.
    EXPECT_GT(shot.Brightness(Screen({-1.7f, 0, 0})), open * 0.9f) << "preset " << preset;
  }
  RenderQuality::Current().SetPreset(kLow);
  Frames(1);
  const Shot low = Capture();
  const float open = low.Brightness(Screen({-4.0f, 0, -4.0f}));
  // The disc is round about the foot: darker in front of the box, and on its shaded side no
  // darker than on the sun's side.
  EXPECT_LT(low.Brightness(Screen({0, 0, -1.3f})), open * 0.8f);
  EXPECT_LT(low.Brightness(Screen({-1.3f, 0, 0})), open * 0.8f);
  EXPECT_GT(low.Brightness(Screen({0, 0, -4.0f})), open * 0.9f);
  RenderQuality::Current().SetPreset(kHigh);
}

// The camera look changes the scene's picture only while a camera effect is on, and a
// one-shot run fades out.
TEST_F(WorldScreenshotTest, CameraLookPostProcessOnlyWhileOn) {
  Load({0, 22, -14}, {0, 0, 0}, {1, -1.5f, 0}, [] {
    Ground();
    Unit({0, 1, 0});
    CreateObject("Effects")->AddComponent<ScreenEffect>()->effect = "Glitch";
  });
  auto differing = [](const Shot& a, const Shot& b) {
    int n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3 * 97)
      n += std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) > 12;
    return static_cast<float>(n) / static_cast<float>(a.rgb.size() / (3 * 97));
  };
  ScreenEffect* fx = ScreenEffect::Find("Glitch");
  ASSERT_NE(fx, nullptr);
  const Shot off = Capture();
  Frames(1);
  EXPECT_EQ(differing(off, Capture()), 0.0f);
  fx->SetOn(true);
  Frames(1);
  const Shot on = Capture();
  EXPECT_GT(differing(off, on), 0.25f);
  // Darkened corners.
  EXPECT_LT(on.Brightness({8, 8}), off.Brightness({8, 8}) * 0.8f);
  fx->SetOn(false);
  Frames(1);
  EXPECT_EQ(differing(off, Capture()), 0.0f);
}

// A dark strip laid on the ground as a dynamic mesh shows, and a change to it is drawn the
// next frame.
TEST_F(WorldScreenshotTest, DynamicMeshStripIsDrawnOnTheGround) {
  DynamicMesh* strip = nullptr;
  Load({0, 22, -14}, {0, 0, 0}, {1, -1.5f, 0}, [&] {
    Ground();
    strip = CreateObject("Strip")->AddComponent<DynamicMesh>();
    strip->Resize(4, 6);
    const Color tyre{0.05f, 0.05f, 0.05f, 0.9f};
    strip->SetVertex(0, {-0.5f, 0.02f, -6}, tyre);
    strip->SetVertex(1, {0.5f, 0.02f, -6}, tyre);
    strip->SetVertex(2, {-0.5f, 0.02f, 6}, tyre);
    strip->SetVertex(3, {0.5f, 0.02f, 6}, tyre);
    strip->SetTriangle(0, 0, 1, 2);
    strip->SetTriangle(3, 1, 3, 2);
  });
  // The ground alone first: the strip is judged against the very same pixels without it.
  strip->SetEnabled(false);
  Frames(1);
  const Shot bare = Capture();
  strip->SetEnabled(true);
  Frames(1);
  const Shot shot = Capture();
  for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(0, 0, 4)})
    EXPECT_LT(shot.Brightness(Screen(p)), bare.Brightness(Screen(p)) * 0.4f);
  // Moved aside: the old place is open ground again.
  for (size_t v = 0; v < 4; ++v)
    strip->SetVertex(v, strip->positions()[v] + glm::vec3(6, 0, 0), strip->colors()[v]);
  Frames(1);
  const Shot moved = Capture();
  EXPECT_GT(moved.Brightness(Screen({0, 0, 0})), bare.Brightness(Screen({0, 0, 0})) * 0.95f);
  EXPECT_LT(moved.Brightness(Screen({6, 0, 0})), bare.Brightness(Screen({6, 0, 0})) * 0.5f);
}

// The sea is drawn as water: ripples that move with time and a sheen of the sky, unlike a
// solid body of the same colour beside it.
TEST_F(WorldScreenshotTest, WaterRipplesAndMirrorsTheSky) {
  Load({0, 6, -30}, {0, 0, 10}, {1, -1.5f, 0.5f}, [] {
    for (float x : {-40.0f, 40.0f}) {
      GameObject* sea = CreatePrimitive(PrimitiveType::Cube, x < 0 ? "Sea" : "Slab");
      sea->transform().SetPosition({x, -0.5f, 30});
      sea->transform().SetLocalScale({78, 1, 100});
      auto* mr = sea->GetComponent<MeshRenderer>();
      mr->color = {0.1f, 0.25f, 0.4f, 1};
      mr->surface = x < 0 ? SurfaceKind::Water : SurfaceKind::Solid;
    }
  });
  const Shot first = Capture();
  Frames(40);
  const Shot later = Capture();
  int moved = 0, samples = 0;
  float water = 0, solid = 0;
  for (float z = 0; z < 40; z += 4) {
    for (float x = 5; x < 35; x += 5) {
      const glm::vec2 w = Screen({-x, 0, z}), s = Screen({x, 0, z});
      moved += std::abs(first.Brightness(w, 1) - later.Brightness(w, 1)) > 3 ? 1 : 0;
      water += first.Brightness(w, 1);
      solid += first.Brightness(s, 1);
      ++samples;
    }
  }
  EXPECT_GT(moved, samples / 4) << "ripples move";
  EXPECT_GT(water, solid * 1.15f) << "the sky's sheen";
  // The solid slab holds still.
  EXPECT_NEAR(first.Brightness(Screen({20, 0, 20})), later.Brightness(Screen({20, 0, 20})), 1.0f);
}

// An explosion's burst of additive fire shows as bright warm pixels around it, and is gone
// once its particles have lived their life; a smoke column darkens what it covers.
TEST_F(WorldScreenshotTest, ExplosionAndSmokeParticlesShow) {
  ParticleEffect* fire = nullptr;
  Load({0, 12, -16}, {0, 1, 0}, {1, -1.5f, 0}, [&] {
    GameObject* g = Ground();
    g->GetComponent<MeshRenderer>()->color = {0.25f, 0.3f, 0.25f, 1};
    GameObject* fx = CreateObject("Explosion");
    fx->transform().SetPosition({0, 1, 0});
    fire = fx->AddComponent<ParticleEffect>();
    fire->startLifetime = 0.6f;
    fire->startSize = 2.0f;
    fire->endSize = 3.0f;
    fire->startSpeed = 3.0f;
    fire->startColor = {1, 0.55f, 0.12f, 0.6f};
    fire->endColor = {0.8f, 0.2f, 0.05f, 0};
    fire->additive = true;
    fire->Stop(true, true);
    GameObject* smoke = CreateObject("Smoke");
    smoke->transform().SetPosition({6, 0.5f, 0});
    ParticleEffect* s = smoke->AddComponent<ParticleEffect>();
    s->loop = true;
    s->startLifetime = 2;
    s->emissionRate = 30;
    s->startSize = 2.5f;
    s->endSize = 4;
    s->startSpeed = 1;
    s->spread = 0.3f;
    s->startColor = {0.1f, 0.1f, 0.1f, 0.8f};
    s->endColor = {0.2f, 0.2f, 0.2f, 0};
  });
  Frames(30);
  const glm::vec2 at = Screen({0, 1.3f, 0});
  const glm::vec2 before = Capture().Mean(at, 40);
  fire->Emit(40);
  Frames(4);
  const Shot burst = Capture();
  const glm::vec2 during = burst.Mean(at, 40);
  EXPECT_GT(during.x, before.x + 100) << "brighter";
  EXPECT_GT(during.y, before.y + 40) << "warmer";
  EXPECT_LT(burst.Brightness(Screen({6, 1.5f, 0}), 6),
            burst.Brightness(Screen({-6, 1.5f, 0}), 6) * 0.8f)
      << "smoke covers the ground behind it";
  Frames(45);
  EXPECT_LT(Capture().Mean(at, 40).x, before.x + 10) << "the burst is over";
}

// A moving emitter leaves its puffs where they were born: a trail behind it, not a ball at it.
TEST_F(WorldScreenshotTest, AMovingEmittersPuffsTrailBehindIt) {
  GameObject* emitter = nullptr;
  Load({0, 25, -12}, {0, 0, 0}, {1, -1.5f, 0}, [&] {
    Ground();
    emitter = CreateObject("Smoker");
    emitter->transform().SetPosition({-8, 1, 0});
    ParticleEffect* fx = emitter->AddComponent<ParticleEffect>();
    fx->loop = true;
    fx->startLifetime = 3;
    fx->emissionRate = 40;
    fx->startSize = 1.2f;
    fx->endSize = 1.2f;
    fx->startSpeed = 0;
    fx->spread = 0;
    fx->startColor = {0.05f, 0.05f, 0.05f, 0.9f};
    fx->endColor = {0.05f, 0.05f, 0.05f, 0.9f};
  });
  const Shot bare = Capture();
  for (int i = 0; i <= 60; ++i) {
    emitter->transform().SetPosition({-8.0f + 16.0f * i / 60.0f, 1, 0});
    Frames(1);
  }
  const Shot shot = Capture();
  for (float x : {-6.0f, 0.0f, 6.0f}) {
    const glm::vec2 at = Screen({x, 1, 0});
    EXPECT_LT(shot.Brightness(at), bare.Brightness(at) * 0.5f) << "along the path at x " << x;
  }
  const glm::vec2 aside = Screen({0, 1, 4});
  EXPECT_GT(shot.Brightness(aside), bare.Brightness(aside) * 0.9f);
}

}  // namespace
}  // namespace kestrel::platform

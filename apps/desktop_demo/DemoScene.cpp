/*
 * Builds a demo scene entirely in code: a small 3D world and a UI canvas. The builder passed to
 * the engine runs BuildWorld and then BuildUi; from then on the small components near the top do
 * their work in Update, using the frame time. Rect makes a centred rectangle at an anchor point,
 * and Label and Panel add text or an image to one. The button and the slider both report to the
 * same status line, through pointers their listeners capture.
 */
#include "DemoScene.h"

#include <cmath>
#include <string>

#include "platform/base/TextFormat.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/present/AudioOutput.h"
#include "platform/present/AudioSource.h"
#include "platform/present/Light.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/TrailRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kestrel::platform {

namespace {

// Circles the camera around the middle of the scene.
class OrbitCamera : public Component {
 public:
  float degreesPerSecond = 18;
  float radius = 11;
  float height = 5;
  void Update() override {
    // At 18 degrees per second a full circle takes 20 seconds, whatever the frame rate.
    angle_ += degreesPerSecond * Time::deltaTime();
    const float a = angle_ * 3.14159265f / 180.0f;
    // With the angle at 0 this gives (0, 5, -11); a quarter turn later it gives (11, 5, 0).
    transform().SetPosition({std::sin(a) * radius, height, -std::cos(a) * radius});
    // The direction depends on where the camera stands, so this has to follow SetPosition.
    transform().LookAt(glm::vec3(0, 0.8f, 0));
  }

 private:
  float angle_ = 0;
};

class Spin : public Component {
 public:
  glm::vec3 degreesPerSecond{0, 45, 0};
  // Multiplying by the frame time turns a per-frame step into a speed: 45 degrees per second makes
  // one turn in 8 seconds.
  void Update() override { transform().Rotate(degreesPerSecond * Time::deltaTime()); }
};

// Moves along a circle so its trail draws a ribbon.
class Circler : public Component {
 public:
  void Update() override {
    t_ += Time::deltaTime();
    // One lap takes 2π / 1.5, about 4.2 seconds. The height uses twice that rate, so the object
    // bobs between 2 and 3 twice a lap.
    transform().SetPosition(
        {std::cos(t_ * 1.5f) * 3.5f, 2.5f + std::sin(t_ * 3) * 0.5f, std::sin(t_ * 1.5f) * 3.5f});
  }

 private:
  float t_ = 0;
};

// Shows the frame rate twice a second.
class FrameRateLabel : public Component {
 public:
  void Update() override {
    ++frames_;
    // Unscaled time keeps the reading tied to real frames even if game time is slowed or stopped.
    time_ += Time::unscaledDeltaTime();
    // The label shows an average over the window: 30 frames in 0.5 seconds reads 60.0. The test
    // also means the division below never sees a zero time.
    if (time_ >= 0.5f) {
      if (Text* t = GetComponent<Text>())
        t->SetText("FPS: " + FormatNumber(frames_ / time_, "F1"));
      // Both counters restart together, even when there is no Text to write to, so the next window
      // stands on its own.
      frames_ = 0;
      time_ = 0;
    }
  }

 private:
  int frames_ = 0;
  float time_ = 0;
};

// Creates a child of parent. Both anchors are set to one point, so the rectangle keeps its own
// size instead of stretching, and with the centred pivot pos is the offset from that point to the
// rectangle's middle.
RectTransform* Rect(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
  GameObject* go = CreateObject(name, &parent->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// Text starts out white; callers that want another colour set it on the returned pointer.
Text* Label(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
            glm::vec2 size, std::string_view text, float fontSize, TextAnchor align) {
  RectTransform* rt = Rect(parent, name, anchor, pos, size);
  Text* t = rt->gameObject().AddComponent<Text>();
  t->SetText(std::string(text));
  t->fontSize = fontSize;
  t->alignment = align;
  t->color = Colors::White;
  // Labels lie over controls, as on the button, and must not take the pointer hits meant for them.
  t->raycastTarget = false;
  return t;
}

// Leaves raycastTarget at its default. Callers that use the panel as decoration turn it off, while
// the button and the slider track keep it to receive the pointer.
Image* Panel(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
             glm::vec2 size, Color c) {
  Image* img = Rect(parent, name, anchor, pos, size)->gameObject().AddComponent<Image>();
  img->color = c;
  return img;
}

// Object names form paths such as UI/PressButton, which main.cpp binds to the Space key, so
// renaming an object means changing its users too.
void BuildUi() {
  GameObject* root = CreateObject("UI");
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->referenceResolution = {1280, 720};
  canvas->matchWidthOrHeight = 0.5f;
  root->AddComponent<RectTransform>();

  const Color panel{0.08f, 0.1f, 0.18f, 0.92f};
  // The anchor is the middle of the top edge. A centre 80 below it and a height of 110 make the
  // bar cover 25 to 135 units below the top.
  Panel(root, "TitleBar", {0.5f, 1}, {0, -80}, {1100, 110}, panel)->raycastTarget = false;
  // Persian on the right, English on the left, the same size: the screenshot compares them.
  Label(root, "PersianLabel", {0.5f, 1}, {270, -80}, {480, 90}, kPersianStart, kLabelFontSize,
        TextAnchor::MiddleRight);
  // The two labels mirror each other: this one spans -510 to -30 and the Persian one 30 to 510,
  // which leaves a gap of 60 inside the 1100-wide bar.
  Label(root, "EnglishLabel", {0.5f, 1}, {-270, -80}, {480, 90}, kEnglishStart, kLabelFontSize,
        TextAnchor::MiddleLeft);

  Panel(root, "MixedBar", {0.5f, 1}, {0, -180}, {1100, 60}, panel)->raycastTarget = false;
  Text* mixed = Label(root, "MixedLine", {0.5f, 1}, {0, -180}, {1060, 56}, kMixedLine, 32,
                      TextAnchor::MiddleCenter);
  mixed->color = {1, 0.95f, 0.7f, 1};

  // A bar filled to 0.6 inside a dark frame.
  Image* frame =
      Panel(root, "FillFrame", {0.5f, 0.5f}, {0, 40}, {600, 50}, {0.12f, 0.12f, 0.14f, 1});
  frame->raycastTarget = false;
  auto* fillRt = CreateObject("Fill", &frame->transform())->AddComponent<RectTransform>();
  // The fill takes the whole frame as its rectangle; how much of it is drawn comes from the fill
  // amount, not from its size.
  fillRt->StretchToParent();
  Image* fill = fillRt->gameObject().AddComponent<Image>();
  fill->color = {1, 0.55f, 0.05f, 1};
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillOrigin = FillOrigin::Left;
  // In a frame 600 wide, 0.6 draws the left 360 units.
  fill->SetFillAmount(0.6f);
  fill->raycastTarget = false;

  // Status line the controls write to.
  Text* status = Label(root, "StatusLine", {0.5f, 0}, {0, 230}, {900, 44},
                       "Press the button or Space; drag the slider", 26, TextAnchor::MiddleCenter);
  status->color = {0.85f, 0.9f, 1, 1};

  // A button that counts presses, plays a tone and flashes.
  Image* buttonImage =
      Panel(root, "PressButton", {0.5f, 0}, {-250, 150}, {300, 80}, {0.15f, 0.55f, 0.3f, 1});
  Button* button = buttonImage->gameObject().AddComponent<Button>();
  button->gameObject().AddComponent<AudioSource>();
  Label(&button->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {280, 70}, "دکمه · Button", 30,
        TextAnchor::MiddleCenter);
  // The count must outlive BuildUi, and copies of the listener have to share it, so it lives on
  // the heap.
  auto presses = std::make_shared<int>(0);
  // The lambda holds plain pointers to the button and the status text, so both must exist whenever
  // it can run.
  button->onClick.AddListener(button, [button, status, presses] {
    ++*presses;
    status->SetText("Button pressed " + std::to_string(*presses) + " — دکمه " +
                    std::to_string(*presses) + " بار");
    if (auto* src = button->GetComponent<AudioSource>())
      src->PlayOneShot("click");
  });

  // A slider for the master volume, with its value shown.
  Image* track =
      Panel(root, "VolumeSlider", {0.5f, 0}, {200, 150}, {420, 24}, {0.25f, 0.25f, 0.3f, 1});
  Slider* slider = track->gameObject().AddComponent<Slider>();
  auto* area = CreateObject("FillArea", &track->transform())->AddComponent<RectTransform>();
  area->StretchToParent();
  auto* sliderFill = CreateObject("Fill", &area->transform())->AddComponent<RectTransform>();
  sliderFill->StretchToParent();
  Image* sliderFillImage = sliderFill->gameObject().AddComponent<Image>();
  sliderFillImage->color = {0.3f, 0.7f, 1, 1};
  sliderFillImage->raycastTarget = false;
  slider->fillRect = sliderFill;
  // Shows the present volume without reporting a change, so the opening hint in the status line
  // stays.
  slider->SetValueWithoutNotify(AudioOutput::volume());
  // The value serves as the volume directly and is multiplied by 100 for display: 0.25 reads as
  // 25%.
  slider->onValueChanged.AddListener(slider, [status](float v) {
    AudioOutput::SetVolume(v);
    status->SetText("Volume " + FormatNumber(v * 100, "F0") + "% — صدا");
  });

  Text* fps =
      Label(root, "FrameRate", {0, 0}, {110, 30}, {200, 40}, "FPS: -", 22, TextAnchor::MiddleLeft);
  fps->gameObject().AddComponent<FrameRateLabel>();
}

void BuildWorld() {
  GameObject* cam = CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->SetFieldOfView(55);
  cam->AddComponent<OrbitCamera>();
  // Run once by hand so the camera already stands on its circle before the first frame.
  cam->GetComponent<OrbitCamera>()->Update();

  GameObject* sun = CreateObject("Sun");
  Light* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  sun->transform().SetEulerAngles({50, -30, 0});

  GameObject* ground = CreatePrimitive(PrimitiveType::Plane, "Ground");
  ground->GetComponent<MeshRenderer>()->color = {0.35f, 0.45f, 0.3f, 1};
  ground->transform().SetLocalScale({2, 1, 2});

  struct Body {
    PrimitiveType type;
    glm::vec3 position;
    Color color;
  };
  const Body bodies[] = {
      {PrimitiveType::Cube, {-3, 0.5f, 0}, {0.85f, 0.25f, 0.2f, 1}},
      {PrimitiveType::Sphere, {0, 0.75f, 2.5f}, {0.25f, 0.45f, 0.9f, 1}},
      {PrimitiveType::Cylinder, {3, 1, 0}, {0.9f, 0.8f, 0.25f, 1}},
      {PrimitiveType::Capsule, {0, 1, -2.5f}, {0.9f, 0.9f, 0.9f, 1}},
  };
  for (const Body& b : bodies) {
    GameObject* go = CreatePrimitive(b.type);
    go->transform().SetPosition(b.position);
    go->GetComponent<MeshRenderer>()->color = b.color;
    go->AddComponent<Spin>();
  }
  // Relies on the default name of the sphere made in the loop, which passed no name. At scale 1.5
  // a sphere one unit across has a radius of 0.75, equal to its height, so it rests on the ground.
  GameObject* sphere = Find("Sphere");
  sphere->transform().SetLocalScale(glm::vec3(1.5f));

  GameObject* drone = CreatePrimitive(PrimitiveType::Sphere, "Drone");
  drone->transform().SetLocalScale(glm::vec3(0.3f));
  drone->GetComponent<MeshRenderer>()->color = {1, 0.4f, 0.8f, 1};
  drone->AddComponent<Circler>();
  auto* trail = drone->AddComponent<TrailRenderer>();
  trail->time = 1.2f;
  trail->startWidth = 0.25f;
  trail->startColor = {1, 0.5f, 0.9f, 0.9f};
  // Same colour as the start but with zero alpha, so the tail fades out instead of changing hue.
  trail->endColor = {1, 0.5f, 0.9f, 0};

  GameObject* smoke = CreateObject("Smoke");
  smoke->transform().SetPosition({3, 2.2f, 0});
  auto* fx = smoke->AddComponent<ParticleEffect>();
  fx->loop = true;
  fx->startColor = {0.9f, 0.9f, 0.95f, 0.6f};
  fx->startSize = 0.35f;
  fx->startSpeed = 1.2f;
  // With a lifetime of 1.5 seconds, 24 particles a second settle at about 36 alive.
  fx->emissionRate = 24;
  fx->startLifetime = 1.5f;
}

}  // namespace

// Needs a running engine and must come before the scene is loaded by name.
void RegisterDemoScene() {
  Engine::Current().RegisterScene(std::string(kDemoSceneName), [] {
    BuildWorld();
    BuildUi();
  });
}

}  // namespace kestrel::platform

/*
 * Builds a small shooting range in code and switches between its two guns. Building loads the
 * range's own templates first, then creates light, ground, on-screen text, a player carrying the
 * camera and both guns, five targets with health bars, and a soldier spawner. The player is kept
 * in a file-wide handle, which is the only link between building and updating. Exactly one gun is
 * enabled after building, and each switch keeps it so.
 */
#include "apps/kestrel/GunRange.h"

#include <string>

#include "enemies/EnemyHealth.h"
#include "enemies/GunMovement.h"
#include "enemies/GunShooter.h"
#include "enemies/RPGShooter.h"
#include "enemies/SoldierSpawnerAndController.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/present/Light.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/PresentComponents.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kestrel::app {

namespace {

using namespace platform;

// The range's own shots and scenery, as small templates.
constexpr const char* kRangeTemplates = R"({"templates": [
  {"name": "RangeTrail", "components": [
    {"type": "TrailRenderer", "fields": {"time": 0.15, "startWidth": 0.05, "endWidth": 0.0}}]},
  {"name": "RangeRocket", "scale": [0.2, 0.2, 0.6], "components": [
    {"type": "MeshRenderer", "fields": {"primitive": "Capsule", "color": [0.4, 0.45, 0.3, 1]}}]},
  {"name": "RangeHit", "scale": [0.3, 0.3, 0.3], "components": [
    {"type": "MeshRenderer", "fields": {"primitive": "Sphere", "color": [1, 0.6, 0.2, 1]}}]},
  {"name": "RangeSoldier", "scale": [0.6, 1.8, 0.6], "position": [0, 0.9, 0], "components": [
    {"type": "MeshRenderer", "fields": {"primitive": "Capsule", "color": [0.35, 0.4, 0.25, 1]}}]},
  {"name": "RangeBlast", "scale": [2, 2, 2], "components": [
    {"type": "MeshRenderer", "fields": {"primitive": "Sphere", "color": [1, 0.45, 0.1, 0.8]}}]}
]})";

// Set by BuildGunRange and read by UpdateGunRange, which does nothing while it gives no object.
Handle<GameObject> g_player;

// Makes a child rectangle of fixed size. Both anchors sit on one point, so it does not stretch
// with its parent, and the centred pivot makes `pos` the offset of its middle. The "Ammo" label,
// 360 by 40 at (200, 40), therefore spans 20 to 380 across and 20 to 60 up from its corner, and
// "Rockets" at height 80 begins just above it.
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

Text* Label(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
            const std::string& text, float width = 360.0f) {
  Text* t = Rect(parent, name, anchor, pos, {width, 40})->gameObject().AddComponent<Text>();
  t->SetText(text);
  t->fontSize = 26;
  t->color = {1, 1, 1, 1};
  // Text that is only read should not catch the pointer, since the left mouse button fires.
  t->raycastTarget = false;
  return t;
}

// A health bar on its own world-space canvas above a target.
Slider* HealthBar(GameObject* target) {
  // The pivot is a child of the target and so shares its scale. On a target 2 units high and
  // centred at height 1, the local offset of 1.6 becomes 3.2 and puts the bar at height 4.2, clear
  // of the top at 2.
  GameObject* pivot = CreateObject("BarPivot", &target->transform());
  pivot->transform().SetLocalPosition({0, 1.6f, 0});
  GameObject* barRoot = CreateObject("Bar", &pivot->transform());
  auto* canvas = barRoot->AddComponent<Canvas>();
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  auto* rt = barRoot->AddComponent<RectTransform>();
  // The size is in canvas units and the scale of 0.02 brings it down to the world: 100 by 12
  // becomes 2 by 0.24, before the target's own scale is applied.
  rt->sizeDelta = {100, 12};
  barRoot->transform().SetLocalScale(glm::vec3(0.02f));
  barRoot->AddComponent<Image>()->color = {0.15f, 0.15f, 0.15f, 0.9f};
  auto* slider = barRoot->AddComponent<Slider>();
  // The fill starts out covering the whole bar; the dark image behind it shows wherever the fill
  // does not reach.
  auto* fill = CreateObject("Fill", &barRoot->transform())->AddComponent<RectTransform>();
  fill->StretchToParent();
  fill->gameObject().AddComponent<Image>()->color = {0.85f, 0.2f, 0.2f, 1};
  slider->fillRect = fill;
  return slider;
}

}  // namespace

// Creates a whole new set of objects on each call and points the handle at the newest player.
void BuildGunRange() {
  RegisterPresentComponents();
  // Component types are registered before this because the templates refer to them by name.
  // Template errors are logged and building carries on.
  for (const auto& e :
       TemplateLibrary::Instance().LoadDocument(Json::parse(kRangeTemplates), "range"))
    LogError(e.ToString());

  GameObject* sun = CreateObject("Sun");
  sun->AddComponent<Light>()->type = LightType::Directional;
  sun->transform().SetEulerAngles({50, -30, 0});
  GameObject* ground = CreatePrimitive(PrimitiveType::Plane, "Ground");
  ground->transform().SetLocalScale({8, 1, 8});
  ground->GetComponent<MeshRenderer>()->color = {0.4f, 0.42f, 0.33f, 1};
  auto* floor = ground->AddComponent<BoxCollider>();
  floor->SetSize({10, 0.2f, 10});
  // Half the box's height of 0.2 is 0.1, so lowering its centre by 0.1 puts the top face at height
  // 0, level with the ground. The ground's scale of 8 widens the 10 by 10 box to 80 by 80.
  floor->SetCenter({0, -0.1f, 0});

  GameObject* ui = CreateObject("RangeUI");
  ui->AddComponent<Canvas>()->referenceResolution = {1280, 720};
  ui->AddComponent<RectTransform>();
  Text* ammo = Label(ui, "Ammo", {0, 0}, {200, 40}, "");
  Text* rockets = Label(ui, "Rockets", {0, 0}, {200, 80}, "");
  // At 1240 wide and centred on the 1280-wide reference screen, the line leaves 20 units free on
  // each side.
  Label(ui, "Help", {0.5f, 1}, {0, -30},
        "WASD move, E/Q up/down, middle mouse look, left mouse fire, 1 rifle, 2 launcher", 1240.0f);

  GameObject* player = CreateObject("Player");
  player->SetTag("MainCamera");
  player->transform().SetPosition({0, 1.7f, -10});
  player->AddComponent<Camera>()->SetFieldOfView(60);
  player->AddComponent<GunMovement>();
  // One muzzle serves both guns. As a child of the player, which is also the camera, it follows
  // every move and turn.
  GameObject* muzzle = CreateObject("Muzzle", &player->transform());
  muzzle->transform().SetLocalPosition({0.3f, -0.25f, 0.8f});
  auto* rifle = player->AddComponent<GunShooter>();
  rifle->playerCamera = player;
  rifle->muzzlePoint = muzzle;
  // These names must match those in kRangeTemplates; a template renamed there has to be renamed
  // here too.
  rifle->bulletTrailTemplate = {"RangeTrail"};
  rifle->hitEffectTemplate = {"RangeHit"};
  rifle->ammoText = ammo;
  auto* launcher = player->AddComponent<RPGShooter>();
  launcher->playerCamera = player;
  launcher->muzzlePoint = muzzle;
  launcher->rocketTemplate = {"RangeRocket"};
  launcher->hitEffectTemplate = {"RangeHit"};
  launcher->rocketsText = rockets;
  // The rifle is the starting gun. Both guns sit on the same player, so the launcher has to be off
  // or both would be active at once.
  launcher->SetEnabled(false);
  g_player = player;

  for (int i = 0; i < 5; ++i) {
    GameObject* target = CreatePrimitive(PrimitiveType::Cube, "Target" + std::to_string(i));
    // Targets stand at x = -8, -4, 0, 4 and 8, with z alternating between 12 and 15 so that they
    // form two staggered rows. Height 1 is half of the 2-unit scale, which rests them on the
    // ground.
    target->transform().SetPosition({-8.0f + 4.0f * i, 1.0f, 12.0f + 3.0f * (i % 2)});
    target->transform().SetLocalScale({1.2f, 2.0f, 1.2f});
    target->GetComponent<MeshRenderer>()->color = {0.75f, 0.7f, 0.6f, 1};
    target->AddComponent<BoxCollider>();
    auto* health = target->AddComponent<EnemyHealth>();
    health->healthBar = HealthBar(target);
    // The slider sits on "Bar", whose parent is the "BarPivot" made in HealthBar. This reads the
    // field set on the line before, so the two must stay in this order.
    health->healthBarPivot = &health->healthBar.Get()->transform().parent()->gameObject();
  }

  GameObject* spawner = CreateObject("SoldierSpawner");
  spawner->transform().SetPosition({-15, 0, 25});
  spawner->transform().SetEulerAngles({0, 90, 0});
  auto* soldiers = spawner->AddComponent<SoldierSpawnerAndController>();
  soldiers->soldierTemplate = {"RangeSoldier"};
  soldiers->Explosion = {"RangeBlast"};
}

// Key 1 selects the rifle and key 2 the launcher. If both go down together, 1 wins because it is
// tested first.
void UpdateGunRange() {
  GameObject* player = g_player.Get();
  if (player == nullptr)
    return;
  auto* rifle = player->GetComponent<GunShooter>();
  auto* launcher = player->GetComponent<RPGShooter>();
  if (Input::GetKeyDown(KeyCode::Alpha1)) {
    // The other gun is switched off before the chosen one is switched on, so the two are never
    // enabled together. Pressing the key of the current gun changes nothing about which one is
    // enabled.
    launcher->SetEnabled(false);
    rifle->SetEnabled(true);
  } else if (Input::GetKeyDown(KeyCode::Alpha2)) {
    rifle->SetEnabled(false);
    launcher->SetEnabled(true);
  }
}

}  // namespace kestrel::app

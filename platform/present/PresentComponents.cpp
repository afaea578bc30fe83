/*
 * Binds text names to the presentation components and their public settings, so that the registry
 * can fill them in from JSON. Plain members go through Field, enums through Enum with a table of
 * names, and values reachable only by a setter through Custom with functions of their own. The
 * strings are what data refers to, independent of the C++ names: a member can be renamed freely,
 * but changing its string breaks data that uses it. The registration has to run before these types
 * are looked up by name.
 */
#include "platform/present/PresentComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/present/Animator.h"
#include "platform/present/AudioSource.h"
#include "platform/present/Light.h"
#include "platform/present/LineRenderer.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/ScreenEffect.h"
#include "platform/present/SpriteRenderer.h"
#include "platform/present/TrailRenderer.h"

namespace kestrel::platform {

void RegisterPresentComponents() {
  auto& r = ComponentRegistry::Instance();
  // Only the authored setup is bound. The parameters, the current state and its time arise while
  // the game runs and have no entry here.
  r.Register<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed);
  // playOnAwake, loop, duration, startLifetime and emissionRate steer the emitter's own clocks and
  // counts; the other fields bound here affect only how it is drawn.
  r.Register<ParticleEffect>("ParticleEffect")
      .Field("playOnAwake", &ParticleEffect::playOnAwake)
      .Field("loop", &ParticleEffect::loop)
      .Field("duration", &ParticleEffect::duration)
      .Field("startLifetime", &ParticleEffect::startLifetime)
      .Field("startSize", &ParticleEffect::startSize)
      .Field("startSpeed", &ParticleEffect::startSpeed)
      .Field("emissionRate", &ParticleEffect::emissionRate)
      .Field("startColor", &ParticleEffect::startColor)
      .Field("endColor", &ParticleEffect::endColor)
      .Field("endSize", &ParticleEffect::endSize)
      .Field("additive", &ParticleEffect::additive)
      .Field("gravity", &ParticleEffect::gravity)
      .Field("spread", &ParticleEffect::spread);
  // Here time is a setting stored in a member, unlike ParticleEffect's time(), which reads a
  // running clock and is not bound.
  r.Register<TrailRenderer>("TrailRenderer")
      .Field("time", &TrailRenderer::time)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("autodestruct", &TrailRenderer::autodestruct);
  // The points are private to LineRenderer, so there is no member pointer to give to Field; the
  // custom binding checks the JSON and writes through the setter instead.
  r.Register<LineRenderer>("LineRenderer")
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("loop", &LineRenderer::loop)
      .Custom(
          FieldBinding{"positions", "list of vec3",
                       [](const Json& j) { return FieldCodec<std::vector<glm::vec3>>::Check(j); },
                       [](Component& c, const Json& j, const InstantiationContext& ctx) {
                         // The cast is unchecked and relies on this binding being applied only to
                         // the type it is registered for. SetPositions replaces the whole list, so
                         // points from the data are not appended to earlier ones.
                         static_cast<LineRenderer&>(c).SetPositions(
                             FieldCodec<std::vector<glm::vec3>>::Read(j, ctx));
                       },
                       [](const Json&) { return std::vector<std::string>{}; }});
  r.Register<SpriteRenderer>("SpriteRenderer")
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder);
  // Both name tables cover their whole enum. A new PrimitiveType or SurfaceKind value needs a row
  // here as well before data can name it.
  r.Register<MeshRenderer>("MeshRenderer")
      .Enum("primitive", &MeshRenderer::primitive,
            {{"None", PrimitiveType::None},
             {"Cube", PrimitiveType::Cube},
             {"Sphere", PrimitiveType::Sphere},
             {"Capsule", PrimitiveType::Capsule},
             {"Cylinder", PrimitiveType::Cylinder},
             {"Plane", PrimitiveType::Plane},
             {"Quad", PrimitiveType::Quad}})
      .Field("model", &MeshRenderer::model)
      .Field("color", &MeshRenderer::color)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Enum("surface", &MeshRenderer::surface,
            {{"Auto", SurfaceKind::Auto},
             {"Solid", SurfaceKind::Solid},
             {"Ground", SurfaceKind::Ground},
             {"Water", SurfaceKind::Water}});
  // The sequence and elapsed time of the playing sound are left out, as they describe playback and
  // not setup.
  r.Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("mute", &AudioSource::mute)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake);
  // Every setting is bound whatever the light's type, because the type is itself just another
  // field of the same data.
  r.Register<Light>("Light")
      .Enum("type", &Light::type,
            {{"Directional", LightType::Directional},
             {"Point", LightType::Point},
             {"Spot", LightType::Spot}})
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle);
  r.Register<ScreenEffect>("ScreenEffect")
      .Field("effect", &ScreenEffect::effect)
      .Field("duration", &ScreenEffect::duration)
      .Custom(FieldBinding{"on", "bool", [](const Json& j) { return FieldCodec<bool>::Check(j); },
                           [](Component& c, const Json& j, const InstantiationContext&) {
                             // Switches the effect through its setter instead of writing a member.
                             // The read expects a JSON boolean, which is what the check function
                             // before it tests for.
                             static_cast<ScreenEffect&>(c).SetOn(j.get<bool>());
                           },
                           [](const Json&) { return std::vector<std::string>{}; }});
}

}  // namespace kestrel::platform

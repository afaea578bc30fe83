#include "platform/desktop/GlParticles.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Engine.h"
#include "platform/desktop/GlShader.h"
#include "platform/present/ParticleEffect.h"

namespace kestrel::platform {

namespace {

const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uVp;
out vec4 vColor;
out vec2 vCorner;
void main() {
  vColor = aColor;
  vCorner = aCorner;
  gl_Position = uVp * vec4(aPos, 1.0);
})";

// A soft disc: cheap enough per pixel for many large puffs under a software rasteriser.
const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
  float r2 = dot(vCorner, vCorner);
  if (r2 >= 1.0)
    discard;
  float a = 1.0 - r2;
  fragColor = vec4(vColor.rgb, vColor.a * a * a);
})";

float Hash(uint32_t n) {
  n = (n << 13) ^ n;
  n = n * (n * n * 15731u + 789221u) + 1376312589u;
  return static_cast<float>(n & 0x7fffffffu) / static_cast<float>(0x7fffffff);
}

}  // namespace

Result<std::unique_ptr<GlParticles>> GlParticles::Create() {
  auto program = CompileProgram(kParticleVertex, kParticleFragment);
  if (!program)
    return program.error();
  std::unique_ptr<GlParticles> p(new GlParticles());
  p->program_ = *program;
  p->uVp_ = gl::GetUniformLocation(*program, "uVp");
  gl::GenVertexArrays(1, &p->vao_);
  gl::GenBuffers(1, &p->vbo_);
  gl::BindVertexArray(p->vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, p->vbo_);
  FloatAttribute(0, 3, sizeof(Vertex), 0);
  FloatAttribute(1, 4, sizeof(Vertex), offsetof(Vertex, color));
  FloatAttribute(2, 2, sizeof(Vertex), offsetof(Vertex, corner));
  gl::BindVertexArray(0);
  return p;
}

GlParticles::~GlParticles() {
  if (vbo_)
    gl::DeleteBuffers(1, &vbo_);
  if (vao_)
    gl::DeleteVertexArrays(1, &vao_);
  if (program_)
    gl::DeleteProgram(program_);
}

void GlParticles::Add(const ParticleEffect& fx, float detail, const glm::vec3& eye,
                      const glm::vec3& forward, const glm::vec3& right, const glm::vec3& up) {
  const float life = std::max(0.05f, fx.startLifetime);
  const float rate = std::max(0.0f, fx.emissionRate);
  // Births k / rate for k from 0 while emission ran (up to `emitEnd`); ages at `now`.
  float emitEnd = 0, now = 0;
  if (fx.isEmitting()) {
    emitEnd = now = fx.time();
  } else if (fx.hasEmitted()) {
    emitEnd = fx.loop ? fx.time() : std::min(fx.time(), fx.duration);
    now = emitEnd + fx.timeSinceStop();
  }
  struct Born {
    uint32_t key;
    float age;
    bool tracked;  // born from the emission (its birthplace is on the emitter's track)
  };
  Born born[kMaxPerEffect];
  int n = 0;
  const int want = static_cast<int>(std::ceil(kMaxPerEffect * std::clamp(detail, 0.0f, 1.0f)));
  const int cap = std::clamp(want, 1, kMaxPerEffect);
  if (rate > 0 && fx.hasEmitted() && now - emitEnd < life) {
    const int64_t last = static_cast<int64_t>(std::floor(emitEnd * rate));
    const int64_t first =
        std::max<int64_t>(0, static_cast<int64_t>(std::floor((now - life) * rate)) + 1);
    const int64_t alive = std::max<int64_t>(0, last - first + 1);
    // Thinned evenly when there are more than the cap, so a lower detail keeps the shape.
    const int64_t step = std::max<int64_t>(1, (alive + cap - 1) / cap);
    for (int64_t k = last; k >= first && n < cap; k -= step) {
      const float age = now - static_cast<float>(k) / rate;
      if (age >= 0 && age < life)
        born[n++] = {static_cast<uint32_t>(k) * 2u, age, true};
    }
  }
  const int burst = fx.burstCount();
  if (burst > 0) {
    const int shown = std::max(1, std::min(burst, cap - n));
    for (int i = 0; i < shown && n < kMaxPerEffect; ++i)
      born[n++] = {static_cast<uint32_t>(i) * 2u + 1u, fx.burstAge(), false};
  }
  const Transform& t = fx.transform();
  const glm::vec3 origin = t.position(), axis = t.up();
  // Where the emitter was on its emission clock, so the puffs of a moving emitter (a burning
  // helicopter, a missile) stay where they were born and trail behind it.
  Track& track = tracks_[{fx.id().index, fx.id().generation}];
  track.seen = true;
  if (track.playCount != fx.playCount() ||
      (!track.samples.empty() && emitEnd < track.samples.back().first)) {
    track.samples.clear();
    track.playCount = fx.playCount();
  }
  if (fx.isEmitting() && (track.samples.empty() || emitEnd > track.samples.back().first))
    track.samples.emplace_back(emitEnd, origin);
  while (track.samples.size() > 1 && track.samples[1].first < now - life) track.samples.pop_front();
  auto birthplace = [&](float birth) {
    const auto& at = track.samples;
    auto it =
        std::lower_bound(at.begin(), at.end(), birth,
                         [](const std::pair<float, glm::vec3>& s, float b) { return s.first < b; });
    if (it == at.end())
      return at.empty() ? origin : at.back().second;
    if (it == at.begin())
      return it->second;
    const auto& a = *(it - 1);
    const float span = it->first - a.first;
    const float f = span > 1e-6f ? (birth - a.first) / span : 1.0f;
    return a.second + (it->second - a.second) * f;
  };
  if (n == 0)
    return;
  const uint32_t seed = fx.id().index * 7919u + static_cast<uint32_t>(fx.playCount()) * 131u;
  const float spread = std::clamp(fx.spread, 0.0f, 1.0f);
  const float endSize = fx.endSize < 0 ? fx.startSize * 0.5f : fx.endSize;
  std::vector<Vertex>& out = fx.additive ? additive_ : alpha_;
  for (int i = 0; i < n; ++i) {
    const uint32_t h = seed + born[i].key * 5u;
    const glm::vec3 random(Hash(h) * 2 - 1, Hash(h + 1) * 2 - 1, Hash(h + 2) * 2 - 1);
    glm::vec3 dir = axis + random * (spread * 1.6f);
    const float len = glm::length(dir);
    dir = len > 1e-5f ? dir / len : axis;
    const float age = born[i].age, share = std::clamp(age / life, 0.0f, 1.0f);
    const float speed = fx.startSpeed * (0.55f + 0.9f * Hash(h + 3));
    const glm::vec3 from = born[i].tracked ? birthplace(now - age) : origin;
    const glm::vec3 p = from + dir * speed * age - glm::vec3(0, 0.5f * fx.gravity * age * age, 0);
    // Near the camera a puff is held to a share of its distance (a quarter or so of the
    // view's height): a software rasteriser pays for every pixel of a puff, and a few that
    // cover the whole view cost more than all the others together while hiding the fight.
    const glm::vec3 toParticle = p - eye;
    const float distance = glm::length(toParticle);
    const float size =
        std::min((fx.startSize + (endSize - fx.startSize) * share) * (0.7f + 0.6f * Hash(h + 4)),
                 kMaxSizePerMetre * distance);
    Color c = fx.startColor + (fx.endColor - fx.startColor) * share;
    // Puffs fade out as the camera reaches them, so an effect at the camera (a launch from the
    // drone) does not cover the view; those behind it or faded out cost nothing.
    c.a *= std::clamp((distance - 1.0f) / 6.0f, 0.0f, 1.0f);
    if (c.a <= 0.003f || size <= 0 || glm::dot(toParticle, forward) < -size)
      continue;
    const glm::vec3 r = right * size * 0.5f, u = up * size * 0.5f;
    const glm::vec4 col(c.r, c.g, c.b, c.a);
    out.insert(out.end(), {{p - r - u, col, {-1, -1}},
                           {p + r - u, col, {1, -1}},
                           {p + r + u, col, {1, 1}},
                           {p - r - u, col, {-1, -1}},
                           {p + r + u, col, {1, 1}},
                           {p - r + u, col, {-1, 1}}});
    ++drawn_;
  }
}

int GlParticles::Draw(const glm::mat4& vp, const glm::vec3& eye, const glm::vec3& forward,
                      const glm::vec3& right, const glm::vec3& up, float detail) {
  alpha_.clear();
  additive_.clear();
  drawn_ = 0;
  for (auto& [key, track] : tracks_) track.seen = false;
  for (ParticleEffect* fx : FindObjectsOfType<ParticleEffect>()) {
    if (fx->isActiveAndEnabled())
      Add(*fx, detail, eye, forward, right, up);
  }
  for (auto it = tracks_.begin(); it != tracks_.end();)
    it = it->second.seen ? std::next(it) : tracks_.erase(it);
  if (alpha_.empty() && additive_.empty())
    return 0;
  gl::UseProgram(program_);
  gl::UniformMatrix4fv(uVp_, 1, GL_FALSE, glm::value_ptr(vp));
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::Enable(GL_BLEND);
  gl::DepthMask(GL_FALSE);
  int calls = 0;
  for (std::vector<Vertex>* batch : {&alpha_, &additive_}) {
    if (batch->empty())
      continue;
    if (batch == &additive_)
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch->size() * sizeof(Vertex)),
                   batch->data(), GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch->size()));
    ++calls;
  }
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  return calls;
}

}  // namespace kestrel::platform

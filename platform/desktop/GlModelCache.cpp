/*
 * Loads glTF models on first request, uploads each part's vertices into its own vertex array and
 * buffer, and hands out pointers to the stored result. Preload goes through Find as well, so
 * drawing later meets the same entries. A returned pointer stays valid until Release empties the
 * map, which happens on a change of content folder and on destruction.
 */
#include "platform/desktop/GlModelCache.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/base/Log.h"
#include "platform/desktop/GlFunctions.h"
#include "platform/desktop/GlShader.h"
#include "platform/desktop/GltfModel.h"

namespace kestrel::platform {

namespace {

// Names come from content: a control character must not break the log line.
std::string Printable(std::string_view text) {
  std::string out(text.substr(0, 200));
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, count as
  // below 0x20 and turn into question marks.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = '?';
  return out;
}

}  // namespace

GlModelCache::~GlModelCache() {
  Release();
}

void GlModelCache::Release() {
  for (auto& [name, model] : entries_) {
    if (!model)
      continue;
    for (Part& p : model->parts) {
      gl::DeleteBuffers(1, &p.vbo);
      gl::DeleteVertexArrays(1, &p.vao);
    }
  }
  entries_.clear();
}

void GlModelCache::SetContentFolder(std::filesystem::path folder) {
  if (folder == folder_)
    return;
  Release();
  folder_ = std::move(folder);
}

const GlModelCache::Model* GlModelCache::Find(const std::string& name, std::string_view who) {
  if (auto it = entries_.find(name); it != entries_.end())
    return it->second ? &*it->second : nullptr;
  // The empty entry goes in before anything can fail, so each refusal below leaves it empty and
  // the next Find for that name returns nullptr from the lookup above, without a second warning or
  // disk access.
  std::optional<Model>& entry = entries_[name];
  auto refuse = [&](const std::string& why) {
    LogWarning("desktop: " + why + " (for " + Printable(who) + ", drawn as its primitive)");
    return nullptr;
  };
  if (folder_.empty())
    return refuse("model \"" + Printable(name) + "\" cannot be found: no content folder is set");
  auto file = ResolveModelFile(folder_, name);
  if (!file)
    return refuse(file.error().message);
  auto loaded = GltfModel::Load(*file, folder_ / "models");
  if (!loaded)
    return refuse(loaded.error().message);
  // The model draws, but without what these say was left out.
  for (const std::string& note : loaded->notes()) LogWarning("desktop: " + note);
  Model model;
  model.boundsMin = loaded->boundsMin();
  model.boundsMax = loaded->boundsMax();
  for (const ModelPart& src : loaded->parts()) {
    Part p;
    p.color = src.baseColor;
    p.count = static_cast<int>(src.vertices.size());
    gl::GenVertexArrays(1, &p.vao);
    gl::GenBuffers(1, &p.vbo);
    gl::BindVertexArray(p.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, p.vbo);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(src.vertices.size() * sizeof(ModelVertex)),
                   src.vertices.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, sizeof(ModelVertex), 0);
    FloatAttribute(1, 3, sizeof(ModelVertex), offsetof(ModelVertex, normal));
    model.parts.push_back(p);
  }
  // Unbound so that later buffer or attribute calls cannot alter the last part's vertex array;
  // whoever draws after Find must bind its own.
  gl::BindVertexArray(0);
  entry = std::move(model);
  return &*entry;
}

GlModelCache::PreloadStats GlModelCache::Preload(const std::vector<TemplateModel>& models) {
  const auto start = std::chrono::steady_clock::now();
  PreloadStats stats;
  for (const TemplateModel& m : models) {
    // Counts list entries, not distinct files: a list of A, A and a missing B reads A once but
    // gives loaded 2, failed 1.
    if (Find(m.model, "template " + m.where))
      ++stats.loaded;
    else
      ++stats.failed;
  }
  stats.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  char line[160];
  std::snprintf(line, sizeof line, "desktop: %d models loaded in %.1f ms (%d could not be)",
                stats.loaded, stats.milliseconds, stats.failed);
  LogInfo(line);
  return stats;
}

}  // namespace kestrel::platform

// What loading the game's models at start-up costs: reading and checking every committed
// model file, and (with a display) the same through the GL cache with the upload. The goal is
// all of them within 200 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ContentFile.h"
#include "platform/desktop/GltfModel.h"
#include "platform/desktop/TemplateModels.h"

#ifdef KESTREL_BENCH_GL
#include "platform/base/Log.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GlModelCache.h"
#include "platform/desktop/GlRenderer.h"
#endif

using namespace kestrel::platform;

namespace {

std::filesystem::path Content() {
  return ContentFolder(KESTREL_DEFAULT_CONTENT_DIR);
}

// Every committed model by the name a template would give it ("units/tank01_hull").
std::vector<TemplateModel> CommittedModels() {
  std::vector<TemplateModel> out;
  const std::filesystem::path folder = Content() / "models";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    const std::filesystem::path& p = entry.path();
    if (p.extension() != ".glb" && p.extension() != ".gltf")
      continue;
    std::filesystem::path name = p.lexically_relative(folder);
    name.replace_extension();
    out.push_back({name.generic_string(), "bench"});
  }
  return out;
}

void BM_ReadAllCommittedModels(benchmark::State& state) {
  const std::vector<TemplateModel> models = CommittedModels();
  if (models.empty()) {
    state.SkipWithError("no models in the content folder");
    return;
  }
  size_t triangles = 0;
  for (auto _ : state) {
    triangles = 0;
    for (const TemplateModel& m : models) {
      auto file = ResolveModelFile(Content(), m.model);
      auto model =
          file ? GltfModel::Load(*file, Content() / "models") : Result<GltfModel>(file.error());
      if (!model) {
        state.SkipWithError(model.error().message.c_str());
        return;
      }
      triangles += model->triangleCount();
    }
  }
  state.counters["models"] = static_cast<double>(models.size());
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_ReadAllCommittedModels)->Unit(benchmark::kMillisecond);

#ifdef KESTREL_BENCH_GL
DesktopApp* App() {
  static std::unique_ptr<DesktopApp> app = [] {
    DesktopOptions o;
    o.hidden = true;
    o.audio = false;
    o.vsync = false;
    auto created = DesktopApp::Create(o);
    return created ? std::move(created).value() : std::unique_ptr<DesktopApp>();
  }();
  return app.get();
}

// Start-up as the game does it: a fresh cache reads, checks and uploads every model.
void BM_PreloadAllCommittedModels(benchmark::State& state) {
  DesktopApp* app = App();
  if (!app) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  const std::vector<TemplateModel> models = CommittedModels();
  if (models.empty()) {
    state.SkipWithError("no models in the content folder");
    return;
  }
  SetLogEcho(false);
  for (auto _ : state) {
    GlModelCache cache;
    cache.SetContentFolder(Content());
    const GlModelCache::PreloadStats stats = cache.Preload(models);
    if (stats.failed > 0) {
      state.SkipWithError("a committed model failed to load");
      break;
    }
  }
  SetLogEcho(true);
  state.counters["models"] = static_cast<double>(models.size());
}
BENCHMARK(BM_PreloadAllCommittedModels)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

// What the limits cost when reading content: the limited parse against the library's own, and
// placing an error by its JSON path in a large file.
#include <fstream>
#include <sstream>

#include <benchmark/benchmark.h>

#include "platform/base/Json.h"
#include "platform/base/JsonLocator.h"

namespace kestrel::platform {
namespace {

// Reads the file in binary mode, so the byte counts reported below match it on disk. A file that
// cannot be opened gives an empty string here, not an error.
std::string HudText() {
  std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/content/hud/hud.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_LibraryParse(benchmark::State& state) {
  const std::string text = HudText();
  for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LibraryParse);

// Parses the same text as BM_LibraryParse and counts bytes the same way, so the two throughputs
// compare directly.
void BM_LimitedParse(benchmark::State& state) {
  const std::string text = HudText();
  for (auto _ : state) {
    JsonFault fault;
    benchmark::DoNotOptimize(ParseJsonText(text, fault));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LimitedParse);

void BM_RefuseDeepBody(benchmark::State& state) {
  // 100000 arrays opened and none closed, so the text can never parse successfully; the loop times
  // how soon it is given up.
  const std::string text(100000, '[');
  for (auto _ : state) {
    JsonFault fault;
    // The byte limit is raised to twice kJsonMaxBodyBytes for this call only.
    benchmark::DoNotOptimize(ParseJsonText(text, fault, {.maxBytes = kJsonMaxBodyBytes * 2}));
  }
}
BENCHMARK(BM_RefuseDeepBody);

void BM_LocateLastTemplate(benchmark::State& state) {
  const std::string text = HudText();
  const Json doc = Json::parse(text);
  // Indexes start at 0, so 12 templates would give "templates[11].name". The last one leaves the
  // most text in front of the target. The full parse above serves only to count them and stays
  // outside the timed loop.
  const std::string path = "templates[" + std::to_string(doc["templates"].size() - 1) + "].name";
  for (auto _ : state) benchmark::DoNotOptimize(LocateJsonPath(text, path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LocateLastTemplate);

}  // namespace
}  // namespace kestrel::platform

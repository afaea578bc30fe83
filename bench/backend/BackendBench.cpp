// Client overhead per request against the development server on loopback: the same GET of
// "api/time" sent by bare libcurl (one reused easy handle), by the HTTP client with the answer
// parsed as the time handler parses it, and by NetHandler.CheckTime driven by engine frames.
// Compare the times of one run; the client's goal is at most 1.5 times the bare request.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

#include "backend/NetHandler.h"
#include "backend/ServerDates.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/HttpClient.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "tests/backend/DevServerProcess.h"

namespace {

using namespace kestrel;

// The local static is built on the first call and shared by all three benchmarks, so each one
// checks ok() before it starts.
testing::DevServerProcess& Server() {
  static testing::DevServerProcess server({false});
  return server;
}

// libcurl may deliver one body in several pieces, hence the append. Returning anything but the
// full byte count would make the transfer fail.
size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void BM_BareCurl(benchmark::State& state) {
  if (!Server().ok()) {
    state.SkipWithError(Server().error().c_str());
    return;
  }
  CURL* easy = curl_easy_init();
  const std::string url = Server().url() + "api/time";
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  for (auto _ : state) {
    // Without this, each answer would be appended to the previous ones, since the handle keeps
    // writing to the same string.
    body.clear();
    if (curl_easy_perform(easy) != CURLE_OK) {
      state.SkipWithError("request failed");
      // Leaves the loop rather than the function, so the handle is still cleaned up.
      break;
    }
    benchmark::DoNotOptimize(body.data());
  }
  curl_easy_cleanup(easy);
}
// Wall-clock time counts the wait for the server, which CPU time would leave out.
BENCHMARK(BM_BareCurl)->UseRealTime();

void BM_ClientRequestParsed(benchmark::State& state) {
  if (!Server().ok()) {
    state.SkipWithError(Server().error().c_str());
    return;
  }
  // Declared before the client that holds its address, so it is destroyed after it.
  platform::CurlHttpTransport transport;
  platform::HttpClient client({}, &transport);
  const std::string url = Server().url() + "api/time";
  for (auto _ : state) {
    bool done = false;
    platform::DateTime time;
    client.Get(url, [&](const platform::HttpResponse& r) {
      auto parsed = platform::ParseJson(r.body, "time answer");
      if (parsed)
        if (auto text = platform::JsonString(*parsed, "time"))
          TryParseServerDate(*text, time);
      // Set even when parsing fails, or the loop below would never end. The loop also keeps `done`
      // and `time` alive until the handler has used them.
      done = true;
    });
    while (!done) {
      transport.Wait(10);
      transport.Poll();
    }
    benchmark::DoNotOptimize(time);
  }
}
BENCHMARK(BM_ClientRequestParsed)->UseRealTime();

void BM_NetHandlerCheckTime(benchmark::State& state) {
  if (!Server().ok()) {
    state.SkipWithError(Server().error().c_str());
    return;
  }
  platform::SetLogEcho(false);
  platform::ScopedTempDataFolder data;
  platform::CurlHttpTransport transport;
  platform::ScopedHttpTransport use(transport);
  // Declared last, so it is destroyed first, while the transport and the data folder still exist.
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::CreateObject("Infos")->AddComponent<Infos>();
  platform::CreateObject("GameManager")->AddComponent<GameManager>();
  NetHandler* net = platform::CreateObject("NetHandler")->AddComponent<NetHandler>();
  net->ServerAddress = Server().url();
  // No retries, so a repeated request can't inflate a measured time.
  net->SetHttpeClient(2000, 0);
  // Runs one frame before timing starts, which keeps first-frame work out of the result.
  runtime.RunFrame();
  for (auto _ : state) {
    bool done = false;
    net->CheckTime([&] { done = true; });
    while (!done) {
      // NetHandler polls the transport in its Update, so no Poll is needed here; an answer
      // arriving during Wait is handled by the next frame.
      runtime.RunFrame();
      transport.Wait(10);
    }
  }
  platform::SetLogEcho(true);
}
BENCHMARK(BM_NetHandlerCheckTime)->UseRealTime();

}  // namespace

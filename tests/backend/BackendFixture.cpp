/*
 * Shares one HTTP and one HTTPS development server across the whole test program and builds an
 * engine with a backend client around each test. A server starts on first use and stays until the
 * global environment registered at the bottom is torn down. SetUp resets server, save state and
 * preferences before it creates objects, and runs the first frame last. Tests then send through
 * the real transport and use RunUntil to alternate frames and transport waits until the answers
 * have been handled.
 */
#include "tests/backend/BackendFixture.h"

#include <cstdlib>

#include "platform/core/Engine.h"

namespace kestrel::testing {
namespace {

std::unique_ptr<DevServerProcess> httpServer;
std::unique_ptr<DevServerProcess> httpsServer;

platform::CurlHttpTransportOptions TransportOptions() {
  platform::CurlHttpTransportOptions options = QuickRetries();
  options.extraCaFile = SharedTestCertificates().caFile.string();
  return options;
}

}  // namespace

DevServerProcess& DevServers::Http() {
  if (!httpServer)
    httpServer = std::make_unique<DevServerProcess>(DevServerProcess::Options{false});
  return *httpServer;
}

DevServerProcess& DevServers::Https() {
  if (!httpsServer)
    httpsServer = std::make_unique<DevServerProcess>(DevServerProcess::Options{true});
  return *httpsServer;
}

void DevServers::TearDown() {
  httpServer.reset();
  httpsServer.reset();
}

// The initialisers rely on the declaration order in the class: server_ is bound first, so admin_
// can take its address.
BackendTest::BackendTest()
    : server_(DevServers::Http()), transport_(TransportOptions()), admin_(server_.url()) {}

void BackendTest::SetUp() {
  ASSERT_TRUE(server_.ok()) << server_.error();
  platform::SetLogEcho(std::getenv("KESTREL_TEST_LOG") != nullptr);  // quiet unless asked
  admin_.Reset(DefaultDevConfig());
  OfflineSaveSystem::ResetProcessState();
  platform::PlayerPrefs::DeleteAll();
  saver_.sentSoFar = [this] { return transport_.pendingCount(); };

  platform::Engine& engine = runtime_.engine();
  engine.RegisterScene("Loading", [] {});
  engine.LoadScene("Loading");
  BeforeObjects();
  infos_ = platform::CreateObject("Infos")->AddComponent<Infos>();
  game_ = platform::CreateObject("GameManager")->AddComponent<GameManager>();
  game_->levels.resize(5);  // five levels; their records are not needed here
  net_ = platform::CreateObject("NetHandler")->AddComponent<NetHandler>();
  net_->ServerAddress = server_.url();
  // Must be set before the frame below, since NetHandler decides on its start-up sequence in its
  // first frame.
  net_->startSequence = startSequence_;
  runtime_.RunFrame();
}

void BackendTest::Restart() {
  platform::Destroy(&net_->gameObject());
  runtime_.RunFrame();
  OfflineSaveSystem::ResetProcessState();
  loading_.progress.clear();
  loading_.panels.clear();
  net_ = platform::CreateObject("NetHandler")->AddComponent<NetHandler>();
  net_->ServerAddress = server_.url();
  net_->startSequence = startSequence_;
  runtime_.RunFrame();
}

void BackendTest::TearDown() {
  platform::SetLogEcho(true);
}

bool BackendTest::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // Tested only after done() has failed, so a condition that already holds succeeds even with a
    // zero limit.
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    runtime_.RunFrame();
    transport_.Wait(5);
  }
  return true;
}

bool BackendTest::RunUntilIdle(std::chrono::milliseconds limit) {
  return RunUntil([this] { return transport_.pendingCount() == 0; }, limit);
}

std::string BackendTest::SignIn(int32_t timeoutMs, int32_t retryLimit) {
  auto [token, id] = admin_.NewPlayer();
  platform::PlayerPrefs::SetString(PrefsKeys::Token, token);
  platform::PlayerPrefs::SetInt(PrefsKeys::ChangeServer, 1);
  net_->SetHttpeClient(timeoutMs, retryLimit);
  playerId_ = id;
  // Drops the requests made so far, so SeenRequests reports only what follows the sign-in.
  admin_.Call("DELETE", "dev/requests");
  return id;
}

// Takes the path without its leading slash, "api/time" for "/api/time"; an empty path returns the
// whole record.
std::vector<platform::Json> BackendTest::SeenRequests(std::string_view path) {
  std::vector<platform::Json> found;
  for (const platform::Json& r : admin_.Requests())
    if (path.empty() || r.value("path", "") == "/" + std::string(path))
      found.push_back(r);
  return found;
}

}  // namespace kestrel::testing

namespace {
// The variable exists to run the registration during static initialisation, before the tests
// start; GoogleTest owns and deletes the environment.
[[maybe_unused]] ::testing::Environment* const kServers =
    ::testing::AddGlobalTestEnvironment(new kestrel::testing::DevServers);
}  // namespace

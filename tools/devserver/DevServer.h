#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "tools/devserver/DevStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace kestrel::devserver {

struct DevServerOptions {
  // The development endpoints under /dev/: clock offset, injected faults, configuration
  // replacement, account switches and the record of received requests (tests use them).
  bool devAdmin = false;
  // One line per request on stdout (method, path, status; never headers or bodies).
  bool logRequests = true;
};

// The game's backend API for local play and tests: every endpoint the client calls, stored in
// SQLite, with the configuration (launch switches, remote configuration, news) from a JSON
// document. Handlers run on the HTTP server's worker threads. What a request may carry (body
// size and nesting, headers, address length, the size of a stored profile) and the range of
// every profile value are checked before anything is stored; see RequestChecks.h.
class DevServer {
 public:
  DevServer(DevStore& store, platform::Json config, DevServerOptions options);

  // Checks the parts of a configuration document the server reads.
  static platform::Status ValidateConfig(const platform::Json& config);

  void Install(httplib::Server& server);

  // Milliseconds since 1970 on the server's clock (the system clock plus the dev offset).
  int64_t NowMs() const;

 private:
  struct Fault {
    std::string method;  // empty: any
    std::string path;    // "/api/profile"
    int status = 0;      // 0: only delay, then serve normally
    std::string body;
    int delayMs = 0;
    int times = 1;  // 0 or below: until cleared
  };
  struct Seen {
    std::string method;
    std::string path;
    std::string target;  // as sent, still percent-encoded
    std::string query;
    bool authorized = false;
    std::string body;
  };

  platform::Json Config() const;
  // Keeps the request in the record of --dev-admin (never its headers).
  void Record(const httplib::Request& req, httplib::Response& res);
  std::optional<Account> Authorize(const httplib::Request& req, httplib::Response& res);
  // Serves an injected fault; true when that answered the request.
  bool PreRoute(const httplib::Request& req, httplib::Response& res);

  void Launch(const httplib::Request& req, httplib::Response& res);
  void Register(const httplib::Request& req, httplib::Response& res);
  void ConfigSubtree(const httplib::Request& req, httplib::Response& res);
  void GetAccount(const httplib::Request& req, httplib::Response& res);
  void PostAccount(const httplib::Request& req, httplib::Response& res);
  void GetProfile(const httplib::Request& req, httplib::Response& res);
  void PatchProfile(const httplib::Request& req, httplib::Response& res);
  void Time(const httplib::Request& req, httplib::Response& res);
  void DailyClaimed(const httplib::Request& req, httplib::Response& res);
  void DailyClaim(const httplib::Request& req, httplib::Response& res);
  void AdClaim(const httplib::Request& req, httplib::Response& res, const std::string& kind);
  void PostScore(const httplib::Request& req, httplib::Response& res);
  void Leaderboard(const httplib::Request& req, httplib::Response& res);
  void News(const httplib::Request& req, httplib::Response& res);
  void FriendRequest(const httplib::Request& req, httplib::Response& res);
  void ExternalSignIn(const httplib::Request& req, httplib::Response& res);
  void InstallDevRoutes(httplib::Server& server);

  DevStore& store_;
  DevServerOptions options_;
  mutable std::mutex mutex_;
  platform::Json config_;
  int64_t clockOffsetMs_ = 0;
  std::vector<Fault> faults_;
  std::deque<Seen> seen_;
};

// Week and day arithmetic on the server clock: weeks start on Monday 00:00 UTC.
int64_t DayNumber(int64_t unixMs);
int64_t WeekStartMs(int64_t unixMs);
std::string IsoUtc(int64_t unixMs);

}  // namespace kestrel::devserver

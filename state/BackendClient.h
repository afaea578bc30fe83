#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/Product.h"
#include "state/strik.h"

namespace kestrel {

// The backend's word on a new player name.
struct NameAnswer {
  enum class Kind { Accepted, Refused, NotSent };
  Kind kind = Kind::NotSent;
  std::string reason;  // the server's words for a refusal, for the log
};

// What the rest of the game asks of the backend client (NetHandler implements it). Every
// progress writer saves the offline file first (when a valid one exists) and then sends only
// when online; callers never wait for an answer and never see a failure.
class BackendClient {
 public:
  virtual ~BackendClient();

  // The platform does not report the network as unreachable.
  virtual bool HasInternet() const = 0;
  // HasInternet and an HTTP client exists.
  virtual bool CanUseOnlineServices() const = 0;

  // Progress writers.
  virtual void UpdateCurrency() = 0;  // level, cash, gold, energy, last game, gun levels
  virtual void updateuserinfo() = 0;  // "playerName" and "avatar"
  // Sends `name` (not yet stored) with the stored avatar; `done` runs once with the answer.
  // NotSent, at once, when offline or not signed in; also when the request failed on the way
  // (the caller then keeps the name locally, and the next start sends it). This default sends
  // nothing.
  virtual void SendPlayerName(const std::string& name, std::function<void(const NameAnswer&)> done);
  virtual void UpdateMissions(int32_t level) = 0;  // the mission text stored for `level`
  virtual void SendScore(int32_t score) = 0;
  virtual void SetDailyReward() = 0;
  virtual void QualitySettinf() = 0;

  // Re-reads the trusted time from the server; `onComplete` runs once the answer has been
  // handled (whatever its outcome), or at once when offline.
  virtual void CheckTime(std::function<void()> onComplete) = 0;
  // Asks for the weekly leaderboard; the answer fills the leaderboard screen.
  virtual void GetLeaderBoard() = 0;

  // The shop catalogue and the daily-reward series as last known (remote configuration, else
  // the save file, else the bundled defaults).
  virtual std::vector<Product>& Products() = 0;
  virtual std::vector<strik>& striks() = 0;
};

}  // namespace kestrel

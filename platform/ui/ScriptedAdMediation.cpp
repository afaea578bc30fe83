/*
 * Keeps ad requests and shows in arrival order and runs their stored handlers only when a test
 * calls for it. Fill can answer any recorded request by index, while the event methods go through
 * LastShow and so reach just the newest show. Nothing here removes an entry, so one request or
 * show can be answered repeatedly.
 */
#include "platform/ui/ScriptedAdMediation.h"

#include <cassert>

namespace kestrel::platform {

void ScriptedAdMediation::RequestRewardedAd(std::string_view zone,
                                            std::function<void(std::string_view)> onSuccess) {
  requests.push_back({std::string(zone), std::move(onSuccess)});
}

void ScriptedAdMediation::ShowRewardedAd(std::string_view adId, RewardedAdHandlers handlers) {
  shows.push_back({std::string(adId), std::move(handlers)});
}

void ScriptedAdMediation::Fill(int index, std::string adId) {
  assert(!requests.empty() && "ScriptedAdMediation::Fill: nothing was requested");
  // With three requests, -1 gives position 2 and a default id of "ad-3"; an explicit 0 gives
  // "ad-1".
  const size_t at = index < 0 ? requests.size() - 1 : static_cast<size_t>(index);
  assert(at < requests.size() && "ScriptedAdMediation::Fill: no such request");
  if (adId.empty())
    adId = "ad-" + std::to_string(at + 1);
  // A copy: the handler may request again, which grows the list.
  auto onSuccess = requests[at].onSuccess;
  if (onSuccess)
    onSuccess(adId);
}

RewardedAdHandlers* ScriptedAdMediation::LastShow() {
  assert(!shows.empty() && "ScriptedAdMediation: no ad is shown");
  // Where asserts are compiled out, null makes the event methods do nothing.
  return shows.empty() ? nullptr : &shows.back().handlers;
}

void ScriptedAdMediation::Impression() {
  if (auto* h = LastShow(); h != nullptr && h->impression)
    h->impression();
}
void ScriptedAdMediation::Click() {
  if (auto* h = LastShow(); h != nullptr && h->clicked)
    h->clicked();
}
void ScriptedAdMediation::Reward() {
  if (auto* h = LastShow(); h != nullptr && h->rewarded)
    h->rewarded();
}
void ScriptedAdMediation::Close(AdCompletion completion) {
  if (auto* h = LastShow(); h != nullptr && h->closed)
    h->closed(completion);
}
void ScriptedAdMediation::FailShow(std::string_view message) {
  if (auto* h = LastShow(); h != nullptr && h->failed)
    h->failed(message);
}

}  // namespace kestrel::platform

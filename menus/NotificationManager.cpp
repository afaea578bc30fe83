/*
 * Schedules the two reminders through the platform's notification service. Awake() claims the
 * single instance, keeps the object across scenes and enters it in GameServices, where other code
 * can reach it as a NotificationScheduler. Energy() and Strike() work out a time and hand it to
 * Replace(), which cancels the earlier notification of that kind, sends a new one and stores its
 * identifier in the preferences.
 */
#include "menus/NotificationManager.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/base/LocalNotifications.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Transform.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::DateTime;
using platform::PlayerPrefs;

namespace {

using Instance = platform::SingleInstance<NotificationManager>;

// Titles and bodies are picked independently of each other, so any title must make sense with any
// body.
constexpr std::array<std::string_view, 3> kEnergyTitles{
    "انرژیت دوباره پر شد!", "پهپاد دوباره آماده است!", "انرژیت کامل شد!"};
constexpr std::array<std::string_view, 3> kEnergyBodies{
    "نیرو ها نیاز به فرمانده دارن!", "میتونی نبرد رو ادامه بدی!", "میتونی نبرد رو ادامه بدی!"};
constexpr std::array<std::string_view, 3> kStreakTitles{
    "زنجیره پاداش یادت نره!", "زنجیره پاداش در خطره!", "جایزه روزانه آماده اس!"};
constexpr std::array<std::string_view, 3> kStreakBodies{
    "با ورود و انجام یک بازی زنجیره جایزه رو حفظ کن!", "برای ادامه زنجیره جایزه وارد شو و بازی کن!",
    "یک بازی انجام بده و جایزه امروز رو هم بگیر!"};

std::string Pick(const std::array<std::string_view, 3>& texts) {
  return std::string(texts[static_cast<size_t>(platform::Random::Shared().Range(0, 3))]);
}

// Replaces the pending notification of one kind (its identifier under `key`).
void Replace(std::string_view key, const std::array<std::string_view, 3>& titles,
             const std::array<std::string_view, 3>& bodies, DateTime at) {
  platform::LocalNotifications* service = platform::LocalNotifications::Current();
  if (service == nullptr) {
    // The stored identifier is left as it was.
    platform::LogInfo("Notifications: no notification service; the reminder is not scheduled");
    return;
  }
  // Without the cancel, the earlier reminder would still fire beside the new one.
  if (PlayerPrefs::HasKey(key))
    service->Cancel(PlayerPrefs::GetInt(key, 0));
  const std::string title = Pick(titles);
  const std::string body = Pick(bodies);
  const int32_t id = service->Send(title, body, at, NotificationManager::kChannelId);
  // Written out at once, so that a run that ends abruptly still leaves the identifier for the next
  // one to cancel.
  PlayerPrefs::SetInt(key, id);
  PlayerPrefs::Save();
}

}  // namespace

NotificationManager* NotificationManager::instance() {
  return Instance::Get();
}

// A copy that fails the claim stops before it registers anything, so the service entry stays with
// the first.
void NotificationManager::Awake() {
  installed_ = Instance::Claim(*this);
  if (!installed_)
    return;
  // The fight's level start schedules the energy reminder too: the manager outlives the scene
  // that made it.
  if (gameObject().transform().parent() != nullptr)
    gameObject().transform().SetParent(nullptr, false);
  // Detached from its parent first, since a child would be destroyed along with it.
  platform::DontDestroyOnLoad(&gameObject());
  registration_ = std::make_unique<ScopedService<NotificationScheduler>>(
      &GameServices::Current().notifications, this);
  if (platform::LocalNotifications* service = platform::LocalNotifications::Current())
    service->RegisterChannel(
        {kChannelId, "Game Notifications", 4, "Notifications for game events"});
}

void NotificationManager::OnDestroy() {
  // The service entry goes first, so that nobody reaches this object through it; only the copy
  // that holds the claim releases it.
  registration_.reset();
  if (installed_)
    Instance::Release(*this);
}

DateTime NotificationManager::GetEnergyRefillTime() {
  const Infos* infos = Infos::Instance();
  // With energy 7 the refill is (10 - 7) x 12 = 36 minutes away. Missing Infos count as energy 0,
  // the full 120 minutes.
  const int32_t energy = std::clamp(infos != nullptr ? infos->energy : 0, 0, kMaxEnergy);
  return DateTime::Now().AddMinutes(static_cast<double>((kMaxEnergy - energy) * kMinutesPerEnergy));
}

void NotificationManager::Energy() {
  const DateTime at = GetEnergyRefillTime();
  // At full energy the refill time is the moment just read, which is no longer in the future, so
  // nothing is scheduled.
  if (at <= DateTime::Now())
    return;
  Replace(PrefsKeys::ChanceWheelNotifId, kEnergyTitles, kEnergyBodies, at);
}

void NotificationManager::Strike() {
  // Each call moves the reminder to 24 hours from now. Its key differs from the energy one, so
  // neither kind cancels the other.
  Replace(PrefsKeys::StrikeNotifId, kStreakTitles, kStreakBodies, DateTime::Now().AddHours(24));
}

}  // namespace kestrel

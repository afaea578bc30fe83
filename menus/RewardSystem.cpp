/*
 * Animates a cash or gold reward as icons flying to the counter, which counts up as they land.
 * GetCashReward() creates a flight and its icons; each landing calls Arrive(), which takes that
 * icon's share of the amount and passes it to Bump() for the counter and its pop. The shown counts
 * in `counts_` are display values only: the real totals live in Infos and are read here, not
 * changed. The `gold` flag must be set before a reward is requested, since it selects the
 * currency.
 */
#include "menus/RewardSystem.h"

#include <algorithm>
#include <cmath>

#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Transform.h"
#include "platform/present/AudioSource.h"
#include "platform/present/Vibration.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::GameObject;
using platform::Handle;

// One reward in progress. `arrived` also counts icons that could not be created, so the flight
// always reaches its last step; `accumulation` carries the fraction not yet counted from one
// arrival to the next.
struct RewardSystem::Flight {
  uint64_t id = 0;
  int currency = kCash;
  int32_t amount = 0;
  int32_t icons = 0;
  int32_t arrived = 0;
  float accumulation = 0.0f;
  std::vector<Handle<GameObject>> objects;
};

namespace {

using Instance = platform::SingleInstance<RewardSystem>;

int32_t LiveTotal(int currency) {
  const Infos* infos = Infos::Instance();
  // Without Infos the total reads as 0.
  if (infos == nullptr)
    return 0;
  return currency == RewardSystem::kGold ? infos->gold : infos->cash;
}

// The whole part taken from the accumulator at one arrival, and on the last one the rest
// rounded half to even, so that the steps always add up to the amount.
int32_t TakeStep(float& accumulation, float share, bool last) {
  // For 10 over 3 icons the share is about 3.33: the first arrival gives 3 and keeps 0.33, the
  // second gives 3 and keeps 0.67, and the last brings the sum to 10 with 4.
  accumulation += share;
  int32_t increase = 0;
  if (accumulation >= 1.0f) {
    const float whole = std::floor(accumulation);
    increase = static_cast<int32_t>(whole);
    accumulation -= whole;
  }
  if (last) {
    // Float error can leave the last accumulation just under a whole number; rounding the rest
    // recovers the unit that floor dropped.
    increase += static_cast<int32_t>(std::nearbyint(accumulation));
    accumulation = 0.0f;
  }
  return increase;
}

}  // namespace

// Constructor and destructor are defined here, where Flight is a complete type, as destroying the
// owned flights requires.
RewardSystem::RewardSystem() = default;
RewardSystem::~RewardSystem() = default;

RewardSystem* RewardSystem::instance() {
  return Instance::Get();
}

std::vector<int32_t> RewardSystem::Steps(int32_t amount) {
  std::vector<int32_t> steps;
  if (amount <= 0)
    return steps;
  // The same split and the same TakeStep() as a real flight, run without icons, so the result
  // lists what each arrival would add.
  const int32_t icons = std::min(amount, kMaxIcons);
  const float share = static_cast<float>(amount) / static_cast<float>(icons);
  float accumulation = 0.0f;
  for (int32_t i = 0; i < icons; ++i)
    steps.push_back(TakeStep(accumulation, share, i + 1 == icons));
  return steps;
}

void RewardSystem::Awake() {
  installed_ = Instance::Claim(*this);
  // Only the copy that holds the claim becomes the game's reward counter.
  if (installed_)
    registration_ = std::make_unique<ScopedService<RewardCounter>>(
        &GameServices::Current().rewardCounter, this);
}

void RewardSystem::Start() {
  // In the menu the counters are the top bar's, unless the scene names its own.
  MainMenu* menu = MainMenu::instance();
  if (menu == nullptr)
    return;
  if (collectedCashOrGoldText.empty())
    collectedCashOrGoldText = {menu->cashText, menu->goldText};
  if (targetCashOrGoldIcon.empty())
    for (const H<platform::Text>& text : collectedCashOrGoldText)
      targetCashOrGoldIcon.emplace_back(text.Get() != nullptr ? &text.Get()->gameObject()
                                                              : nullptr);
  if (parent.IsGone())
    parent = H<GO>(&gameObject());
  if (rewardSpawnPoint.IsGone())
    rewardSpawnPoint = H<GO>(&gameObject());
}

void RewardSystem::OnDestroy() {
  // Icons in flight stop here: nothing they would touch on arrival outlives this object.
  for (const auto& flight : flights_) {
    for (const Handle<GameObject>& icon : flight->objects) {
      if (GameObject* go = icon.Get()) {
        // Stops the icon's movement, turn and scaling, including their completion callbacks' way
        // back into this object.
        platform::KillTweens(go->transform());
        platform::KillTweens(go->handle().id());
      }
    }
  }
  flights_.clear();
  // A counter's pop may still be running on a text that belongs to the menu.
  for (const Handle<platform::Text>& text : collectedCashOrGoldText)
    if (platform::Text* t = text.Get())
      platform::KillTweens(t->transform());
  registration_.reset();
  if (installed_)
    Instance::Release(*this);
}

void RewardSystem::ShowCount(int currency) {
  // A currency without a text is still counted, just not shown.
  if (static_cast<size_t>(currency) < collectedCashOrGoldText.size())
    menu_ui::SetText(collectedCashOrGoldText[static_cast<size_t>(currency)],
                     std::to_string(counts_[static_cast<size_t>(currency)]));
}

int32_t RewardSystem::Shown(int currency) const {
  // Anything but kGold is read as cash, so the index stays within the two counts.
  return counts_[static_cast<size_t>(currency == kGold ? kGold : kCash)];
}

void RewardSystem::UpdateUserCashOrGold() {
  targetPos = gold ? kGold : kCash;
  currentCashOrGoldCount = LiveTotal(targetPos);
  // Overwrites the shown count with the real total, so it must not run for a currency whose icons
  // are still landing.
  counts_[static_cast<size_t>(targetPos)] = currentCashOrGoldCount;
  ShowCount(targetPos);
}

void RewardSystem::GetCashReward(int32_t amount) {
  const int currency = gold ? kGold : kCash;
  // A flight of this currency already in the air keeps counting from what it shows; a fresh
  // one starts from the total, less the amount when the caller has already added it.
  bool flying = false;
  // Flights of the other currency do not matter here, as each has its own count.
  for (const auto& f : flights_) flying = flying || f->currency == currency;
  if (!flying)
    UpdateUserCashOrGold();
  targetPos = currency;
  if (amount <= 0)
    return;
  auto flight = std::make_unique<Flight>();
  flight->id = nextFlight_++;
  flight->currency = currency;
  flight->amount = amount;
  // There are never more icons than units, so each share is at least 1: an amount of 3 sends at
  // most 3 icons worth one or more each.
  flight->icons = std::min(amount, kMaxIcons);
  cashToCollect = flight->icons;
  const platform::TemplateRef& icon = currency == kGold ? goldTemplate : cashTemplate;
  GameObject* spawn = rewardSpawnPoint.Get();
  GameObject* container = parent.Get();
  const glm::vec3 origin = spawn != nullptr ? spawn->transform().position() : glm::vec3(0.0f);
  const size_t target = static_cast<size_t>(currency);
  GameObject* targetIcon =
      target < targetCashOrGoldIcon.size() ? targetCashOrGoldIcon[target].Get() : nullptr;
  platform::Random& random = platform::Random::Shared();
  // The callbacks carry the number, not a pointer, because the flight is erased at its last
  // arrival.
  const uint64_t id = flight->id;
  const Handle<RewardSystem> self(this);
  for (int32_t i = 0; i < flight->icons; ++i) {
    // Scatters the icons up to 100 units each way around the spawn point, each with its own
    // starting angle.
    const glm::vec3 offset(random.Range(-100.0f, 100.0f), random.Range(-100.0f, 100.0f), 0.0f);
    const float angle = random.Range(0.0f, 360.0f);
    GameObject* go = icon.empty() ? nullptr
                                  : platform::Instantiate(
                                        icon.name, origin + offset, glm::quat(1, 0, 0, 0),
                                        container != nullptr ? &container->transform() : nullptr);
    if (go == nullptr) {
      // Without an icon the counter still ticks, one step per missing arrival.
      platform::DelayedCall(0.7f, [self, id] {
        if (RewardSystem* rs = self.Get())
          rs->Arrive(id, {});
      });
      continue;
    }
    platform::Transform& t = go->transform();
    t.SetPosition(origin + offset);
    t.SetEulerAngles(glm::vec3(0.0f, 0.0f, angle));
    t.SetLocalScale(glm::vec3(0.0f));
    // Grown to full size in 0.5 seconds, before the earliest landing at 0.7.
    platform::ScaleTo(t, 1.0f, 0.5f).SetEase(platform::Ease::OutBack);
    const Handle<GameObject> handle(go);
    flight->objects.push_back(handle);
    // Drawn once and used for both the move and the turn, so that they start and end together, 0.7
    // to 0.9 seconds from now.
    const float delay = random.Range(0.1f, 0.3f);
    glm::vec3 destination = targetIcon != nullptr ? targetIcon->transform().position() : origin;
    // The icon keeps its own depth and travels only in x and y.
    destination.z = t.position().z;
    platform::MoveTo(t, destination, 0.6f)
        .SetEase(moveEase)
        .SetDelay(delay)
        .OnComplete([self, id, handle] {
          if (RewardSystem* rs = self.Get())
            rs->Arrive(id, handle);
        });
    // One full turn that ends at the starting angle; the mode lets it go past 360 degrees instead
    // of taking the short way.
    platform::RotateTo(t, glm::vec3(0.0f, 0.0f, angle + 360.0f), 0.6f,
                       platform::RotateMode::FastBeyond360)
        .SetEase(rotateEase)
        .SetDelay(delay);
  }
  flights_.push_back(std::move(flight));
}

void RewardSystem::Arrive(uint64_t flightId, Handle<GameObject> icon) {
  auto it = std::find_if(flights_.begin(), flights_.end(),
                         [flightId](const auto& f) { return f->id == flightId; });
  // An arrival for a flight that has already ended is ignored.
  if (it == flights_.end())
    return;
  Flight& flight = **it;
  if (!cashSound.empty())
    if (auto* audio = GetComponent<platform::AudioSource>())
      audio->PlayOneShot(cashSound, 1.0f);
  if (GameObject* go = icon.Get()) {
    // The icon shrinks away and is destroyed on its own; the count does not wait for it.
    platform::ScaleTo(go->transform(), 0.0f, 0.3f)
        .SetEase(platform::Ease::InBack)
        .OnComplete([icon] {
          if (GameObject* g = icon.Get())
            platform::Destroy(g);
        });
  }
  ++flight.arrived;
  const bool last = flight.arrived >= flight.icons;
  const float share = static_cast<float>(flight.amount) / static_cast<float>(flight.icons);
  const int32_t increase = TakeStep(flight.accumulation, share, last);
  // Copied out first, since `flight` refers into the element that is erased next.
  const int currency = flight.currency;
  // Erased before Bump(), which would otherwise take this flight for another one still in the air
  // and not settle the counter.
  if (last)
    flights_.erase(it);
  Bump(currency, increase, last);
}

void RewardSystem::Bump(int currency, int32_t increase, bool last) {
  int32_t& count = counts_[static_cast<size_t>(currency)];
  const int32_t live = LiveTotal(currency);
  bool othersFlying = false;
  for (const auto& f : flights_) othersFlying = othersFlying || f->currency == currency;
  if (increase > 0)
    count = std::min(count + increase, std::max(live, count));
  // The counter ends on the real total, whatever the caller did with the amount meanwhile.
  if (last && !othersFlying)
    count = live;
  if (currency == targetPos)
    currentCashOrGoldCount = count;
  ShowCount(currency);
  if (increase <= 0)
    return;
  const size_t index = static_cast<size_t>(currency);
  platform::Text* text =
      index < collectedCashOrGoldText.size() ? collectedCashOrGoldText[index].Get() : nullptr;
  if (text == nullptr)
    return;
  platform::Transform& t = text->transform();
  // Landings can follow each other faster than the pop lasts, so the running pop is stopped and
  // the new one takes over from the current scale.
  platform::KillTweens(t);
  const bool vibrate = platform::PlayerPrefs::GetInt(PrefsKeys::NoVib, 0) != 1;
  // The text may be destroyed before the pop's first half ends, so the second half goes through a
  // handle.
  const Handle<GameObject> holder(&text->gameObject());
  platform::ScaleTo(t, 1.2f, 0.1f).SetEase(platform::Ease::OutBack).OnComplete([holder, vibrate] {
    GameObject* go = holder.Get();
    if (go == nullptr)
      return;
    if (vibrate)
      platform::Vibration::Vibrate(5);
    platform::ScaleTo(go->transform(), 1.0f, 0.1f).SetEase(platform::Ease::InBack);
  });
}

}  // namespace kestrel

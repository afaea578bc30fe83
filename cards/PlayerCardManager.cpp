/*
 * Tracks which cards the player owns and at what level, and saves that after each grant. Ownership
 * lives in owned_, with ownedIndex_ mapping an id to its position there; the two must change
 * together, which AddOwned and LoadProgress take care of. Reads join an owned id with its
 * catalogue card into a RuntimeCard. Grants come from AddOrUpgradeCard, the weighted draw or the
 * starter set, and end in SaveProgress. Awake must pick the catalogue and load the progress first.
 */
#include "cards/PlayerCardManager.h"

#include <algorithm>

#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Random.h"
#include "platform/core/SingleInstance.h"

namespace kestrel {

using platform::LogError;
using platform::LogInfo;
using platform::LogWarning;

namespace {

// Limits a level for reading without changing the stored one. With a maximum of 10, a stored 14
// reads as 10 and a stored 3 stays 3; there is no lower limit.
int32_t CappedLevel(int32_t stored) {
  return stored <= kMaxCardLevel - 1 ? stored : kMaxCardLevel;
}

// An empty text counts as blank too, because all_of is true for an empty range.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  });
}

}  // namespace

PlayerCardManager* PlayerCardManager::Instance() {
  return platform::SingleInstance<PlayerCardManager>::Get();
}

void PlayerCardManager::Awake() {
  // If the claim fails, nothing below runs, so that component loads no progress.
  if (!platform::SingleInstance<PlayerCardManager>::Claim(*this))
    return;
  platform::DontDestroyOnLoad(&gameObject());
  if (!cardDatabase)
    cardDatabase = CardDatabase::Shared();
  const platform::Result<std::filesystem::path> path =
      platform::DataFilePath(PlayerCardsFile::kFileName);
  // Left empty when the path cannot be determined. Loading and saving go through file_, not
  // through this string.
  savePath = path ? path->string() : std::string();
  // Written only if absent, so a value from an earlier run is kept.
  if (!platform::PlayerPrefs::HasKey("New"))
    platform::PlayerPrefs::SetInt("New", 1);
  LoadProgress();
}

void PlayerCardManager::OnDestroy() {
  platform::SingleInstance<PlayerCardManager>::Release(*this);
}

// The pointer refers into the owned_ vector, so a later AddOwned may invalidate it.
PlayerCardProgress* PlayerCardManager::FindOwned(std::string_view id) {
  auto found = ownedIndex_.find(std::string(id));
  return found == ownedIndex_.end() ? nullptr : &owned_[found->second];
}

const PlayerCardProgress* PlayerCardManager::FindOwned(std::string_view id) const {
  auto found = ownedIndex_.find(std::string(id));
  return found == ownedIndex_.end() ? nullptr : &owned_[found->second];
}

// Sets the level outright rather than adding to it if the id is already owned.
PlayerCardProgress& PlayerCardManager::AddOwned(std::string id, int32_t level) {
  if (PlayerCardProgress* existing = FindOwned(id)) {
    existing->level = level;
    return *existing;
  }
  // The current size is the position the new element is about to take. The index entry has to be
  // made first, while `id` still holds its text, because the next line moves it away.
  ownedIndex_.emplace(id, owned_.size());
  owned_.push_back({std::move(id), level});
  return owned_.back();
}

std::optional<int32_t> PlayerCardManager::OwnedLevel(std::string_view id) const {
  const PlayerCardProgress* owned = FindOwned(id);
  if (owned == nullptr)
    return std::nullopt;
  return owned->level;
}

int PlayerCardManager::GetItemCountInDatabase(Item family) const {
  if (!cardDatabase) {
    LogError("CardDatabase or cards list is null");
    return 0;
  }
  return static_cast<int>(std::count_if(
      cardDatabase->cards.begin(), cardDatabase->cards.end(),
      [family](const std::shared_ptr<Card>& card) { return card && card->item == family; }));
}

std::vector<RuntimeCard> PlayerCardManager::GetCardsByItem(Item family) const {
  std::vector<RuntimeCard> out;
  for (const PlayerCardProgress& owned : owned_) {
    // Goes through GetCard, so an owned id that is no longer in the catalogue is logged and
    // skipped.
    std::optional<RuntimeCard> card = GetCard(owned.cardId);
    if (card && card->card().item == family)
      out.push_back(std::move(*card));
  }
  return out;
}

std::optional<RuntimeCard> PlayerCardManager::GetOwnedCardById(std::string_view id) const {
  if (IsBlank(id)) {
    LogWarning("Card ID is null or empty.");
    return std::nullopt;
  }
  // A card that is not owned is an ordinary answer and is not logged. GetCard alone would return
  // it at level 1.
  if (FindOwned(id) == nullptr)
    return std::nullopt;
  return GetCard(id);
}

std::optional<RuntimeCard> PlayerCardManager::GetCard(std::string_view id) const {
  std::shared_ptr<Card> base = cardDatabase ? cardDatabase->FindById(id) : nullptr;
  if (!base) {
    LogWarning("Base card not found: " + std::string(id));
    return std::nullopt;
  }
  // Level 1 stands for a card the player does not own; the capped stored level replaces it
  // otherwise.
  RuntimeCard card(std::move(base), 1);
  if (const PlayerCardProgress* owned = FindOwned(id))
    card.currentLevel = CappedLevel(owned->level);
  return card;
}

void PlayerCardManager::AddOrUpgradeCard(std::string_view id) {
  if (!cardDatabase || !cardDatabase->FindById(id)) {
    LogError("Card with ID not found in database: " + std::string(id));
    return;
  }
  // The limit of INT32_MAX avoids signed overflow, which is undefined behaviour. Unlike here,
  // AddRandomCardWeighted stops raising the level at kMaxCardLevel.
  if (PlayerCardProgress* owned = FindOwned(id)) {
    // Stored levels keep counting duplicates; readers cap them.
    if (owned->level < INT32_MAX)
      ++owned->level;
    LogInfo("Duplicate card! ID: " + std::string(id) +
            " → New level: " + std::to_string(owned->level));
  } else {
    AddOwned(std::string(id), 1);
    LogInfo("New card added: " + std::string(id) + " (Level 1)");
  }
  SaveProgress();
}

// The weight applies to each card, not to its category as a whole. With two cards of weight 50 and
// one of weight 1, the total is 101 and each of the first two has a chance of 50/101.
int PlayerCardManager::CardWeight(int chestType, Category category) {
  static constexpr int kGold[kCategoryCount] = {20, 20, 20, 20, 20};
  static constexpr int kSilver[kCategoryCount] = {30, 30, 20, 10, 10};
  static constexpr int kBronze[kCategoryCount] = {50, 30, 15, 4, 1};
  const int32_t c = static_cast<int32_t>(category);
  // A category outside the table keeps a weight of 1, so such a card can still be drawn.
  if (c < 0 || c >= kCategoryCount)
    return 1;
  // Chest type 1 uses the first table and 2 the second; any other value falls back to the third.
  const int* table = chestType == 1 ? kGold : chestType == 2 ? kSilver : kBronze;
  return table[c];
}

std::shared_ptr<Card> PlayerCardManager::PickWeighted(const CardDatabase& database, int chestType,
                                                      platform::Random& random) {
  // Walks cumulative weights rather than building the pool; the index drawn is the same.
  int64_t total = 0;
  for (const auto& card : database.cards) {
    if (card)
      total += CardWeight(chestType, card->category);
  }
  // Covers a list without usable cards, and keeps the cast to int below within range.
  if (total <= 0 || total > INT32_MAX)
    return nullptr;
  int64_t pick = random.Range(0, static_cast<int>(total));
  for (const auto& card : database.cards) {
    if (!card)
      continue;
    // Null entries must be skipped just as in the sum above, or pick and total would not match.
    // With weights 50, 30 and 1, a pick of 60 becomes 10 after the first card and -20 after the
    // second, so the second is returned.
    pick -= CardWeight(chestType, card->category);
    if (pick < 0)
      return card;
  }
  return nullptr;
}

std::optional<std::string> PlayerCardManager::AddRandomCardWeighted(int chestType) {
  if (!cardDatabase || cardDatabase->empty()) {
    LogError("CardDatabase is missing or empty.");
    return std::nullopt;
  }
  std::shared_ptr<Card> drawn = PickWeighted(*cardDatabase, chestType, platform::Random::Shared());
  if (!drawn) {
    LogError("CardDatabase is missing or empty.");
    return std::nullopt;
  }

  if (PlayerCardProgress* owned = FindOwned(drawn->Id)) {
    // At the maximum the level stays put and nothing is logged, yet the draw still counts:
    // progress is saved and the id returned.
    if (owned->level <= kMaxCardLevel - 1) {
      ++owned->level;
      LogInfo("Duplicate! " + drawn->TitleEN + " → Level " + std::to_string(owned->level));
    }
  } else {
    AddOwned(drawn->Id, 1);
    // A category without a name is logged by its integer value.
    const std::string_view name = CategoryName(drawn->category);
    LogInfo(
        "New card: " + drawn->TitleEN + " (Lv.1) - " +
        (name.empty() ? std::to_string(static_cast<int32_t>(drawn->category)) : std::string(name)));
  }
  SaveProgress();
  return drawn->Id;
}

// Cards already owned keep their level, so calling this again does not reset progress.
void PlayerCardManager::GiveStarterCards() {
  if (!cardDatabase || cardDatabase->empty()) {
    LogError("CardDatabase is missing or has no cards");
    return;
  }
  for (const auto& card : cardDatabase->cards) {
    if (card && FindOwned(card->Id) == nullptr)
      AddOwned(card->Id, 1);
  }
  // The number is the total owned, including cards held before the call. One save after the loop
  // covers all additions.
  LogInfo("All starter cards given: " + std::to_string(owned_.size()) + " cards");
  SaveProgress();
}

// Writes a full copy of owned_. A failure is logged and returned, and the progress in memory stays
// as it is.
platform::Status PlayerCardManager::SaveProgress() {
  PlayerProgressData data;
  data.ownedCards = owned_;
  platform::Status saved = file_.Save(data);
  if (saved) {
    LogInfo("Player progress saved.");
  } else {
    LogError("Player progress not saved: " + saved.error().message);
  }
  return saved;
}

void PlayerCardManager::LoadProgress() {
  PlayerCardsFile::Loaded loaded = file_.Load();
  // Returns before anything is cleared, so existing entries survive when there is nothing to load.
  // The message is left out for a damaged save, since that is not the same as having none.
  if (loaded.source == PlayerCardsFile::Source::None) {
    if (!loaded.damaged)
      LogInfo("No save file found → player starts with 0 cards.");
    return;
  }
  // Both containers are emptied together, because old positions would be wrong for the new list.
  // If the save lists "DR01" at level 2 and again at level 5, one entry remains, at level 5 and in
  // the earlier position.
  owned_.clear();
  ownedIndex_.clear();
  // A later element with the same id replaces the level of the earlier one.
  for (PlayerCardProgress& card : loaded.data.ownedCards)
    AddOwned(std::move(card.cardId), card.level);
  LogInfo("Loaded " + std::to_string(owned_.size()) + " owned cards from save file.");
}

}  // namespace kestrel

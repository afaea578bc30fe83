#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cards/CardDatabase.h"
#include "cards/PlayerCardsFile.h"
#include "cards/PlayerProgressData.h"
#include "cards/RuntimeCard.h"
#include "platform/base/Random.h"
#include "platform/base/Result.h"
#include "platform/core/Component.h"

namespace kestrel {

// Which catalogue cards the player owns and at which level, kept in "player_cards.json" in the
// data folder and rewritten after every change. One instance lives for the whole run; a copy
// in a later scene removes itself. Stored levels are not capped (duplicates keep raising
// them), but every card handed out reads as level 10 at most.
class PlayerCardManager : public platform::Component {
 public:
  static PlayerCardManager* Instance();

  // The catalogue; when left empty the shared catalogue is taken on wake.
  std::shared_ptr<CardDatabase> cardDatabase;
  // Full path of the owned-cards file (set on wake).
  std::string savePath;

  void Awake() override;
  void OnDestroy() override;

  int GetItemCountInDatabase(Item family) const;
  // The owned cards of a family in the order they were obtained; ids the catalogue no longer
  // holds are left out.
  std::vector<RuntimeCard> GetCardsByItem(Item family) const;
  std::optional<RuntimeCard> GetOwnedCardById(std::string_view id) const;
  // The catalogue card at its owned level, or level 1 when not owned.
  std::optional<RuntimeCard> GetCard(std::string_view id) const;

  void AddOrUpgradeCard(std::string_view id);
  // Draws one catalogue card with the chest's rarity weights (1 gold, 2 silver, any other
  // value bronze), adds it or levels it up, saves, and returns its id.
  std::optional<std::string> AddRandomCardWeighted(int chestType);
  void GiveStarterCards();

  // The verified write; its failure is logged and returned, never reported as saved.
  platform::Status SaveProgress();
  void LoadProgress();

  // The rarity weight one card of `category` gets in a chest of `chestType`.
  static int CardWeight(int chestType, Category category);
  // One card drawn as from a pool that holds each catalogue card `CardWeight` times in
  // catalogue order, picked by one uniform index; nullptr for an empty catalogue.
  static std::shared_ptr<Card> PickWeighted(const CardDatabase& database, int chestType,
                                            platform::Random& random);

  // Owned records in the order the cards were obtained.
  const std::vector<PlayerCardProgress>& ownedCards() const { return owned_; }
  // The stored (uncapped) level, or nullopt when not owned.
  std::optional<int32_t> OwnedLevel(std::string_view id) const;
  bool Owns(std::string_view id) const { return OwnedLevel(id).has_value(); }

 private:
  PlayerCardProgress* FindOwned(std::string_view id);
  const PlayerCardProgress* FindOwned(std::string_view id) const;
  PlayerCardProgress& AddOwned(std::string id, int32_t level);

  // The dictionary of owned cards by id, in insertion order.
  std::vector<PlayerCardProgress> owned_;
  std::unordered_map<std::string, size_t> ownedIndex_;
  PlayerCardsFile file_;
};

}  // namespace kestrel

#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "cards/Card.h"

namespace kestrel {

// The card catalogue: the authored cards in their authored order, which the weighted draw and
// the starter grant walk. One instance is shared by everything that reads cards, so a change
// made by the server sync is seen by all of them. Cards are held by shared pointer so that a
// view made from a card stays valid while the sync appends to the list.
class CardDatabase {
 public:
  std::vector<std::shared_ptr<Card>> cards;

  // Appends a copy and returns it.
  Card& Add(Card card);
  // The first card whose Id equals `id` (ordinal, case-sensitive), or nullptr.
  std::shared_ptr<Card> FindById(std::string_view id) const;
  size_t size() const { return cards.size(); }
  bool empty() const { return cards.empty(); }

  // Merges card records read from the backend into this catalogue in memory: a known id whose
  // compared fields differ is overwritten in place (its images stay), a new id is appended
  // last. Returns the number of entries changed or added. Nothing is removed and nothing is
  // written back to the authored asset.
  int SyncFromServer(const std::vector<Card>& serverCards);

  // False when either is absent; otherwise every field but Id and the three images compares.
  static bool IsCardEqual(const Card* a, const Card* b);
  // Every field but Id and the three images.
  static void CopyCardFields(const Card& source, Card& target);

  // Both absent is equal, one absent is unequal; otherwise same count and pairwise equal by
  // the element type's own equality (ordinal strings, exact floats).
  template <class T>
  static bool ListsEqual(const std::vector<T>* a, const std::vector<T>* b) {
    if (a == nullptr || b == nullptr)
      return a == b;
    return *a == *b;
  }
  template <class T>
  static bool ListsEqual(const std::vector<T>& a, const std::vector<T>& b) {
    return ListsEqual(&a, &b);
  }

  // The catalogue that the game loaded at start; empty until one is set.
  static std::shared_ptr<CardDatabase> Shared();
  static void SetShared(std::shared_ptr<CardDatabase> database);
};

}  // namespace kestrel

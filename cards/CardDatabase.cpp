/*
 * Stores the cards, finds them by id and merges server records into them. SyncFromServer indexes
 * both sides by Id, then overwrites a matching card that differs or appends an unknown one.
 * IsCardEqual decides whether a match needs writing and CopyCardFields writes it, so the two must
 * cover the same fields. Cards live on the heap behind shared pointers, which keeps references and
 * index entries valid while the list grows.
 */
#include "cards/CardDatabase.h"

#include <cassert>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/base/Log.h"

namespace kestrel {
namespace {

using platform::LogInfo;
using platform::LogWarning;

std::string TitleForLog(const Card& card) {
  return card.TitleEN.empty() ? std::string("no title") : card.TitleEN;
}

// A lookup by id together with the indexed cards in their input order.
template <class C>
struct IdIndex {
  // The keys are views into the cards' own Id strings. The cards must outlive the index, and their
  // Ids must not change while it is in use.
  std::unordered_map<std::string_view, C*> byId;
  // Kept separately because an unordered_map has no useful iteration order; new server cards are
  // appended in this one.
  std::vector<C*> order;
};

// The first card with a given id wins; later ones are reported and left out.
template <class C>
IdIndex<C> IndexById(const std::vector<C*>& cards, std::string_view emptyWarning,
                     std::string_view duplicatePrefix) {
  IdIndex<C> index;
  for (C* card : cards) {
    // Null entries are skipped without a warning, unlike empty ids.
    if (card == nullptr)
      continue;
    if (card->Id.empty()) {
      LogWarning(emptyWarning);
      continue;
    }
    if (index.byId.contains(card->Id)) {
      LogWarning(std::string(duplicatePrefix) + card->Id + " (" + TitleForLog(*card) + ")");
      continue;
    }
    index.byId.emplace(card->Id, card);
    index.order.push_back(card);
  }
  return index;
}

// Created on first use, so it does not depend on the initialisation order of other statics.
// Returning a reference lets SetShared assign through it.
std::shared_ptr<CardDatabase>& SharedSlot() {
  static std::shared_ptr<CardDatabase> shared;
  return shared;
}

}  // namespace

// The returned reference survives later additions: when the vector reallocates it moves the
// pointers, not the cards.
Card& CardDatabase::Add(Card card) {
  cards.push_back(std::make_shared<Card>(std::move(card)));
  return *cards.back();
}

// A linear scan in list order. With duplicate ids the first one wins, the same choice IndexById
// makes for the sync.
std::shared_ptr<Card> CardDatabase::FindById(std::string_view id) const {
  for (const auto& card : cards) {
    if (card && card->Id == id)
      return card;
  }
  return nullptr;
}

int CardDatabase::SyncFromServer(const std::vector<Card>& serverCards) {
  if (serverCards.empty()) {
    LogWarning("No cards received from server");
    return 0;
  }

  std::vector<Card*> local;
  local.reserve(cards.size());
  for (const auto& card : cards) local.push_back(card.get());
  // The catalogue's own index must be built before anything is appended, so that a server
  // card is matched only against authored entries and earlier server additions.
  IdIndex<Card> localIndex = IndexById(local, "Card with empty/missing Id skipped during sync",
                                       "Duplicate Id in LOCAL database: ");

  std::vector<const Card*> server;
  server.reserve(serverCards.size());
  for (const Card& card : serverCards) server.push_back(&card);
  const IdIndex<const Card> serverIndex = IndexById(
      server, "Server card with empty/missing Id skipped", "Duplicate Id in SERVER data: ");

  // Counts real changes only. Three server cards, of which one is equal, one differs and one is
  // new, give 2.
  int changes = 0;
  for (const Card* incoming : serverIndex.order) {
    auto found = localIndex.byId.find(incoming->Id);
    if (found != localIndex.byId.end()) {
      Card& target = *found->second;
      // Images are not compared, so a record that differs only there counts as unchanged.
      if (IsCardEqual(&target, incoming))
        continue;
      CopyCardFields(*incoming, target);
      LogInfo("Card updated from server → " + incoming->Id + " (" + incoming->TitleEN + ")");
      ++changes;
    } else {
      // Id is set by hand because CopyCardFields leaves it out. The images keep the values of a
      // default-constructed Card.
      Card added;
      added.Id = incoming->Id;
      CopyCardFields(*incoming, added);
      Card& stored = Add(std::move(added));
      // Uses the stored card's Id as key, since the view must point at text owned by the database
      // entry.
      localIndex.byId.emplace(stored.Id, &stored);
      LogInfo("New card added from server → " + incoming->Id + " (" + incoming->TitleEN + ")");
      ++changes;
    }
  }

  LogInfo("CardDatabase updated in runtime (not permanently saved). Changes: " +
          std::to_string(changes));
  return changes;
}

// Two null pointers compare as unequal here, whereas ListsEqual treats two null lists as equal.
bool CardDatabase::IsCardEqual(const Card* a, const Card* b) {
  if (a == nullptr || b == nullptr)
    return false;
  return a->item == b->item && a->category == b->category && a->Level == b->Level &&
         a->used == b->used && a->achived == b->achived && a->TitleFA == b->TitleFA &&
         a->TitleEN == b->TitleEN && a->InfoFA == b->InfoFA && a->InfoEN == b->InfoEN &&
         a->Value1TitleFA == b->Value1TitleFA && a->Value1TitleEN == b->Value1TitleEN &&
         ListsEqual(a->Value1View, b->Value1View) && ListsEqual(a->Value1Number, b->Value1Number) &&
         a->Value2TitleFA == b->Value2TitleFA && a->Value2TitleEN == b->Value2TitleEN &&
         ListsEqual(a->Value2View, b->Value2View) && ListsEqual(a->Value2Number, b->Value2Number);
}

// Leaving Id alone is what allows SyncFromServer to overwrite a card while its index still refers
// to that Id. A field added here belongs in IsCardEqual too, or a difference in it alone would
// never be copied.
void CardDatabase::CopyCardFields(const Card& source, Card& target) {
  if (&source == &target)
    return;
  target.item = source.item;
  target.category = source.category;
  target.Level = source.Level;
  target.used = source.used;
  target.achived = source.achived;
  target.TitleFA = source.TitleFA;
  target.TitleEN = source.TitleEN;
  target.InfoFA = source.InfoFA;
  target.InfoEN = source.InfoEN;
  target.Value1TitleFA = source.Value1TitleFA;
  target.Value1TitleEN = source.Value1TitleEN;
  target.Value1View = source.Value1View;
  target.Value1Number = source.Value1Number;
  target.Value2TitleFA = source.Value2TitleFA;
  target.Value2TitleEN = source.Value2TitleEN;
  target.Value2View = source.Value2View;
  target.Value2Number = source.Value2Number;
}

std::shared_ptr<CardDatabase> CardDatabase::Shared() {
  return SharedSlot();
}

// Affects later calls to Shared(); whoever already holds the earlier catalogue keeps it alive and
// goes on using it.
void CardDatabase::SetShared(std::shared_ptr<CardDatabase> database) {
  SharedSlot() = std::move(database);
}

}  // namespace kestrel

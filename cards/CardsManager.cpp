/*
 * Gives scenes a card lookup by id, logs the catalogue on start and registers the card components;
 * Awake has to run before Start for the shared catalogue to be picked up.
 */
#include "cards/CardsManager.h"

#include <string>

#include "cards/PlayerCardManager.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/core/ComponentRegistry.h"

namespace kestrel {

void CardsManager::Awake() {
  // A database assigned beforehand takes precedence over the shared one.
  if (!database)
    database = CardDatabase::Shared();
}

void CardsManager::Start() {
  if (!database)
    return;
  for (const auto& card : database->cards) {
    if (!card)
      continue;
    std::string values = "[";
    for (size_t i = 0; i < card->Value1Number.size(); ++i) {
      if (i > 0)
        values += ", ";
      values += platform::FormatFloat(card->Value1Number[i]);
    }
    values += "]";
    platform::LogInfo(card->TitleEN + " (" + card->Id + ") - " + values);
  }
}

std::shared_ptr<Card> CardsManager::GetCardById(std::string_view id) const {
  return database ? database->FindById(id) : nullptr;
}

// Looking up each name first makes repeated calls harmless.
void RegisterCardsComponents() {
  auto& registry = platform::ComponentRegistry::Instance();
  if (registry.Find("PlayerCardManager") == nullptr) {
    registry.Register<PlayerCardManager>("PlayerCardManager");
  }
  if (registry.Find("CardsManager") == nullptr)
    registry.Register<CardsManager>("CardsManager");
}

}  // namespace kestrel

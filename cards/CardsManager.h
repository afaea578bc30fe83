#pragma once

#include <memory>
#include <string_view>

#include "cards/CardDatabase.h"
#include "platform/core/Component.h"

namespace kestrel {

// Scene-side lookup into the card catalogue.
class CardsManager : public platform::Component {
 public:
  // When left empty the shared catalogue is taken on wake.
  std::shared_ptr<CardDatabase> database;

  void Awake() override;
  // Lists every catalogue card in the log, for checking a build's content on a device.
  void Start() override;

  // The first catalogue card with this id, or nullptr.
  std::shared_ptr<Card> GetCardById(std::string_view id) const;
};

// Registers the card components ("PlayerCardManager", "CardsManager") so scenes and templates
// can name them.
void RegisterCardsComponents();

}  // namespace kestrel

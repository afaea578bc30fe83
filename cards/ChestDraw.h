#pragma once

#include <string>
#include <vector>

#include "cards/RuntimeCard.h"

namespace kestrel {

class PlayerCardManager;

enum class ChestBox { Bronze, Silver, Gold };

// The contents of one opened chest and how far the reveal has come. Every card is drawn and
// granted when the chest is prepared, so leaving during the reveal loses nothing; the reveal
// then walks through the drawn cards one tap at a time.
class ChestDraw {
 public:
  // 1 gold, 2 silver, any other type bronze.
  static ChestBox BoxForType(int chestType);

  // Draws `num` cards with the chest's weights, granting each at once. Each entry keeps the
  // level its card had right after its own draw.
  void Prepare(PlayerCardManager& cards, int chestType, int num);

  enum class Tap { Reveal, Close, Ignored };
  // A tap on the box or the shown card. Reveal: the caller shows `Pending()` and then calls
  // CompleteReveal. A tap while a reveal is pending is ignored, so no card is skipped.
  Tap OnTap();
  // The card whose reveal is pending, or nullptr.
  const RuntimeCard* Pending() const;
  // Ends the pending reveal: the counter moves on.
  void CompleteReveal();

  const std::vector<RuntimeCard>& cards() const { return cards_; }
  int count() const { return count_; }
  // The cards actually drawn (an empty catalogue draws none).
  int max() const { return static_cast<int>(cards_.size()); }
  // "count/max".
  std::string CounterText() const;

 private:
  std::vector<RuntimeCard> cards_;
  int count_ = 0;
  bool pending_ = false;
};

// The box's drop-and-open timeline in seconds from its start, from the authored lengths.
struct ChestTimeline {
  float dropDuration = 1.0f;
  float shakeDuration = 0.3f;
  float lidDelay = 0.3f;
  float lidOpenDuration = 0.6f;
  float buttonScaleDuration = 0.4f;

  float landing() const { return dropDuration; }
  float shakeEnd() const { return dropDuration + shakeDuration; }
  float lidStart() const { return shakeEnd() + lidDelay; }
  float lidEnd() const { return lidStart() + lidOpenDuration; }
  float buttonGrown() const { return lidEnd() + buttonScaleDuration; }
};

}  // namespace kestrel

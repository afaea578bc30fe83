#pragma once

#include <string_view>

namespace kestrel {

// The attribution service. Events are identified by configured tokens of five lower-case
// letters; which token marks which milestone is configuration of the attribution account.
class AttributionService {
 public:
  virtual ~AttributionService();

  virtual void TrackEvent(std::string_view token) = 0;
  // A revenue event: `amount` in `currency` units.
  virtual void TrackRevenue(std::string_view token, double amount, std::string_view currency) = 0;
};

}  // namespace kestrel

#pragma once

#include <string_view>

namespace kestrel {

// The analytics service: named design events such as "Toutrial:T02" or "Games:3:Complete".
class AnalyticsService {
 public:
  virtual ~AnalyticsService();

  // Started once by the loading screen.
  virtual void Start() = 0;
  virtual void NewDesignEvent(std::string_view eventName) = 0;
};

}  // namespace kestrel

#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Text;
}

namespace kestrel {

// One currency offer of the shop: the offer's id in the remote product list and its texts
// (any of them may be missing). Its button shows the coming-soon notice: there is no store to
// buy through.
class ShopItem : public platform::Component {
 public:
  std::string productid;
  platform::Handle<platform::Text> Price, GoldReward, CashReward;
};

}  // namespace kestrel

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Text;
}

namespace kestrel {

// Shows `placeholder` exactly while the entry text `inputField` is empty, from its start for
// as long as it lives.
class PlaceholderController : public platform::Component {
 public:
  platform::Handle<platform::Text> inputField;
  platform::Handle<platform::GameObject> placeholder;

  void Start() override;
  void Update() override;
};

}  // namespace kestrel

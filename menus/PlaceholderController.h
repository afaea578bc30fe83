#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class InputField;
}

namespace kestrel {

// Shows `placeholder` exactly while the edit box `inputField` is empty, from its start for as
// long as it lives.
class PlaceholderController : public platform::Component {
 public:
  platform::Handle<platform::InputField> inputField;
  platform::Handle<platform::GameObject> placeholder;

  void Start() override;

 private:
  void Follow(bool empty);
};

}  // namespace kestrel

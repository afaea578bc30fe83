#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Image;
}

namespace kestrel {

// Shows an avatar picture by index; with `setplayer` the player's own ("avatar").
class Avatar : public platform::Component {
 public:
  std::vector<std::string> sprites;
  platform::Handle<platform::Image> AvatarImage;
  bool setplayer = true;

  // An index outside the list (the backend's -1 included) keeps the picture as it is.
  void setAvatar(int32_t index);
  // The index shown last, or -1 while the authored picture is up.
  int32_t shownIndex() const { return shown_; }

  void OnEnable() override;

 private:
  int32_t shown_ = -1;
};

}  // namespace kestrel

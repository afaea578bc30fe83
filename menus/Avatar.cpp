/*
 * Puts a sprite from the list on the image, taking the stored player index on enabling when
 * setplayer is on.
 */
#include "menus/Avatar.h"

#include "platform/base/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "state/PrefsKeys.h"

namespace kestrel {

void Avatar::OnEnable() {
  if (setplayer)
    setAvatar(platform::PlayerPrefs::GetInt(PrefsKeys::avatar, 0));
}

void Avatar::setAvatar(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= sprites.size())
    return;
  // Recorded even when there is no image to change.
  shown_ = index;
  if (platform::Image* image = AvatarImage.Get())
    image->sprite = sprites[static_cast<size_t>(index)];
}

}  // namespace kestrel

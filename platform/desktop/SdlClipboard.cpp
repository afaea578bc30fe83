/*
 * Passes text between std::string and SDL's C-string clipboard, copying in both directions.
 */
#include "platform/desktop/SdlClipboard.h"

#include <SDL.h>

#include "platform/base/Log.h"

namespace kestrel::platform {

void SdlClipboard::SetText(std::string_view text) {
  const std::string copy(text);
  if (SDL_SetClipboardText(copy.c_str()) != 0)
    LogWarning(std::string("desktop: the clipboard did not take the text: ") + SDL_GetError());
}

std::string SdlClipboard::GetText() const {
  char* text = SDL_GetClipboardText();
  if (text == nullptr)
    return {};
  // SDL hands over ownership of the buffer, so it is copied before SDL_free.
  std::string out(text);
  SDL_free(text);
  return out;
}

}  // namespace kestrel::platform

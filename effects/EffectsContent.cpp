/*
 * Registers the UI and presentation components before it loads the effects templates that name
 * them, then runs the range check on the same folder with the same error list.
 */
#include "effects/EffectsContent.h"

#include "combat/GameContent.h"
#include "effects/EffectsComponents.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/ui/UiComponents.h"

namespace kestrel {

platform::ContentErrors LoadEffectsContent(const std::filesystem::path& contentFolder) {
  platform::RegisterUiComponents();
  RegisterEffectsComponents();
  platform::ContentErrors errors =
      platform::TemplateLibrary::Instance().LoadFolder(contentFolder / "effects");
  CheckTemplateRanges(contentFolder / "effects", errors);
  return errors;
}

}  // namespace kestrel

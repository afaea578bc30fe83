#include "effects/EffectsContent.h"

#include "effects/EffectsComponents.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/ui/UiComponents.h"

namespace kestrel {

platform::ContentErrors LoadEffectsContent(const std::filesystem::path& contentFolder) {
  platform::RegisterUiComponents();
  RegisterEffectsComponents();
  return platform::TemplateLibrary::Instance().LoadFolder(contentFolder / "effects");
}

}  // namespace kestrel

/*
 * Tells the shared component registry about four backend components, giving each a type name and
 * the members that can be set by field name. The name strings are written out for three of them
 * and made by a macro for the loading screen, where there are many.
 */
#include "backend/CheckInternetConnection.h"
#include "backend/Loading.h"
#include "backend/LoadingSceneCanvas.h"
#include "backend/NetHandler.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kestrel {

void RegisterBackendComponents() {
  auto& registry = platform::ComponentRegistry::Instance();
  registry.Register<NetHandler>("NetHandler").Field("startSequence", &NetHandler::startSequence);
  // Every authored field goes by its own name.
#define LOADING_FIELD(name) .Field(#name, &LoadingSceneCanvas::name)
  // The macro makes both arguments from one word: LOADING_FIELD(support) becomes .Field("support",
  // &LoadingSceneCanvas::support). Renaming a member therefore renames its registered field too.
  registry.Register<LoadingSceneCanvas>("LoadingSceneCanvas")
      // clang-format off
      LOADING_FIELD(forceUpdatePanel) LOADING_FIELD(maintenance) LOADING_FIELD(banPanel)
      LOADING_FIELD(networkPanel) LOADING_FIELD(newUpdatePanel) LOADING_FIELD(tagText)
      LOADING_FIELD(filltext) LOADING_FIELD(fillImage) LOADING_FIELD(updateBtn)
      LOADING_FIELD(forceUpdateBtn) LOADING_FIELD(Okbtn) LOADING_FIELD(support)
      LOADING_FIELD(retryBtn) LOADING_FIELD(loadingEventToken) LOADING_FIELD(duration);
  // clang-format on
#undef LOADING_FIELD
  registry.Register<Loading>("Loading").Field("seconds", &Loading::seconds);
  registry.Register<CheckInternetConnection>("CheckInternetConnection")
      .Field("networkPanel", &CheckInternetConnection::networkPanel);
}

}  // namespace kestrel

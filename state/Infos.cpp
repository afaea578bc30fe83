/*
 * Claims the single process-wide slot on waking and releases it on destruction; only the object
 * whose claim succeeds outlives scene loads.
 */
#include "state/Infos.h"

#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"

namespace kestrel {

using platform::SingleInstance;

Infos* Infos::Instance() {
  return SingleInstance<Infos>::Get();
}

void Infos::Awake() {
  if (!SingleInstance<Infos>::Claim(*this))
    return;
  platform::DontDestroyOnLoad(&gameObject());
}

void Infos::OnDestroy() {
  SingleInstance<Infos>::Release(*this);
}

}  // namespace kestrel

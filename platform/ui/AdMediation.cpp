/*
 * Keeps one static, non-owning pointer to the service in use: ScopedAdMediation sets it and
 * Current() reads it. The service must therefore outlive its scope.
 */
#include "platform/ui/AdMediation.h"

namespace kestrel::platform {

namespace {

AdMediation*& Installed() {
  static AdMediation* installed = nullptr;
  return installed;
}

}  // namespace

std::string_view AdCompletionName(AdCompletion completion) {
  switch (completion) {
    case AdCompletion::Completed:
      return "Completed";
    case AdCompletion::Skipped:
      return "Skipped";
    case AdCompletion::Unknown:
      break;
  }
  return "Unknown";
}

AdMediation::~AdMediation() = default;

AdMediation* AdMediation::Current() {
  return Installed();
}

ScopedAdMediation::ScopedAdMediation(AdMediation& mediation)
    : mediation_(&mediation), previous_(Installed()) {
  Installed() = mediation_;
}

ScopedAdMediation::~ScopedAdMediation() {
  // A scope that ends while a different service is installed leaves that one in place.
  if (Installed() == mediation_)
    Installed() = previous_;
}

}  // namespace kestrel::platform

/*
 * Strips a mission id on each call, leaving the stored text untouched.
 */
#include "combat/LevelRecords.h"

#include "platform/base/TextFormat.h"

namespace kestrel {

std::string_view LevelMission::TrimmedId() const {
  return platform::Trim(id);
}

}  // namespace kestrel

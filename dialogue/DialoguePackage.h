#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ContentError.h"
#include "platform/base/Json.h"

namespace kestrel {

enum class DialogueSide { Left = 0, Right = 1 };

struct DialogueLine {
  DialogueSide speaker = DialogueSide::Left;
  std::string text;  // may hold rich-text tags
  // Characters per second for this line; 0 or less means the manager's default.
  float typingSpeedOverride = 0;
  float holdDuration = 1;
};

// One conversation, tied to the wave it belongs to.
struct DialoguePackage {
  int32_t waveId = 0;
  std::vector<DialogueLine> lines;
};

// A package file (content/dialogue/<name>.json):
//
//   { "waveId": 0,
//     "lines": [ { "speaker": "Left", "text": "...", "typingSpeedOverride": 0,
//                  "holdDuration": 1 }, ... ] }
//
// "speaker" is "Left" or "Right" (or 0 / 1); every member of a line but "text" is optional.
// A null line is skipped with a warning naming it; any other problem refuses the package and
// is reported with its file and JSON path.
std::shared_ptr<DialoguePackage> ParseDialoguePackage(const platform::Json& document,
                                                      const std::string& file,
                                                      platform::ContentErrors& errors,
                                                      const std::string& source = {});
std::shared_ptr<DialoguePackage> LoadDialoguePackage(const std::filesystem::path& path,
                                                     platform::ContentErrors& errors);

// Where a level's package named `name` lives: <contentFolder>/dialogue/<name>.json. Empty for a
// name that could leave that folder (a separator, "..", an empty name).
std::filesystem::path DialoguePackagePath(const std::filesystem::path& contentFolder,
                                          const std::string& name);

}  // namespace kestrel

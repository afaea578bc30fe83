/*
 * Reads conversation packages from JSON. LoadDialoguePackage reads the file and passes the
 * document and its raw text to ParseDialoguePackage, which goes on past most problems so that one
 * pass can report several, and returns a package only if its reader counted none.
 * DialoguePackagePath maps a package name to its file, or to an empty path when it refuses the
 * name.
 */
#include "dialogue/DialoguePackage.h"

#include <optional>

#include "platform/base/ContentReader.h"
#include "platform/base/Log.h"

namespace kestrel {

using platform::ContentNode;
using platform::Need;

std::shared_ptr<DialoguePackage> ParseDialoguePackage(const platform::Json& document,
                                                      const std::string& file,
                                                      platform::ContentErrors& errors,
                                                      const std::string& source) {
  platform::ContentReader reader(file, errors, source);
  const ContentNode root = reader.Root(document);
  if (!root.ExpectObject())
    return nullptr;
  root.CheckKeys({"waveId", "lines"});
  auto package = std::make_shared<DialoguePackage>();
  if (std::optional<int32_t> wave = root.Int("waveId", Need::Required))
    package->waveId = *wave;
  const ContentNode lines = root["lines"];
  if (lines.ExpectArray(Need::Required)) {
    for (const ContentNode& node : lines.Elements()) {
      if (node.json().is_null()) {
        // Logged instead of being reported through the reader, so it does not add to the error
        // count that refuses the package.
        platform::LogWarning(file + ": " + node.path() + ": null line skipped");
        continue;
      }
      // Goes on to the next element rather than returning, so problems in later lines are reported
      // in the same pass.
      if (!node.ExpectObject())
        continue;
      node.CheckKeys({"speaker", "text", "typingSpeedOverride", "holdDuration"});
      DialogueLine line;
      const ContentNode speaker = node["speaker"];
      // An absent speaker is no error and leaves the default, Left.
      if (speaker.present()) {
        const platform::Json& s = speaker.json();
        if (s == "Left" || s == 0)
          line.speaker = DialogueSide::Left;
        else if (s == "Right" || s == 1)
          line.speaker = DialogueSide::Right;
        else
          speaker.Error("expected \"Left\" or \"Right\"");
      }
      if (std::optional<std::string> text = node.String("text", Need::Required))
        line.text = *text;
      if (std::optional<float> speed = node.Float("typingSpeedOverride"))
        line.typingSpeedOverride = *speed;
      // A line held for hours keeps the fight waiting behind its conversation.
      if (std::optional<float> hold =
              node.Float("holdDuration", Need::Optional, {.min = 0, .max = 3600}))
        line.holdDuration = *hold;
      package->lines.push_back(std::move(line));
    }
  }
  // Asks the reader rather than looking at the error list, which belongs to the caller and may
  // already hold problems from other files.
  if (reader.errorCount() > 0)
    return nullptr;
  return package;
}

std::shared_ptr<DialoguePackage> LoadDialoguePackage(const std::filesystem::path& path,
                                                     platform::ContentErrors& errors) {
  std::string text;
  const std::string file = path.string();
  std::optional<platform::Json> document = platform::LoadContentJson(file, errors, &text);
  if (!document)
    return nullptr;
  return ParseDialoguePackage(*document, file, errors, text);
}

std::filesystem::path DialoguePackagePath(const std::filesystem::path& contentFolder,
                                          const std::string& name) {
  // Both kinds of slash are refused on every platform. An embedded NUL is refused too, since file
  // functions taking C strings would end the path there and drop the ".json". So "level01" gives
  // dialogue/level01.json under the content folder, while "a/b" gives an empty path.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos)
    return {};
  return contentFolder / "dialogue" / (name + ".json");
}

}  // namespace kestrel

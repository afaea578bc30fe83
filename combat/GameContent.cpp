/*
 * Runs three loaders in a fixed order and gathers their problems in one list. A failure in one
 * does not stop the next, so a single run reports them all.
 */
#include "combat/GameContent.h"

#include "combat/LevelContent.h"
#include "platform/base/TextFormat.h"
#include "platform/core/TemplateLibrary.h"
#include "state/GunTable.h"

namespace kestrel {

platform::ContentErrors LoadGameContent(const std::filesystem::path& contentFolder) {
  platform::ContentErrors errors =
      platform::TemplateLibrary::Instance().LoadFolder(contentFolder / "templates");
  platform::Status guns = GunTable::LoadCurrent(contentFolder);
  if (!guns) {
    // One problem per line, each already "file: path: what".
    for (const std::string& line : platform::Split(guns.error().message, '\n')) {
      const std::string text(platform::Trim(line));
      if (text.empty())
        continue;
      // Splits at the first separator only: "a: b: c" becomes file "a" and text "b: c". A line
      // without one is filed under the gun table's own name.
      const auto colon = text.find(": ");
      if (colon == std::string::npos)
        errors.push_back({std::string(GunTable::kFileName), "", text});
      else
        errors.push_back({text.substr(0, colon), "", text.substr(colon + 2)});
    }
  }
  for (auto& e : LevelContent::Current().Load(contentFolder)) errors.push_back(std::move(e));
  return errors;
}

}  // namespace kestrel

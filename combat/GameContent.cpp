#include "combat/GameContent.h"

#include "combat/LevelContent.h"
#include "platform/base/ContentFile.h"
#include "platform/base/JsonLocator.h"
#include "platform/base/TextFormat.h"
#include "platform/core/TemplateLibrary.h"
#include "state/GunTable.h"

namespace kestrel {

platform::ContentErrors LoadGameContent(const std::filesystem::path& contentFolder) {
  platform::ContentErrors errors =
      platform::TemplateLibrary::Instance().LoadFolder(contentFolder / "templates");
  platform::Status guns = GunTable::LoadCurrent(contentFolder);
  if (!guns) {
    // One problem per line, each "file: $.member: what" (or "file: what"); the member is
    // placed in the file's text so the message carries its line and column.
    const platform::Result<std::string> source =
        platform::ReadContentFile(contentFolder / GunTable::kFileName);
    for (const std::string& line : platform::Split(guns.error().message, '\n')) {
      const std::string text(platform::Trim(line));
      if (text.empty())
        continue;
      const auto colon = text.find(": ");
      if (colon == std::string::npos) {
        errors.push_back({std::string(GunTable::kFileName), "", text});
        continue;
      }
      platform::ContentError e{text.substr(0, colon), "", text.substr(colon + 2)};
      if (e.message.rfind("$.", 0) == 0) {
        const auto end = e.message.find(": ");
        if (end != std::string::npos) {
          e.jsonPath = e.message.substr(2, end - 2);
          e.message = e.message.substr(end + 2);
          if (source) {
            if (auto at = platform::LocateJsonPath(*source, e.jsonPath)) {
              e.line = at->line;
              e.column = at->column;
            }
          }
        }
      }
      errors.push_back(std::move(e));
    }
  }
  for (auto& e : LevelContent::Current().Load(contentFolder)) errors.push_back(std::move(e));
  return errors;
}

}  // namespace kestrel

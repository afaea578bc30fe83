/*
 * Loads a content folder's dialogue packages and then its dialogue templates into one shared
 * library, gathering errors instead of stopping at the first bad file. Packages are keyed by file
 * name without extension; names whose file failed to load are kept apart, so later checks can tell
 * a broken package from an absent one. CheckLevels depends on this and belongs after Load.
 */
#include "dialogue/DialogueLibrary.h"

#include "combat/GameContent.h"
#include "combat/LevelRecords.h"
#include "dialogue/DialogueComponents.h"
#include "platform/base/ContentFile.h"
#include "platform/core/TemplateLibrary.h"

namespace kestrel {

DialogueLibrary& DialogueLibrary::Current() {
  static DialogueLibrary library;
  return library;
}

platform::ContentErrors DialogueLibrary::Load(const std::filesystem::path& contentFolder) {
  // Must precede the template loading below, which needs these component types to be known.
  RegisterDialogueComponents();
  platform::ContentErrors errors;
  const std::filesystem::path folder = contentFolder / "dialogue";
  auto files = platform::ListContentFiles(folder, ".json");
  // An unreadable folder ends the load with one error, before any template is touched.
  if (!files) {
    errors.push_back({folder.string(), "", files.error().message});
    return errors;
  }
  for (const std::filesystem::path& file : *files) {
    if (auto package = LoadDialoguePackage(file, errors))
      packages_[file.stem().string()] = std::move(package);
    else
      refused_.insert(file.stem().string());
  }
  // The templates name packages, so they come after them.
  if (std::filesystem::is_directory(folder / "templates")) {
    platform::ContentErrors e =
        platform::TemplateLibrary::Instance().LoadFolder(folder / "templates");
    CheckTemplateRanges(folder / "templates", e);
    errors.insert(errors.end(), e.begin(), e.end());
  }
  return errors;
}

std::shared_ptr<const DialoguePackage> DialogueLibrary::Find(const std::string& name) const {
  auto it = packages_.find(name);
  return it == packages_.end() ? nullptr : it->second;
}

// Replaces a package already stored under the same name.
void DialogueLibrary::Add(std::string name, std::shared_ptr<const DialoguePackage> package) {
  packages_[std::move(name)] = std::move(package);
}

platform::ContentErrors DialogueLibrary::CheckLevels(
    const std::vector<std::shared_ptr<LevelDetaile>>& levels, const std::string& levelList) const {
  platform::ContentErrors errors;
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelDetaile* level = levels[i].get();
    if (level == nullptr || level->dialogue.empty() || Find(level->dialogue) != nullptr ||
        Refused(level->dialogue))
      continue;
    // The position is zero-based, so the fifth level is reported as levels[4].dialogue.
    errors.push_back({levelList, "levels[" + std::to_string(i) + "].dialogue",
                      "no dialogue package \"" + level->dialogue + "\" (expected in dialogue/" +
                          level->dialogue + ".json)"});
  }
  return errors;
}

}  // namespace kestrel

#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dialogue/DialoguePackage.h"
#include "platform/base/ContentError.h"

namespace kestrel {

struct LevelDetaile;

// The conversations a run can play, by name: every package file of content/dialogue (a file
// "level01.json" is the package "level01"), and the templates of content/dialogue/templates
// (the conversation's UI) in the template library.
class DialogueLibrary {
 public:
  static DialogueLibrary& Current();

  // Registers the dialogue components and reads `<contentFolder>/dialogue`. A package with a
  // problem is left out and its problems returned; the others load.
  platform::ContentErrors Load(const std::filesystem::path& contentFolder);
  void Clear() {
    packages_.clear();
    refused_.clear();
  }

  // Null for a name that is not loaded.
  std::shared_ptr<const DialoguePackage> Find(const std::string& name) const;
  void Add(std::string name, std::shared_ptr<const DialoguePackage> package);
  // Whether `name` has a package file that was refused: its own problems say why, so the
  // references to it need not say so again.
  bool Refused(std::string_view name) const { return refused_.count(name) != 0; }

  // One problem for each level whose "dialogue" names no loaded package, at its entry of
  // `levelList` (the level list file).
  platform::ContentErrors CheckLevels(const std::vector<std::shared_ptr<LevelDetaile>>& levels,
                                      const std::string& levelList) const;

 private:
  std::map<std::string, std::shared_ptr<const DialoguePackage>, std::less<>> packages_;
  std::set<std::string, std::less<>> refused_;
};

}  // namespace kestrel

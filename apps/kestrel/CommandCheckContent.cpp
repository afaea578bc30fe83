#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/game/GameRoot.h"
#include "apps/kestrel/Commands.h"
#include "combat/LevelContent.h"
#include "platform/base/ContentFile.h"
#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "sim/FightSimulation.h"
#if KESTREL_HAVE_DESKTOP
#include "platform/desktop/SpriteLibrary.h"
#endif

namespace kestrel::app {

void PrintContentProblems(const platform::ContentErrors& errors,
                          const std::filesystem::path& folder) {
  for (const platform::ContentError& e : errors) std::printf("%s\n", e.ToString().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "%zu problem%s in %s\n", errors.size(), errors.size() == 1 ? "" : "s",
               folder.string().c_str());
}

bool ContentIsSound(const std::filesystem::path& folder, bool printWarnings) {
  platform::HeadlessRuntime runtime;
  GameRoot::RegisterComponents();
  platform::ContentErrors errors = GameRoot::LoadContent(folder);
#if KESTREL_HAVE_DESKTOP
  // The window reads the sprites' borders only when it opens; a damaged index would otherwise
  // show first as stretched frames in play.
  const std::filesystem::path images = folder / "images";
  std::error_code ec;
  if (std::filesystem::is_directory(images, ec)) {
    if (!std::filesystem::exists(images / "images.json", ec))
      errors.push_back({(images / "images.json").string(), "",
                        "missing: the sliced sprites (frames, bars) take their borders from it"});
    platform::SpriteLibrary sprites;
    platform::ContentErrors index = sprites.Open(images);
    // A border for a name with no picture is a misspelt sprite, which then draws unsliced.
    if (index.empty()) {
      if (platform::Result<std::string> text = platform::ReadContentFile(images / "images.json")) {
        platform::ContentErrors ignored;
        for (const auto& [name, border] : platform::SpriteLibrary::ParseBorders(
                 (images / "images.json").string(), *text, ignored)) {
          if (!std::filesystem::exists(platform::SpriteLibrary::PathFor(images, name), ec))
            index.push_back({(images / "images.json").string(), "borders." + name,
                             "no picture " + name + ".png in " + images.string()});
        }
      }
    }
    for (platform::ContentError& e : index) errors.push_back(std::move(e));
  }
#endif
  if (!errors.empty())
    PrintContentProblems(errors, folder);
  if (printWarnings) {
    for (const platform::ContentError& w : LevelContent::Current().warnings())
      std::printf("warning: %s\n", w.ToString().c_str());
  }
  return errors.empty();
}

// kestrel check-content [--content DIR]: loads all content the way the game does (templates,
// weapons, HUD, the gun table, every level, the card catalogue, the menu and loading screens),
// prints each problem as "file:line:column: JSON path: what is wrong" (with a suggestion for a
// misspelt key), then each warning (content that loads but plays wrongly), and exits with 1 when
// there is a problem.
int RunCheckContent(const Args& args) {
  std::filesystem::path folder = platform::ContentFolder(KESTREL_DEFAULT_CONTENT_DIR);
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--content" && i + 1 < args.size()) {
      folder = args[++i];
    } else {
      std::fprintf(stderr, "usage: kestrel check-content [--content DIR]\n");
      return 2;
    }
  }
  const bool echo = platform::LogEcho();
  platform::SetLogEcho(false);
  const bool sound = ContentIsSound(folder, /*printWarnings=*/true);
  platform::SetLogEcho(echo);
  if (!sound)
    return 1;
  std::printf("content in %s: no problems\n", folder.string().c_str());
  return 0;
}

}  // namespace kestrel::app

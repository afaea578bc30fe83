/*
 * Picks the regular and bold font files for Latin and Arabic text. For each script an environment
 * variable is tried first, then fixed paths, then fontconfig, and the first usable file wins.
 * LocateFonts lets either script stand in for the other, so it fails only when neither search
 * finds a file.
 */
#include "platform/desktop/FontLocator.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kestrel::platform {

namespace {

namespace fs = std::filesystem;

// The error_code overloads turn a missing or unreadable path into false instead of an exception.
bool Usable(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0;
}

// What fontconfig picks for a family, when fc-match is installed. The family names are fixed
// strings of ours, never outside input.
fs::path FontconfigMatch(const char* family) {
  // The format prints no newline, so the output is the path itself. If fc-match is absent, the
  // shell's message is discarded and the empty result is later refused by Usable.
  const std::string command = std::string("fc-match -f '%{file}' '") + family + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe)
    return {};
  std::array<char, 512> buffer{};
  std::string out;
  // Longer output than the buffer arrives in pieces, which are joined here.
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr)
    out += buffer.data();
  return fs::path(out);
}

// An override that names no usable file is passed over silently and the search goes on. Fontconfig
// comes last, so no process is started when a fixed path matches. With requireFamilyName false,
// nameHint is not consulted.
fs::path FirstUsable(const char* envName, const std::vector<fs::path>& candidates,
                     std::initializer_list<const char*> families, bool requireFamilyName,
                     const char* nameHint) {
  if (const char* env = std::getenv(envName); env != nullptr && *env != '\0') {
    if (Usable(env))
      return env;
  }
  for (const fs::path& p : candidates) {
    if (Usable(p))
      return p;
  }
  for (const char* family : families) {
    fs::path p = FontconfigMatch(family);
    // fontconfig falls back to any font; only take it when it is the script's font.
    if (Usable(p) &&
        (!requireFamilyName || p.filename().string().find(nameHint) != std::string::npos))
      return p;
  }
  return {};
}

}  // namespace

std::vector<fs::path> LatinFontCandidates() {
  return {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
}

std::vector<fs::path> ArabicFontCandidates() {
  return {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
          "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

Result<FontSet> LocateFonts() {
  FontSet set;
  set.latin = FirstUsable("KESTREL_FONT_LATIN", LatinFontCandidates(), {"Noto Sans", "DejaVu Sans"},
                          false, "");
  set.arabic = FirstUsable("KESTREL_FONT_ARABIC", ArabicFontCandidates(),
                           {"Noto Sans Arabic", "Vazirmatn", "Noto Naskh Arabic"}, true, "Arab");
  // This must precede the error check, so that an Arabic font alone is enough. Past that check
  // latin is set, and the fallback below then guarantees that arabic is too.
  if (set.latin.empty() && !set.arabic.empty())
    set.latin = set.arabic;
  if (set.latin.empty()) {
    return Error{
        "no font found for the desktop front-end: install fonts-noto-core or fonts-dejavu-core "
        "(looked in /usr/share/fonts/truetype/noto and /usr/share/fonts/truetype/dejavu and "
        "asked fc-match), or set KESTREL_FONT_LATIN to a .ttf file"};
  }
  if (set.arabic.empty())
    set.arabic = set.latin;  // Persian still shows, in whatever Arabic the Latin font has
  // Looks for the bold file beside the regular one: "NotoSans-Regular.ttf" becomes
  // "NotoSans-Bold.ttf", 8 being the length of "-Regular". An unknown naming pattern or a missing
  // file gives an empty path, so users of the set must accept a missing bold.
  auto bold = [](const fs::path& regular) -> fs::path {
    std::string name = regular.filename().string();
    const size_t at = name.find("-Regular");
    if (at != std::string::npos) {
      name.replace(at, 8, "-Bold");
    } else if (name == "DejaVuSans.ttf") {
      name = "DejaVuSans-Bold.ttf";
    } else {
      return {};
    }
    fs::path p = regular.parent_path() / name;
    return Usable(p) ? p : fs::path();
  };
  set.latinBold = bold(set.latin);
  set.arabicBold = bold(set.arabic);
  return set;
}

}  // namespace kestrel::platform

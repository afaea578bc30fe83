/*
 * Rewrites JSON content files in one fixed layout, or with --check only reports which ones differ
 * from it. RunFormatContent takes the files named on the command line, or else collects them from
 * the content folder, and compares each text with what FormatContentText makes of it. The exit
 * status is 2 for wrong usage, and 1 for a file that failed or, under --check, one that is not
 * laid out.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "apps/kestrel/Commands.h"
#include "combat/ContentFormat.h"
#include "platform/base/ContentFile.h"

namespace kestrel::app {

namespace {

void FormatUsage(FILE* out) {
  std::fprintf(out,
               "usage: kestrel format-content [--check] [--content DIR] [FILE...]\n\n"
               "Lays out content files the house way (two-space indentation, short number\n"
               "lists on one line) without changing a value. With no FILE, every .json file\n"
               "under the content folder.\n"
               "  --check   change nothing; list the files that are not laid out, exit 1 if any\n");
}

// Every .json file under `folder`, in path order, so runs print in a stable order.
std::vector<std::filesystem::path> ContentJsonFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // Advancing with increment(ec) instead of ++ makes a folder that cannot be read end the walk
  // rather than throw; the files found until then are kept.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".json")
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// kestrel format-content [--check] [--content DIR] [FILE...]
int RunFormatContent(const Args& args) {
  std::filesystem::path folder = platform::ContentFolder(KESTREL_DEFAULT_CONTENT_DIR);
  bool check = false;
  std::vector<std::filesystem::path> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--check") {
      check = true;
    } else if (args[i] == "--content" && i + 1 < args.size()) {
      folder = args[++i];
    } else if (args[i] == "--help" || args[i] == "-h") {
      FormatUsage(stdout);
      return 0;
    } else if (!args[i].empty() && args[i][0] == '-') {
      // A --content that comes last also lands here, because its own branch needs a value after
      // it.
      FormatUsage(stderr);
      return 2;
    } else {
      files.emplace_back(args[i]);
    }
  }
  // The folder matters only when no file was named, so with files given a wrong --content goes
  // unnoticed.
  if (files.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "kestrel format-content: %s is not a folder\n", folder.string().c_str());
      return 2;
    }
    files = ContentJsonFiles(folder);
  }
  int problems = 0;
  int changed = 0;
  for (const std::filesystem::path& file : files) {
    platform::Result<std::string> text = platform::ReadContentFile(file);
    if (!text) {
      std::fprintf(stderr, "%s\n", text.error().message.c_str());
      // A file that cannot be read, parsed or written is counted and the run goes on, so one call
      // reports the trouble in all files.
      ++problems;
      continue;
    }
    platform::Result<std::string> laidOut = FormatContentText(*text, file.string());
    if (!laidOut) {
      std::fprintf(stderr, "%s\n", laidOut.error().message.c_str());
      ++problems;
      continue;
    }
    // A file already laid out is not written again and keeps its modification time.
    if (*laidOut == *text)
      continue;
    ++changed;
    if (check) {
      std::printf("%s: not laid out (run kestrel format-content)\n", file.string().c_str());
      continue;
    }
    if (platform::Status written = platform::WriteContentFile(file, *laidOut); !written) {
      std::fprintf(stderr, "%s\n", written.error().message.c_str());
      ++problems;
      continue;
    }
    std::printf("%s: laid out\n", file.string().c_str());
  }
  if (problems > 0)
    return 1;
  // Changed files count as a failure only under --check; after a normal run they have been
  // rewritten and the result is 0.
  return check && changed > 0 ? 1 : 0;
}

}  // namespace kestrel::app

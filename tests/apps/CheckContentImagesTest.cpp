// The sprite-border index is read only when the window opens; `kestrel check-content` reads it
// too, so a damaged one is named before anybody sees stretched frames.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/DataFolder.h"

namespace kestrel {
namespace {

struct Outcome {
  // Stays -1 when the program could not be started or did not exit normally, a value no real exit
  // code takes.
  int exitCode = -1;
  std::string output;
};

// Runs the built program through the shell. The quotes keep a path with spaces in one piece, and
// 2>&1 is needed because the pipe carries standard output alone.
Outcome CheckContent(const std::filesystem::path& folder) {
  const std::string command = std::string("'") + KESTREL_PROGRAM + "' check-content --content '" +
                              folder.string() + "' 2>&1";
  Outcome out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return out;
  std::array<char, 4096> buffer{};
  // Reads until the program closes its output; closing the pipe earlier could cut it off while it
  // is still writing.
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    out.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // pclose returns a wait status, not the exit code, which has to be extracted from it.
  out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(CheckContentImagesTest, ADamagedBorderIndexIsAContentProblemNamingIt) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: the index is deleted
    const char* says;
  };
  const Case cases[] = {
      {"syntax error", "{\"borders\": {", "images.json:1:"},
      {"border that is not four numbers", "{\"borders\": {\"panel\": {\"left\": 1}}}",
       "borders.panel: expected a border"},
      {"border for a sprite with no picture", "{\"borders\": {\"panle\": [1, 1, 1, 1]}}",
       "borders.panle: no picture panle.png"},
      {"index missing", nullptr, "images.json: missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so damage from one never reaches the next.
    platform::ScopedTempDataFolder temp;
    const std::filesystem::path folder = temp.path() / "content";
    std::filesystem::copy(std::string(KESTREL_SOURCE_DIR) + "/content", folder,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path index = folder / "images" / "images.json";
    if (c.text == nullptr)
      std::filesystem::remove(index);
    else
      std::ofstream(index, std::ios::trunc) << c.text;
    const Outcome out = CheckContent(folder);
    EXPECT_EQ(out.exitCode, 1) << out.output;
    EXPECT_NE(out.output.find(c.says), std::string::npos) << out.output;
    // Only the index was changed, so a count of exactly 1 also shows that the damage is reported
    // once and the remaining content raises no problem.
    EXPECT_NE(out.output.find("1 problem in"), std::string::npos) << out.output;
  }
}

}  // namespace
}  // namespace kestrel

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Result.h"

namespace kestrel {

// One touch event the autopilot (or a person) fed into the engine, and the frame it was fed in.
struct ReplayInput {
  enum class Kind : uint8_t { Begin, Move, End };
  int64_t frame = 0;
  Kind kind = Kind::Begin;
  int32_t finger = 0;
  glm::vec2 position{0.0f};

  bool operator==(const ReplayInput&) const = default;
};

// A recorded fight: what it was played with and every input, enough to play it again to the
// same final state.
struct Replay {
  static constexpr int32_t kFormatVersion = 1;

  int32_t formatVersion = kFormatVersion;
  std::string contentDigest;
  int32_t level = 1;
  uint64_t seed = 1;
  std::array<int32_t, 3> guns{1, 0, 0};
  std::vector<std::string> cards;
  float frameTime = 0.02f;
  float maxSeconds = 1800.0f;
  std::vector<ReplayInput> inputs;
  // What the recorded fight ended on.
  int64_t frames = 0;
  std::string stateHash;
};

// The replay as its file holds it: one compact JSON object.
std::string EncodeReplay(const Replay& replay);
// Reads a replay file's text; `where` names it in the message. A replay of another format
// version comes back with its version and nothing else read, so the caller can say so.
platform::Result<Replay> DecodeReplay(std::string_view text, std::string_view where);

// The digest of the content a fight reads (the game's, weapons' and HUD's JSON files), taken
// over each file's parsed values, so a reformatted file keeps its digest and an edited value
// changes it.
std::string FightContentDigest(const std::filesystem::path& contentFolder);

// Why a replay cannot be played with this build and content, in one line; empty when it can.
std::string ReplayRefusal(const Replay& replay, std::string_view where,
                          const std::string& contentDigest);

}  // namespace kestrel

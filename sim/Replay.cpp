/*
 * Turns a recorded fight into one line of JSON and back, and decides whether a decoded recording
 * fits this build and its content. Decoding checks the fields in turn and stops at the first bad
 * one, so a caller gets a complete Replay or a single error. The exception is another format
 * version, which decodes successfully with the remaining fields at their defaults; ReplayRefusal
 * has to be asked before those are used.
 */
#include "sim/Replay.h"

#include "platform/base/ContentFile.h"
#include "platform/base/Json.h"
#include "platform/base/Sha256.h"

namespace kestrel {

using platform::Error;
using platform::Json;

namespace {

constexpr const char* kFormatName = "kestrel replay";

char KindLetter(ReplayInput::Kind kind) {
  switch (kind) {
    case ReplayInput::Kind::Begin:
      return 'b';
    case ReplayInput::Kind::Move:
      return 'm';
    // End shares the final return, so a value outside the enum is written as 'e' too.
    case ReplayInput::Kind::End:
      break;
  }
  return 'e';
}

}  // namespace

std::string EncodeReplay(const Replay& r) {
  Json j = Json::object();
  j["format"] = kFormatName;
  j["version"] = r.formatVersion;
  j["content"] = r.contentDigest;
  j["level"] = r.level;
  j["seed"] = r.seed;
  j["guns"] = Json::array({r.guns[0], r.guns[1], r.guns[2]});
  j["cards"] = r.cards;
  j["frameTime"] = platform::FloatToJson(r.frameTime);
  j["maxSeconds"] = platform::FloatToJson(r.maxSeconds);
  j["frames"] = r.frames;
  j["stateHash"] = r.stateHash;
  Json inputs = Json::array();
  for (const ReplayInput& in : r.inputs) {
    // The decoder reads these five items by position, so both sides must keep the same order: a
    // Begin by finger 0 in frame 12 is [12, "b", 0, x, y]. The letter is wrapped in a string
    // because a bare char would be stored as a number.
    inputs.push_back(
        Json::array({in.frame, std::string(1, KindLetter(in.kind)), in.finger,
                     platform::FloatToJson(in.position.x), platform::FloatToJson(in.position.y)}));
  }
  j["inputs"] = std::move(inputs);
  return platform::DumpCompact(j) + "\n";
}

platform::Result<Replay> DecodeReplay(std::string_view text, std::string_view where) {
  const std::string place(where);
  platform::Result<Json> parsed = platform::ParseJson(text, where);
  if (!parsed)
    return Error{"damaged replay " + parsed.error().message};
  const Json& j = parsed.value();
  auto damaged = [&](const std::string& what) {
    return Error{"damaged replay " + place + ": " + what};
  };
  if (!j.is_object() || !j.contains("format") || j["format"] != kFormatName)
    return damaged("not a replay file (no \"format\": \"kestrel replay\")");
  Replay r;
  if (!j.contains("version") || !j["version"].is_number_integer())
    return damaged("\"version\" is missing or not a whole number");
  const int64_t version = j["version"].get<int64_t>();
  // Checked before narrowing: 4294967297 cast to 32 bits would be 1 and pass for the current
  // version.
  if (version < 0 || version > INT32_MAX)
    return damaged("\"version\" is out of range");
  r.formatVersion = static_cast<int32_t>(version);
  if (r.formatVersion != Replay::kFormatVersion)
    return r;
  auto integer = [&](const char* key, int64_t low, int64_t high, int64_t& out) {
    if (!j.contains(key) || !j[key].is_number_integer())
      return false;
    // The parser keeps large positive integers as unsigned; read as int64_t, 18446744073709551615
    // would turn into -1 before the range test.
    if (j[key].is_number_unsigned() && j[key].get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
      return false;
    out = j[key].get<int64_t>();
    return out >= low && out <= high;
  };
  auto number = [&](const char* key, float low, float high, float& out) {
    if (!j.contains(key) || !j[key].is_number())
      return false;
    // Narrowed before comparing, because the bounds are floats: 0.001 becomes exactly 0.001f and
    // passes, while as a double it lies just below that bound.
    out = static_cast<float>(j[key].get<double>());
    return out >= low && out <= high;
  };
  auto hex = [&](const char* key, std::string& out) {
    if (!j.contains(key) || !j[key].is_string())
      return false;
    out = j[key].get<std::string>();
    if (out.size() != 64)
      return false;
    // Upper-case digits are refused, so equal digests are equal strings and ReplayRefusal can
    // compare them directly.
    return out.find_first_not_of("0123456789abcdef") == std::string::npos;
  };
  int64_t v = 0;
  if (!hex("content", r.contentDigest))
    return damaged("\"content\" is not a content digest");
  if (!integer("level", 1, 1000, v))
    return damaged("\"level\" is missing or not a level number");
  r.level = static_cast<int32_t>(v);
  // Seeds use the whole uint64_t range, which the integer helper cannot return.
  if (!j.contains("seed") || !j["seed"].is_number_unsigned())
    return damaged("\"seed\" is missing or not a whole number from 0");
  r.seed = j["seed"].get<uint64_t>();
  if (!j.contains("guns") || !j["guns"].is_array() || j["guns"].size() != 3)
    return damaged("\"guns\" must be three gun levels");
  for (size_t g = 0; g < 3; ++g) {
    const Json& level = j["guns"][g];
    // The first gun starts at level 1 and the others at 0, so 1, 0, 0 passes and 0, 0, 0 fails at
    // item 0.
    if (!level.is_number_integer() || level.get<int64_t>() < (g == 0 ? 1 : 0) ||
        level.get<int64_t>() > 100)
      return damaged("\"guns\" item " + std::to_string(g) + " is not a gun level");
    r.guns[g] = static_cast<int32_t>(level.get<int64_t>());
  }
  if (!j.contains("cards") || !j["cards"].is_array())
    return damaged("\"cards\" must be a list of card ids");
  for (const Json& card : j["cards"]) {
    if (!card.is_string())
      return damaged("\"cards\" must be a list of card ids");
    r.cards.push_back(card.get<std::string>());
  }
  if (!number("frameTime", 0.001f, 0.1f, r.frameTime))
    return damaged("\"frameTime\" must be between 0.001 and 0.1 seconds");
  if (!number("maxSeconds", 0.001f, 86400.0f, r.maxSeconds))
    return damaged("\"maxSeconds\" must be above 0 and at most 86400");
  if (!integer("frames", 0, INT64_MAX, r.frames))
    return damaged("\"frames\" is missing or not a frame count");
  if (!hex("stateHash", r.stateHash))
    return damaged("\"stateHash\" is not a state hash");
  if (!j.contains("inputs") || !j["inputs"].is_array())
    return damaged("\"inputs\" must be a list");
  int64_t lastFrame = 0;
  size_t index = 0;
  for (const Json& in : j["inputs"]) {
    const std::string at = "input " + std::to_string(index++);
    if (!in.is_array() || in.size() != 5 || !in[0].is_number_integer() || !in[1].is_string() ||
        !in[2].is_number_integer() || !in[3].is_number() || !in[4].is_number())
      return damaged(at + " must be [frame, \"b\"|\"m\"|\"e\", finger, x, y]");
    ReplayInput input;
    input.frame = in[0].get<int64_t>();
    // Equal frames are allowed, since one frame can hold several inputs: with 9 frames, 5, 5, 9
    // passes, while 5, 4 or a 10 fails. ReplayPlayer walks the list once, forwards, and depends on
    // this order.
    if (input.frame < lastFrame || input.frame > r.frames)
      return damaged(at + ": frame " + std::to_string(input.frame) +
                     " is out of order or past the fight's end");
    lastFrame = input.frame;
    const std::string kind = in[1].get<std::string>();
    if (kind == "b")
      input.kind = ReplayInput::Kind::Begin;
    else if (kind == "m")
      input.kind = ReplayInput::Kind::Move;
    else if (kind == "e")
      input.kind = ReplayInput::Kind::End;
    else
      return damaged(at + ": \"" + kind.substr(0, 16) + "\" is not an input kind");
    const int64_t finger = in[2].get<int64_t>();
    if (finger < 0 || finger > 9)
      return damaged(at + ": finger " + std::to_string(finger) + " is out of range");
    input.finger = static_cast<int32_t>(finger);
    input.position = {static_cast<float>(in[3].get<double>()),
                      static_cast<float>(in[4].get<double>())};
    // Written as a negated test so that NaN, for which both comparisons are false, is refused
    // along with infinity.
    if (!(std::abs(input.position.x) < 1e6f && std::abs(input.position.y) < 1e6f))
      return damaged(at + ": the position is off any screen");
    r.inputs.push_back(input);
  }
  return r;
}

// Gathers everything into one buffer and hashes it once, so the order of the folders, and of the
// files listed in them, is part of the digest.
std::string FightContentDigest(const std::filesystem::path& folder) {
  std::string bytes;
  for (const char* sub : {"", "levels", "templates", "weapons", "hud"}) {
    const std::filesystem::path dir = *sub != '\0' ? folder / sub : folder;
    platform::Result<std::vector<std::filesystem::path>> files =
        platform::ListContentFiles(dir, ".json");
    if (!files)
      continue;  // a missing folder is its own kind of content: it hashes as nothing
    for (const std::filesystem::path& file : files.value()) {
      // The name counts as well as the values, so renaming a file changes the digest, and an
      // unreadable one still leaves its name line.
      bytes += std::string(sub) + "/" + file.filename().string() + "\n";
      platform::Result<std::string> text = platform::ReadContentFile(file);
      if (!text)
        continue;
      platform::JsonFault fault;
      std::optional<Json> parsed = platform::ParseJsonText(text.value(), fault);
      // Text that does not parse is hashed as it stands, so there even a change of spacing
      // matters.
      bytes += parsed ? platform::DumpCompact(*parsed) : text.value();
      bytes += "\n";
    }
  }
  return platform::Sha256Hex(bytes);
}

std::string ReplayRefusal(const Replay& replay, std::string_view where,
                          const std::string& contentDigest) {
  const std::string place(where);
  // The version goes first: after a mismatch DecodeReplay leaves the digest empty, and comparing
  // it would blame the content.
  if (replay.formatVersion != Replay::kFormatVersion)
    return "replay " + place + " is format version " + std::to_string(replay.formatVersion) +
           "; this build plays version " + std::to_string(Replay::kFormatVersion);
  if (replay.contentDigest != contentDigest)
    return "replay " + place + " was recorded with other content (digest " +
           replay.contentDigest.substr(0, 12) + ", this content " + contentDigest.substr(0, 12) +
           ")";
  return {};
}

}  // namespace kestrel

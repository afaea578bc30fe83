// Reading a save file from arbitrary bytes: never crashes, and never accepts content whose
// checksum does not match its payload. The same bytes are also tried as a payload inside a
// correctly checksummed envelope, so the record reader itself is explored, not just the
// checksum test in front of it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/OfflineSaveSystem.h"
#include "persistence/SaveEnvelope.h"
#include "platform/base/Log.h"
#include "platform/base/Sha256.h"
#include "platform/base/TextFormat.h"

namespace {

using kestrel::OfflineSaveData;
using kestrel::OfflineSaveSystem;

void CheckAccepted(const std::string& content, const std::optional<OfflineSaveData>& record) {
  // Check the checksum independently of the reader.
  const nlohmann::json envelope = nlohmann::json::parse(content, nullptr, false);
  if (!envelope.is_object() || !envelope.contains("payload") || !envelope["payload"].is_string())
    std::abort();
  const std::string payload = envelope["payload"].get<std::string>();
  const auto checksum = envelope.find("checksum");
  if (checksum == envelope.end() || !checksum->is_string() ||
      !kestrel::platform::EqualsIgnoreCaseAscii(checksum->get<std::string>(),
                                                kestrel::platform::Sha256Hex(payload))) {
    std::abort();
  }
  if (!record || record->schemaVersion != 1 || !record->migrationCompleted)
    std::abort();
  // What was accepted writes back to a file that reads as the same record.
  std::optional<OfflineSaveData> again;
  if (!OfflineSaveSystem::TryParse(OfflineSaveSystem::Serialize(*record), again) ||
      !(*again == *record)) {
    std::abort();
  }
}

void Try(const std::string& content) {
  std::optional<OfflineSaveData> record;
  if (OfflineSaveSystem::TryParse(content, record))
    CheckAccepted(content, record);
}

// The envelope layout read without the JSON library must read as the library reads it.
void CheckDirectEnvelopeRead(const std::string& content) {
  const std::optional<kestrel::SaveEnvelope> direct = kestrel::ReadWrittenSaveEnvelope(content);
  if (!direct)
    return;
  const nlohmann::ordered_json envelope = nlohmann::ordered_json::parse(content, nullptr, false);
  if (!envelope.is_object())
    std::abort();
  const auto payload = envelope.find("payload");
  const auto checksum = envelope.find("checksum");
  if (payload == envelope.end() || !payload->is_string() || checksum == envelope.end() ||
      !checksum->is_string() || payload->get<std::string>() != direct->payload ||
      checksum->get<std::string>() != direct->checksum) {
    std::abort();
  }
}

}  // namespace

// libFuzzer's entropic schedule keeps every feature seen fewer than 256 times in a list it
// searches for each feature of each run; this reader touches some ten thousand features per
// input, so early on that search took four fifths of the time (about 60 runs a second under
// the sanitizers). Pruning the list once its commonest feature has been seen 16 times keeps
// the schedule and runs several times faster. A value given on the command line still wins:
// it comes later.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args;
  static char threshold[] = "-entropic_feature_frequency_threshold=16";
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), threshold);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}

// Everything runs in memory: no data folder, no file per input. The parse memo of the reader is
// bypassed where it matters: each input's content is new to it, and the round trip check parses
// a text of its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    kestrel::platform::SetLogEcho(false);
    return true;
  }();
  (void)quiet;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Try(bytes);
  CheckDirectEnvelopeRead(bytes);
  // As a payload: only text that is valid UTF-8 can be embedded in a JSON string as is (other
  // bytes would be dropped or replaced, and the checksum of the original bytes then fails).
  if (kestrel::IsJsonSafeUtf8(bytes))
    Try(kestrel::WriteSaveEnvelope(bytes, kestrel::platform::Sha256Hex(bytes)));
  return 0;
}

// Reading a save file from arbitrary bytes: never crashes, and never accepts content whose
// checksum does not match its payload. The same bytes are also tried as a payload inside a
// correctly checksummed envelope, so the record reader itself is explored, not just the
// checksum test in front of it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "persistence/OfflineSaveSystem.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    kestrel::platform::SetLogEcho(false);
    return true;
  }();
  (void)quiet;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Try(bytes);
  // As a payload: only text that is valid UTF-8 can be embedded in a JSON string as is.
  nlohmann::json envelope = nlohmann::json::object();
  envelope["payload"] = bytes;
  envelope["checksum"] = kestrel::platform::Sha256Hex(bytes);
  const std::string wrapped = envelope.dump(2, ' ', false, nlohmann::json::error_handler_t::ignore);
  Try(wrapped);
  return 0;
}

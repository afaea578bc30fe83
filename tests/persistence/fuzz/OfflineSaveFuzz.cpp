// Reading a save file from arbitrary bytes: never crashes, and never accepts content whose
// checksum does not match its payload.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "persistence/OfflineSaveSystem.h"
#include "platform/base/Log.h"
#include "platform/base/Sha256.h"
#include "platform/base/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    kestrel::platform::SetLogEcho(false);
    return true;
  }();
  (void)quiet;
  const std::string content(reinterpret_cast<const char*>(data), size);
  std::optional<kestrel::OfflineSaveData> record;
  const bool valid = kestrel::OfflineSaveSystem::TryParse(content, record);
  if (!valid)
    return 0;
  // An accepted file: check its checksum independently of the reader.
  const nlohmann::json envelope = nlohmann::json::parse(content, nullptr, false);
  if (!envelope.is_object() || !envelope.contains("payload") || !envelope["payload"].is_string())
    std::abort();
  const std::string payload = envelope["payload"].get<std::string>();
  const std::string checksum = envelope.value("checksum", std::string());
  if (!kestrel::platform::EqualsIgnoreCaseAscii(checksum, kestrel::platform::Sha256Hex(payload)))
    std::abort();
  if (!record || record->schemaVersion != 1 || !record->migrationCompleted)
    std::abort();
  // What was accepted writes back to a file that reads as the same record.
  std::optional<kestrel::OfflineSaveData> again;
  if (!kestrel::OfflineSaveSystem::TryParse(kestrel::OfflineSaveSystem::Serialize(*record),
                                            again) ||
      !(*again == *record))
    std::abort();
  return 0;
}

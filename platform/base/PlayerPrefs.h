#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace kestrel::platform {

// The persisted key/value store for int, float and string values. It lives in memory and is
// written to "prefs.json" in the data folder only by Save() (the application loop calls it
// on pause and quit), atomically and readable only by the owner. The file is read on first
// use. A file that cannot be understood is moved aside to "prefs.json.damaged-<n>" with a
// warning and the store starts empty; a file that cannot be read or moved is never
// overwritten (Save reports an Error until Reload succeeds).
// Each key holds one type; reading it as another type gives the default.
class PlayerPrefs {
 public:
  static constexpr std::string_view kFileName = "prefs.json";

  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static void SetInt(std::string_view key, int32_t value);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the store if anything changed since the last save or load.
  static Status Save();
  // Drops what is in memory (unsaved changes included) and reads the file again, as a new
  // run of the application would.
  static void Reload();
  static bool HasUnsavedChanges();
};

}  // namespace kestrel::platform

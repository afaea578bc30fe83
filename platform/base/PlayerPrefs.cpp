/*
 * Keeps typed preferences in memory and stores them as one JSON file in the data folder. Access
 * goes through Loaded, which reads the file on first use and again when the folder generation
 * differs; Reload reads it unconditionally. Setters and deletions change the map and mark it
 * dirty, and Save writes the whole map out. A file with bad content is renamed aside, while one
 * that cannot be read, or cannot be moved, blocks Save so it is not overwritten. The single store
 * has no lock, so calls must not overlap between threads.
 */
#include "platform/base/PlayerPrefs.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <variant>

#include "platform/base/DataFolder.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"

namespace kestrel::platform {
namespace {

// Deserialize accepts this number alone, so changing it makes existing files count as damaged and
// be moved aside.
constexpr int kFormat = 1;

using Value = std::variant<int32_t, float, std::string>;

struct Store {
  std::map<std::string, Value, std::less<>> values;
  bool loaded = false;
  uint64_t folderGeneration = 0;
  bool dirty = false;
  // Set when the file on disk could not be read or moved aside: saving would destroy it.
  std::string blockedReason;
};

Store& TheStore() {
  static Store store;
  return store;
}

const std::string& FileName() {
  static const std::string name(PlayerPrefs::kFileName);
  return name;
}

// JSON has no NaN or infinities and FloatToJson would write null, so they are stored as the three
// words ReadFloatValue knows.
Json FloatValue(float value) {
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value > 0 ? "Infinity" : "-Infinity";
  return FloatToJson(value);
}

std::optional<float> ReadFloatValue(const Json& value) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text == "NaN")
      return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity")
      return std::numeric_limits<float>::infinity();
    if (text == "-Infinity")
      return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!value.is_number())
    return std::nullopt;
  return AsFloat(value);
}

// The type name wraps the value, as in {"volume": {"float": 0.5}}, so an int 1 and a float 1 stay
// distinct after reading. The map iterates in key order, which keeps the output stable.
std::string Serialize(const Store& store) {
  Json values = Json::object();
  for (const auto& [key, value] : store.values) {
    Json entry = Json::object();
    if (const auto* i = std::get_if<int32_t>(&value)) {
      entry["int"] = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
      entry["float"] = FloatValue(*f);
    } else {
      entry["string"] = std::get<std::string>(value);
    }
    values[key] = std::move(entry);
  }
  Json root = Json::object();
  root["format"] = kFormat;
  root["values"] = std::move(values);
  return DumpIndented(root) + "\n";
}

// Fills `values` from the file's text, or says what is wrong with it.
Status Deserialize(std::string_view text, std::map<std::string, Value, std::less<>>& values) {
  Result<Json> parsed = ParseJson(text, FileName());
  if (!parsed)
    return parsed.error();
  const Json& root = *parsed;
  if (!root.is_object())
    return Error{"the top level is not an object"};
  const std::optional<int32_t> format = JsonInt(root, "format");
  if (!format || *format != kFormat)
    return Error{"unknown or missing \"format\""};
  const Json* entries = JsonMember(root, "values");
  if (!entries || !entries->is_object())
    return Error{"\"values\" is missing or not an object"};
  for (const auto& [key, entry] : entries->items()) {
    const std::string where = "value \"" + key + "\"";
    // The one-member check also makes the begin() calls below valid.
    if (!entry.is_object() || entry.size() != 1) {
      return Error{where + " is not an object with one typed member"};
    }
    const std::string& type = entry.begin().key();
    const Json& value = entry.begin().value();
    if (type == "int") {
      // AsInt alone would accept 3.0 or "3"; the file must hold a JSON integer. 3000000000 passes
      // here, but AsInt then refuses it.
      if (!value.is_number_integer())
        return Error{where + " is not an integer"};
      const std::optional<int32_t> i = AsInt(value);
      if (!i)
        return Error{where + " is out of the int32 range"};
      values[key] = *i;
    } else if (type == "float") {
      const std::optional<float> f = ReadFloatValue(value);
      if (!f)
        return Error{where + " is not a float"};
      values[key] = *f;
    } else if (type == "string") {
      if (!value.is_string())
        return Error{where + " is not a string"};
      values[key] = value.get<std::string>();
    } else {
      return Error{where + " has the unknown type \"" + type + "\""};
    }
  }
  return Status::Ok();
}

// The damaged file goes to the first free "prefs.json.damaged-<n>".
void MoveAside(Store& store, const std::string& reason) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = FileName() + ".damaged-" + std::to_string(n);
    std::error_code ec;
    const Result<std::filesystem::path> asidePath = DataFilePath(aside);
    if (!asidePath)
      break;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    if (std::filesystem::exists(std::filesystem::symlink_status(*asidePath, ec)))
      continue;
    const Status moved = RenameFile(FileName(), aside);
    if (moved) {
      LogWarning("preferences file " + FileName() + " is damaged (" + reason + "); moved to " +
                 aside + " and starting with empty preferences");
      return;
    }
    // One failed rename ends the search; the reason stays in the store and makes Save refuse.
    store.blockedReason = moved.error().message;
    break;
  }
  if (store.blockedReason.empty())
    store.blockedReason = "no free name to move it aside";
  LogError("preferences file " + FileName() + " is damaged (" + reason +
           ") and could not be moved aside (" + store.blockedReason +
           "); preferences will not be saved");
}

void Load(Store& store) {
  store.values.clear();
  store.dirty = false;
  store.blockedReason.clear();
  // Set before reading, so a failed load is not retried on the next access; Reload tries again.
  store.loaded = true;
  store.folderGeneration = DataFolderGeneration();

  const Result<std::filesystem::path> path = DataFilePath(FileName());
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(*path, ec);
  if (!std::filesystem::exists(status))
    return;  // first run
  if (!std::filesystem::is_regular_file(status)) {
    MoveAside(store, "not a regular file");
    return;
  }
  const Result<std::string> text = ReadFile(FileName());
  if (!text) {
    // The content may be intact, so the file is left in place and Save is blocked.
    store.blockedReason = text.error().message;
    LogError("cannot read preferences (" + store.blockedReason +
             "); starting empty and not saving over the file");
    return;
  }
  // A separate map, because Deserialize may fail after filling part of it; the store then stays
  // empty.
  std::map<std::string, Value, std::less<>> values;
  if (const Status read = Deserialize(*text, values); !read) {
    MoveAside(store, read.error().message);
    return;
  }
  store.values = std::move(values);
}

// Unsaved changes are dropped when the folder generation differs, because Load clears the map.
Store& Loaded() {
  Store& store = TheStore();
  // A store belongs to one data folder; pointing the folder elsewhere starts over from there.
  if (!store.loaded || store.folderGeneration != DataFolderGeneration())
    Load(store);
  return store;
}

// Returns nullptr for a missing key and also for a value of another type, so GetInt on a stored
// float gives the default while HasKey says true. The pointer goes into the map, so use it before
// the entry is changed or erased or the store is reloaded.
template <class T>
const T* Find(std::string_view key) {
  Store& store = Loaded();
  const auto it = store.values.find(key);
  if (it == store.values.end())
    return nullptr;
  return std::get_if<T>(&it->second);
}

void Put(std::string_view key, Value value) {
  Store& store = Loaded();
  const auto it = store.values.find(key);
  if (it != store.values.end()) {
    // Variants compare by type first: replacing int 1 with float 1 is a change.
    if (it->second == value) {
      // Same type and value: nothing to write. (NaN never compares equal; it is rewritten.)
      return;
    }
    it->second = std::move(value);
  } else {
    store.values.emplace(std::string(key), std::move(value));
  }
  store.dirty = true;
}

}  // namespace

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
  const int32_t* value = Find<int32_t>(key);
  return value ? *value : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
  Put(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  const float* value = Find<float>(key);
  return value ? *value : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  Put(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string defaultValue) {
  const std::string* value = Find<std::string>(key);
  return value ? *value : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
  Store& store = Loaded();
  return store.values.find(key) != store.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& store = Loaded();
  const auto it = store.values.find(key);
  if (it == store.values.end())
    return;
  store.values.erase(it);
  store.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  Store& store = Loaded();
  store.values.clear();
  // Set even when the map was already empty, so the next Save does not skip the write.
  store.dirty = true;
}

Status PlayerPrefs::Save() {
  Store& store = Loaded();
  // Checked before dirty, so the caller hears of the block even with nothing to write.
  if (!store.blockedReason.empty()) {
    return Error{"preferences not saved: the existing " + FileName() +
                 " could not be read or moved aside (" + store.blockedReason + ")"};
  }
  if (!store.dirty)
    return Status::Ok();
  Status written = WriteFileAtomic(FileName(), Serialize(store));
  // Cleared only after a successful write, so a failed Save can be repeated.
  if (written)
    store.dirty = false;
  return written;
}

// Discards unsaved changes and clears an earlier block, giving an unreadable file another chance.
void PlayerPrefs::Reload() {
  Load(TheStore());
}

bool PlayerPrefs::HasUnsavedChanges() {
  return Loaded().dirty;
}

}  // namespace kestrel::platform

/*
 * Turns mission lists into JSON text and back, and keeps one such text per level in PlayerPrefs.
 * Reading is strict about types but lenient about absent members, and a record that fails to parse
 * is reported as no record rather than as an error. The delimited form is recognised by its shape,
 * converted entry by entry and written back as JSON. MigrateOldMissionRecords ties these steps
 * together and sets a flag when its pass is over.
 */
#include "missions/MissionStore.h"

#include <cctype>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/TextFormat.h"

namespace kestrel {

using platform::Error;
using platform::Json;

std::string MissionKey(int level) {
  return std::to_string(level);
}

std::string MissionListToJson(const MissionList& list) {
  Json missions = Json::array();
  for (const MissionData& m : list.missions) {
    Json entry = Json::object();
    entry["id"] = m.id;
    entry["active"] = m.active;
    entry["claimed"] = m.claimed;
    entry["currentValue"] = m.currentValue;
    missions.push_back(std::move(entry));
  }
  Json root = Json::object();
  root["missions"] = std::move(missions);
  return platform::DumpIndented(root, 2);
}

// One bad entry rejects the whole record, so callers never get a partly filled list. A root object
// without "missions", or with null there, is valid and gives an empty list.
platform::Result<MissionList> ParseMissionListJson(std::string_view text) {
  platform::Result<Json> parsed = platform::ParseJson(text, "mission record");
  if (!parsed)
    return parsed.error();
  const Json& root = *parsed;
  if (!root.is_object())
    return Error{"mission record: expected an object with \"missions\""};
  MissionList list;
  const Json* missions = platform::JsonMember(root, "missions");
  if (missions == nullptr || missions->is_null())
    return list;
  if (!missions->is_array())
    return Error{"mission record: \"missions\" is not a list"};
  for (size_t i = 0; i < missions->size(); ++i) {
    const Json& e = (*missions)[i];
    // Prefix for the errors of this entry, for example "mission record: missions[2].active:
    // expected true or false".
    const std::string where = "mission record: missions[" + std::to_string(i) + "]";
    if (!e.is_object())
      return Error{where + ": expected an object"};
    MissionData m;
    // Null is treated like an absent member, so the default from MissionData stays; the three
    // members below follow the same rule.
    if (const Json* v = platform::JsonMember(e, "id"); v != nullptr && !v->is_null()) {
      std::optional<std::string> s = platform::AsString(*v);
      if (!s)
        return Error{where + ".id: expected a string"};
      m.id = *s;
    }
    if (const Json* v = platform::JsonMember(e, "active"); v != nullptr && !v->is_null()) {
      std::optional<bool> b = platform::AsBool(*v);
      if (!b)
        return Error{where + ".active: expected true or false"};
      m.active = *b;
    }
    if (const Json* v = platform::JsonMember(e, "claimed"); v != nullptr && !v->is_null()) {
      std::optional<bool> b = platform::AsBool(*v);
      if (!b)
        return Error{where + ".claimed: expected true or false"};
      m.claimed = *b;
    }
    if (const Json* v = platform::JsonMember(e, "currentValue"); v != nullptr && !v->is_null()) {
      std::optional<int32_t> n = platform::AsInt(*v);
      if (!n)
        return Error{where + ".currentValue: expected a whole number in range"};
      m.currentValue = *n;
    }
    list.missions.push_back(std::move(m));
  }
  return list;
}

// A guess from the shape, not a parse. "M01,True,False,40;" passes; blank text, text starting with
// a brace, and text lacking either separator do not. A single entry without its closing semicolon
// fails too.
bool IsOldMissionFormat(std::string_view text) {
  const std::string_view t = platform::Trim(text);
  if (t.empty())
    return false;
  if (t.front() == '{')
    return false;
  if (t.find(';') == std::string_view::npos || t.find(',') == std::string_view::npos)
    return false;
  // The cast matters because std::isalnum is undefined for negative char values.
  return std::isalnum(static_cast<unsigned char>(t.front())) != 0;
}

namespace {

// "a;;b;" gives "a" and "b". The parts are views into the input, so they are valid only while its
// characters live.
std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos)
      end = text.size();
    if (end > start)
      parts.push_back(text.substr(start, end - start));
    // Steps past the separator; after the last part this is size + 1, which ends the loop.
    start = end + 1;
  }
  return parts;
}

}  // namespace

MissionList ConvertOldMissionFormat(std::string_view text) {
  MissionList list;
  for (std::string_view part : SplitDroppingEmpty(text, ';')) {
    if (platform::Trim(part).empty())
      continue;
    std::vector<std::string_view> fields = SplitDroppingEmpty(part, ',');
    // Entries with too few fields are dropped without a warning, and fields after the fourth are
    // ignored. Empty fields were already removed, so "M01,,False,40" has three and is dropped.
    if (fields.size() < 4)
      continue;
    std::string error;
    std::optional<bool> active = platform::ParseBool(fields[1]);
    std::optional<bool> claimed = platform::ParseBool(fields[2]);
    std::optional<int32_t> value = platform::ParseInt32(fields[3]);
    // Only the first field that failed is named in the warning.
    if (!active)
      error = "\"" + std::string(platform::Trim(fields[1])) + "\" is not true or false";
    else if (!claimed)
      error = "\"" + std::string(platform::Trim(fields[2])) + "\" is not true or false";
    else if (!value)
      error = "\"" + std::string(platform::Trim(fields[3])) + "\" is not a whole number in range";
    if (!error.empty()) {
      platform::LogWarning("Failed to parse mission entry: " + std::string(part) +
                           " | Error: " + error);
      continue;
    }
    list.missions.push_back({std::string(platform::Trim(fields[0])), *active, *claimed, *value});
  }
  return list;
}

// An empty mission list in valid JSON is still a record and is returned as such, unlike an absent
// or blank value.
std::optional<MissionList> ReadStoredMissions(int level) {
  const std::string key = MissionKey(level);
  if (!platform::PlayerPrefs::HasKey(key))
    return std::nullopt;
  const std::string text = platform::PlayerPrefs::GetString(key);
  if (platform::Trim(text).empty())
    return std::nullopt;
  platform::Result<MissionList> parsed = ParseMissionListJson(text);
  if (!parsed) {
    platform::LogWarning("Failed to parse JSON for level " + std::to_string(level) +
                         ". Returning empty list.");
    return std::nullopt;
  }
  return std::move(parsed).value();
}

void StoreMissions(int level, const MissionList& list) {
  // SetString comes before Save, which flushes it; a failed flush is only logged, so callers are
  // not told.
  platform::PlayerPrefs::SetString(MissionKey(level), MissionListToJson(list));
  if (platform::Status s = platform::PlayerPrefs::Save(); !s)
    platform::LogWarning("Could not flush the preferences after storing the missions of level " +
                         std::to_string(level) + ": " + s.error().message);
}

// The flag is not checked here, so the caller decides whether to run it. A second run leaves JSON
// records alone, since text starting with a brace is not the old form.
void MigrateOldMissionRecords(int maxLvl) {
  for (int n = 1; n <= maxLvl; ++n) {
    const std::string text = platform::PlayerPrefs::GetString(MissionKey(n));
    if (platform::Trim(text).empty())
      continue;
    if (IsOldMissionFormat(text)) {
      platform::LogInfo("Old format detected for level " + std::to_string(n) +
                        ". Migrating to JSON...");
      // Overwrites the old text, so entries the conversion skipped are gone from the record
      // afterwards.
      StoreMissions(n, ConvertOldMissionFormat(text));
      platform::LogInfo("Migration completed for level " + std::to_string(n));
      continue;
    }
    // Parsed only to log a warning; the stored text is not touched.
    if (!ParseMissionListJson(text)) {
      platform::LogWarning("Failed to parse JSON for level " + std::to_string(n) +
                           ". Returning empty list.");
    }
  }
  // Written after the loop, so an interrupted pass leaves the flag unset. It is set even when some
  // records failed to parse.
  platform::PlayerPrefs::SetInt(kMigrationDoneKey, 1);
  (void)platform::PlayerPrefs::Save();
}

}  // namespace kestrel

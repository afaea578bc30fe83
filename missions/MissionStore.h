#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "missions/MissionData.h"
#include "platform/base/Result.h"

// The per-level mission records in the preferences store: the key is the level number in
// decimal and the value the indented JSON of a MissionList. An earlier release wrote a
// delimited text ("M01,True,False,40;M02,True,False,12;"); it is read and migrated, never
// written.
namespace kestrel {

std::string MissionKey(int level);

std::string MissionListToJson(const MissionList& list);
// Any whitespace; members may come as values or as strings holding one. A member that is
// missing keeps its default; a member of the wrong kind is an error naming the entry.
platform::Result<MissionList> ParseMissionListJson(std::string_view text);

bool IsOldMissionFormat(std::string_view text);
// Entries that do not parse are skipped with a warning that names them.
MissionList ConvertOldMissionFormat(std::string_view text);

// The level's record, or nothing when the key is absent or empty, or its value does not
// parse (the authored values then stand).
std::optional<MissionList> ReadStoredMissions(int level);
// Stores the record in the current form and flushes the store.
void StoreMissions(int level, const MissionList& list);

// The one-time migration of every level's record from the old form, for levels 1..maxLvl,
// then "ChangeForamtDone" = 1. Records that are neither old form nor JSON stay as they are.
void MigrateOldMissionRecords(int maxLvl);
inline constexpr std::string_view kMigrationDoneKey = "ChangeForamtDone";

// Copies the stored entries onto the level's missions by position, over the shorter of the
// two lists. M is any record with id, active, claimed and currentValue (LevelMission).
template <class M>
void ApplyStoredMissions(const MissionList& stored, std::vector<M>& missions) {
  const size_t n = std::min(stored.missions.size(), missions.size());
  for (size_t i = 0; i < n; ++i) {
    const MissionData& s = stored.missions[i];
    missions[i].id = s.id;
    missions[i].active = s.active;
    missions[i].claimed = s.claimed;
    missions[i].currentValue = s.currentValue;
  }
}

template <class M>
MissionList ToMissionList(const std::vector<M>& missions) {
  MissionList list;
  list.missions.reserve(missions.size());
  for (const M& m : missions) list.missions.push_back({m.id, m.active, m.claimed, m.currentValue});
  return list;
}

// The first three unclaimed missions, in order, are active; every other one is not.
template <class M>
void ChooseActiveMissions(std::vector<M>& missions) {
  int made = 0;
  for (M& m : missions) {
    m.active = !m.claimed && made < 3;
    if (m.active)
      ++made;
  }
}

// Loads the level's stored record onto its missions (nothing changes when there is none).
template <class M>
void LoadStoredMissions(int level, std::vector<M>& missions) {
  if (std::optional<MissionList> stored = ReadStoredMissions(level))
    ApplyStoredMissions(*stored, missions);
}

}  // namespace kestrel

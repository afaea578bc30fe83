#include "persistence/OfflineSaveData.h"

#include <limits>

namespace kestrel {

using platform::Json;

namespace {

Json ProductJson(const Product& p) {
  return Json{{"id", p.id}, {"Gem", p.Gem}, {"Chat", p.Chat}, {"price", p.price}, {"ad", 0}};
}

Json StrikJson(const strik& s) {
  return Json{{"day", s.day}, {"gold", s.gold}, {"cash", s.cash}};
}

Json MissionJson(const OfflineMissionEntry& m) {
  return Json{{"level", m.level}, {"value", m.value}};
}

// Reads members of one object into fields; the first member of a wrong type spoils the read.
class Reader {
 public:
  explicit Reader(const Json& object) : object_(object) {}

  bool ok() const { return ok_; }

  void Int(std::string_view key, int32_t& out) {
    const Json* v = Member(key);
    if (v == nullptr)
      return;
    if (!v->is_number_integer()) {
      ok_ = false;
      return;
    }
    // Unsigned values above int64's range arrive as number_unsigned; compare both ways.
    if (v->is_number_unsigned()) {
      const uint64_t u = v->get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        ok_ = false;
        return;
      }
      out = static_cast<int32_t>(u);
      return;
    }
    const int64_t i = v->get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
      ok_ = false;
      return;
    }
    out = static_cast<int32_t>(i);
  }

  void Bool(std::string_view key, bool& out) {
    const Json* v = Member(key);
    if (v == nullptr)
      return;
    if (!v->is_boolean()) {
      ok_ = false;
      return;
    }
    out = v->get<bool>();
  }

  void String(std::string_view key, std::string& out) {
    const Json* v = Member(key);
    if (v == nullptr)
      return;
    if (!v->is_string()) {
      ok_ = false;
      return;
    }
    out = v->get<std::string>();
  }

  // An array of objects; a JSON null counts as missing (the list stays empty).
  template <class T, class ReadOne>
  void List(std::string_view key, std::vector<T>& out, ReadOne readOne) {
    const Json* v = Member(key);
    if (v == nullptr)
      return;
    if (!v->is_array()) {
      ok_ = false;
      return;
    }
    std::vector<T> items;
    items.reserve(v->size());
    for (const Json& element : *v) {
      if (!element.is_object()) {
        ok_ = false;
        return;
      }
      Reader r(element);
      T item;
      readOne(r, item);
      if (!r.ok()) {
        ok_ = false;
        return;
      }
      items.push_back(std::move(item));
    }
    out = std::move(items);
  }

 private:
  const Json* Member(std::string_view key) {
    const Json* v = platform::JsonMember(object_, key);
    return v != nullptr && !v->is_null() ? v : nullptr;
  }

  const Json& object_;
  bool ok_ = true;
};

}  // namespace

Json OfflineSaveData::ToJson() const {
  Json j = Json::object();
  j["schemaVersion"] = schemaVersion;
  j["migrationCompleted"] = migrationCompleted;
  j["migratedAtUtc"] = migratedAtUtc;
  j["userId"] = userId;
  j["tag"] = tag;
  j["playerName"] = playerName;
  j["avatar"] = avatar;
  j["medal1"] = medal1;
  j["medal2"] = medal2;
  j["medal3"] = medal3;
  j["level"] = level;
  j["cash"] = cash;
  j["gold"] = gold;
  j["energy"] = energy;
  j["lastGameUtc"] = lastGameUtc;
  j["smallGunLevel"] = smallGunLevel;
  j["mediumGunLevel"] = mediumGunLevel;
  j["largeGunLevel"] = largeGunLevel;
  j["lastTrustedTimeUtc"] = lastTrustedTimeUtc;
  j["lastDeviceTimeUtc"] = lastDeviceTimeUtc;
  j["showVideo"] = showVideo;
  j["weeklyCashReward1"] = weeklyCashReward1;
  j["weeklyCashReward2"] = weeklyCashReward2;
  j["weeklyCashReward3"] = weeklyCashReward3;
  j["weeklyGoldReward1"] = weeklyGoldReward1;
  j["weeklyGoldReward2"] = weeklyGoldReward2;
  j["weeklyGoldReward3"] = weeklyGoldReward3;
  j["advertisementCpm"] = advertisementCpm;
  j["dailyRewardStreak"] = dailyRewardStreak;
  j["dailyRewardCooldown"] = dailyRewardCooldown;
  j["nextDailyRewardUtc"] = nextDailyRewardUtc;
  j["dailyRewardLastShownDate"] = dailyRewardLastShownDate;
  j["dailyRewardLastClaimedDate"] = dailyRewardLastClaimedDate;
  j["dailyRewardLastPlayedDate"] = dailyRewardLastPlayedDate;
  Json& p = j["products"] = Json::array();
  for (const Product& product : products) p.push_back(ProductJson(product));
  Json& d = j["dailyRewards"] = Json::array();
  for (const strik& s : dailyRewards) d.push_back(StrikJson(s));
  Json& m = j["missions"] = Json::array();
  for (const OfflineMissionEntry& entry : missions) m.push_back(MissionJson(entry));
  return j;
}

std::string OfflineSaveData::ToPayload() const {
  return platform::DumpCompact(ToJson());
}

std::optional<OfflineSaveData> OfflineSaveData::FromJson(const Json& json) {
  if (!json.is_object())
    return std::nullopt;
  OfflineSaveData d;
  Reader r(json);
  r.Int("schemaVersion", d.schemaVersion);
  r.Bool("migrationCompleted", d.migrationCompleted);
  r.String("migratedAtUtc", d.migratedAtUtc);
  r.String("userId", d.userId);
  r.String("tag", d.tag);
  r.String("playerName", d.playerName);
  r.Int("avatar", d.avatar);
  r.Int("medal1", d.medal1);
  r.Int("medal2", d.medal2);
  r.Int("medal3", d.medal3);
  r.Int("level", d.level);
  r.Int("cash", d.cash);
  r.Int("gold", d.gold);
  r.Int("energy", d.energy);
  r.String("lastGameUtc", d.lastGameUtc);
  r.Int("smallGunLevel", d.smallGunLevel);
  r.Int("mediumGunLevel", d.mediumGunLevel);
  r.Int("largeGunLevel", d.largeGunLevel);
  r.String("lastTrustedTimeUtc", d.lastTrustedTimeUtc);
  r.String("lastDeviceTimeUtc", d.lastDeviceTimeUtc);
  r.Bool("showVideo", d.showVideo);
  r.Int("weeklyCashReward1", d.weeklyCashReward1);
  r.Int("weeklyCashReward2", d.weeklyCashReward2);
  r.Int("weeklyCashReward3", d.weeklyCashReward3);
  r.Int("weeklyGoldReward1", d.weeklyGoldReward1);
  r.Int("weeklyGoldReward2", d.weeklyGoldReward2);
  r.Int("weeklyGoldReward3", d.weeklyGoldReward3);
  r.Int("advertisementCpm", d.advertisementCpm);
  r.Int("dailyRewardStreak", d.dailyRewardStreak);
  r.Bool("dailyRewardCooldown", d.dailyRewardCooldown);
  r.String("nextDailyRewardUtc", d.nextDailyRewardUtc);
  r.String("dailyRewardLastShownDate", d.dailyRewardLastShownDate);
  r.String("dailyRewardLastClaimedDate", d.dailyRewardLastClaimedDate);
  r.String("dailyRewardLastPlayedDate", d.dailyRewardLastPlayedDate);
  r.List("products", d.products, [](Reader& e, Product& p) {
    e.String("id", p.id);
    e.Int("Gem", p.Gem);
    e.Int("Chat", p.Chat);
    e.Int("price", p.price);
    e.Int("ad", p.ad);
    p.ad = 0;  // reserved: never read
  });
  r.List("dailyRewards", d.dailyRewards, [](Reader& e, strik& s) {
    e.Int("day", s.day);
    e.Int("gold", s.gold);
    e.Int("cash", s.cash);
  });
  r.List("missions", d.missions, [](Reader& e, OfflineMissionEntry& m) {
    e.Int("level", m.level);
    e.String("value", m.value);
  });
  if (!r.ok())
    return std::nullopt;
  return d;
}

std::optional<OfflineSaveData> OfflineSaveData::FromPayload(std::string_view payload) {
  platform::Result<Json> json = platform::ParseJson(payload, "offline save payload");
  if (!json)
    return std::nullopt;
  return FromJson(*json);
}

}  // namespace kestrel

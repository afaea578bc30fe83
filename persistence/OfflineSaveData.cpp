/*
 * Turns the offline save record into JSON text and back. ToPayload writes the text directly
 * through CompactWriter, or by way of the ToJson tree when a string is not valid UTF-8;
 * FromPayload parses a text and hands it to FromJson, which fills a new record through Reader. The
 * field names stand in ToJson, ToPayload and FromJson alike, so a new field needs a line in each,
 * at the same place in the two writers. A new string field also belongs in AllStringsValidUtf8.
 */
#include "persistence/OfflineSaveData.h"

#include <array>
#include <charconv>
#include <limits>

#include "platform/base/Hex.h"

namespace kestrel {

using platform::Json;

namespace {

// "ad" goes out as a literal 0 whatever the product holds, which ReadsBackAsItself has to allow
// for.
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
  // A failed check clears `ok_` and nothing sets it again, so a caller can read all its members in
  // a row and ask ok() once at the end. A field whose member is missing or refused keeps the value
  // it had.
  explicit Reader(const Json& object) : object_(object) {}

  bool ok() const { return ok_; }

  void Int(std::string_view key, int32_t& out) {
    const Json* v = Member(key);
    if (v == nullptr)
      return;
    // A number written with a fraction, even 5.0, is no integer to the parser and is refused.
    if (!v->is_number_integer()) {
      ok_ = false;
      return;
    }
    // Unsigned values above int64's range arrive as number_unsigned; compare both ways.
    if (v->is_number_unsigned()) {
      const uint64_t u = v->get<uint64_t>();
      // Checked before the narrowing cast: 2147483647 passes, while 2147483648 fails the read
      // instead of turning into a negative amount.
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
    // The items are gathered apart and moved into `out` at the very end, so one bad element leaves
    // `out` as it was rather than half filled.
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
      // The element's Reader has its own `ok_`, so its failure must be passed up here; otherwise a
      // bad element would be stored and the outer read would still count as good.
      if (!r.ok()) {
        ok_ = false;
        return;
      }
      items.push_back(std::move(item));
    }
    out = std::move(items);
  }

 private:
  // A JSON null is treated as absent for every kind of member, so it leaves the default in place
  // and does not spoil the read.
  const Json* Member(std::string_view key) {
    const Json* v = platform::JsonMember(object_, key);
    return v != nullptr && !v->is_null() ? v : nullptr;
  }

  // Borrowed, not copied: the JSON object must outlive its Reader.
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
  // Set to an array before filling, so that an empty list is written as [] and not as null;
  // CompactWriter writes [] as well.
  Json& p = j["products"] = Json::array();
  for (const Product& product : products) p.push_back(ProductJson(product));
  Json& d = j["dailyRewards"] = Json::array();
  for (const strik& s : dailyRewards) d.push_back(StrikJson(s));
  Json& m = j["missions"] = Json::array();
  for (const OfflineMissionEntry& entry : missions) m.push_back(MissionJson(entry));
  return j;
}

namespace {

// Strict UTF-8 as the JSON library decodes it: no overlong forms, no surrogates, nothing above
// U+10FFFF.
bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int extra;
    // The range allowed for the second byte. Four lead bytes narrow it below: E0 A0 80 is U+0800,
    // the lowest code point that needs three bytes, and ED 9F BF is U+D7FF, the last before the
    // surrogates. F0 and F4 bound the four-byte forms in the same way.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so they end in the last branch, together
    // with stray continuation bytes and F5 and above.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0)
        lo = 0xA0;
      else if (c == 0xED)
        hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0)
        lo = 0x90;
      else if (c == 0xF4)
        hi = 0x8F;
    } else {
      return false;
    }
    // The sequence needs `extra` + 1 bytes. A text that ends in E2 82 has 2 bytes left and `extra`
    // 2, so it is refused before the missing third byte is read.
    if (end - p <= extra)
      return false;
    if (p[1] < lo || p[1] > hi)
      return false;
    for (int i = 2; i <= extra; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF)
        return false;
    }
    p += extra + 1;
  }
  return true;
}

// The record written straight to text, byte for byte what the JSON library's compact dump of
// ToJson() gives (the tests hold the two together). Building the document tree first cost
// most of a save's CPU time. Only for records whose strings are all valid UTF-8; the library
// path handles the rest (it writes U+FFFD for invalid bytes).
class CompactWriter {
 public:
  explicit CompactWriter(size_t expected) { out_.reserve(expected); }

  void Begin() {
    out_ += '{';
    first_ = true;
  }
  void End() {
    out_ += '}';
    first_ = false;
  }
  void Int(std::string_view key, int32_t v) {
    Key(key);
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room.
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out_.append(buffer, r.ptr);
  }
  void Bool(std::string_view key, bool v) {
    Key(key);
    out_ += v ? "true" : "false";
  }
  void String(std::string_view key, std::string_view v) {
    Key(key);
    AppendJsonString(out_, v);
  }
  void BeginList(std::string_view key) {
    Key(key);
    out_ += '[';
    first_ = true;
  }
  void EndList() {
    out_ += ']';
    // Needed after an empty list: BeginList left the flag true, and without this the next key
    // would follow the ] with no comma.
    first_ = false;
  }
  void BeginElement() {
    if (!first_)
      out_ += ',';
    Begin();
  }

  std::string Take() { return std::move(out_); }

 private:
  void Key(std::string_view key) {
    if (!first_)
      out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += key;  // keys are plain ASCII names
    out_ += "\":";
  }

  std::string out_;
  // True while the innermost open object or list has no entry yet, so no comma is due. One flag
  // serves every depth: whatever has just been closed is itself an entry of its parent, so after a
  // close the parent is never empty.
  bool first_ = true;
};

// Decides which way ToPayload goes. It must cover every string that ToPayload writes; one left out
// would reach the text with its invalid bytes unchanged. The daily rewards are written as numbers
// alone and need no check.
bool AllStringsValidUtf8(const OfflineSaveData& d) {
  for (const std::string* s :
       {&d.migratedAtUtc, &d.userId, &d.tag, &d.playerName, &d.lastGameUtc, &d.lastTrustedTimeUtc,
        &d.lastDeviceTimeUtc, &d.nextDailyRewardUtc, &d.dailyRewardLastShownDate,
        &d.dailyRewardLastClaimedDate, &d.dailyRewardLastPlayedDate}) {
    if (!IsValidUtf8(*s))
      return false;
  }
  for (const Product& p : d.products) {
    if (!IsValidUtf8(p.id))
      return false;
  }
  for (const OfflineMissionEntry& m : d.missions) {
    if (!IsValidUtf8(m.value))
      return false;
  }
  return true;
}

}  // namespace

namespace {

// Bytes each input byte takes once escaped.
constexpr std::array<uint8_t, 256> kEscapedLength = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = c < 0x20 ? 6 : 1;
  for (const char c : {'"', '\\', '\b', '\f', '\n', '\r', '\t'})
    table[static_cast<unsigned char>(c)] = 2;
  return table;
}();

}  // namespace

// Appends `text` in quotes after what `out` already holds. Bytes from 0x80 up are copied
// unchecked, so valid UTF-8 is the caller's part. `text` must not view `out` itself, because the
// resize may move its buffer.
void AppendJsonString(std::string& out, std::string_view text) {
  // Sized once, then filled: a payload has an escaped quote every few bytes, and appending
  // each piece was most of the time it took to write a save.
  size_t length = 2;
  // The 2 stands for the enclosing quotes: a"b needs 2 + 1 + 2 + 1 = 6 bytes. The loop below must
  // write exactly as many bytes as the table promises, or the text would end short of the reserved
  // space or run past it.
  for (const char c : text) length += kEscapedLength[static_cast<unsigned char>(c)];
  const size_t at = out.size();
  out.resize(at + length);
  char* o = out.data() + at;
  *o++ = '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (kEscapedLength[c] == 1) {
      *o++ = ch;
      continue;
    }
    *o++ = '\\';
    switch (c) {
      case '"':
        *o++ = '"';
        break;
      case '\\':
        *o++ = '\\';
        break;
      case '\b':
        *o++ = 'b';
        break;
      case '\f':
        *o++ = 'f';
        break;
      case '\n':
        *o++ = 'n';
        break;
      case '\r':
        *o++ = 'r';
        break;
      case '\t':
        *o++ = 't';
        break;
      // Only control bytes without a short form get here. They lie below 0x20, so the first two
      // hex digits are always 0 and `c >> 4` is 0 or 1.
      default:
        *o++ = 'u';
        *o++ = '0';
        *o++ = '0';
        *o++ = platform::HexDigitChar(c >> 4);
        *o++ = platform::HexDigitChar(c);
    }
  }
  *o = '"';
}

// Lets a caller outside these helpers test a text by the same rule that ToPayload applies to its
// strings.
bool IsJsonSafeUtf8(std::string_view text) {
  return IsValidUtf8(text);
}

std::string OfflineSaveData::ToPayload() const {
  if (!AllStringsValidUtf8(*this))
    return platform::DumpCompact(ToJson());
  // Only an estimate, to spare the buffer most of its regrowth; a longer text still comes out
  // right. The extra quarter leaves room for escapes: a mission value of 1000 bytes counts as 32 +
  // 1000 + 250 = 1282.
  size_t expected = 1024 + products.size() * 64 + dailyRewards.size() * 32;
  for (const OfflineMissionEntry& m : missions)
    expected += 32 + m.value.size() + m.value.size() / 4;
  CompactWriter w(expected);
  // From here on names, order and nesting have to follow ToJson, or the two ways of writing would
  // give different texts for the same record.
  w.Begin();
  w.Int("schemaVersion", schemaVersion);
  w.Bool("migrationCompleted", migrationCompleted);
  w.String("migratedAtUtc", migratedAtUtc);
  w.String("userId", userId);
  w.String("tag", tag);
  w.String("playerName", playerName);
  w.Int("avatar", avatar);
  w.Int("medal1", medal1);
  w.Int("medal2", medal2);
  w.Int("medal3", medal3);
  w.Int("level", level);
  w.Int("cash", cash);
  w.Int("gold", gold);
  w.Int("energy", energy);
  w.String("lastGameUtc", lastGameUtc);
  w.Int("smallGunLevel", smallGunLevel);
  w.Int("mediumGunLevel", mediumGunLevel);
  w.Int("largeGunLevel", largeGunLevel);
  w.String("lastTrustedTimeUtc", lastTrustedTimeUtc);
  w.String("lastDeviceTimeUtc", lastDeviceTimeUtc);
  w.Bool("showVideo", showVideo);
  w.Int("weeklyCashReward1", weeklyCashReward1);
  w.Int("weeklyCashReward2", weeklyCashReward2);
  w.Int("weeklyCashReward3", weeklyCashReward3);
  w.Int("weeklyGoldReward1", weeklyGoldReward1);
  w.Int("weeklyGoldReward2", weeklyGoldReward2);
  w.Int("weeklyGoldReward3", weeklyGoldReward3);
  w.Int("advertisementCpm", advertisementCpm);
  w.Int("dailyRewardStreak", dailyRewardStreak);
  w.Bool("dailyRewardCooldown", dailyRewardCooldown);
  w.String("nextDailyRewardUtc", nextDailyRewardUtc);
  w.String("dailyRewardLastShownDate", dailyRewardLastShownDate);
  w.String("dailyRewardLastClaimedDate", dailyRewardLastClaimedDate);
  w.String("dailyRewardLastPlayedDate", dailyRewardLastPlayedDate);
  w.BeginList("products");
  for (const Product& p : products) {
    w.BeginElement();
    w.String("id", p.id);
    w.Int("Gem", p.Gem);
    w.Int("Chat", p.Chat);
    w.Int("price", p.price);
    w.Int("ad", 0);
    w.End();
  }
  w.EndList();
  w.BeginList("dailyRewards");
  for (const strik& s : dailyRewards) {
    w.BeginElement();
    w.Int("day", s.day);
    w.Int("gold", s.gold);
    w.Int("cash", s.cash);
    w.End();
  }
  w.EndList();
  w.BeginList("missions");
  for (const OfflineMissionEntry& m : missions) {
    w.BeginElement();
    w.Int("level", m.level);
    w.String("value", m.value);
    w.End();
  }
  w.EndList();
  w.End();
  // Moves the buffer out, so the writer is of no use afterwards.
  return w.Take();
}

// Tells whether writing this record and reading it again gives the same values. Two things are
// lost on the way: invalid UTF-8, which comes back as U+FFFD, and a product's nonzero `ad`, which
// is written as 0.
bool OfflineSaveData::ReadsBackAsItself() const {
  if (!AllStringsValidUtf8(*this))
    return false;
  for (const Product& p : products) {
    if (p.ad != 0)
      return false;
  }
  return true;
}

// Members that are missing keep the defaults of a new record, so a text without some fields still
// loads. A member of a wrong type or an integer out of range gives up the whole record, not just
// that field. `schemaVersion` is read like any other number and not compared with anything here.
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
    // The value is dropped on the next line, but the type check still counts: an "ad" that is a
    // string fails the whole record.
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
  // The single check for everything read above, including failures inside the three lists.
  if (!r.ok())
    return std::nullopt;
  return d;
}

// Text that is not JSON and JSON that does not fit the record both give nothing, so the caller
// cannot tell the two apart from the result.
std::optional<OfflineSaveData> OfflineSaveData::FromPayload(std::string_view payload) {
  platform::Result<Json> json = platform::ParseJson(payload, "offline save payload");
  if (!json)
    return std::nullopt;
  return FromJson(*json);
}

}  // namespace kestrel

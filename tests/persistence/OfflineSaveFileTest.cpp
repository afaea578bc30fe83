/*
 * Checks the save file from its text format up to recovery from damage. A record becomes compact
 * JSON, which is stored as a string in an indented envelope beside its SHA-256 checksum; the first
 * group of tests needs only such texts. The second group uses a data folder, where a write goes to
 * a temporary file, is verified, and then moves the old main file to the backup. Loading tries the
 * main file first and then the backup, and sets an unusable main file aside. Records are told
 * apart by their cash amount.
 */
#include <filesystem>
#include <functional>
#include <limits>

#include "PersistenceFixture.h"
#include "persistence/SaveEnvelope.h"
#include "platform/base/Json.h"
#include "platform/base/Sha256.h"
#include "platform/base/TextFormat.h"

namespace kestrel {
namespace {

using platform::DumpCompact;
using platform::Json;
using testing_support::PersistenceTest;

// The cash amount marks which record a file holds, so a test can tell main from backup. The
// migration flag has to be true, or the record would not read as a valid save.
OfflineSaveData SampleRecord(int32_t cash = 1234) {
  OfflineSaveData r;
  r.migrationCompleted = true;
  r.migratedAtUtc = "2025-03-01T10:00:00.0000000Z";
  r.userId = "u-1";
  r.tag = "1Z";
  r.playerName = "پهپاد Pilot";
  r.cash = cash;
  r.level = 4;
  r.products = {{"gold_pack_1", 1800, 0, 74900, 0}};
  r.dailyRewards = {{1, 0, 1000}};
  // These values contain quotes, which are escaped once in the payload and again when the payload
  // becomes a string in the envelope.
  r.missions = {{1, "{\"M01\":3}"}, {2, "1;0;0"}};
  return r;
}

// An envelope around an arbitrary payload, with its correct checksum unless told otherwise.
std::string Envelope(const std::string& payload, std::optional<std::string> checksum = {}) {
  // Json keeps its keys in insertion order. The payload is set first so that this text can be
  // compared byte for byte with what the direct writer produces.
  Json env = Json::object();
  env["payload"] = payload;
  // By default the checksum is right, so a bad payload gets past the checksum step and fails for
  // its own reason.
  env["checksum"] = checksum ? *checksum : platform::Sha256Hex(payload);
  return platform::DumpIndented(env, 2);
}

TEST(OfflineSaveFormat, PayloadKeysInOrderAndChecksumOfTheStoredText) {
  const OfflineSaveData record = SampleRecord();
  const std::string text = OfflineSaveSystem::Serialize(record);
  auto env = platform::ParseJson(text, "test");
  ASSERT_TRUE(env);
  std::vector<std::string> envKeys;
  for (auto it = env->begin(); it != env->end(); ++it) envKeys.push_back(it.key());
  EXPECT_EQ(envKeys, (std::vector<std::string>{"payload", "checksum"}));

  const std::string payload = (*env)["payload"];
  // The checksum covers the payload after its string escapes are decoded, not the escaped text
  // seen in the file.
  EXPECT_EQ((*env)["checksum"], platform::Sha256Hex(payload));
  // SHA-256 gives 256 bits, and at four bits per hex digit that makes 64 characters.
  EXPECT_EQ(OfflineSaveSystem::ComputeChecksum(payload).size(), 64u);
  EXPECT_EQ(payload.find('\n'), std::string::npos) << "payload is compact";
  auto p = platform::ParseJson(payload, "payload");
  ASSERT_TRUE(p);
  std::vector<std::string> keys;
  for (auto it = p->begin(); it != p->end(); ++it) keys.push_back(it.key());
  // The order is part of the format: moving a key changes the payload's bytes and with them its
  // checksum.
  const std::vector<std::string> expected = {"schemaVersion",
                                             "migrationCompleted",
                                             "migratedAtUtc",
                                             "userId",
                                             "tag",
                                             "playerName",
                                             "avatar",
                                             "medal1",
                                             "medal2",
                                             "medal3",
                                             "level",
                                             "cash",
                                             "gold",
                                             "energy",
                                             "lastGameUtc",
                                             "smallGunLevel",
                                             "mediumGunLevel",
                                             "largeGunLevel",
                                             "lastTrustedTimeUtc",
                                             "lastDeviceTimeUtc",
                                             "showVideo",
                                             "weeklyCashReward1",
                                             "weeklyCashReward2",
                                             "weeklyCashReward3",
                                             "weeklyGoldReward1",
                                             "weeklyGoldReward2",
                                             "weeklyGoldReward3",
                                             "advertisementCpm",
                                             "dailyRewardStreak",
                                             "dailyRewardCooldown",
                                             "nextDailyRewardUtc",
                                             "dailyRewardLastShownDate",
                                             "dailyRewardLastClaimedDate",
                                             "dailyRewardLastPlayedDate",
                                             "products",
                                             "dailyRewards",
                                             "missions"};
  EXPECT_EQ(keys, expected);
  // The mixed capitals in these keys are part of the stored format and cannot be tidied without
  // breaking existing saves.
  EXPECT_EQ(DumpCompact((*p)["products"][0]),
            R"({"id":"gold_pack_1","Gem":1800,"Chat":0,"price":74900,"ad":0})");
  EXPECT_EQ(DumpCompact((*p)["dailyRewards"][0]), R"({"day":1,"gold":0,"cash":1000})");
  EXPECT_EQ(DumpCompact((*p)["missions"][0]), R"({"level":1,"value":"{\"M01\":3}"})");

  std::optional<OfflineSaveData> back;
  ASSERT_TRUE(OfflineSaveSystem::TryParse(text, back));
  EXPECT_EQ(*back, record);
}

TEST(OfflineSaveFormat, WhatReadsAsAValidSave) {
  const std::string good = SampleRecord().ToPayload();
  // Changes one field of an otherwise good record. Wrapped by Envelope with a matching checksum,
  // the result can only be refused because of that field.
  auto withField = [&](const char* key, Json value) {
    Json p = SampleRecord().ToJson();
    p[key] = std::move(value);
    return DumpCompact(p);
  };
  // A payload with nothing but the migration flag shows which members may be missing.
  Json minimal = {{"migrationCompleted", true}};
  struct Case {
    const char* what;
    std::string content;
    bool valid;
    // Separate from valid because a record can be readable and still not usable. Schema 2 and an
    // unfinished migration are refused, yet the caller gets the record and can tell these cases
    // from plain damage.
    bool recordHandedOut;
  };
  // The rows cover the digest, the record's fields, the payload's shape and the envelope in turn.
  // Letter case in the digest does not matter. The cash value 4294967296 is 2 to the power of 32
  // and would turn into 0 if it were simply cut to 32 bits, so it must be refused.
  const Case cases[] = {
      {"as written", Envelope(good), true, true},
      {"uppercase digest", Envelope(good, platform::ToUpperAscii(platform::Sha256Hex(good))), true,
       true},
      {"other digest", Envelope(good, platform::Sha256Hex(good + " ")), false, false},
      {"payload edited", Envelope(good, platform::Sha256Hex(withField("cash", 999999))), false,
       false},
      {"schema 2", Envelope(withField("schemaVersion", 2)), false, true},
      {"migration not completed", Envelope(withField("migrationCompleted", false)), false, true},
      {"missing members keep new-record values", Envelope(DumpCompact(minimal)), true, true},
      {"cash as text", Envelope(withField("cash", "300")), false, false},
      {"cash beyond 32 bits", Envelope(withField("cash", 4294967296LL)), false, false},
      {"fractional level", Envelope(withField("level", 2.5)), false, false},
      {"products not a list", Envelope(withField("products", "x")), false, false},
      {"mission row not an object", Envelope(withField("missions", Json::array({1}))), false,
       false},
      {"payload not an object", Envelope("[1,2]"), false, false},
      {"payload not JSON", Envelope("{\"cash\":"), false, false},
      {"empty payload", Envelope(""), false, false},
      {"no checksum", "{\"payload\":\"{}\"}", false, false},
      {"envelope not JSON", "{\"payload\": \"x\", ", false, false},
      {"empty file", "", false, false},
      {"truncated", Envelope(good).substr(0, Envelope(good).size() / 2), false, false},
  };
  for (const Case& c : cases) {
    // A new, empty optional for each row, so a record left over from the row before cannot count
    // as handed out.
    std::optional<OfflineSaveData> record;
    EXPECT_EQ(OfflineSaveSystem::TryParse(c.content, record), c.valid) << c.what;
    EXPECT_EQ(record.has_value(), c.recordHandedOut) << c.what;
  }
  std::optional<OfflineSaveData> record;
  ASSERT_TRUE(OfflineSaveSystem::TryParse(Envelope(DumpCompact(minimal)), record));
  // Missing members take the values of a new record and not plain zeros, as these three show.
  EXPECT_EQ(record->cash, 300);
  EXPECT_EQ(record->smallGunLevel, 1);
  EXPECT_EQ(record->avatar, -1);
}

// The save text is written directly, not through the JSON library's document tree; it must be
// the very bytes the library writes, since the checksum covers the payload text as stored.
TEST(OfflineSaveFormat, DirectWriterGivesTheLibrarysBytes) {
  // The string is built byte by byte because it starts with a zero byte, which would end an
  // ordinary C string.
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  struct Case {
    const char* what;
    std::function<void(OfflineSaveData&)> edit;
    // Tells whether the record survives writing and reading unchanged. It is false for text that
    // is not valid UTF-8, which the writer cannot keep as it is, and for a product whose ad field
    // is not 0.
    bool readsBackAsItself;
  };
  // The bad texts cover different ways to break UTF-8: a byte that can never occur, a two-byte
  // form of the zero character, an encoded surrogate, and a three-byte sequence that ends after
  // two.
  const Case cases[] = {
      {"sample", [](OfflineSaveData&) {}, true},
      {"new record, empty lists", [](OfflineSaveData& r) { r = OfflineSaveData{}; }, true},
      {"integer extremes",
       [](OfflineSaveData& r) {
         // The largest and smallest 32-bit values check the number output at both ends, including
         // the minimum, whose positive counterpart does not fit in the type.
         r.cash = std::numeric_limits<int32_t>::max();
         r.gold = std::numeric_limits<int32_t>::min();
         r.avatar = -1;
         r.dailyRewards = {{-7, 0, 2147483647}};
       },
       true},
      {"every control byte, quote, backslash, slash, DEL",
       [&](OfflineSaveData& r) {
         r.playerName = controls + "\"\\/\x7f end";
         r.missions = {{3, "{\"a\":\"b\\\"c\"}\n\t"}};
       },
       true},
      {"multi-byte text",
       [](OfflineSaveData& r) {
         // The text mixes four-byte, two-byte and three-byte sequences, so each multi-byte length
         // passes through the writer.
         r.tag = "\xF0\x9F\x9A\x81 \xD9\xBE\xD9\x87\xD9\xBE\xD8\xA7\xD8\xAF \xEF\xBF\xBF";
       },
       true},
      {"invalid byte",
       [](OfflineSaveData& r) {
         // The literal is split because a hex escape takes in every hex digit that follows it, and
         // the letter b is one.
         r.userId =
             "a\xFF"
             "b";
       },
       false},
      {"overlong form", [](OfflineSaveData& r) { r.playerName = "\xC0\x80"; }, false},
      {"surrogate", [](OfflineSaveData& r) { r.products[0].id = "\xED\xA0\x80"; }, false},
      {"cut sequence", [](OfflineSaveData& r) { r.missions[0].value = "x\xE2\x82"; }, false},
      {"reserved ad set", [](OfflineSaveData& r) { r.products[0].ad = 5; }, false},
  };
  for (const Case& c : cases) {
    OfflineSaveData record = SampleRecord();
    c.edit(record);
    // This holds for the invalid texts too, so the direct writer has to replace bad bytes exactly
    // as the library does.
    EXPECT_EQ(record.ToPayload(), DumpCompact(record.ToJson())) << c.what;
    Json env = Json::object();
    env["payload"] = DumpCompact(record.ToJson());
    env["checksum"] = platform::Sha256Hex(env["payload"].get<std::string>());
    // Checks the outer layer as well, where the payload is escaped a second time and the layout is
    // indented by two spaces.
    EXPECT_EQ(OfflineSaveSystem::Serialize(record), platform::DumpIndented(env, 2)) << c.what;
    EXPECT_EQ(record.ReadsBackAsItself(), c.readsBackAsItself) << c.what;
    if (c.readsBackAsItself) {
      std::optional<OfflineSaveData> back = OfflineSaveData::FromPayload(record.ToPayload());
      // Stops the test here on failure, since the next line dereferences the result.
      ASSERT_TRUE(back) << c.what;
      EXPECT_EQ(*back, record) << c.what;
    }
  }
}

// The envelope reader takes the written layout without the JSON library; every text must give
// what the library reads from it, and other layouts still read.
TEST(OfflineSaveFormat, EnvelopeReaderAgreesWithTheLibrary) {
  const std::string payload = SampleRecord().ToPayload();
  const std::string sum = platform::Sha256Hex(payload);
  const std::string written = WriteSaveEnvelope(payload, sum);
  EXPECT_EQ(written, Envelope(payload));
  // Head and tail spell out the exact written layout, so the texts built from them differ from a
  // real save only in the payload's characters or its ending.
  const std::string head = "{\n  \"payload\": \"";
  const std::string tail = "\",\n  \"checksum\": \"" + sum + "\"\n}";
  // The texts cover escapes, paired and lone surrogates, raw control and broken bytes, cut-off
  // input, a byte-order mark, trailing characters, other key orders, repeated and extra keys, and
  // values of the wrong type. No expected result is listed, because the library's own reading
  // decides it.
  const std::string texts[] = {
      written,
      Envelope("a\"b\\c/\b\f\n\r\t\x01\x1f\x7f \xD9\xBE \xF0\x9F\x9A\x81"),
      head + "x\\/y\\u0041\\u007F\\u00e9\\u00E9" + tail,
      head + "\\ud83d\\ude81 lone \\ud83d" + tail,
      head + "raw\x01" + tail,
      head + "bad\xFF" + tail,
      head + "cut\xE2\x82" + tail,
      head + "\\x" + tail,
      head + "\\u00" + tail,
      head + "open",
      "\xEF\xBB\xBF" + written,
      written + " ",
      written + "x",
      written.substr(0, written.size() - 1),
      "{\"checksum\":\"" + sum + "\",\"payload\":\"p\"}",
      "{ \"payload\" : \"p\" , \"checksum\" : \"" + sum + "\" , \"extra\": [1, {\"a\": null}] }",
      "{\"payload\":\"p\",\"payload\":\"q\",\"checksum\":\"c\"}",
      head + "p\",\n  \"checksum\": \"c\\u0041\"\n}",
      head + "p\",\n  \"checksum\": \"\xC3\xA9\"\n}",
      head + "p\",\n  \"checksum\": 5\n}",
      "{\"payload\": 1, \"checksum\": \"c\"}",
      "[\"payload\"]",
      "",
  };
  for (const std::string& text : texts) {
    std::optional<SaveEnvelope> expected;
    // The expected result is computed here: the text must parse as an object, and both members
    // must be strings. Otherwise no envelope is expected.
    if (auto json = platform::ParseJson(text, "test"); json && json->is_object()) {
      auto p = platform::JsonString(*json, "payload");
      auto c = platform::JsonString(*json, "checksum");
      if (p && c)
        expected = SaveEnvelope{*p, *c};
    }
    const std::optional<SaveEnvelope> got = ReadSaveEnvelope(text);
    // Both readers must agree on refusal as well as on content. Stopping here also keeps the
    // comparisons below from reading an empty expected value.
    ASSERT_EQ(got.has_value(), expected.has_value()) << text;
    if (got) {
      EXPECT_EQ(got->payload, expected->payload) << text;
      EXPECT_EQ(got->checksum, expected->checksum) << text;
    }
    // The direct reader may decline a text and leave it to the library. When it does accept one,
    // the library must accept it too and find the same payload.
    if (const std::optional<SaveEnvelope> direct = ReadWrittenSaveEnvelope(text)) {
      ASSERT_TRUE(expected) << text;
      EXPECT_EQ(direct->payload, expected->payload) << text;
    }
  }
  // Needed because a direct reader that declined everything would pass the loop above.
  EXPECT_TRUE(ReadWrittenSaveEnvelope(written)) << "the written layout needs no library";
}

class OfflineSaveFileTest : public PersistenceTest {};

// A save is not re-parsed when its bytes read back as written; any other bytes are checked in
// full, including a copy of the text just written with one byte changed.
TEST_F(OfflineSaveFileTest, ReadBackOfChangedBytesIsCheckedInFull) {
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(41)));
  const std::string written = *platform::ReadFile(OfflineSaveSystem::SavePath);
  std::string flipped = written;
  // The first 41 in the text is the cash amount, which becomes 91. The JSON is still well formed,
  // so the checksum is what gives the change away.
  flipped[flipped.find("41")] = '9';
  ASSERT_TRUE(platform::WriteFile(OfflineSaveSystem::SavePath, flipped));
  std::optional<OfflineSaveData> record;
  EXPECT_FALSE(OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, record));
  // Putting the original bytes back makes the file readable again, so the refusal came from the
  // changed byte alone.
  ASSERT_TRUE(platform::WriteFile(OfflineSaveSystem::SavePath, written));
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, record));
  EXPECT_EQ(record->cash, 41);

  OfflineSaveData v2 = SampleRecord(42);
  // The record can be written but not accepted on reading, so the check after writing fails. The
  // temporary file is left behind and the main file still holds 41.
  v2.schemaVersion = 2;
  EXPECT_FALSE(OfflineSaveSystem::WriteVerified(v2)) << "a record that does not read as valid";
  EXPECT_TRUE(platform::FileExists(OfflineSaveSystem::TempPath));
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, record));
  EXPECT_EQ(record->cash, 41);
}

TEST_F(OfflineSaveFileTest, WritesRotateTheBackup) {
  EXPECT_FALSE(OfflineSaveSystem::HasValidSave());
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(1)));
  // The first write finds no main file to move, so no backup appears yet.
  EXPECT_FALSE(platform::FileExists(OfflineSaveSystem::BackupPath));
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(2)));
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(3)));
  // After a successful write the temporary file has become the main file and is gone under its own
  // name.
  EXPECT_FALSE(platform::FileExists(OfflineSaveSystem::TempPath));
  std::optional<OfflineSaveData> main, backup;
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, main));
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::BackupPath, backup));
  // The three writes leave main 1, then main 2 with backup 1, then main 3 with backup 2. Only one
  // older record is kept.
  EXPECT_EQ(main->cash, 3);
  EXPECT_EQ(backup->cash, 2);
  // Written as UTF-8 without a byte-order mark, readable only by the owner.
  auto bytes = platform::ReadFile(OfflineSaveSystem::SavePath);
  ASSERT_TRUE(bytes);
  // A byte-order mark would come before the opening brace and show up here as the first byte.
  EXPECT_EQ(bytes->substr(0, 1), "{");
  const auto perms =
      std::filesystem::status(data.path() / OfflineSaveSystem::SavePath).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::group_all, std::filesystem::perms::none);
}

TEST_F(OfflineSaveFileTest, DamagedMainFallsBackAndIsNeverCopiedOverTheBackup) {
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(1)));
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(2)));
  // Written straight to the file, since WriteVerified would refuse this text and would also move
  // the files around.
  ASSERT_TRUE(platform::WriteFile(OfflineSaveSystem::SavePath, "{\"payload\": \"tru"));
  // A usable backup is enough to count as a valid save, which also allows the save further down to
  // go ahead.
  EXPECT_TRUE(OfflineSaveSystem::HasValidSave());
  ASSERT_TRUE(OfflineSaveSystem::TryLoadIntoRuntime(&backend));
  EXPECT_EQ(infos->cash, 1);

  infos->cash = 5;
  ASSERT_TRUE(OfflineSaveSystem::SaveProgressIfReady(&backend));
  EXPECT_EQ(ReadMain()->cash, 5) << "the next save repairs the main file";
  std::optional<OfflineSaveData> backup;
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::BackupPath, backup));
  // Had the damaged main file been rotated as usual, it would have overwritten the only good
  // record.
  EXPECT_EQ(backup->cash, 1) << "the damaged main file did not replace the backup";
}

TEST_F(OfflineSaveFileTest, MainWinsOverANewerBackup) {
  // Both files are written directly, because WriteVerified would rotate them and the test needs
  // full control over which record lies where.
  ASSERT_TRUE(platform::WriteFile(OfflineSaveSystem::SavePath,
                                  OfflineSaveSystem::Serialize(SampleRecord(10))));
  OfflineSaveData newer = SampleRecord(20);
  // The later date makes the backup look newer. Loading goes by the file's place and not by its
  // date, so the main file's cash of 10 is expected.
  newer.migratedAtUtc = "2030-01-01T00:00:00.0000000Z";
  ASSERT_TRUE(
      platform::WriteFile(OfflineSaveSystem::BackupPath, OfflineSaveSystem::Serialize(newer)));
  ASSERT_TRUE(OfflineSaveSystem::TryLoadIntoRuntime(nullptr));
  EXPECT_EQ(infos->cash, 10);
}

TEST_F(OfflineSaveFileTest, BothUnusableMeansNoSave) {
  OfflineSaveData v2 = SampleRecord();
  v2.schemaVersion = 2;
  ASSERT_TRUE(platform::WriteFile(OfflineSaveSystem::SavePath, OfflineSaveSystem::Serialize(v2)));
  ASSERT_TRUE(platform::WriteFile(OfflineSaveSystem::BackupPath, "garbage"));
  // A value found in neither file, so any partial load would show.
  infos->cash = 77;
  EXPECT_FALSE(OfflineSaveSystem::HasValidSave());
  EXPECT_FALSE(OfflineSaveSystem::TryLoadIntoRuntime(&backend));
  EXPECT_EQ(infos->cash, 77) << "nothing changed";
  // Refused because neither file is valid. Writing now could replace a save that this code merely
  // fails to read.
  EXPECT_FALSE(OfflineSaveSystem::SaveProgressIfReady(&backend));
  EXPECT_FALSE(platform::FileExists(OfflineSaveSystem::SavePath))
      << "not written before a valid file exists";
  // The schema 2 file was moved to a numbered name with its bytes unchanged, which is why the main
  // path is empty above.
  EXPECT_EQ(platform::ReadFile("offline_save_v1.json.damaged-1").value_or(""),
            OfflineSaveSystem::Serialize(v2))
      << "the file this version cannot read is kept as it was";
}

TEST_F(OfflineSaveFileTest, DamagedMainIsKeptAsideWithAWarningAndTheBackupLoads) {
  const std::string good = OfflineSaveSystem::Serialize(SampleRecord(2));
  const std::string payload = SampleRecord(2).ToPayload();
  OfflineSaveData unmigrated = SampleRecord(2);
  // This record has a correct checksum and readable fields, so only the migration flag makes it
  // unusable.
  unmigrated.migrationCompleted = false;
  struct Case {
    const char* what;
    std::string content;
    const char* reason;
  };
  // Each row fails at a different point or in a different form, and the reason text must say
  // which. The checksum row keeps a good payload, and the payload row keeps a matching checksum,
  // so the two causes stay apart.
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "not a save envelope"},
      {"empty", "", "the file is empty"},
      {"garbage", "\x01\x7f not a save at all", "not a save envelope"},
      {"checksum", Envelope(payload, std::string(64, '0')), "the checksum does not match"},
      {"payload", Envelope("[1, 2]"), "the payload is not a save record"},
      {"unmigrated", OfflineSaveSystem::Serialize(unmigrated), "not marked as migrated"},
  };
  // Becomes the backup in the first round, when the loop writes record 2 over it.
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(1)));
  // Copies from earlier rows stay in the folder, so each row must find its own under the next
  // number, from 1 up to 6.
  int kept = 0;
  for (const Case& c : cases) {
    // Adds the row's name to each failure message inside the loop.
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(2)));  // backup: 1, main: 2
    ASSERT_TRUE(platform::WriteFile(OfflineSaveSystem::SavePath, c.content));
    platform::LogCapture log;
    ASSERT_TRUE(OfflineSaveSystem::TryLoadIntoRuntime(&backend));
    EXPECT_EQ(infos->cash, 1) << "loaded from the backup";
    const std::string aside = "offline_save_v1.json.damaged-" + std::to_string(++kept);
    // The placeholder tells a missing copy from an empty one, which matters for the row whose
    // content is empty.
    EXPECT_EQ(platform::ReadFile(aside).value_or("<missing>"), c.content) << "kept byte for byte";
    // The damaged file is moved and not copied, so the main path is free for the next save.
    EXPECT_FALSE(platform::FileExists(OfflineSaveSystem::SavePath));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "Offline save file \"offline_save_v1.json\" is damaged ("));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, c.reason));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "kept as \"" + aside + "\""));

    // The next save writes a new main file; the backup and the kept copy stay.
    infos->cash = 9;
    ASSERT_TRUE(OfflineSaveSystem::SaveProgressIfReady(&backend));
    EXPECT_EQ(ReadMain()->cash, 9);
    std::optional<OfflineSaveData> backup;
    ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::BackupPath, backup));
    // With the main file set aside there was nothing to rotate, so the backup still holds record 1
    // after the save.
    EXPECT_EQ(backup->cash, 1);
    EXPECT_EQ(platform::ReadFile(aside).value_or("<missing>"), c.content);
    // Back to backup 1 for the next case.
    ASSERT_TRUE(platform::DeleteFile(OfflineSaveSystem::SavePath));
  }
}

TEST_F(OfflineSaveFileTest, AMainFileDamagedWhileRunningIsKeptAsideBeforeTheNextSave) {
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(1)));
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(2)));
  ASSERT_TRUE(platform::WriteFile(OfflineSaveSystem::SavePath, "{\"payload\": \"cut"));
  platform::LogCapture log;
  // Nothing is loaded between the damage and this call, so the save itself has to notice the bad
  // main file and set it aside before writing.
  ASSERT_TRUE(OfflineSaveSystem::SaveProgressIfReady(&backend));
  EXPECT_EQ(platform::ReadFile("offline_save_v1.json.damaged-1").value_or(""),
            "{\"payload\": \"cut");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "is damaged (not a save envelope"));
  // The save went through despite the damage, because the backup still counted as a valid save.
  EXPECT_TRUE(ReadMain().has_value());
}

TEST_F(OfflineSaveFileTest, FailedWriteLeavesBothFilesAndIsLogged) {
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(1)));
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord(2)));
  // The temporary file's name is taken by a folder, so the write cannot even start.
  std::filesystem::create_directory(data.path() / OfflineSaveSystem::TempPath);
  platform::LogCapture log;
  // The temporary file comes first in the order of writing, so a failure there happens before the
  // main file or the backup is touched.
  EXPECT_FALSE(OfflineSaveSystem::WriteVerified(SampleRecord(3)));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Offline save failed: "));
  std::optional<OfflineSaveData> main, backup;
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, main));
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::BackupPath, backup));
  // Both files hold what they held before the failed call: record 2 in the main file and record 1
  // in the backup.
  EXPECT_EQ(main->cash, 2);
  EXPECT_EQ(backup->cash, 1);
}

TEST_F(OfflineSaveFileTest, LegacyPlayerSigns) {
  struct Case {
    const char* what;
    // These functions return nothing because an ASSERT macro leaves its function with a bare
    // return. A failed ASSERT inside one ends only that function and not the loop that calls it.
    std::function<void()> setUp;
    bool legacy;
  };
  // One sign is enough to make a legacy player, but an empty token or an empty card list is no
  // sign. A valid save outweighs a token, since that player already has an offline file.
  const Case cases[] = {
      {"fresh install", [] {}, false},
      {"first launch stamp", [] { platform::PlayerPrefs::SetString("FirstEnter", "x"); }, true},
      {"empty token", [] { platform::PlayerPrefs::SetString("Token", ""); }, false},
      {"token", [] { platform::PlayerPrefs::SetString("Token", "t"); }, true},
      {"registered", [] { platform::PlayerPrefs::SetInt("ChangeServer", 1); }, true},
      {"tag", [] { platform::PlayerPrefs::SetString("Tag", "A1"); }, true},
      {"name", [] { platform::PlayerPrefs::SetString("playerName", "n"); }, true},
      {"empty cards file", [] { ASSERT_TRUE(platform::WriteFile("player_cards.json", "[]")); },
       false},
      {"cards file", [] { ASSERT_TRUE(platform::WriteFile("player_cards.json", "[{}]")); }, true},
      {"valid save beats every sign",
       [] {
         platform::PlayerPrefs::SetString("Token", "t");
         ASSERT_TRUE(OfflineSaveSystem::WriteVerified(SampleRecord()));
       },
       false},
  };
  for (const Case& c : cases) {
    // Clears the preferences and the files before each row's setup, so each answer depends on that
    // row's own sign alone.
    platform::PlayerPrefs::DeleteAll();
    for (auto name : {OfflineSaveSystem::SavePath, OfflineSaveSystem::BackupPath,
                      OfflineSaveSystem::kOwnedCardsFile}) {
      // Deleting a file that is not there must count as success, as none of the three exists at
      // the first row.
      ASSERT_TRUE(platform::DeleteFile(name));
    }
    c.setUp();
    EXPECT_EQ(OfflineSaveSystem::IsLegacyPlayer(), c.legacy) << c.what;
  }
}

}  // namespace
}  // namespace kestrel

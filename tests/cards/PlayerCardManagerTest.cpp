/*
 * Runs PlayerCardManager inside a headless engine with a temporary data folder, and checks what
 * the player owns, how weighted draws pick cards and what reaches the save file. The fixture
 * installs a small shared catalogue before a manager is created, and the manager loads its save
 * while it is being created. Tests then look at the owned list, the log and the raw file text, or
 * destroy the manager, run a frame and create another one to see what was kept. Draw tests fix the
 * seed, so their results repeat.
 */
#include "cards/PlayerCardManager.h"

#include <map>

#include <gtest/gtest.h>

#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Random.h"
#include "platform/core/HeadlessRuntime.h"

namespace kestrel {
namespace {

using platform::LogCapture;
using platform::LogLevel;

// Ten values from 10 to 100 make the level visible in the value: level n gives n * 10, and level
// 10 gives 100.
Card MakeCard(std::string id, Item item, Category category) {
  Card card;
  card.Id = id;
  card.item = item;
  card.category = category;
  card.TitleEN = "Title " + id;
  for (int i = 1; i <= 10; ++i) card.Value1Number.push_back(static_cast<float>(i * 10));
  return card;
}

// Holds one card of each category, so for the weights used here a draw pool has 100 places and a
// weight reads as a percentage. The order matters: one test rebuilds the pool from it and another
// erases SH01 by its index.
std::shared_ptr<CardDatabase> SmallCatalogue() {
  auto db = std::make_shared<CardDatabase>();
  db->Add(MakeCard("DR01", Item::Drone, Category::common));
  db->Add(MakeCard("DR03", Item::Drone, Category::rare));
  db->Add(MakeCard("SH01", Item::Shooter, Category::epic));
  db->Add(MakeCard("RO06", Item::Rocket, Category::mythic));
  db->Add(MakeCard("SU02", Item::SuperWeapon, Category::legendary));
  return db;
}

// The marker text lets a comparison with a file that is not there fail with a readable message,
// instead of reading the value of a failed result.
std::string FileText() {
  auto text = platform::ReadFile(PlayerCardsFile::kFileName);
  return text ? *text : std::string("<missing>");
}

class PlayerCardManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetLogEcho(false);
    // Must come before MakeManager. A test that wants another catalogue replaces the shared one
    // before it creates its manager.
    CardDatabase::SetShared(SmallCatalogue());
  }
  void TearDown() override {
    CardDatabase::SetShared(nullptr);
    platform::SetLogEcho(true);
  }

  // The manager belongs to its game object, so the pointer must not be used once that object is
  // destroyed. Loading is finished when this returns: tests check its log lines and the owned
  // cards without running a frame.
  PlayerCardManager* MakeManager() {
    return platform::CreateObject("PlayerCards")->AddComponent<PlayerCardManager>();
  }

  // Members are destroyed in reverse order, so the temporary folder outlives the runtime and the
  // objects in it. Swapping these two lines would take the folder away first.
  platform::ScopedTempDataFolder folder_;
  platform::HeadlessRuntime runtime_{platform::EngineOptions{}, 0.02f};
};

TEST_F(PlayerCardManagerTest, StartsEmptyAndMarksANewPlayer) {
  LogCapture log;
  PlayerCardManager* manager = MakeManager();
  EXPECT_EQ(PlayerCardManager::Instance(), manager);
  EXPECT_TRUE(manager->ownedCards().empty());
  EXPECT_TRUE(log.Contains("No save file found → player starts with 0 cards."));
  // A missing save file sets the "New" preference to 1; the default of 0 given here would show
  // that it was not written.
  EXPECT_EQ(platform::PlayerPrefs::GetInt("New", 0), 1);
  EXPECT_EQ(manager->savePath, (folder_.path() / "player_cards.json").string());
}

TEST_F(PlayerCardManagerTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneLoads) {
  runtime_.engine().RegisterScene("Main Menu", [] {});
  PlayerCardManager* first = MakeManager();
  first->AddOrUpgradeCard("DR01");
  PlayerCardManager* second = MakeManager();
  (void)second;
  // The second manager is gone only after a frame has run, so the count is taken after this call.
  runtime_.RunFrame();
  EXPECT_EQ(platform::FindObjectsOfType<PlayerCardManager>().size(), 1u);
  runtime_.engine().LoadScene("Main Menu");
  runtime_.RunFrames(2);
  // Comparing with the first pointer shows that the same manager lived through the scene change,
  // not that a new one loaded the same cards from the file.
  ASSERT_EQ(PlayerCardManager::Instance(), first);
  EXPECT_EQ(platform::FindObjectsOfType<PlayerCardManager>().size(), 1u);
  EXPECT_TRUE(first->Owns("DR01"));
}

TEST_F(PlayerCardManagerTest, DuplicatesRaiseTheLevelAndReadsCapItAtTen) {
  PlayerCardManager* manager = MakeManager();
  LogCapture log;
  manager->AddOrUpgradeCard("SH01");
  EXPECT_TRUE(log.Contains("New card added: SH01 (Level 1)"));
  // The first call gave level 1, and eleven more make it 12. This path has no upper limit, unlike
  // the weighted draw, which stops at 10.
  for (int i = 0; i < 11; ++i) manager->AddOrUpgradeCard("SH01");
  EXPECT_TRUE(log.Contains("Duplicate card! ID: SH01 → New level: 12"));
  EXPECT_EQ(manager->OwnedLevel("SH01"), 12);
  // Stored uncapped, used as level 10.
  EXPECT_NE(FileText().find("\"level\": 12"), std::string::npos);
  // The cap is applied to the returned copy only: level 12 becomes 10, whose value is the last of
  // the ten, 100. OwnedLevel still reports 12.
  const std::optional<RuntimeCard> card = manager->GetOwnedCardById("SH01");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->currentLevel, 10);
  EXPECT_EQ(card->GetCurrentValue1(), 100.0f);

  log.Clear();
  // An unknown id is refused before anything is stored, so no save follows.
  manager->AddOrUpgradeCard("XX01");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Card with ID not found in database: XX01"));
  EXPECT_FALSE(log.Contains("Player progress saved."));
}

TEST_F(PlayerCardManagerTest, ADrawOfACardAtLevelTenChangesNothingButStillSaves) {
  // With a single card in the catalogue each draw must give RE01, whatever the chest type or the
  // random number.
  auto db = std::make_shared<CardDatabase>();
  db->Add(MakeCard("RE01", Item::Reinforcement, Category::common));
  CardDatabase::SetShared(db);
  PlayerCardManager* manager = MakeManager();
  platform::Random::Shared().SetSeed(7);

  LogCapture log;
  EXPECT_EQ(manager->AddRandomCardWeighted(0), "RE01");
  EXPECT_TRUE(log.Contains("New card: Title RE01 (Lv.1) - common"));
  // Nine draws take the card from level 1 to level 10.
  for (int level = 2; level <= 10; ++level) manager->AddRandomCardWeighted(1);
  EXPECT_TRUE(log.Contains("Duplicate! Title RE01 → Level 10"));
  EXPECT_EQ(manager->OwnedLevel("RE01"), 10);

  const std::string before = FileText();
  // With the file deleted, finding the same text afterwards proves a new write. If the old file
  // were left in place, a skipped save would look the same.
  ASSERT_TRUE(platform::DeleteFile(PlayerCardsFile::kFileName).ok());
  log.Clear();
  EXPECT_EQ(manager->AddRandomCardWeighted(2), "RE01");
  EXPECT_EQ(manager->OwnedLevel("RE01"), 10);
  EXPECT_FALSE(log.Contains("Duplicate!"));
  EXPECT_TRUE(log.Contains("Player progress saved."));
  EXPECT_EQ(FileText(), before);  // rewritten, same content
}

TEST_F(PlayerCardManagerTest, WeightsPerChestAndCategory) {
  struct Case {
    int chest;
    int weights[5];
  };
  // Chest types 1 and 2 have their own rows; 0, 3 and -4 share one, which shows that unlisted
  // types, negative ones included, fall back to the same weights.
  for (const Case& c :
       {Case{1, {20, 20, 20, 20, 20}}, Case{2, {30, 30, 20, 10, 10}}, Case{0, {50, 30, 15, 4, 1}},
        Case{3, {50, 30, 15, 4, 1}}, Case{-4, {50, 30, 15, 4, 1}}}) {
    for (int category = 0; category < 5; ++category) {
      EXPECT_EQ(PlayerCardManager::CardWeight(c.chest, static_cast<Category>(category)),
                c.weights[category])
          << "chest " << c.chest << " category " << category;
    }
    // A category outside the enumerators weighs 1 for each of these chests, even for chest 1,
    // where the known ones weigh 20.
    EXPECT_EQ(PlayerCardManager::CardWeight(c.chest, static_cast<Category>(9)), 1);
  }
}

TEST_F(PlayerCardManagerTest, DrawFrequenciesFollowTheWeightsWithAFixedSeed) {
  // 10 common cards and 1 legendary: a bronze draw picks the legendary one with 1/501.
  CardDatabase skewed;
  for (int i = 0; i < 10; ++i) {
    skewed.Add(MakeCard("DR" + std::to_string(10 + i), Item::Drone, Category::common));
  }
  skewed.Add(MakeCard("SU01", Item::SuperWeapon, Category::legendary));
  // A generator of its own, passed into PickWeighted, keeps these draws apart from the shared one.
  platform::Random random(20240601);
  // The pool has 10 * 50 + 1 = 501 places, so 501 * 400 draws should hit the legendary card about
  // 400 times.
  constexpr int kDraws = 501 * 400;
  int legendary = 0;
  for (int i = 0; i < kDraws; ++i) {
    legendary += PlayerCardManager::PickWeighted(skewed, 0, random)->Id == "SU01" ? 1 : 0;
  }
  // Expected 400, standard deviation 20.
  EXPECT_NEAR(legendary, 400, 80);

  // One card per category: each chest's shares are its weights over their sum.
  const auto db = SmallCatalogue();
  struct Case {
    int chest;
    double share[5];
  };
  for (const Case& c : {Case{1, {0.2, 0.2, 0.2, 0.2, 0.2}}, Case{2, {0.3, 0.3, 0.2, 0.1, 0.1}},
                        Case{0, {0.5, 0.3, 0.15, 0.04, 0.01}}}) {
    // Reading a category that was never drawn inserts a 0, so a missing category fails the check
    // below instead of being passed over.
    std::map<Category, int> counts;
    constexpr int kSamples = 100000;
    for (int i = 0; i < kSamples; ++i) {
      ++counts[PlayerCardManager::PickWeighted(*db, c.chest, random)->category];
    }
    for (int category = 0; category < 5; ++category) {
      // The widest spread is at a share of 0.5: sqrt(0.25 / 100000) is about 0.0016, so 0.006
      // leaves nearly four standard deviations.
      EXPECT_NEAR(counts[static_cast<Category>(category)] / double(kSamples), c.share[category],
                  0.006)
          << "chest " << c.chest << " category " << category;
    }
  }
}

TEST_F(PlayerCardManagerTest, ManagerDrawsAreTheIndexIntoThePoolInCatalogueOrder) {
  const auto db = CardDatabase::Shared();
  // Each card fills as many neighbouring places as its weight. For chest 2 that gives DR01 places
  // 0-29, DR03 30-59, SH01 60-79, RO06 80-89 and SU02 90-99, so a drawn 65 means SH01.
  std::vector<std::string> pool;
  for (const auto& card : db->cards) {
    for (int i = 0; i < PlayerCardManager::CardWeight(2, card->category); ++i) {
      pool.push_back(card->Id);
    }
  }
  // Equal sequences require that a draw takes exactly one number from the generator, over the same
  // range. An additional random call inside the manager would shift all later cards.
  platform::Random reference(99);
  std::vector<std::string> expected;
  for (int i = 0; i < 60; ++i) {
    expected.push_back(
        pool[static_cast<size_t>(reference.Range(0, static_cast<int>(pool.size())))]);
  }

  PlayerCardManager* manager = MakeManager();
  // Seeding comes after the manager is created, so that nothing random done during its creation
  // could move the sequence.
  platform::Random::Shared().SetSeed(99);
  std::vector<std::string> drawn;
  for (int i = 0; i < 60; ++i) drawn.push_back(manager->AddRandomCardWeighted(2).value());
  EXPECT_EQ(drawn, expected);
}

TEST_F(PlayerCardManagerTest, OwnershipSurvivesARestartInTheOrderObtained) {
  {
    PlayerCardManager* manager = MakeManager();
    manager->AddOrUpgradeCard("RO06");
    manager->AddOrUpgradeCard("DR01");
    // The second RO06 raises its level but does not move it behind DR01.
    manager->AddOrUpgradeCard("RO06");
    // Destruction takes effect with the next frame. Without that frame the next manager would find
    // this one still registered and remove itself as a second one.
    platform::Destroy(&manager->gameObject());
    runtime_.RunFrame();
  }
  ASSERT_EQ(PlayerCardManager::Instance(), nullptr);
  LogCapture log;
  PlayerCardManager* manager = MakeManager();
  EXPECT_TRUE(log.Contains("Loaded 2 owned cards from save file."));
  EXPECT_EQ(manager->ownedCards(), (std::vector<PlayerCardProgress>{{"RO06", 2}, {"DR01", 1}}));
}

TEST_F(PlayerCardManagerTest, ARepeatedIdLoadsWithTheLaterLevelInTheFirstPlace) {
  // The first DR01 entry fixes the position and the last one the level, so 2 is replaced by 7 and
  // SH01 stays second.
  ASSERT_TRUE(platform::WriteFile(PlayerCardsFile::kFileName,
                                  R"({"ownedCards": [{"cardId": "DR01", "level": 2},
                                                     {"cardId": "SH01", "level": 1},
                                                     {"cardId": "DR01", "level": 7}]})")
                  .ok());
  PlayerCardManager* manager = MakeManager();
  EXPECT_EQ(manager->ownedCards(), (std::vector<PlayerCardProgress>{{"DR01", 7}, {"SH01", 1}}));
}

TEST_F(PlayerCardManagerTest, ADamagedFileIsNotOverwrittenByTheNextSave) {
  const std::string damaged = R"({"ownedCards": [{"cardId": "DR01", "level": 4}, )";
  ASSERT_TRUE(platform::WriteFile(PlayerCardsFile::kFileName, damaged).ok());
  LogCapture log;
  PlayerCardManager* manager = MakeManager();
  EXPECT_TRUE(manager->ownedCards().empty());
  // A damaged file must not be reported as a missing one, since that message stands for a player
  // without a save.
  EXPECT_FALSE(log.Contains("No save file found"));
  manager->AddOrUpgradeCard("SH01");
  // The unreadable text is kept byte for byte under a new name, so the save of SH01 cannot destroy
  // it.
  EXPECT_EQ(platform::ReadFile("player_cards.json.damaged-1").value_or(""), damaged);
  EXPECT_EQ(manager->ownedCards(), (std::vector<PlayerCardProgress>{{"SH01", 1}}));
}

TEST_F(PlayerCardManagerTest, TheBackupIsUsedWhenTheMainFileIsBad) {
  {
    PlayerCardManager* manager = MakeManager();
    manager->AddOrUpgradeCard("DR01");
    // This second save first keeps the file with only DR01 as the backup and then writes both
    // cards. Falling back to the backup therefore loses SU02.
    manager->AddOrUpgradeCard("SU02");
    platform::Destroy(&manager->gameObject());
    runtime_.RunFrame();
  }
  ASSERT_TRUE(platform::WriteFile(PlayerCardsFile::kFileName, "\x01garbage").ok());
  PlayerCardManager* manager = MakeManager();
  // The backup holds the state before the last save.
  EXPECT_EQ(manager->ownedCards(), (std::vector<PlayerCardProgress>{{"DR01", 1}}));
}

TEST_F(PlayerCardManagerTest, SuccessIsLoggedOnlyAfterAVerifiedWrite) {
  PlayerCardManager* manager = MakeManager();
  manager->AddOrUpgradeCard("DR01");
  // A folder that occupies the temporary file's name makes the next save fail, while the main file
  // stays readable.
  std::filesystem::create_directory(folder_.path() / PlayerCardsFile::kTempName);
  LogCapture log;
  manager->AddOrUpgradeCard("DR01");
  EXPECT_FALSE(log.Contains("Player progress saved."));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Player progress not saved: "));
  // The file still has level 1 from the save before the folder was created.
  EXPECT_NE(FileText().find("\"level\": 1"), std::string::npos);
}

TEST_F(PlayerCardManagerTest, LookupsAndListings) {
  PlayerCardManager* manager = MakeManager();
  manager->AddOrUpgradeCard("DR03");
  manager->AddOrUpgradeCard("SH01");
  manager->AddOrUpgradeCard("DR01");
  manager->AddOrUpgradeCard("DR01");

  std::vector<RuntimeCard> drones = manager->GetCardsByItem(Item::Drone);
  ASSERT_EQ(drones.size(), 2u);
  // Listings follow the order in which cards were obtained, not the catalogue, where DR01 stands
  // before DR03.
  EXPECT_EQ(drones[0].card().Id, "DR03");
  EXPECT_EQ(drones[1].card().Id, "DR01");
  EXPECT_EQ(drones[1].currentLevel, 2);
  EXPECT_TRUE(manager->GetCardsByItem(Item::Rocket).empty());
  // This counts catalogue cards whether owned or not: no rocket is owned, yet the answer is 1.
  EXPECT_EQ(manager->GetItemCountInDatabase(Item::Rocket), 1);
  EXPECT_EQ(manager->GetItemCountInDatabase(Item::Drone), 2);

  // Not owned: the catalogue card at level 1; unknown: none.
  ASSERT_TRUE(manager->GetCard("RO06"));
  EXPECT_EQ(manager->GetCard("RO06")->currentLevel, 1);
  EXPECT_FALSE(manager->GetOwnedCardById("RO06"));

  LogCapture log;
  // An id made only of spaces is treated like an empty one.
  EXPECT_FALSE(manager->GetOwnedCardById("   "));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Card ID is null or empty."));
  EXPECT_FALSE(manager->GetOwnedCardById(" DR01"));  // ids are not trimmed here

  // An owned id the catalogue lost stays owned but is invisible.
  manager->cardDatabase->cards.erase(manager->cardDatabase->cards.begin() + 2);  // SH01
  log.Clear();
  EXPECT_FALSE(manager->GetOwnedCardById("SH01"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Base card not found: SH01"));
  EXPECT_TRUE(manager->GetCardsByItem(Item::Shooter).empty());
  // Saving after a change to another card must write SH01 too, although the lookups above no
  // longer show it; otherwise the player would lose it for good.
  manager->AddOrUpgradeCard("DR03");
  EXPECT_NE(FileText().find("SH01"), std::string::npos);
}

TEST_F(PlayerCardManagerTest, StarterCardsAndAMissingCatalogue) {
  PlayerCardManager* manager = MakeManager();
  manager->AddOrUpgradeCard("SH01");
  manager->AddOrUpgradeCard("SH01");
  LogCapture log;
  manager->GiveStarterCards();
  // The message counts all five starter cards, including SH01, which was already owned and keeps
  // level 2 and its first place.
  EXPECT_TRUE(log.Contains("All starter cards given: 5 cards"));
  EXPECT_EQ(manager->ownedCards().front(), (PlayerCardProgress{"SH01", 2}));
  EXPECT_EQ(manager->ownedCards()[1], (PlayerCardProgress{"DR01", 1}));

  // An empty catalogue and an absent one are tried in turn. Both are reported as errors without a
  // crash, and the absent one gives a count of 0.
  manager->cardDatabase = std::make_shared<CardDatabase>();
  log.Clear();
  manager->GiveStarterCards();
  EXPECT_FALSE(manager->AddRandomCardWeighted(1));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CardDatabase is missing or has no cards"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CardDatabase is missing or empty."));
  manager->cardDatabase = nullptr;
  EXPECT_EQ(manager->GetItemCountInDatabase(Item::Drone), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CardDatabase or cards list is null"));
}

}  // namespace
}  // namespace kestrel

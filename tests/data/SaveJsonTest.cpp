/*
 * Runs the save store inside a small game: a test puts bytes at the two save paths, boots, presses
 * the prompt's buttons or calls the store, then compares memory, disk, prompt, logged errors and
 * sounds. Files have to be in place before Boot, because that is when the store reads them or
 * creates missing ones. The two files are judged separately. One that exists but cannot be read
 * refuses ordinary saves until the player resets it or a retry succeeds, whereas a failed write
 * blocks nothing afterwards.
 */
#include "data/SaveJson.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/DataFixture.h"

namespace mikiri {
namespace {

using test::DataGame;

// Progress that differs from a new game in several slots, so that a mix-up of the two shows. Each
// value is one the reader keeps unchanged, such as experience 5000 and skill id 16; otherwise the
// loaded record would not equal this one.
SaveData Progress() {
  SaveData d = NewGameSaveData();
  d.SaveDataValue[kHighestClearedSlot] = 34;
  d.SaveDataValue[kStageSelectorSlot] = 33;
  d.SaveDataValue[kExpSlot] = 5000;
  d.SaveDataValue[kFirstSkillSlot] = 16;
  d.SaveDataValue[kGoldSlot] = 1234;
  d.SaveDataValue[kDaiaSlot] = 56;
  d.SaveSkillBuff[16] = 3;
  return d;
}

// What memory holds while the main file is unreadable. It is deliberately distinct from a new
// game, which only appears after a reset.
SaveData Zeros() {
  return {std::vector<int32_t>(43, 0), std::vector<int32_t>(32, 0), 0};
}

const std::string kGarbage = "definitely not a save file";

TEST(SaveStore, OpeningReadsOrCreatesBothFiles) {
  const SaveDataVer1 tower{{5, 3}, 17};
  SaveData gaps = NewGameSaveData();
  // Gold, in slot 41, is the last value stored in the short file below. Daia in slot 42, the skill
  // levels and the difficulty are absent and must come from a new game.
  gaps.SaveDataValue[kGoldSlot] = 777;
  // The stored array stops before the loadout: the rest comes from a new game.
  const std::string shortMain = WrapSaveText(
      R"({"SaveDataValue":[9,9,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,10,1,17,3,6,18,19,18,777]})");
  struct Case {
    const char* name;
    std::optional<std::string> main, second;  // file bytes before start; none = missing
    bool breakMain, breakSecond;
    SaveData mainRecord;
    SaveDataVer1 secondRecord;
    std::string mainOnDisk, secondOnDisk;
  };
  // A missing file is created with new-game contents, but an empty one counts as damaged and stays
  // empty, as in "both damaged". Damage in one file does not stop the other from loading.
  const Case cases[] = {
      {"first start", std::nullopt, std::nullopt, false, false, NewGameSaveData(),
       NewGameSaveDataVer1(), EncodeSaveData(NewGameSaveData()), EncodeSaveDataVer1({{0, 0}, 10})},
      {"main only", EncodeSaveData(Progress()), std::nullopt, false, false, Progress(),
       NewGameSaveDataVer1(), EncodeSaveData(Progress()), EncodeSaveDataVer1({{0, 0}, 10})},
      {"both present", EncodeSaveData(Progress()), EncodeSaveDataVer1(tower), false, false,
       Progress(), tower, EncodeSaveData(Progress()), EncodeSaveDataVer1(tower)},
      {"damaged main", kGarbage, EncodeSaveDataVer1(tower), true, false, Zeros(), tower, kGarbage,
       EncodeSaveDataVer1(tower)},
      {"damaged second",
       EncodeSaveData(Progress()),
       kGarbage,
       false,
       true,
       Progress(),
       {{0, 0}, 0},
       EncodeSaveData(Progress()),
       kGarbage},
      {"both damaged", "", kGarbage, true, true, Zeros(), {{0, 0}, 0}, "", kGarbage},
      {"main with gaps", shortMain, EncodeSaveDataVer1(tower), false, false, gaps, tower, shortMain,
       EncodeSaveDataVer1(tower)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataGame g;
    if (c.main) DataGame::Write(g.MainPath(), *c.main);
    if (c.second) DataGame::Write(g.SecondPath(), *c.second);
    g.Boot();
    const SaveJson& s = *g.save;
    EXPECT_EQ(s.SaveDataPath, g.MainPath());
    EXPECT_EQ(s.SaveDataPathVer1, g.SecondPath());
    EXPECT_EQ(s.SaveBreak, c.breakMain);
    EXPECT_EQ(s.SaveBreakVer1, c.breakSecond);
    // One prompt serves both files, so damage in either is enough to show it.
    EXPECT_EQ(g.PromptShown(), c.breakMain || c.breakSecond);
    EXPECT_EQ(s.SaveDataClass, c.mainRecord);
    EXPECT_EQ(s.SaveDataClassVer1, c.secondRecord);
    // Repairs happen in memory only: for "main with gaps" the disk still holds the short file
    // after loading.
    EXPECT_EQ(DataGame::Read(g.MainPath()), c.mainOnDisk);
    EXPECT_EQ(DataGame::Read(g.SecondPath()), c.secondOnDisk);
    EXPECT_EQ(s.MovieExpUp, 1);
    EXPECT_EQ(s.MovieGoldUp, 1);
    EXPECT_EQ(s.IncorrectAudio, g.game.Find("Main Camera/Incorrect")->GetComponent<AudioSource>());
  }
}

TEST(SaveStore, ResetRewritesOnlyWhatWasDamaged) {
  const SaveDataVer1 tower{{5, 3}, 17};
  struct Case {
    const char* name;
    std::string main, second;
    SaveData mainAfter;
    SaveDataVer1 secondAfter;
  };
  const Case cases[] = {
      // A new game also clears the tower; the advert counter is the player's to keep.
      {"damaged main", kGarbage, EncodeSaveDataVer1(tower), NewGameSaveData(), {{0, 0}, 17}},
      // The file's own counter could not be read: it starts over where a fresh install does.
      {"damaged second", EncodeSaveData(Progress()), kGarbage, Progress(), {{0, 0}, 10}},
      {"both damaged", kGarbage, kGarbage, NewGameSaveData(), {{0, 0}, 10}},
  };
  // Where the second file was damaged, its counter goes from 0 in memory to 10 after the reset,
  // while the main progress is untouched. Where only the main file was damaged, the second is
  // still rewritten, from {5, 3} and 17 to {0, 0} and 17.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataGame g;
    DataGame::Write(g.MainPath(), c.main);
    DataGame::Write(g.SecondPath(), c.second);
    g.Boot();
    ASSERT_TRUE(g.PromptShown());
    g.Tap("SaveBreakTxCanvas/SaveBreakYButton");
    EXPECT_FALSE(g.PromptShown());
    EXPECT_FALSE(g.save->SaveBreak);
    EXPECT_FALSE(g.save->SaveBreakVer1);
    EXPECT_EQ(g.save->SaveDataClass, c.mainAfter);
    EXPECT_EQ(g.save->SaveDataClassVer1, c.secondAfter);
    EXPECT_EQ(DataGame::Read(g.MainPath()), EncodeSaveData(c.mainAfter));
    EXPECT_EQ(DataGame::Read(g.SecondPath()), EncodeSaveDataVer1(c.secondAfter));
    // Accepting the reset is silent; the error sound belongs to a retry that fails.
    EXPECT_TRUE(g.audio.Take().empty());
  }
}

TEST(SaveStore, RetryPlaysTheErrorSoundAndAsksAgainWhileStillDamaged) {
  DataGame g;
  DataGame::Write(g.MainPath(), kGarbage);
  g.Boot();
  // Discards whatever played during start-up, so that the count below covers the button alone.
  g.audio.Take();
  g.Tap("SaveBreakTxCanvas/SaveBreakNButton");
  const auto plays = g.audio.Take();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "Incorrect");
  EXPECT_TRUE(g.PromptShown());
  EXPECT_TRUE(g.save->SaveBreak);
  // A failed retry leaves the zeroed record in memory and the bytes on disk as they were.
  EXPECT_EQ(g.save->SaveDataClass, Zeros());
  EXPECT_EQ(DataGame::Read(g.MainPath()), kGarbage);

  // Mended from outside, the next retry reads it and the store writes again.
  DataGame::Write(g.MainPath(), EncodeSaveData(Progress()));
  g.Tap("SaveBreakTxCanvas/SaveBreakNButton");
  EXPECT_FALSE(g.PromptShown());
  EXPECT_FALSE(g.save->SaveBreak);
  EXPECT_EQ(g.save->SaveDataClass, Progress());
  // Changes a value so that the save has something new to write; this proves the refusal was
  // lifted along with the prompt.
  g.save->SaveDataClass.SaveDataValue[kGoldSlot] = 1;
  EXPECT_TRUE(g.save->Save(g.save->SaveDataClass));
  EXPECT_EQ(DataGame::Read(g.MainPath()), EncodeSaveData(g.save->SaveDataClass));
}

TEST(SaveStore, DamagedFileIsLeftAloneUntilReset) {
  DataGame g;
  DataGame::Write(g.MainPath(), kGarbage);
  DataGame::Write(g.SecondPath(), EncodeSaveDataVer1({{2, -1}, 11}));
  g.Boot();
  // Start-up has already logged the damage; clearing the list leaves only what the calls below
  // add.
  g.errors.clear();
  // Whatever else asks for a write meanwhile, the damaged file keeps its bytes.
  EXPECT_FALSE(g.save->Save(g.save->SaveDataClass));
  g.save->SaveDataClassVer1.Ad = 12;
  // The refusal covers the damaged file alone, so the intact second file still takes its new
  // counter.
  EXPECT_TRUE(g.save->SaveVer1(g.save->SaveDataClassVer1));
  // Lets the game run on, so that a write put off to a later step would be caught as well.
  g.game.Steps(10);
  EXPECT_EQ(DataGame::Read(g.MainPath()), kGarbage);
  EXPECT_EQ(DataGame::Read(g.SecondPath()), EncodeSaveDataVer1({{2, -1}, 12}));
  // The one entry comes from the refused main save; the successful second save logs nothing.
  EXPECT_EQ(g.errors.size(), 1u);
  g.save->SaveBreakY();
  EXPECT_EQ(DataGame::Read(g.MainPath()), EncodeSaveData(NewGameSaveData()));
}

TEST(SaveStore, AFileThatCannotBeLookedAtIsDamagedNotMissing) {
  namespace fs = std::filesystem;
  // Each makes the main file's path fail to open for another reason than its absence; a new
  // game written there would replace whatever the player's save really is.
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  };
  // The links lead nowhere, and a lookup that follows the dangling one reports the file as absent,
  // so the store must notice the link itself. The pipe exists, but opening one for reading
  // normally waits for a writer, so start-up must not hang on it either.
  const Case cases[] = {
      {"a loop of links",
       [](const std::string& p) {
         fs::create_symlink(p + ".b", p);
         fs::create_symlink(p, p + ".b");
       }},
      {"a link to a missing file",
       [](const std::string& p) { fs::create_symlink(p + ".elsewhere", p); }},
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataGame g;
    c.make(g.MainPath());
    DataGame::Write(g.SecondPath(), EncodeSaveDataVer1({{3, -1}, 12}));
    g.Boot();
    EXPECT_TRUE(g.save->SaveBreak);
    EXPECT_TRUE(g.PromptShown());
    EXPECT_EQ(g.storage.writes, 0);  // nothing written until the player chooses
    EXPECT_EQ(g.errors.size(), 1u);
    EXPECT_EQ(g.save->SaveDataClassVer1, (SaveDataVer1{{3, -1}, 12}));
    EXPECT_FALSE(g.save->Save(g.save->SaveDataClass));
    // symlink_status does not follow links, so this looks at the entry itself. Had the store
    // replaced the link or pipe with a save, the type would be regular.
    EXPECT_NE(fs::symlink_status(g.MainPath()).type(), fs::file_type::regular);
  }
}

TEST(SaveStore, NewGameLeavesTheAdvertCounter) {
  DataGame g;
  DataGame::Write(g.MainPath(), EncodeSaveData(Progress()));
  DataGame::Write(g.SecondPath(), EncodeSaveDataVer1({{9, 4}, 15}));
  g.Boot();
  // Resets the main record and the tower and writes both files at once, carrying the counter 15
  // over.
  g.save->SaveForFirst();
  EXPECT_EQ(g.save->SaveDataClass, NewGameSaveData());
  EXPECT_EQ(g.save->SaveDataClassVer1, (SaveDataVer1{{0, 0}, 15}));
  EXPECT_EQ(DataGame::Read(g.MainPath()), EncodeSaveData(NewGameSaveData()));
  EXPECT_EQ(DataGame::Read(g.SecondPath()), EncodeSaveDataVer1({{0, 0}, 15}));

  // Memory is changed without saving, so the disk still says 15. The 19 found afterwards shows
  // that SaveFirstVer1 takes the counter from memory and clears only the tower.
  g.save->SaveDataClassVer1 = {{6, 6}, 19};
  g.save->SaveFirstVer1();
  EXPECT_EQ(DataGame::Read(g.SecondPath()), EncodeSaveDataVer1({{0, 0}, 19}));
}

TEST(SaveStore, WriteFailuresAreLoggedAndPlayGoesOn) {
  {
    SCOPED_TRACE("first start on a full disk");
    DataGame g;
    g.storage.failWrites = true;
    g.Boot();
    // One error for each of the two files that could not be created. This is not damage, so no
    // prompt appears and play starts from new-game values.
    EXPECT_EQ(g.errors.size(), 2u);
    EXPECT_FALSE(g.PromptShown());
    EXPECT_EQ(g.save->SaveDataClass, NewGameSaveData());
    EXPECT_EQ(g.save->SaveDataClassVer1, NewGameSaveDataVer1());
    EXPECT_FALSE(DataGame::Exists(g.MainPath()));
    EXPECT_FALSE(g.save->Save(g.save->SaveDataClass));
    g.game.Steps(5);
    // Space again: the next save lands.
    g.storage.failWrites = false;
    EXPECT_TRUE(g.save->Save(g.save->SaveDataClass));
    EXPECT_EQ(DataGame::Read(g.MainPath()), EncodeSaveData(NewGameSaveData()));
  }
  {
    SCOPED_TRACE("reset on a full disk");
    DataGame g;
    DataGame::Write(g.MainPath(), kGarbage);
    g.Boot();
    // Set only after start-up, so that the second file is created normally and just the reset runs
    // into the full disk.
    g.storage.failWrites = true;
    g.errors.clear();
    g.Tap("SaveBreakTxCanvas/SaveBreakYButton");
    // Resetting a damaged main file writes both files, since the tower is cleared too, and both
    // writes fail. The prompt closes all the same, so the player is not stuck behind it.
    EXPECT_EQ(g.errors.size(), 2u);
    EXPECT_FALSE(g.PromptShown());
    EXPECT_EQ(g.save->SaveDataClass, NewGameSaveData());
    EXPECT_EQ(DataGame::Read(g.MainPath()), kGarbage);
  }
  {
    SCOPED_TRACE("a directory where the main file should be");
    DataGame g;
    std::filesystem::create_directory(g.MainPath());
    g.Boot();
    EXPECT_TRUE(g.save->SaveBreak);
    EXPECT_TRUE(g.PromptShown());
    g.save->SaveBreakY();  // cannot replace a directory: logged, play goes on
    EXPECT_FALSE(g.PromptShown());
    EXPECT_EQ(g.save->SaveDataClass, NewGameSaveData());
    EXPECT_TRUE(std::filesystem::is_directory(g.MainPath()));
  }
}

TEST(SaveStore, AFailedWriteTellsThePlayerOncePerRun) {
  // The notice object exists from the start and is merely inactive until a write fails, so it can
  // be looked up in either state.
  const auto notice = [](DataGame& g) { return g.data->Find("SaveFailTxCanvas"); };
  {
    SCOPED_TRACE("writes that work say nothing");
    DataGame g;
    g.Boot();
    EXPECT_TRUE(g.save->Save(g.save->SaveDataClass));
    EXPECT_FALSE(notice(g)->activeSelf());
  }
  DataGame g;
  g.storage.failWrites = true;  // as in a read-only data directory
  g.Boot();                     // the new game cannot be written
  ASSERT_TRUE(notice(g)->activeSelf());
  const std::string text = g.data->Find("SaveFailTx")->GetComponent<Text>()->text;
  EXPECT_NE(text.find("保存できません"), std::string::npos) << text;
  // The message names the save directory, so the player can find the place that refuses writes.
  EXPECT_NE(text.find(g.dir.str()), std::string::npos) << text;
  EXPECT_FALSE(g.PromptShown());  // nothing to choose: play goes on

  // It goes after a few seconds, even with the game stopped, and does not come back.
  g.game.SetTimeScale(0);
  // The game runs 60 steps a second, and one more step carries it past the limit. With the time
  // scale at 0 the notice can only expire if it counts real steps and not scaled time.
  g.game.Steps(static_cast<int>(SaveJson::kSaveFailNoticeSeconds * 60) + 1);
  EXPECT_FALSE(notice(g)->activeSelf());
  g.game.SetTimeScale(1);
  g.save->SaveDataClass.SaveDataValue[41] = 777;
  EXPECT_FALSE(g.save->Save(g.save->SaveDataClass));
  EXPECT_FALSE(g.save->SaveVer1(g.save->SaveDataClassVer1));
  g.game.Step();
  EXPECT_FALSE(notice(g)->activeSelf());
  EXPECT_EQ(g.save->SaveDataClass.SaveDataValue[41], 777);  // kept in memory
  // Two failures from creating the files at start-up and two from the calls above, although the
  // notice was shown just once.
  EXPECT_EQ(g.errors.size(), 4u);                           // each failure is logged
}

TEST(SaveStore, PromptCoversTheSceneBeneath) {
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "sound");
    DataGame g;
    if (damaged) DataGame::Write(g.MainPath(), kGarbage);
    g.Boot();
    // The canvas is made after the prompt is already up, so the prompt has to lie over canvases
    // that appear later too.
    SceneObject& canvas = g.game.CreateObject("SceneCanvas");
    canvas.AddComponent<Canvas>();
    SceneObject& under = g.game.CreateObject("Under", &canvas);
    under.AddComponent<RectTransform>().Stretch();
    under.AddComponent<Image>();
    Button& button = under.AddComponent<Button>();
    const Vec2 middle = g.game.screenSize() * 0.5f;
    EXPECT_EQ(g.game.ButtonAt(middle) == &button, !damaged);
    // The corner is tested as well as the middle, since a cover smaller than the screen would let
    // presses through at the edges.
    EXPECT_EQ(g.game.ButtonAt({1, 1}) == &button, !damaged);
  }
}

TEST(SaveStore, LivesAcrossScenes) {
  DataGame g;
  g.Boot();
  // Set in memory and never saved, so 999 can only survive the scene change if the store object
  // itself does.
  g.save->SaveDataClass.SaveDataValue[kGoldSlot] = 999;
  g.game.LoadSceneNow("Other");
  EXPECT_EQ(g.game.FindWithTag("data"), g.data);
  EXPECT_EQ(g.save->SaveDataClass.SaveDataValue[kGoldSlot], 999);
  // The title's camera and its error sound are gone; a retry must not reach for them.
  g.save->SaveBreakN();
  EXPECT_TRUE(g.audio.Take().empty());
  EXPECT_FALSE(g.PromptShown());
}

}  // namespace
}  // namespace mikiri

/*
 * Plays battles without a screen and checks what the director does from set-up to exit: panels,
 * skill buttons and bonuses from the save, the order of the monsters, the rewards of a clear, the
 * adverts, the healing video, the controls and the pause. A test fills the save slots first,
 * because the battle is built from them when it starts, and then moves on by removing monsters,
 * tapping buttons or stepping the game. Results are read back from the scene's objects, the
 * director's fields, the save in memory or the files on disk. The last two tests go the long way
 * instead, with real deaths and a real fall.
 */
#include "battle/BOperation.h"

#include <gtest/gtest.h>

#include <set>

#include "battle/BFloorBuff.h"
#include "battle/BattleFixture.h"
#include "battle/BattleRules.h"
#include "data/Skills.h"
#include "enemy/EStatus.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "player/BPCondition.h"
#include "title/Load.h"

namespace mikiri {
namespace {

using test::BattleGame;
using test::FakeAds;

// Points into the living monster's renderer, so the result must be read before that monster is
// removed. Null means that no monster stands or that it has no renderer.
const Sprite* BodySprite(Game& game) {
  SceneObject* enemy = game.FindWithTag("Enemy");
  if (!enemy) return nullptr;
  auto* body = enemy->GetComponentInChildren<SpriteRenderer>(true);
  return body ? &body->sprite : nullptr;
}

// Needs a built battle scene: neither the stage, its background nor the renderer is checked for
// null on the way.
std::string Backdrop(Game& game) {
  return game.FindWithTag("Stage")->Find("background")->GetComponent<SpriteRenderer>()->sprite.path;
}

bool Playing(Game& game, const char* source) {
  return game.FindWithTag("AudioBox")->Find(source)->GetComponent<AudioSource>()->isPlaying();
}

// ---- set-up ----

TEST(BattleSetUp, BuildsTheFieldFromTheSave) {
  BattleGame g;
  auto& v = g.slots();
  // Slots and panels have to be written before Start, which builds the field from them.
  const int32_t skills[] = {3, 26, 17, 99};  // 99: a save edited by hand
  const int32_t buffs[] = {21, 24, 7};
  for (int i = 0; i < 4; ++i) v[kFirstSkillSlot + i] = skills[i];
  for (int i = 0; i < 3; ++i) v[kFirstPanelSlot + i] = buffs[i];
  g.Start(12, 2);
  BOperation& op = g.op();

  // Panels A, C, B under the stage with their buffs and icons.
  SceneObject* stage = g.game().FindWithTag("Stage");
  // The saved buffs go to A, C, B in that order, so the second one, 24, lands on C and the third,
  // 7, on B. The panels lie 2 apart along x, the width of their sprites, and so stand edge to
  // edge.
  const char* names[] = {"A", "C", "B"};
  const Vec3 at[] = {{-12.13f, -1.37f, 0.5f}, {-14.13f, -1.37f, 0.5f}, {-16.13f, -1.37f, 0.5f}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    SceneObject* panel = stage->Find(names[i]);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), stage);
    EXPECT_EQ(panel->position(), at[i]);
    EXPECT_EQ(panel->localRotation, (Vec3{60, 0, 0}));
    EXPECT_EQ(panel->GetComponent<BFloorBuff>()->FloorBuffID, buffs[i]);
    auto* sprite = panel->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->size, (Vec2{2, 2}));
    const std::string icon =
        buffs[i] < 32 ? SkillCatalogue()[static_cast<size_t>(buffs[i])].TexturePath : "";
    EXPECT_EQ(sprite->sprite.path, icon);
  }

  // Skill buttons 1 to 4 with their icons, ids and places.
  const Vec2 places[] = {{360, 100}, {360, 10}, {260, -90}, {170, -90}};
  const int32_t ids[] = {op.Skill1ID, op.Skill2ID, op.Skill3ID, op.Skill4ID};
  SceneObject* row = g.Object("AllSkillButton");
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    SceneObject* button = row->Find("Skill" + std::to_string(i + 1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parent(), row);
    EXPECT_EQ(ids[i], skills[i]);
    EXPECT_EQ(button->GetComponent<RectTransform>()->anchoredPosition, places[i]);
    // Of the four ids, 99 is the one outside the 32 looked up here. The button keeps the id as
    // saved, but its icon must have an empty path instead of an entry read past the catalogue.
    const std::string icon =
        skills[i] < 32 ? SkillCatalogue()[static_cast<size_t>(skills[i])].TexturePath : "";
    for (const char* part : {"Image", "HydeImage"})
      EXPECT_EQ(button->Find(part)->GetComponent<Image>()->sprite.path, icon) << part;
  }

  // Everything that waits for its moment is hidden; the fight is on.
  for (const char* hidden : {"BCPanelTx1", "BCPanelTx2", "BCPanelButton", "BCPanel", "BClearPanel",
                             "StateClearTx", "NextStoryButton", "TownMoveButton", "ReviwCanvas",
                             "BTalkingRight", "Canvas/BTalkingPanel/Sisho", "BTalkingPanel",
                             "PauseButton", "SishoDance", "MovieBox", "Heart"})
    EXPECT_FALSE(g.Shown(hidden)) << hidden;
  for (const char* shown : {"HPSlider", "SPSlider", "LvTx", "GDTx", "AllSkillButton", "LeftButton",
                            "RightButton", "UpButton", "ATKButton", "TimeStopButton"})
    EXPECT_TRUE(g.Shown(shown)) << shown;
  // The loading curtain must be down again once the battle is set up.
  EXPECT_FALSE(g.game().FindWithTag("data")->GetComponent<Load>()->LoadCanvas->activeSelf());
  EXPECT_EQ(g.game().time().timeScale(), 1);
  EXPECT_TRUE(Playing(g.game(), "NBattle"));
  EXPECT_EQ(op.MonsterPowerUp, 2);
  EXPECT_EQ(op.MAppearCount, 1);
  SceneObject* enemy = g.game().FindWithTag("Enemy");
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy, op.AppearMonster);
  EXPECT_EQ(enemy->position(), (Vec3{-6, 0, 0}));
  EXPECT_NE(op.EStatusScript, nullptr);
  EXPECT_NE(op.OpenUrlScript, nullptr);
  // No ad manager was added to this game, so the director must manage with a null one.
  EXPECT_EQ(op.AdManagerScript, nullptr);
  EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

TEST(BattleSetUp, AskesTheAdManagerForABannerAndOffersTheVideoOnlyWhenReady) {
  // The ads join the game before Start, since the set-up itself asks for the banner and decides on
  // the video button. The banner is asked for in both rounds, whether or not a video is ready.
  for (bool ready : {false, true}) {
    BattleGame g;
    FakeAds& ads = g.AddAds();
    ads.AdMovieLoaded = ready;
    g.Start(11);
    EXPECT_EQ(ads.banners, 1);
    EXPECT_EQ(g.Shown("MovieBox"), ready);
    EXPECT_EQ(g.Shown("Heart"), ready);
  }
}

TEST(BattleSetUp, BossSkillBonusesOncePerSkill) {
  struct Case {
    std::vector<int32_t> loadout;
    std::vector<std::pair<int, int>> levels;
    float stHeal, atk, damageCut, exp, gold;
  };
  // A bonus is 0.1 plus 0.01 per level: skill 26 at level 1 gives 1 + 0.1 + 0.01 = 1.11, and at
  // level 0 still 1.1. Skills 26 to 30 act on healing, attack, damage cut, experience and gold in
  // that order. The cut is taken off instead of added: 28 at level 10 leaves 0.8, and at level 100
  // the sum 1 - 0.1 - 1 = -0.1 is held at 0. Skill 31 changes none of the five figures, even at
  // level 10.
  const Case cases[] = {
      {{1, 17, 3, 6}, {}, 1, 1, 1, 1, 1},
      {{26, 17, 3, 6}, {{26, 1}}, 1.11f, 1, 1, 1, 1},
      {{27, 28, 29, 30}, {{27, 10}, {28, 10}, {29, 10}, {30, 1}}, 1, 1.2f, 0.8f, 1.2f, 1.11f},
      {{29, 29, 3, 6}, {{29, 10}}, 1, 1, 1, 1.2f, 1},  // two slots, one bonus
      {{28, 31, 25, 6}, {{28, 1}, {31, 10}}, 1, 1, 0.89f, 1, 1},
      {{26, 1, 2, 3}, {{26, 0}}, 1.1f, 1, 1, 1, 1},  // a lesson not yet learned still counts
      {{28, 1, 2, 3}, {{28, 100}}, 1, 1, 0, 1, 1},   // boss lessons have no cap; the cut stops at 0
  };
  for (const Case& c : cases) {
    BattleGame g;
    for (size_t i = 0; i < 4; ++i) g.slots()[kFirstSkillSlot + i] = c.loadout[i];
    // Levels are stored by skill id, not by the slot the skill is worn in, which is why a skill
    // worn twice has one level.
    for (auto [id, level] : c.levels)
      g.save().SaveDataClass.SaveSkillBuff[static_cast<size_t>(id)] = level;
    g.Start(11);
    SCOPED_TRACE(::testing::Message() << c.loadout[0] << "," << c.loadout[1]);
    EXPECT_FLOAT_EQ(g.status().SkillSTHealUp, c.stHeal);
    EXPECT_FLOAT_EQ(g.status().SkillATK, c.atk);
    EXPECT_FLOAT_EQ(g.status().SkillDamageCut, c.damageCut);
    EXPECT_FLOAT_EQ(g.op().SkillexpUP, c.exp);
    EXPECT_FLOAT_EQ(g.op().SkillgoldUP, c.gold);
  }
}

TEST(BattleSetUp, PowerUpTierOfTheStage) {
  // The tier follows the second digit of the stage, not the difficulty, which stays at 1 here: 32
  // gives 2 and 65 gives 5. A first stage such as 11 or 61 gives 0 instead of 1, and so do the
  // tutorial, the tower and the demonstration.
  const std::pair<int, int> cases[] = {{11, 0}, {32, 2}, {43, 3}, {54, 4}, {65, 5},
                                       {61, 0}, {9, 0},  {-1, 0}, {-2, 0}};
  for (auto [stage, tier] : cases) {
    BattleGame g;
    // The third argument is the tower's floor. It matters for stage -1; the other stages pass -1.
    g.Start(stage, 1, stage == -1 ? 1 : -1);
    EXPECT_EQ(g.op().MonsterPowerUp, tier) << stage;
  }
}

// ---- the monsters ----

struct SequenceCase {
  int stage;
  std::set<int> ordinary;  // kinds the first four may be
  int boss;                // -1000: any of bossKinds
  std::set<int> bossKinds;
  std::string bossSprite;  // the picture's name; "*": not checked
  float bossScale;         // 0: the template's own
  std::string backdrop;
};

TEST(MonsterAppear, FourMonstersThenTheBossThenTheClear) {
  // The boss's kind is the area's first kind plus 3 plus the stage's second digit: stage 23 starts
  // at kind 20, so its boss is 20 + 3 + 3 = 26. The first area starts at 0, the second at 20, so
  // stage 11 has boss 0 + 3 + 1 = 4. The tower may draw from all six areas, but keeps ordinary
  // kinds for the first four places and boss kinds for the fifth.
  const SequenceCase cases[] = {
      {11, {0, 1, 2, 3}, 4, {}, "GrasslandNB_0", 0, "Map/Grassland"},
      {15, {0, 1, 2, 3}, 8, {}, "GrasslandB", 0, "Map/Grassland"},
      {23, {20, 21, 22, 23}, 26, {}, "VolcanoNB_2", 0, "Map/Volcano"},
      {34, {30, 31, 32, 33}, 37, {}, "SnowyfieldNB_3", 0, "Map/Snowyfield"},
      {45, {40, 41, 42, 43}, 48, {}, "DesertB", 0, "Map/Desert"},
      {52, {50, 51, 52, 53}, 55, {}, "CastleNB_1", 0, "Map/Castle"},
      {65, {60, 61, 62, 63}, 68, {}, "samurai", 0.7f, "Map/Darkness"},
      {-2, {19}, 19, {}, "*", 0, "Map/Volcano"},  // the fifth keeps the template's picture
      {-1,
       {0, 1, 2, 3, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 43, 50, 51, 52, 53, 60, 61, 62, 63},
       -1000,
       {4,  5,  6,  7,  8,  24, 25, 26, 27, 28, 34, 35, 36, 37, 38,
        44, 45, 46, 47, 48, 54, 55, 56, 57, 58, 64, 65, 66, 67, 68},
       "*",
       0,
       "Map/Castle"},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.stage);
    // An ordinary monster may be one of several kinds, so a stage is played with three seeds; a
    // fixed seed lets a failing draw be repeated.
    for (uint64_t seed : {1, 2, 3}) {
      BattleGame g(seed);
      g.slots()[kHighestClearedSlot] = 65;  // the last boss comes without its talk here
      // On difficulty 2 no clear opens a talk: the clear panel follows at once.
      g.Start(c.stage, 2, c.stage == -1 ? 4 : -1);
      BOperation& op = g.op();
      // Taken from the first monster, before the boss comes, as the measure for bosses whose
      // expected scale is 0, meaning unchanged.
      const Vec3 templateScale = g.game()
                                     .FindWithTag("Enemy")
                                     ->GetComponentInChildren<SpriteRenderer>(true)
                                     ->object()
                                     .localScale;
      // Four removals lead from the first monster to the fifth; the checks run before the removal,
      // while the monster still stands.
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(op.MAppearCount, i + 1);
        EXPECT_TRUE(c.ordinary.count(op.MonsterNum)) << op.MonsterNum;
        EXPECT_EQ(Backdrop(g.game()), c.backdrop);
        const Sprite* s = BodySprite(g.game());
        ASSERT_NE(s, nullptr);
        // The ordinary picture comes from the kind's sheet.
        if (c.stage != -2) {
          // The last character of the picture's name is the last digit of the kind: kind 23 must
          // wear a picture ending in 3. The demonstration's kind 19 is not held to this.
          EXPECT_EQ(s->name.substr(s->name.size() - 1), std::to_string(op.MonsterNum % 10));
        }
        g.RemoveMonster();
      }
      EXPECT_EQ(op.MAppearCount, 5);
      if (c.boss != -1000) {
        EXPECT_EQ(op.MonsterNum, c.boss);
      } else {
        EXPECT_TRUE(c.bossKinds.count(op.MonsterNum)) << op.MonsterNum;
      }
      if (c.bossSprite != "*") {
        EXPECT_EQ(BodySprite(g.game())->name, c.bossSprite);
      }
      const Vec3 scale = g.game()
                             .FindWithTag("Enemy")
                             ->GetComponentInChildren<SpriteRenderer>(true)
                             ->object()
                             .localScale;
      EXPECT_FLOAT_EQ(scale.x, c.bossScale ? c.bossScale : templateScale.x);
      EXPECT_FLOAT_EQ(scale.y, c.bossScale ? c.bossScale : templateScale.y);
      EXPECT_EQ(Backdrop(g.game()), c.backdrop);
      // Checked with the boss still standing, so the panel seen after the next removal must come
      // from the clear itself.
      EXPECT_FALSE(g.Shown("BClearPanel"));

      g.RemoveMonster();
      EXPECT_EQ(g.game().FindWithTag("Enemy"), nullptr) << "no sixth monster";
      EXPECT_TRUE(g.Shown("BClearPanel"));
      EXPECT_TRUE(g.Shown("StateClearTx"));
      EXPECT_TRUE(g.Shown("TownMoveButton"));
      // Only the tower and the demonstration, with their negative stage numbers, offer a next
      // battle from here.
      EXPECT_EQ(g.Shown("NextStoryButton"), c.stage < 0);
    }
  }
}

TEST(MonsterAppear, TheTutorialsOneMonsterLeadsToTheClear) {
  BattleGame g;
  g.Start(9);
  BOperation& op = g.op();
  EXPECT_EQ(op.MonsterNum, -1);
  // The count is already past five, so removing this one monster leads to the clear and not to a
  // second monster.
  EXPECT_EQ(op.MAppearCount, 6);
  EXPECT_EQ(BodySprite(g.game())->name, "GrasslandN_3");
  EXPECT_EQ(Backdrop(g.game()), "Map/Grassland");
  EXPECT_FLOAT_EQ(g.status().SPSlider->value, 1);
  // The battle waits on the tutorial's talk.
  EXPECT_TRUE(g.Shown("BTalkingPanel"));
  EXPECT_EQ(g.game().time().timeScale(), 0);
  // The tutorial's talk leaves TalkingStage at 0, so the open panel and the stopped clock are the
  // signs that it is on.
  EXPECT_EQ(g.op().TalkingStage, 0);
  g.RemoveMonster();
  EXPECT_TRUE(g.Shown("BClearPanel"));
}

TEST(MonsterAppear, TheLastBossBeforeItsFirstClear) {
  BattleGame g;
  // One below 65, so the last boss counts as not yet beaten and opens with its talk and its own
  // music. With 65 in this slot, as in the next test, neither happens.
  g.slots()[kHighestClearedSlot] = 64;
  g.Start(65);
  for (int i = 0; i < 4; ++i) g.RemoveMonster();
  EXPECT_EQ(g.op().MonsterNum, 68);
  EXPECT_FALSE(Playing(g.game(), "NBattle"));
  EXPECT_TRUE(Playing(g.game(), "BBattle"));
  EXPECT_EQ(g.TextOf("BTalkingTx"), "若者　：　え？師匠？？なにやってんの？");
  // 651 marks the talk before the fight; 65 is kept for the talk after the clear, the ending.
  EXPECT_EQ(g.op().TalkingStage, 651);
  EXPECT_TRUE(g.Shown("BTalkingPanel"));
  EXPECT_EQ(g.game().time().timeScale(), 0);
}

TEST(MonsterAppear, AfterItsFirstClearTheLastBossComesWithoutTheTalk) {
  BattleGame g;
  g.slots()[kHighestClearedSlot] = 65;
  g.Start(65);
  for (int i = 0; i < 4; ++i) g.RemoveMonster();
  EXPECT_EQ(g.op().TalkingStage, 0);
  EXPECT_TRUE(Playing(g.game(), "NBattle"));
  EXPECT_FALSE(Playing(g.game(), "BBattle"));
}

// ---- the clear ----

void ClearStage(BattleGame& g) {
  // Four removals bring the next monster, the fifth brings the clear. The battle must be freshly
  // started, with its first monster standing.
  for (int i = 0; i < 5; ++i) g.RemoveMonster();
}

TEST(StageClear, RecordsProgressAndShowsThePanel) {
  BattleGame g;
  // One stage behind the one played, so the clear has progress to record: the slot goes from 11 to
  // 12, the stage's cap from 1 to 2 and kDaiaSlot from 3 to 4.
  g.slots()[kHighestClearedSlot] = 11;
  g.slots()[kDaiaSlot] = 3;
  g.Start(12, 1);
  ClearStage(g);
  EXPECT_EQ(g.slots()[kHighestClearedSlot], 12);
  EXPECT_EQ(g.cap(12), 2);
  EXPECT_EQ(g.slots()[kDaiaSlot], 4);
  EXPECT_EQ(g.TextOf("StateClearTx"), "ステージクリア！");
  EXPECT_TRUE(g.Shown("CombatAgainButton"));
  EXPECT_FALSE(g.Shown("NextStoryButton"));
}

TEST(StageClear, NothingAfterThePlayerFell) {
  BattleGame g;
  g.Start(12, 1);
  for (int i = 0; i < 4; ++i) g.RemoveMonster();
  // The player dies between the fourth and the last removal, so the fifth monster goes while PDead
  // is set. The clear must then be dropped whole: cap, reward and panel stay as they were.
  g.game().FindWithTag("Player")->GetComponent<BPCondition>()->PDead = true;
  g.RemoveMonster();
  EXPECT_EQ(g.cap(12), 1);
  EXPECT_EQ(g.slots()[kDaiaSlot], 0);
  EXPECT_FALSE(g.Shown("BClearPanel"));
}

TEST(StageClear, TowerRecordAndTheNextFloor) {
  // Against a record of 5, floor 8 replaces it and adds one to kDaiaSlot, while floor 3 changes
  // neither. The way to the next floor is open in both cases.
  const std::pair<int, bool> floors[] = {{8, true}, {3, false}};
  for (auto [floor, record] : floors) {
    BattleGame g;
    g.tower()[kTowerRecordSlot] = 5;
    g.Start(-1, 1, floor);
    ClearStage(g);
    EXPECT_EQ(g.tower()[kTowerRecordSlot], record ? floor : 5);
    EXPECT_EQ(g.slots()[kDaiaSlot], record ? 1 : 0);
    EXPECT_TRUE(g.Shown("NextStoryButton"));
  }
}

TEST(StageClear, ALearnedBossSkillComesFirst) {
  BattleGame g;
  g.Start(25, 2);
  auto* player = g.game().FindWithTag("Player")->GetComponent<BPCondition>();
  for (int i = 0; i < 5; ++i) {
    // Set just before the last removal, as the clear takes it up: 2 leads to catalogue entry 27.
    // It must be back at 0 once the panel shows, so that the same lesson is not announced again.
    if (i == 4) player->SkillGet = 2;  // the Volcano boss taught its skill
    g.RemoveMonster();
  }
  EXPECT_TRUE(g.Shown("BCPanel"));
  EXPECT_TRUE(g.Shown("BCPanelButton"));
  EXPECT_FALSE(g.Shown("BClearPanel"));
  EXPECT_EQ(g.TextOf("BCPanelTx1"), "獲得スキル　：　" + SkillCatalogue()[27].SkillName);
  EXPECT_EQ(g.TextOf("BCPanelTx2"), SkillCatalogue()[27].SkillDesc);
  EXPECT_EQ(player->SkillGet, 0);
  // The skill panel holds the clear panel back; this tap closes the one and opens the other.
  g.Tap("BCPanelButton");
  EXPECT_FALSE(g.Shown("BCPanel"));
  EXPECT_FALSE(g.Shown("BCPanelTx1"));
  EXPECT_TRUE(g.Shown("BClearPanel"));
  EXPECT_TRUE(g.Shown("TownMoveButton"));
}

TEST(StageClear, AreaBossTalksOpenOnlyOnDifficultyOne) {
  struct Case {
    int stage, difficulty;
    int talkingStage;
    bool talkPanel, skillPanel, clearPanel;
  };
  // A talk keeps both panels waiting, even when a skill was learned, as on stage 15 at difficulty
  // 1. Without a talk the lesson comes next, and with no lesson either, as on stage 35 at
  // difficulty 2, the clear panel opens at once.
  const Case cases[] = {
      {15, 1, 15, true, false, false},
      {15, 2, 0, false, true, false},  // slot at 2: unlock, no talk; the lesson comes first
      {35, 1, 35, true, false, false},
      {35, 2, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stage << " on " << c.difficulty);
    BattleGame g;
    g.slots()[kStageSelectorSlot] = c.stage;
    g.slots()[kDifficultySlot] = c.difficulty;
    // The cap equals the difficulty played, so the clear must raise it by one, from 2 to 3 in the
    // rows on difficulty 2. This has to happen whether or not a talk opens.
    g.cap(c.stage) = c.difficulty;
    g.game().LoadSceneNow("Battle");
    auto* player = g.game().FindWithTag("Player")->GetComponent<BPCondition>();
    for (int i = 0; i < 5; ++i) {
      if (i == 4 && c.stage == 15) player->SkillGet = 1;
      g.RemoveMonster();
    }
    EXPECT_EQ(g.op().TalkingStage, c.talkingStage);
    if (c.talkingStage) {
      EXPECT_EQ(g.TextOf("BTalkingTx"), ClearTalkOpening(c.stage));
    }
    EXPECT_EQ(g.Shown("BTalkingPanel"), c.talkPanel);
    EXPECT_EQ(g.Shown("Canvas/BTalkingPanel/Sisho"), c.talkPanel);
    EXPECT_EQ(g.Shown("BCPanel"), c.skillPanel);
    EXPECT_EQ(g.Shown("BClearPanel"), c.clearPanel);
    EXPECT_EQ(g.cap(c.stage), c.difficulty + 1);
  }
}

TEST(StageClear, TheEndingChangesTheMusicAndThinsTheMaster) {
  BattleGame g;
  // With 64 the last boss still brings its own music, so the clear has BBattle to stop before it
  // starts Ending.
  g.slots()[kHighestClearedSlot] = 64;
  g.slots()[kStageSelectorSlot] = 65;
  g.slots()[kDifficultySlot] = 1;
  g.game().LoadSceneNow("Battle");
  // A leftover count that the ending must set back to 0, so that its talk begins at the first
  // line.
  g.op().TalkingCount = 7;
  ClearStage(g);
  EXPECT_EQ(g.op().TalkingStage, 65);
  EXPECT_EQ(g.op().TalkingCount, 0);
  EXPECT_FALSE(Playing(g.game(), "BBattle"));
  EXPECT_TRUE(Playing(g.game(), "Ending"));
  EXPECT_TRUE(g.Shown("BTalkingPanel"));
  SceneObject* sisho = g.Object("Canvas/BTalkingPanel/Sisho");
  EXPECT_EQ(sisho->GetComponent<RectTransform>()->anchoredPosition, (Vec2{241, -114}));
  // The animator's state is read after a frame has passed, when it has taken up the change.
  g.game().Step();
  EXPECT_EQ(sisho->GetComponent<Animator>()->state(), "thin");
}

// ---- leaving ----

TEST(LeavingTheBattle, EachExitWritesBothFiles) {
  struct Case {
    const char* button;
    int stage;
    // Starting from floor 4, the tower's next battle is floor 5. Battles outside the tower start
    // with -1 and must leave it so.
    int floorAfter;
    bool reloads;  // "Battle" again, else the map
  };
  const Case cases[] = {
      {"TownMoveButton", 12, -1, false},
      {"CombatAgainButton", 12, -1, true},
      {"NextStoryButton", -1, 5, true},
      {"NextStoryButton", -2, -1, true},  // the demonstration has no floors to climb
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.button << " from " << c.stage);
    BattleGame g;
    g.Start(c.stage, 1, c.stage == -1 ? 4 : -1);
    ClearStage(g);
    // Changed after the clear, so finding 777 on disk proves that the exit itself saved the
    // current experience. The two video bonuses are raised to 2 here because an exit must put them
    // back to 1.
    g.status().exp = 777;
    g.save().MovieExpUp = 2;
    g.save().MovieGoldUp = 2;
    g.Tap(c.button);
    // The curtain is up before the scene goes.
    EXPECT_TRUE(g.game().FindWithTag("data")->GetComponent<Load>()->LoadCanvas->activeSelf());
    // The files are read before the next step, so the tap must have written them while the old
    // scene was still there.
    const SaveData main = g.MainOnDisk();
    EXPECT_EQ(main.SaveDataValue[kExpSlot], 777);
    // Stage 12 is recorded as 12. The tower and the demonstration are negative, so the slot keeps
    // the 9 that a new save starts with.
    EXPECT_EQ(main.SaveDataValue[kHighestClearedSlot], std::max(c.stage, 9));
    EXPECT_EQ(g.SecondOnDisk().InfTower1[kTowerFloorSlot], c.floorAfter);
    EXPECT_EQ(g.save().MovieExpUp, 1);
    EXPECT_EQ(g.save().MovieGoldUp, 1);

    g.op().TalkingCount = 12345;  // marks this battle's director
    g.errors.clear();
    // The tap only asks for the new scene; this step brings it in. The error list was emptied just
    // before, so what it holds afterwards comes from the change of scene.
    g.game().Step();
    if (c.reloads) {
      // 0 instead of 12345 shows that this is a new director and not the one marked above.
      EXPECT_EQ(g.op().TalkingCount, 0);
      EXPECT_EQ(g.op().MAppearCount, 1);
      EXPECT_FALSE(g.game().FindWithTag("data")->GetComponent<Load>()->LoadCanvas->activeSelf());
    } else {
      // The map's set-up ends by lowering the curtain.
      EXPECT_EQ(g.game().sceneName(), "Map");
      EXPECT_EQ(g.game().FindWithTag("BattleOperation"), nullptr);
      EXPECT_FALSE(g.game().FindWithTag("data")->GetComponent<Load>()->LoadCanvas->activeSelf());
      EXPECT_TRUE(g.errors.empty()) << g.errors.front();
    }
  }
}

TEST(LeavingTheBattle, ASecondTapRunsNoSecondExit) {
  BattleGame g;
  g.Start(-1, 1, 4);
  ClearStage(g);
  // Three exits in a row may move the tower on just once, from floor 4 to 5; if the later calls
  // ran too, floors would be skipped.
  g.op().BNextStoryInterstitial();
  g.op().BNextStoryInterstitial();
  g.op().NextStory();
  EXPECT_EQ(g.tower()[kTowerFloorSlot], 5);
}

TEST(LeavingTheBattle, InterstitialsTwiceInFiveUnlessRemovedOrMissing) {
  struct Case {
    int ad;
    bool loaded;
    int minShown, maxShown;  // out of 100 exits
  };
  // Two in five means about 40 adverts in 100 exits, with a spread of about 5, so 25 to 55 leaves
  // roughly three spreads on either side. Ad values of 20 and 25 switch the adverts off, 10 does
  // not, and an advert that is not loaded is never shown.
  const Case cases[] = {{10, true, 25, 55}, {20, true, 0, 0}, {25, true, 0, 0}, {10, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Ad " << c.ad << " loaded " << c.loaded);
    BattleGame g;
    FakeAds& ads = g.AddAds();
    ads.interstitialLoaded = c.loaded;
    g.save().SaveDataClassVer1.Ad = c.ad;
    int shown = 0, leftAtOnce = 0;
    for (int i = 0; i < 100; ++i) {
      g.Start(11);
      // One game serves all hundred exits and the counters keep growing, so an exit is judged by
      // the change from these values.
      const int before = ads.interstitialsShown;
      const int destroyed = ads.bannersDestroyed;
      // Cleared so that the 2 expected below must have been set by this exit and not by an earlier
      // one.
      ads.InterstitialType = 0;
      g.op().BCombatAgainInterstitial();
      // The banner goes with the exit, whether or not an advert follows.
      EXPECT_EQ(ads.bannersDestroyed, destroyed + 1);
      if (ads.interstitialsShown > before) {
        ++shown;
        EXPECT_EQ(ads.InterstitialType, 2);
        EXPECT_TRUE(g.game().FindWithTag("data")->GetComponent<Load>()->LoadCanvas->activeSelf());
        EXPECT_TRUE(ads.InterstitialClosed());  // the advert closes: the battle's exit runs
      } else {
        ++leftAtOnce;
      }
      g.game().Step();
      EXPECT_EQ(g.op().MAppearCount, 1);  // a fresh battle either way
    }
    EXPECT_GE(shown, c.minShown);
    EXPECT_LE(shown, c.maxShown);
    EXPECT_EQ(shown + leftAtOnce, 100);
  }
}

TEST(LeavingTheBattle, AnInterstitialHoldsTheExitUntilItCloses) {
  BattleGame g;
  FakeAds& ads = g.AddAds();
  ads.interstitialLoaded = true;
  // Battles of the tower until an exit draws the advert.
  for (int tries = 0; tries < 50 && ads.interstitialsShown == 0; ++tries) {
    // Back to floor 4 on each try, because an exit without an advert has already moved the tower
    // to 5.
    g.Start(-1, 1, 4);
    ClearStage(g);
    g.Tap("NextStoryButton");
    if (ads.interstitialsShown == 0) g.game().Step();  // that exit left at once
  }
  // At two exits in five, fifty tries without an advert have a chance of 0.6 to the 50th, about 8
  // in a million million.
  ASSERT_EQ(ads.interstitialsShown, 1);
  // The type tells which exit waits behind the advert: 3 for the next floor, where fighting again
  // had 2.
  EXPECT_EQ(ads.InterstitialType, 3);
  EXPECT_EQ(g.tower()[kTowerFloorSlot], 4) << "the floor moves only when the advert closes";
  // A change of scene already asked for would happen in this step. The cleared battle must still
  // be there, since the exit waits for the advert to close.
  g.game().Step();
  EXPECT_EQ(g.game().sceneName(), "Battle");
  EXPECT_EQ(g.op().MAppearCount, 5) << "still the cleared battle";
  EXPECT_TRUE(ads.InterstitialClosed());
  EXPECT_EQ(g.SecondOnDisk().InfTower1[kTowerFloorSlot], 5);
}

// ---- video, pause ----

TEST(HealingVideo, PlaysWithRewardSixAndHealsOnce) {
  BattleGame g;
  FakeAds& ads = g.AddAds();
  ads.AdMovieLoaded = true;
  g.Start(11);
  g.game().Step();  // the player's own set-up finds its sounds
  // Empties the record of sounds played so far, so the list taken at the end holds only what the
  // video and its reward caused.
  g.session->audio().Take();
  g.Tap("MovieBox");
  EXPECT_EQ(ads.RewardType, 6);
  EXPECT_EQ(ads.videosPlayed, 1);
  PStatus& p = g.status();
  // Lowered after the tap, so the full health and gauge seen below must come from the reward and
  // not from starting the video.
  p.NHP = 1;
  p.SPSlider->value = 0.2f;
  EXPECT_TRUE(ads.Rewarded());  // watched to the end
  EXPECT_FLOAT_EQ(p.NHP, p.HP);
  EXPECT_EQ(g.TextOf("HPTx"), HpText(p.HP, p.HP));
  EXPECT_FLOAT_EQ(p.SPSlider->value, 1);
  EXPECT_FALSE(g.Shown("MovieBox"));
  EXPECT_FALSE(g.Shown("Heart"));
  const auto plays = g.session->audio().Take();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].source, "Heal");
}

TEST(Controls, EachButtonDrivesThePlayer) {
  struct Case {
    const char* button;
    float x;        // where the player rests afterwards
    bool jumping;   // in the air 0.5 s after the press
    float stamina;  // the gauge right after the press
  };
  // The player starts at x = -14, and a move goes 2 to the side, the distance between two floor
  // panels. From a full gauge of 1, a move or jump costs 0.05 and an attack 0.2.
  const Case cases[] = {
      {"LeftButton", -16, false, 0.95f},
      {"RightButton", -12, false, 0.95f},
      {"UpButton", -14, true, 0.95f},
      {"ATKButton", -14, false, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    BattleGame g;
    g.Start(11);
    g.game().Step();
    auto* player = g.game().FindWithTag("Player")->GetComponent<BPCondition>();
    g.Tap(c.button);
    EXPECT_NEAR(player->Stamina(), c.stamina, 1e-4f);
    // Thirty steps are half a second at sixty a second: enough for a sideways move to end, while a
    // jump is still in the air.
    g.game().Steps(30);
    EXPECT_EQ(player->Jumping(), c.jumping);
    // The place is compared only for a player at rest, so the -14 of the jump is not checked.
    if (!c.jumping) {
      EXPECT_FLOAT_EQ(g.game().FindWithTag("Player")->position().x, c.x);
    }
  }
}

TEST(Pause, TheButtonAndTheBackgroundPauseTheGame) {
  BattleGame g;
  g.Start(11);
  g.Tap("TimeStopButton");
  EXPECT_EQ(g.game().time().timeScale(), 0);
  EXPECT_TRUE(g.game().muted());
  EXPECT_TRUE(g.Shown("PauseButton"));
  // TimeStopButton stops the game and brings up PauseButton, which is the one that resumes it,
  // restores the sound and hides itself.
  g.Tap("PauseButton");
  EXPECT_EQ(g.game().time().timeScale(), 1);
  EXPECT_FALSE(g.game().muted());
  EXPECT_FALSE(g.Shown("PauseButton"));

  // Going to the background and coming back: still paused when the player returns.
  g.game().NotifyPause(true);
  g.game().NotifyPause(false);
  EXPECT_EQ(g.game().time().timeScale(), 0);
  EXPECT_TRUE(g.Shown("PauseButton"));
  EXPECT_TRUE(g.game().muted());
}

TEST(Pause, TimeStopLeavesTheScreenAlone) {
  BattleGame g;
  g.Start(11);
  // Stops the clock alone; the muting and the button on screen belong to the pause tested above.
  g.op().TimeStop();
  EXPECT_EQ(g.game().time().timeScale(), 0);
  EXPECT_FALSE(g.Shown("PauseButton"));
  EXPECT_FALSE(g.game().muted());
}

}  // namespace
}  // namespace mikiri

namespace mikiri {
namespace {

// The whole road: each defeat plays the monster's death, whose end removes it and asks the
// director for the next, until the clear.
TEST(BattleFlow, EachDefeatBringsTheNextMonsterUntilTheClear) {
  BattleGame g;
  // One below the stage played, so the clear can be seen to raise it to 11.
  g.slots()[kHighestClearedSlot] = 10;
  g.Start(11, 1);
  g.game().Step();
  auto* player = g.game().FindWithTag("Player")->GetComponent<BPCondition>();
  const int32_t expBefore = g.status().exp;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    SceneObject* monster = g.game().FindWithTag("Enemy");
    ASSERT_NE(monster, nullptr);
    EStatus* status = g.op().EStatusScript;
    ASSERT_EQ(status, monster->GetComponent<EStatus>());
    // Emptying the health by hand does not yet start the death; the player's attack processing
    // called next finds it at 0 and sets EDeath.
    status->EHP = 0;
    player->PATKProcessing();
    EXPECT_TRUE(status->EDeath);
    // The wait is limited to 600 frames, ten seconds at sixty a second. If the monster never goes,
    // the last test of the loop leaves steps at 601 and the assertion after it fails instead of
    // the test hanging.
    int steps = 0;
    while (g.game().FindWithTag("Enemy") == monster && steps++ < 600) g.game().Step();
    ASSERT_LT(steps, 600) << "the monster never went";
    // The wait ends as soon as the old monster is gone; one more frame gives its successor time to
    // be in place before the next round looks for it.
    g.game().Step();
  }
  EXPECT_EQ(g.op().MAppearCount, 5);
  EXPECT_EQ(g.game().FindWithTag("Enemy"), nullptr);
  EXPECT_TRUE(g.Shown("BClearPanel"));
  EXPECT_EQ(g.slots()[kHighestClearedSlot], 11);
  EXPECT_EQ(g.cap(11), 2);
  EXPECT_GT(g.status().exp, expBefore);
  g.Tap("TownMoveButton");
  EXPECT_EQ(g.MainOnDisk().SaveDataValue[kExpSlot], g.status().exp);
}

}  // namespace
}  // namespace mikiri

namespace mikiri {
namespace {

// A player who never moves falls; the clear panel says so and still offers its exits.
TEST(BattleFlow, AfterTheFallTheExitsStillLeave) {
  BattleGame g;
  g.Start(65, 4);
  // Limits the wait to 60 * 300 = 18000 frames, five minutes at sixty a second, so a player who
  // never falls fails the test instead of hanging it.
  int steps = 0;
  while (!g.Shown("StateClearTx") && steps++ < 60 * 300) g.game().Step();
  ASSERT_TRUE(g.Shown("StateClearTx")) << "the player never fell";
  EXPECT_EQ(g.TextOf("StateClearTx"), "GAME OVER");
  EXPECT_TRUE(g.Shown("TownMoveButton"));
  EXPECT_TRUE(g.Shown("CombatAgainButton"));
  EXPECT_FALSE(g.Shown("NextStoryButton"));
  // 9 is the value of a new save, so the fall has left the progress untouched.
  EXPECT_EQ(g.slots()[kHighestClearedSlot], 9) << "no clear was recorded";
  g.Tap("CombatAgainButton");
  g.game().Step();
  EXPECT_EQ(g.op().MAppearCount, 1);
  // The fall had changed this text to GAME OVER. The new battle must start with the wording of a
  // clear again, and keep it hidden until it is needed.
  EXPECT_EQ(g.TextOf("StateClearTx"), "ステージクリア！");
  EXPECT_FALSE(g.Shown("StateClearTx"));
}

}  // namespace
}  // namespace mikiri

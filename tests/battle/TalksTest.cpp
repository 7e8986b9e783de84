#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "battle/BOperation.h"
#include "battle/BattleFixture.h"
#include "battle/BattleRules.h"
#include "battle/TalkScripts.h"
#include "data/Skills.h"
#include "enemy/EStatus.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "player/BPCondition.h"

namespace mikiri {
namespace {

using Json = AutomationDriver::Json;

// A battle played through the automation driver in-process: every tap lands at the centre
// of what it names and fails if something else covers it.
struct TalkGame : test::BattleGame {
  explicit TalkGame(uint64_t seed = 11) : BattleGame(seed) {}

  Json Do(Json command) { return session->driver().Handle(command); }
  void TapOn(const std::string& name) {
    const Json answer = Do({{"cmd", "tap"}, {"name", name}});
    ASSERT_EQ(answer["ok"], true) << name << ": " << answer.dump();
  }
  // A tap somewhere on the screen, in canvas units from the lower-left corner.
  void TapAt(Vec2 canvasPoint) {
    auto* canvas = game().FindWithTag("Canvas")->GetComponent<Canvas>();
    const Vec2 at = canvas->CanvasToScreen(canvasPoint);
    game().DispatchPointer({8, PointerEvent::Type::Down, at});
    game().DispatchPointer({8, PointerEvent::Type::Up, at});
  }
  // The talk panel, as a player taps it, with a frame between taps.
  void Press() {
    TapOn("BTalkingPanel");
    game().Step();
  }
  std::string Line() { return Do({{"cmd", "state"}})["battle"]["BTalkingTx"]; }
  float TimeScale() { return game().time().timeScale(); }
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    const Json answer = Do({{"cmd", "sounds"}});
    for (const Json& s : answer["sounds"]) names.push_back(s["name"]);
    return names;
  }
  BPCondition& pc() { return *game().FindWithTag("Player")->GetComponent<BPCondition>(); }
  EStatus* enemy() {
    SceneObject* o = game().FindWithTag("Enemy");
    return o ? o->GetComponent<EStatus>() : nullptr;
  }
  Animator& master() { return *Object("Canvas/BTalkingPanel/Sisho")->GetComponent<Animator>(); }

  // The player's blow brings the monster down; its death animation removes it and the
  // director brings the next or clears the stage.
  void Defeat() {
    EStatus* e = enemy();
    ASSERT_NE(e, nullptr);
    SceneObject* monster = &e->object();
    e->EHP = 0;
    pc().PATKProcessing();
    for (int i = 0; i < 600 && game().FindWithTag("Enemy") == monster; ++i) game().Step();
    ASSERT_NE(game().FindWithTag("Enemy"), monster) << "the monster never went";
    game().Step();
  }
  // A first clear of an area boss on difficulty 1, its stages' unlock slot at 1.
  void ClearFirstTime(int stage) {
    cap(stage) = 1;
    Start(stage, 1);
    game().Step();
    for (int i = 0; i < 5; ++i) Defeat();
  }
};

size_t Count(const std::vector<std::string>& names, const std::string& name) {
  size_t n = 0;
  for (const auto& s : names) n += s == name;
  return n;
}

const TalkScript& Talk(int32_t stage) {
  const TalkScript* t = FindTalk(stage);
  EXPECT_NE(t, nullptr) << stage;
  return *t;
}

// ---- the lines ----

// Every line: the speaker, an ideographic space, a full-width colon and another ideographic
// space; a second line indented with five ideographic spaces. The narrator's lines alone go
// without a speaker.
TEST(TalkLines, EveryLineHasItsSpeakerAndIndent) {
  const std::string space = "\u3000";
  const std::set<std::string> speakers = {"若者", "師匠", "？？"};
  const std::set<std::string> narrator = {
      "町から無限の塔に行けるようになりました", "Thank You For Playing", "ゲームはどうでしたか？",
      "レビューしてくださると励みになります。", "よろしくお願いします。"};
  size_t lines = 0;
  for (const TalkScript& talk : TalkScripts()) {
    for (const TalkStep& step : talk.steps) {
      if (step.line.empty()) continue;
      ++lines;
      const std::string line(step.line);
      SCOPED_TRACE(::testing::Message() << talk.method << " " << step.step << ": " << line);
      if (narrator.count(line)) continue;
      const size_t colon = line.find(space + "\uff1a" + space);
      ASSERT_NE(colon, std::string::npos);
      EXPECT_TRUE(speakers.count(line.substr(0, colon)));
      for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at + 1)) {
        const std::string rest = line.substr(at + 1);
        std::string indent;
        for (int i = 0; i < 5; ++i) indent += space;
        EXPECT_EQ(rest.substr(0, indent.size()), indent);
        EXPECT_NE(rest.substr(indent.size(), space.size()), space) << "more than five";
      }
      EXPECT_EQ(line.find("  "), std::string::npos);
      EXPECT_EQ(line.find(':'), std::string::npos) << "a half-width colon";
    }
  }
  EXPECT_EQ(lines, 100u);  // 20 + 15 + 9 + 10 + 15 + 9 + 21 + 1
}

// The tables against lines typed out again here, character by character where a look-alike
// would pass the eye.
TEST(TalkLines, TablesHoldTheGamesText) {
  struct Case {
    int32_t stage;
    int32_t step;
    const char* line;
  };
  const Case cases[] = {
      {0, 0, "若者\u3000\uff1a\u3000今日の魔物は一段と強いな。このままだときつい。"},
      {0, 3, "？？　：　ばばーん！"},
      {0, 9,
       "師匠\u3000\uff1a\u3000その下のゲージがスタミナじゃ。これを使って攻撃や移動\n"
       "\u3000\u3000\u3000\u3000\u3000を行うのじゃ。"},
      {0, 14, "師匠　：　攻撃が来たぞ。右ボタンを押して見切りするのじゃ！"},
      {0, 15, "師匠\u3000\uff1a\u3000ナイスじゃ"},
      {0, 19, "師匠　：　いーから早く敵を倒すのじゃ"},
      {15, 8, "師匠　：　\uff08こやつ思ったよりやるわい\uff09"},
      {15, 14, "師匠　：　(やっぱりたいしたことないかもしれん)"},
      {25, 0,
       "若者　：　伝説の剣豪は1000匹の魔物に襲われたとき、魔物の技を\n"
       "　　　　　その場で模倣しながら倒し続けたと聞く"},
      {25, 6, "師匠　：　わしのとっておきのダンスを見よ！！"},
      {35, 5,
       "師匠　：　伝説の剣豪が1000体を同時に相手にしたのならば、お主は\n"
       "　　　　　10000体の魔物を同時に相手にしてはどうじゃ？"},
      {45, 13, "師匠　：　(*^^)v"},
      {45, 15, "師匠　：　(まだ・・・じゃな・・・・・)"},
      {55, 2, "若者　：　無限の塔？"},
      {55, 9, "町から無限の塔に行けるようになりました"},
      {65, 7, "若者　：　師匠おおおおおおおおぉぉぉぉぉぉ！！！！"},
      {65, 17, "Thank You For Playing"},
      {651, 0, "師匠　：　お主がどれほど強くなったか見せてみろ"},
  };
  for (const Case& c : cases) {
    const TalkStep* step = FindStep(Talk(c.stage), c.step);
    ASSERT_NE(step, nullptr) << c.stage << " " << c.step;
    EXPECT_EQ(step->line, c.line) << c.stage << " " << c.step;
  }
  // Where each talk ends, and the openings the clear puts up.
  const std::pair<int32_t, int32_t> lastSteps[] = {{0, 20},  {15, 15}, {25, 9},  {35, 10},
                                                   {45, 16}, {55, 10}, {65, 21}, {651, 1}};
  for (auto [stage, last] : lastSteps) {
    EXPECT_EQ(Talk(stage).steps.back().step, last) << stage;
    EXPECT_TRUE(Talk(stage).steps.back().line.empty()) << stage;
  }
  EXPECT_EQ(ClearTalkOpening(45), "師匠\u3000\uff1a\u3000危ない");
  EXPECT_EQ(ClearTalkOpening(65), "師匠　：　強くなったな");
  EXPECT_EQ(FindTalk(16), nullptr);
}

// ---- the tutorial ----

// A new player's first battle, through taps alone: the lines, the master's entrance, the
// lesson's counter and the fight to the clear. Players tap at their own pace; each one who
// taps the prompt when the master asks gets the counter.
TEST(Tutorial, ANewPlayerTapsThroughToTheClear) {
  enum class Pace { Fast, Slow, WaitsForTheFreeze };
  struct Case {
    const char* who;
    Pace pace;
    uint64_t seed;
  };
  const Case cases[] = {
      {"taps as fast as the frames go", Pace::Fast, 3},
      {"taps every third of a second", Pace::Slow, 5},
      {"waits until the game stands still", Pace::WaitsForTheFreeze, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    TalkGame g(c.seed);
    ASSERT_EQ(g.slots()[kStageSelectorSlot], 9) << "a new game starts with the tutorial";
    g.Start(9);
    g.game().Step();
    const TalkScript& talk = Talk(0);
    const float hp = g.status().HP;

    // The battle waits on the talk; the panel invites the first tap.
    EXPECT_TRUE(g.Shown("BTalkingPanel"));
    EXPECT_FALSE(g.Shown("Canvas/BTalkingPanel/Sisho"));
    EXPECT_EQ(g.TimeScale(), 0);
    EXPECT_EQ(g.Line(), kTalkHint);
    g.Sounds();

    auto wait = [&] {
      if (c.pace == Pace::Slow) g.game().Steps(20);
      if (c.pace == Pace::WaitsForTheFreeze)
        for (int i = 0; i < 600 && g.TimeScale() > 0; ++i) g.game().Step();
    };
    // Steps 0 to 12: one line a tap while the battle stands still; the master arrives at 3.
    for (int32_t step = 0; step <= 12; ++step) {
      SCOPED_TRACE(step);
      g.Press();
      EXPECT_EQ(g.Line(), FindStep(talk, step)->line);
      EXPECT_EQ(g.Shown("Canvas/BTalkingPanel/Sisho"), step >= 3);
      EXPECT_EQ(Count(g.Sounds(), "Trumpet"), step == 3 ? 1u : 0u);
      EXPECT_EQ(g.TimeScale(), 0);
      wait();
    }
    const float ehp = g.enemy()->EHP;

    // 13: the training monster attacks and the game runs until it holds the attack.
    g.Press();
    EXPECT_EQ(g.Line(), FindStep(talk, 13)->line);
    EXPECT_EQ(g.TimeScale(), 1);
    wait();
    // 14: the prompt; tapping the panel again only says it again.
    for (int i = 0; i < 3; ++i) {
      g.Press();
      EXPECT_EQ(g.Line(), "師匠　：　攻撃が来たぞ。右ボタンを押して見切りするのじゃ！");
      EXPECT_EQ(g.op().Tutorial, 14);
      EXPECT_TRUE(g.Shown("BTalkingRight"));
    }
    EXPECT_FLOAT_EQ(g.status().NHP, hp) << "hit before the master said what to do";
    wait();
    g.TapOn("BTalkingRight");
    EXPECT_FALSE(g.Shown("BTalkingRight"));
    EXPECT_EQ(g.TimeScale(), 1);
    // The panel waits for the lesson to end before the master speaks again.
    for (int i = 0; i < 200 && g.TimeScale() > 0; ++i) {
      g.Press();
      EXPECT_EQ(g.op().Tutorial, 15);
    }
    ASSERT_EQ(g.TimeScale(), 0) << "time never stopped after the prompt";
    // The counter: no damage, the flash and rush of the counter, its strike on the monster.
    EXPECT_FLOAT_EQ(g.status().NHP, hp);
    EXPECT_EQ(Count(g.Sounds(), "HighSpeed"), 1u);
    EXPECT_LT(g.enemy()->EHP, ehp);
    EXPECT_FLOAT_EQ(g.game().FindWithTag("Player")->position().x, -12);

    // 15 to 19: the master's praise and advice, with the battle standing still.
    for (int32_t step = 15; step <= 19; ++step) {
      g.Press();
      EXPECT_EQ(g.Line(), FindStep(talk, step)->line) << step;
      EXPECT_EQ(g.TimeScale(), 0);
      wait();
    }
    EXPECT_EQ(g.Line(), "師匠　：　いーから早く敵を倒すのじゃ");
    // 20: the panel goes and the fight begins.
    g.Press();
    EXPECT_FALSE(g.Shown("BTalkingPanel"));
    EXPECT_EQ(g.TimeScale(), 1);

    // The fight: the attack button whenever the player can strike.
    int frames = 0;
    while (!g.Shown("BClearPanel") && frames++ < 60 * 60) {
      if (g.pc().PATKPossible && g.pc().Stamina() > 0.25f) g.TapOn("ATKButton");
      g.game().Step();
    }
    ASSERT_TRUE(g.Shown("BClearPanel")) << "the training monster still stands";
    EXPECT_EQ(g.TextOf("StateClearTx"), "ステージクリア！");
    EXPECT_TRUE(g.Shown("TownMoveButton"));
    EXPECT_EQ(g.slots()[kHighestClearedSlot], 9);
  }
}

// The lesson's timing, whatever the pace: nothing touches the player before the prompt, and
// the prompt's step is under way when the ring arrives.
TEST(Tutorial, ThePromptIsTheOnlyWayThroughTheLesson) {
  TalkGame g;
  g.Start(9);
  g.game().Step();
  for (int i = 0; i <= 13; ++i) g.Press();
  // The ring flies and stops just short of the player, who is left untouched.
  for (int i = 0; i < 600 && g.TimeScale() > 0; ++i) g.game().Step();
  ASSERT_EQ(g.TimeScale(), 0);
  EXPECT_LT(g.game().time().time(), 0.02 + kLessonSeconds + 0.5);
  EXPECT_FLOAT_EQ(g.status().NHP, g.status().HP);
  // The controls under the talk take no touch while it waits.
  for (const char* control : {"RightButton", "LeftButton", "UpButton", "ATKButton"}) {
    const Json answer = g.Do({{"cmd", "tap"}, {"name", control}});
    EXPECT_EQ(answer["ok"], false) << control;
  }
  // A long wait changes nothing: the game stands still until the next tap.
  g.game().Steps(600);
  EXPECT_EQ(g.TimeScale(), 0);
  EXPECT_FLOAT_EQ(g.status().NHP, g.status().HP);
  EXPECT_FLOAT_EQ(g.game().FindWithTag("Player")->position().x, -14);
  // Pausing and resuming during the wait leaves it waiting.
  g.game().NotifyPause(true);
  g.game().NotifyPause(false);
  EXPECT_TRUE(g.Shown("PauseButton"));
  g.TapOn("PauseButton");
  EXPECT_EQ(g.TimeScale(), 0);
  EXPECT_TRUE(g.Shown("BTalkingPanel"));
  // The prompt acts only once it is up.
  g.op().BTalkingRightButton();
  EXPECT_EQ(g.op().Tutorial, 14);
  EXPECT_EQ(g.TimeScale(), 0);
  g.Press();
  g.TapOn("BTalkingRight");
  EXPECT_EQ(g.op().Tutorial, 15);
  EXPECT_EQ(g.TimeScale(), 1);
  // A second tap on the spot where the prompt was only knocks on the waiting panel.
  g.TapOn("BTalkingPanel");
  EXPECT_EQ(g.op().Tutorial, 15);
}

// ---- the story talks ----

// What one press of the talk panel brought.
struct Press {
  std::string line;
  std::vector<std::string> sounds;
  bool master, dance, review, panel;
  std::string masterState;
};

// Presses the panel until the talk lets go of it (the panel gone or the review request up),
// as a player does: a frame between taps.
std::vector<Press> PlayThrough(TalkGame& g) {
  std::vector<Press> presses;
  g.Sounds();
  for (int i = 0; i < 40 && g.Shown("BTalkingPanel") && !g.Shown("ReviwCanvas"); ++i) {
    g.Press();
    presses.push_back({g.Line(), g.Sounds(), g.Shown("Canvas/BTalkingPanel/Sisho"),
                       g.Shown("SishoDance"), g.Shown("ReviwCanvas"), g.Shown("BTalkingPanel"),
                       g.master().state()});
  }
  return presses;
}

// Where a talk leaves the player.
enum class End { ClearPanel, LearnedPanel, Review, Congratulations, Fight };

TEST(StoryTalks, EachPlaysItsLinesAndWhatGoesWithThem) {
  struct Case {
    int stage;
    const char* opening;
    size_t presses;                   // to the talk's end
    std::vector<int32_t> firstSteps;  // the steps the first presses play, in order
    End end;
  };
  const Case cases[] = {
      {15, "若者　：　よし！覚えた！！", 16, {0, 1, 2}, End::LearnedPanel},
      {25,
       "師匠　：　そういえば強くなりたいと言っておったがどうやって強くなる\n"
       "　　　　　つもりなんじゃ？",
       10,
       {0, 1, 2},
       End::Review},
      {35, "師匠　：　お主、どうしてそんなに強くなりたいのじゃ？", 11, {0, 1}, End::ClearPanel},
      {45, "師匠　：　危ない", 17, {0, 1, 2}, End::ClearPanel},
      {55, "若者　：　む？なにやら変な塔があるぞ", 10, {0, 2, 3}, End::ClearPanel},
      {65, "師匠　：　強くなったな", 22, {0, 1, 2}, End::Congratulations},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    TalkGame g;
    if (c.stage == 65) {
      g.slots()[kHighestClearedSlot] = 65;  // here the last boss comes without its own talk
    }
    g.ClearFirstTime(c.stage);
    const TalkScript& talk = Talk(c.stage);
    EXPECT_EQ(g.op().TalkingStage, c.stage);
    EXPECT_TRUE(g.Shown("BTalkingPanel"));
    EXPECT_TRUE(g.Shown("Canvas/BTalkingPanel/Sisho"));
    EXPECT_FALSE(g.Shown("BClearPanel"));
    EXPECT_EQ(g.Line(), c.opening);

    const std::vector<Press> presses = PlayThrough(g);
    ASSERT_EQ(presses.size(), c.presses);
    // Each press shows the line of the step it played; a step without a line leaves the
    // last one up.
    std::string shown = c.opening;
    for (size_t i = 0; i < presses.size(); ++i) {
      const TalkStep& step = talk.steps[i];
      if (i < c.firstSteps.size()) {
        EXPECT_EQ(step.step, c.firstSteps[i]);
      }
      if (!step.line.empty()) shown = std::string(step.line);
      EXPECT_EQ(presses[i].line, shown) << "press " << i;
    }

    // What goes with the lines, press by press.
    for (size_t i = 0; i < presses.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "press " << i);
      const Press& p = presses[i];
      const bool clash = c.stage == 45 && i == 0;
      EXPECT_EQ(Count(p.sounds, "KatanaClash"), clash ? 1u : 0u);
      EXPECT_EQ(Count(p.sounds, "Trumpet"), 0u);
      if (c.stage == 25) {
        EXPECT_EQ(p.master, i < 6);
        EXPECT_EQ(p.dance, i >= 6);
      } else {
        EXPECT_FALSE(p.dance);
      }
      if (c.stage == 65) {
        const char* state = i < 6 ? "thin" : i < 8 ? "vanish" : "appear";
        EXPECT_EQ(p.masterState, state);
      }
    }
    EXPECT_EQ(g.Line(), presses.back().line);

    // Where it ends.
    EXPECT_EQ(g.Shown("ReviwCanvas"), c.end == End::Review);
    EXPECT_EQ(g.Shown("BTalkingPanel"), c.end == End::Review);
    EXPECT_EQ(g.Shown("BCPanel"), c.end == End::LearnedPanel);
    const bool clear = c.end == End::ClearPanel || c.end == End::Congratulations;
    for (const char* o : {"BClearPanel", "StateClearTx", "TownMoveButton"})
      EXPECT_EQ(g.Shown(o), clear) << o;
    EXPECT_FALSE(g.Shown("NextStoryButton"));
    EXPECT_EQ(g.TextOf("StateClearTx"),
              c.end == End::Congratulations ? "Congratulations" : "ステージクリア！");
    if (c.stage == 65) {
      EXPECT_TRUE(g.game()
                      .FindWithTag("AudioBox")
                      ->Find("Ending")
                      ->GetComponent<AudioSource>()
                      ->isPlaying());
    }
    // More presses change nothing.
    const std::string last = g.Line();
    const int32_t count = g.op().TalkingCount;
    g.op().TalkingButton();
    EXPECT_EQ(g.Line(), last);
    EXPECT_EQ(g.op().TalkingCount, count);
  }
}

// The Grassland boss always teaches its skill: the talk ends on the skill-learned panel,
// whose button shows the lesson and then the clear panel.
TEST(StoryTalks, TheGrasslandTalkLeadsToTheLesson) {
  TalkGame g;
  g.ClearFirstTime(15);
  EXPECT_EQ(g.pc().SkillGet, 1);
  PlayThrough(g);
  for (const char* o : {"BCPanel", "BCPanelTx1", "BCPanelTx2", "BCPanelButton"})
    EXPECT_TRUE(g.Shown(o)) << o;
  EXPECT_EQ(g.TextOf("BCPanelTx1"), kLearnedPanelTitle);
  EXPECT_EQ(g.op().TalkingCount, 15);
  g.TapOn("BCPanelButton");
  EXPECT_EQ(g.TextOf("BCPanelTx1"), "獲得スキル　：　" + SkillCatalogue()[26].SkillName);
  EXPECT_EQ(g.TextOf("BCPanelTx2"), SkillCatalogue()[26].SkillDesc);
  EXPECT_FALSE(g.Shown("BClearPanel"));
  g.TapOn("BCPanelButton");
  EXPECT_FALSE(g.Shown("BCPanel"));
  EXPECT_TRUE(g.Shown("BClearPanel"));
  EXPECT_TRUE(g.Shown("TownMoveButton"));
}

// The talks of the other bosses come before a lesson learned at the same clear: the lesson's
// panel follows the talk, then the clear panel.
TEST(StoryTalks, ALessonLearnedWithTheClearFollowsTheTalk) {
  for (int stage : {35, 25}) {
    SCOPED_TRACE(stage);
    TalkGame g;
    g.ClearFirstTime(stage);
    g.pc().SkillGet = stage / 10;  // this boss's lesson, drawn at its defeat
    PlayThrough(g);
    if (stage == 25) g.TapOn("TalkEndButton");
    EXPECT_FALSE(g.Shown("BTalkingPanel"));
    EXPECT_TRUE(g.Shown("BCPanel"));
    EXPECT_EQ(
        g.TextOf("BCPanelTx1"),
        "獲得スキル　：　" + SkillCatalogue()[static_cast<size_t>(25 + stage / 10)].SkillName);
    EXPECT_FALSE(g.Shown("BClearPanel"));
    g.TapOn("BCPanelButton");
    EXPECT_TRUE(g.Shown("BClearPanel"));
  }
}

// The Volcano talk ends on the review request: the panel's taps keep it up, its accept
// button opens the store page, its close button the clear panel.
TEST(StoryTalks, TheReviewRequestAndItsButtons) {
  TalkGame g;
  g.ClearFirstTime(25);
  PlayThrough(g);
  ASSERT_TRUE(g.Shown("ReviwCanvas"));
  const int32_t count = g.op().TalkingCount;
  EXPECT_EQ(count, 9);
  for (int i = 0; i < 3; ++i) {
    g.TapAt({60, 60});  // the talk's window, beside the request
    g.game().Step();
    EXPECT_TRUE(g.Shown("ReviwCanvas"));
    EXPECT_TRUE(g.Shown("BTalkingPanel"));
    EXPECT_EQ(g.op().TalkingCount, count);
  }
  EXPECT_TRUE(g.session->urls().opened.empty());
  g.TapOn("ReviwPleaseButton");
  ASSERT_EQ(g.session->urls().opened.size(), 1u);
  EXPECT_EQ(g.session->urls().opened[0], g.session->settings().storePageUrl);
  EXPECT_TRUE(g.Shown("ReviwCanvas")) << "the request stays until it is closed";
  EXPECT_FALSE(g.Shown("BClearPanel"));
  g.TapOn("TalkEndButton");
  EXPECT_FALSE(g.Shown("ReviwCanvas"));
  EXPECT_FALSE(g.Shown("BTalkingPanel"));
  EXPECT_TRUE(g.Shown("BClearPanel"));
  EXPECT_TRUE(g.Shown("StateClearTx"));
  EXPECT_TRUE(g.Shown("TownMoveButton"));
  EXPECT_EQ(g.session->urls().opened.size(), 1u);
}

// Stage 65 before its first clear: the last boss's entrance talk holds the battle, the fight
// follows it, and its clear plays the ending.
TEST(StoryTalks, TheLastBossTalkThenTheEnding) {
  TalkGame g;
  g.slots()[kHighestClearedSlot] = 64;
  g.cap(65) = 1;
  g.Start(65, 1);
  g.game().Step();
  for (int i = 0; i < 4; ++i) g.Defeat();
  EXPECT_EQ(g.enemy()->MonsterNum, 68);
  EXPECT_EQ(g.op().TalkingStage, 651);
  EXPECT_EQ(g.TimeScale(), 0);
  EXPECT_EQ(g.Line(), "若者　：　え？師匠？？なにやってんの？");
  g.game().Steps(120);
  EXPECT_EQ(g.enemy()->EATKTime, 0) << "the boss waits while the talk is read";
  g.Press();
  EXPECT_EQ(g.Line(), "師匠\u3000\uff1a\u3000お主がどれほど強くなったか見せてみろ");
  EXPECT_EQ(g.TimeScale(), 0);
  g.Press();
  EXPECT_FALSE(g.Shown("BTalkingPanel"));
  EXPECT_EQ(g.TimeScale(), 1);
  EXPECT_EQ(g.Line(), "師匠　：　お主がどれほど強くなったか見せてみろ");
  g.game().Steps(60);
  EXPECT_GT(g.enemy()->EATKTime, 0) << "the fight is on";

  g.Defeat();
  EXPECT_EQ(g.op().TalkingStage, 65);
  EXPECT_EQ(g.op().TalkingCount, 0);
  EXPECT_EQ(g.Line(), "師匠　：　強くなったな");
  const std::vector<Press> presses = PlayThrough(g);
  EXPECT_EQ(presses.size(), 22u);
  EXPECT_EQ(presses[17].line, "Thank You For Playing");
  EXPECT_EQ(g.TextOf("StateClearTx"), "Congratulations");
  EXPECT_TRUE(g.Shown("BClearPanel"));
}

TEST(StoryTalks, TheCastleTalkSkipsAStep) {
  TalkGame g;
  g.ClearFirstTime(55);
  g.Press();
  EXPECT_EQ(g.Line(), "師匠　：　おーあれは無限の塔ではないか。");
  EXPECT_EQ(g.op().TalkingCount, 2);
  g.Press();
  EXPECT_EQ(g.Line(), "若者　：　無限の塔？");
  EXPECT_EQ(g.op().TalkingCount, 3);
  // A counter left on the missing step plays nothing.
  g.op().TalkingCount = 1;
  g.Press();
  EXPECT_EQ(g.Line(), "若者　：　無限の塔？");
  EXPECT_EQ(g.op().TalkingCount, 1);
}

TEST(StoryTalks, NoTalkOutsideItsStages) {
  TalkGame g;
  g.Start(12, 1);
  g.game().Step();
  g.op().TalkingStage = 16;
  g.op().TalkingCount = 3;
  g.op().TalkingButton();
  EXPECT_EQ(g.op().TalkingCount, 3);
  EXPECT_EQ(g.Line(), kTalkHint);
  EXPECT_FALSE(g.Shown("BTalkingPanel"));
}

}  // namespace
}  // namespace mikiri

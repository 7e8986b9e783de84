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
    slots()[static_cast<size_t>(DifficultySlot(stage))] = 1;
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
    ASSERT_EQ(g.slots()[1], 9) << "a new game starts with the tutorial";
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
    EXPECT_EQ(g.slots()[0], 9);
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

}  // namespace
}  // namespace mikiri

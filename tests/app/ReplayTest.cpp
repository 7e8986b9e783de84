// Replays: a play recorded and played again in a game of its own ends in the same state;
// bad replays are refused with the line that is wrong.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Replay.h"
#include "app/Session.h"
#include "data/SaveJson.h"
#include "platform/KeyBindings.h"
#include "platform/Storage.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

using Json = AutomationDriver::Json;

using test::ReadFile;

// Records plays through the session or a recorder, then plays the recorded text again in a new
// session and compares the digest and the number of steps. The helpers here serve that round trip:
// the text alone supplies the saves, the seed and the inputs, so whatever a recording fails to
// carry shows as a different digest. The other tests cover the edges of the same path: recordings
// cut off by a crash, which events count as input, the parser's errors, the paths that name
// objects, directories that must not be overwritten, and the automation's record command.
void Quiet(Session& s) {
  s.log().SetSink([](LogLevel, std::string_view) {});
}

// The defaults are what a text that does not parse yields: an empty digest and no steps. A nonzero
// missed means that recorded presses found no button, so the play had already drifted from the
// recording.
struct Playback {
  std::string digest;
  int missed = 0;
  uint64_t played = 0;
};

// A replay played from nothing but its text, in a session and a directory of its own.
Playback PlayBack(const std::string& text) {
  Playback out;
  const ReplayRead read = ParseReplay(text);
  EXPECT_TRUE(read.ok()) << read.error;
  // EXPECT records the failure but carries on, and ASSERT cannot be used in a function that
  // returns a value, so the way out is taken by hand.
  if (!read.ok()) return out;
  test::TempDir dir;
  // Order matters from here: saves on disk, then the session built over them with the header's
  // seed, then the replay's start, and only then the player.
  EXPECT_EQ(WriteReplaySaves(dir.str(), read.replay.header), "");
  Session s({dir.str(), read.replay.header.seed});
  Quiet(s);
  EXPECT_EQ(BeginReplay(s.game(), read.replay.header), "");
  ReplayPlayer player(s.game(), read.replay);
  player.PlayToEnd();
  // The digest takes the number of steps played as well as the state, so it is worked out after
  // PlayToEnd.
  out.digest = ReplayDigest(s.driver(), player.played());
  out.missed = player.missed();
  out.played = player.played();
  return out;
}

// Hands back the answer unchecked: a refused command fails nothing here, and tests that depend on
// one look at "ok" or "error" themselves.
Json Do(Session& s, Json command) {
  return s.driver().Handle(command);
}

// ---- recorded and played again ----

TEST(Replay, WhateverIsPlayedEndsTheSameWhenPlayedAgain) {
  struct Case {
    const char* name;
    ReplayStart start;
    std::function<void(Session&)> savesBefore;  // on the recording's directory, before boot
    std::function<void(Session&)> play;
  };
  // The only case that starts outside a battle; it reaches one by its own taps, and checks the
  // scene to be sure that it did.
  const ReplayStart map{false, "Map", 0, 1, 0};
  const Case cases[] = {
      {"the scripted player through a Grassland stage",
       {true, "Battle", 11, 1, 0},
       nullptr,
       [](Session& s) {
         Do(s, {{"cmd", "autoplay"}, {"seconds", 90}});
       }},
      {"a tower floor with fingers, keys, the wheel and the background",
       {true, "Battle", -1, 2, 3},
       nullptr,
       [](Session& s) {
         Game& g = s.game();
         Do(s, {{"cmd", "autoplay"}, {"seconds", 8}});
         KeyPresses keys;  // as the window hands keys on
         g.QueueKey("Z", true);
         keys.Press(g, "Z");
         g.Step();
         g.QueueKey("Z", false);
         keys.Release(g, "Z");
         Do(s, {{"cmd", "tap"}, {"name", "LeftButton"}});
         g.Steps(20);
         // One finger comes in both ways: its Down is queued for the next step to handle, its Move
         // and Up are dispatched between steps. The shared id 3 makes them one gesture.
         g.QueuePointer({3, PointerEvent::Type::Down, {900, 650}});
         g.Step();
         g.DispatchPointer({3, PointerEvent::Type::Move, {905, 640}});
         g.DispatchPointer({3, PointerEvent::Type::Up, {905, 640}});
         g.DispatchWheel({640, 360}, {0, 1});
         // Thirty steps in the background and back again; going and returning are both inputs that
         // the replay has to carry.
         g.NotifyPause(true);
         g.Steps(30);
         g.NotifyPause(false);
         Do(s, {{"cmd", "tap"}, {"name", "TimeStopButton"}});
         Do(s, {{"cmd", "autoplay"}, {"seconds", 20}});
       }},
      {"the map's lists by drags, then a battle through its buttons", map, nullptr,
       [](Session& s) {
         Do(s, {{"cmd", "tap"}, {"name", "SkillMenuButton"}});
         Do(s, {{"cmd", "tap"}, {"name", "Skill1Button"}});
         Do(s, {{"cmd", "drag"}, {"name", "SkillItem6"}, {"dy", -3}, {"steps", 3}});
         Do(s, {{"cmd", "drag"}, {"name", "SkillItem6"}, {"dy", 1}});
         Do(s, {{"cmd", "tap"}, {"name", "StageMenuButton"}});
         Do(s, {{"cmd", "tap"}, {"name", "Stage1"}});
         Do(s, {{"cmd", "tap"}, {"name", "Difficulty1"}});
         s.game().Steps(2);
         EXPECT_EQ(s.game().sceneName(), "Battle");
         Do(s, {{"cmd", "autoplay"}, {"seconds", 30}});
       }},
      {"a damaged save at the start, reset at its prompt",
       {true, "Battle", 12, 1, 0},
       [](Session& s) { s.storage().Replace(s.storage().Dir() + "/savedata.json", "garbage"); },
       [](Session& s) {
         s.game().Steps(5);
         // The playback starts in a directory of its own, so this prompt can come up there only if
         // the recording carries the fact that the save was damaged.
         Do(s, {{"cmd", "tap"}, {"name", "SaveBreakYButton"}});
         s.game().Steps(5);
         Do(s, {{"cmd", "autoplay"}, {"seconds", 30}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (c.savesBefore) {
      // The files are made by a session of their own, then spoilt.
      Session first({dir.str(), 1});
      Quiet(first);
      c.savesBefore(first);
    }
    // The session boots on seed 31 but the recording is made on 77, the seed its header carries.
    // The digests agree only if the recorded play does not depend on the seed the session booted
    // with.
    Session s({dir.str(), 31});
    Quiet(s);
    const std::string file = dir.file("play.replay");
    ASSERT_EQ(s.StartRecording(file, c.start, 77), "");
    c.play(s);
    // Stopped before the file is read, so that the text has its end line and end.steps is the
    // final count.
    const Session::RecordingEnd end = s.StopRecording();
    EXPECT_EQ(end.error, "");
    EXPECT_GT(end.inputs, 0u);
    // At 60 steps a second this asks for more than one second of play, so a case whose commands
    // were all refused cannot pass by matching an empty play.
    EXPECT_GT(end.steps, 60u);
    const std::string text = ReadFile(file);
    const Playback again = PlayBack(text);
    EXPECT_EQ(again.digest, end.digest);
    EXPECT_EQ(again.missed, 0);
    EXPECT_EQ(again.played, end.steps);

    // The digest tells plays apart: another seed, the same inputs, another end.
    Json header = Json::parse(text.substr(0, text.find('\n')));
    header["seed"] = 78;
    // Only the first line is replaced: the part kept starts at the newline itself, so the input
    // lines follow the new header unchanged. The count of missed presses is not checked, since a
    // play that goes differently may well miss some.
    const Playback other = PlayBack(header.dump() + text.substr(text.find('\n')));
    EXPECT_NE(other.digest, end.digest);
  }
}

TEST(Replay, ABattleAfterOthersInOneGamePlaysTheSameInAGameOfItsOwn) {
  // As the soak has them: battles back to back, each recorded from its own start.
  test::TempDir dir;
  Session s({dir.str(), 5});
  Quiet(s);
  ASSERT_EQ(BeginPlay(s.game(), 8, {true, "Battle", 21, 2, 0}), "");
  Do(s, {{"cmd", "autoplay"}, {"seconds", 200}});
  Do(s, {{"cmd", "tap"}, {"name", "CombatAgainButton"}});
  s.game().Steps(3);
  const ReplayStart next{true, "Battle", -1, 3, 7};
  auto sink = std::make_unique<MemoryReplaySink>();
  // Taken before the sink moves into the recorder, as it is the only way back to the text. The
  // object stays where it is on the heap, owned by the recorder.
  MemoryReplaySink& memory = *sink;
  // The header is captured and the recorder attached before BeginPlay, so it holds the saves as
  // the earlier battle left them and no input of the new play comes too early to be recorded.
  ReplayRecorder recorder(s.game(), CaptureReplayHeader(s.game(), 99, next), std::move(sink));
  ASSERT_EQ(BeginPlay(s.game(), 99, next), "");
  Do(s, {{"cmd", "autoplay"}, {"seconds", 60}});
  const std::string digest = ReplayDigest(s.driver(), recorder.steps());
  recorder.Stop();
  EXPECT_EQ(recorder.steps(), 60u * 60) << "the digest's steps count from the replay's start";
  EXPECT_EQ(PlayBack(memory.text()).digest, digest);
}

TEST(Replay, ARecordingCutShortPlaysToTheLastStepItSpeaksOf) {
  test::TempDir dir;
  Session s({dir.str(), 3});
  Quiet(s);
  const std::string file = dir.file("cut.replay");
  std::string error;
  auto sink = OpenReplayFile(file, error);
  ASSERT_TRUE(sink) << error;
  const ReplayStart start{true, "Battle", 11, 1, 0};
  // Held by pointer so that the test can destroy it partway through and look at what that adds to
  // the file.
  auto recorder = std::make_unique<ReplayRecorder>(
      s.game(), CaptureReplayHeader(s.game(), 4, start), std::move(sink));
  ASSERT_EQ(BeginPlay(s.game(), 4, start), "");
  Do(s, {{"cmd", "autoplay"}, {"seconds", 3.5}});  // 210 steps

  // The process dies with nothing more written.
  ReplayRead cut = ParseReplay(ReadFile(file));
  ASSERT_TRUE(cut.ok()) << cut.error;
  // Without an end line the replay is still readable, but marked incomplete, and its end is the
  // last step that any line mentions.
  EXPECT_FALSE(cut.replay.complete);
  // A line at least every second: within 60 steps of the end.
  EXPECT_GT(cut.replay.end, 150u);
  EXPECT_LE(cut.replay.end, 210u);
  const Playback played = PlayBack(ReadFile(file));
  // The playback stops at the end the text can vouch for, which may be short of the 210 steps
  // really run.
  EXPECT_EQ(played.played, cut.replay.end);
  EXPECT_EQ(played.missed, 0);

  // A crash gets its line: the step under way is played.
  recorder->WriteCrashLine(SIGSEGV);
  const ReplayRead crashed = ParseReplay(ReadFile(file));
  ASSERT_TRUE(crashed.ok()) << crashed.error;
  EXPECT_TRUE(crashed.replay.complete);
  // The crash line carries the step itself, so the end moves up from the last periodic mark to the
  // full 210.
  EXPECT_EQ(crashed.replay.end, 210u);
  EXPECT_NE(crashed.replay.crash.find("SIGSEGV"), std::string::npos);
  recorder.reset();  // its end line now comes after the crash's: no replay reads that
  EXPECT_NE(ParseReplay(ReadFile(file)).error.find("after the end line"), std::string::npos);
}

TEST(Replay, AFatalSignalLeavesTheBattleUpToItsStep) {
  test::TempDir dir;
  const std::string file = dir.file("crash.replay");
  // The signal has to kill a process, so a child records and dies while the parent reads what it
  // left on disk.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Session s({dir.str(), 3});
    Quiet(s);
    // Installed after the fork, so the test runner's own signal handling stays as it was.
    InstallReplayCrashHandler();
    // _exit leaves without running destructors or returning into the test runner, which would
    // otherwise go on with the remaining tests in the child as well.
    if (!s.StartRecording(file, {true, "Battle", 11, 1, 0}, 4).empty()) ::_exit(10);
    Do(s, {{"cmd", "autoplay"}, {"seconds", 2}});
    ::raise(SIGSEGV);
    ::_exit(11);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Fails if the child left through _exit instead: 10 means the recording did not start, 11 that
  // the raise came back.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the signal still ends the process";
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  const ReplayRead read = ParseReplay(ReadFile(file));
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_TRUE(read.replay.complete);
  EXPECT_EQ(read.replay.end, 120u);  // 120 steps done, the last one under way was 119
  EXPECT_NE(read.replay.crash.find("SIGSEGV"), std::string::npos);
}

// ---- what is seen as input ----

class CountingTap : public InputTap {
 public:
  // Kept in order of arrival, with the step the game reported for each, so a test can check when
  // an input was seen and not just that it was.
  std::vector<std::pair<uint64_t, InputEvent::Kind>> seen;
  void OnInput(uint64_t step, const InputEvent& e) override { seen.emplace_back(step, e.kind); }
};

// Plays the part of game code that presses a button from inside a step, on pointer id 7, and lets
// go at once if the press was taken. While button is null, as it is until the test sets it, Update
// does nothing.
class PressesDuringUpdate : public Behaviour {
 public:
  Button* button = nullptr;
  void Update(float) override {
    if (button && game().PressButton(*button, 7)) game().ReleaseButton(7);
  }
};

TEST(Replay, OnlyWhatComesFromOutsideIsInput) {
  test::TempDir dir;
  Session s({dir.str(), 3});
  Quiet(s);
  ASSERT_EQ(BeginPlay(s.game(), 3, {true, "Battle", 11, 1, 0}), "");
  Game& g = s.game();
  g.Step();
  CountingTap tap;
  g.SetInputTap(&tap);
  // A tap: the pointer's down and up, not the press of the button they set off.
  ASSERT_EQ(Do(s, {{"cmd", "tap"}, {"name", "ATKButton"}})["ok"], true);
  using K = InputEvent::Kind;
  // The tap runs no step, so this is also the number of the next step to run. That is why the
  // queued pointer further down is expected under the same value, although the clock has moved on
  // by the time it is checked.
  const uint64_t now = g.time().step();
  EXPECT_EQ(tap.seen, (std::vector<std::pair<uint64_t, K>>{{now, K::Pointer}, {now, K::Pointer}}));
  // A queued pointer is seen in the input phase of the step that handles it.
  tap.seen.clear();
  g.QueuePointer({5, PointerEvent::Type::Down, {1, 1}});
  EXPECT_TRUE(tap.seen.empty());
  g.Step();
  EXPECT_EQ(tap.seen, (std::vector<std::pair<uint64_t, K>>{{now, K::Pointer}}));
  // The game's own presses within a step are not input.
  tap.seen.clear();
  auto& presser = g.CreateObject("Presser").AddComponent<PressesDuringUpdate>();
  presser.button = g.Find("ATKButton")->GetComponent<Button>();
  g.Steps(3);
  EXPECT_TRUE(tap.seen.empty());
  // A press refused (a hidden button) is not input either.
  g.Find("ATKButton")->SetActive(false);
  EXPECT_FALSE(g.PressButton(*presser.button, 8));
  EXPECT_TRUE(tap.seen.empty());
  // The tap is a local declared after the session and is destroyed before it, so the game has to
  // let go of the pointer first.
  g.SetInputTap(nullptr);
}

// ---- bad replays ----

std::string GoodHeader() {
  test::TempDir dir;
  Session s({dir.str(), 1});
  Quiet(s);
  auto sink = std::make_unique<MemoryReplaySink>();
  MemoryReplaySink& memory = *sink;
  ReplayRecorder r(s.game(), CaptureReplayHeader(s.game(), 1, {true, "Battle", 11, 1, 0}),
                   std::move(sink));
  return memory.text();  // the header line
}

TEST(Replay, BadReplaysAreRefusedNamingTheLine) {
  const std::string header = GoodHeader();
  ASSERT_FALSE(header.empty());
  // Gives the sound header with one key changed, as a line of its own. A null value removes the
  // key instead of setting it to null.
  const auto with = [&](const char* key, const Json& value) {
    Json h = Json::parse(header);
    if (value.is_null())
      h.erase(key);
    else
      h[key] = value;
    return h.dump() + "\n";
  };
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  // The garbage text states its length because it contains a zero byte, at which a plain C string
  // would end. The upper limit for a step is a day at 60 steps a second: 60 * 86400 = 5184000.
  // 1e30 is a valid number and is refused for its size, while 1e400 does not fit a double and
  // already fails as JSON.
  const Case cases[] = {
      {"empty", "", "line 1: the file is empty"},
      {"garbage", std::string("\x7f\x45\x4c\x46\x02\x01\x00\xff\n", 9),
       "line 1: not a mikiri replay"},
      {"another JSON", "{\"cmd\":\"steps\",\"n\":1}\n", "line 1: not a mikiri replay"},
      {"another version", with("mikiri", "0.0.1"), "line 1: recorded by mikiri 0.0.1"},
      {"another format", with("replay", 2), "line 1: a replay of format 2"},
      {"no saves", with("save", nullptr), "line 1: \"save\""},
      {"short records", with("saveVer1", Json{{"InfTower1", {0}}, {"Ad", 0}, {"damaged", false}}),
       "line 1: saveVer1: \"InfTower1\" must be a list of 2"},
      {"no such battle", with("start", Json{{"battle", 99}, {"difficulty", 1}, {"floor", 0}}),
       "line 1: start: \"battle\" must be a whole number from -2 to 65"},
      {"a stage that is not a battle",
       with("start", Json{{"battle", 16}, {"difficulty", 1}, {"floor", 0}}),
       "line 1: start: no battle 16"},
      {"truncated", header + "{\"step\":3,\"release\":9}\n{\"step\":4,\"rel", "line 3: cut short"},
      {"out of order", header + "{\"step\":5,\"release\":9}\n{\"step\":3,\"release\":9}\n",
       "line 3: out of order: step 3 after step 5"},
      {"a mark going back", header + "{\"at\":60}\n{\"step\":59,\"release\":9}\n",
       "line 3: out of order"},
      {"an unknown input", header + "{\"step\":1,\"fly\":true}\n",
       "line 2: an input of no known kind"},
      {"neither input nor mark", header + "{\"when\":1}\n", "line 2: neither an input"},
      {"beyond a day", header + "{\"step\":99999999999,\"release\":1}\n",
       "line 2: \"step\" must be a whole number from 0 to 5184000"},
      {"a negative step", header + "{\"step\":-1,\"release\":1}\n", "line 2: \"step\""},
      {"after the end", header + "{\"end\":10}\n{\"at\":11}\n", "line 3: a line after the end"},
      {"a pointer going sideways",
       header + "{\"step\":1,\"pointer\":0,\"type\":\"sideways\",\"x\":1,\"y\":1}\n",
       "line 2: \"type\""},
      {"a point out of this world",
       header + "{\"step\":1,\"pointer\":0,\"type\":\"down\",\"x\":1e30,\"y\":1}\n",
       "line 2: \"x\" must be a number"},
      {"a number beyond any", header + "{\"step\":1,\"pointer\":0,\"type\":\"down\",\"x\":1e400}\n",
       "line 2: not JSON"},
      {"a pointer id beyond 32 bits", header + "{\"step\":1,\"release\":4294967296}\n",
       "line 2: \"release\""},
      {"a press of nothing", header + "{\"step\":1,\"press\":\"\",\"pointer\":1}\n",
       "line 2: \"press\" must be a text"},
      {"a list for a line", header + "[1,2]\n", "line 2: a line is a JSON object"},
      {"an empty line", header + "\n", "line 2: not JSON"},
      {"a line too long", header + "{\"step\":1,\"key\":\"" + std::string(70000, 'a') + "\"}\n",
       "line 2: longer than 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplayRead read = ParseReplay(c.text);
    // rfind from position 0 matches only at the start, so the line number has to come first while
    // the rest of the message may go on past the expected text.
    EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
  }
  // And one that is sound.
  const ReplayRead good = ParseReplay(
      header +
      "{\"step\":0,\"pointer\":0,\"type\":\"down\",\"x\":1.5,\"y\":2}\n{\"at\":60}\n"
      "{\"step\":60,\"press\":\"Canvas/ATKButton\",\"pointer\":900}\n{\"step\":61,\"release\":900}"
      "\n{\"step\":61,\"key\":\"Z\",\"down\":true}\n{\"step\":62,\"wheel\":[0,-1],\"x\":3,\"y\":4}"
      "\n{\"step\":62,\"pause\":true}\n{\"end\":70}\n");
  ASSERT_TRUE(good.ok()) << good.error;
  // Eight lines follow the header, but the "at" mark and the end line are not events. Equal steps
  // are in order: 60 follows the mark at 60, and 61 and 62 each come twice.
  EXPECT_EQ(good.replay.events.size(), 6u);
  EXPECT_EQ(good.replay.end, 70u);
  EXPECT_TRUE(good.replay.complete);
}

// ---- paths and directories ----

TEST(Replay, ObjectPathsTellNamesakesApart) {
  test::TempDir dir;
  Session s({dir.str(), 1});
  Quiet(s);
  Game& g = s.game();
  SceneObject& a = g.CreateObject("Twin");
  SceneObject& b = g.CreateObject("Twin");
  // Both leaves hang under the second twin, so their paths need a number on the parent as well as
  // on the leaf.
  SceneObject& c1 = g.CreateObject("Leaf", &b);
  SceneObject& c2 = g.CreateObject("Leaf", &b);
  EXPECT_EQ(ReplayObjectPath(g, a), "Twin");
  // The number counts the earlier siblings of the same name and is left out when there are none:
  // the first leaf here is Twin#1/Leaf, the second Twin#1/Leaf#1.
  EXPECT_EQ(ReplayObjectPath(g, c2), "Twin#1/Leaf#1");
  for (SceneObject* o : {&a, &b, &c1, &c2})
    EXPECT_EQ(FindReplayObject(g, ReplayObjectPath(g, *o)), o);
  // With two twins the highest number is 1. A path that leads nowhere gives null, not the nearest
  // match.
  EXPECT_EQ(FindReplayObject(g, "Twin#2"), nullptr);
  EXPECT_EQ(FindReplayObject(g, "Twin/Nothing"), nullptr);
}

TEST(Replay, NeverPlaysOnAGamesOwnSaves) {
  test::TempDir dir;
  {
    Session s({dir.str(), 1});  // a game's saves
    Quiet(s);
  }
  const std::string before = ReadFile(dir.file("savedata.json"));
  ASSERT_FALSE(before.empty());
  const ReplayRead read = ParseReplay(GoodHeader() + "{\"end\":1}\n");
  ASSERT_TRUE(read.ok());
  EXPECT_NE(WriteReplaySaves(dir.str(), read.replay.header).find("holds the saves of a game"),
            std::string::npos);
  EXPECT_EQ(ReadFile(dir.file("savedata.json")), before);
  // A directory a replay played on may take the next.
  test::TempDir own;
  EXPECT_EQ(WriteReplaySaves(own.str(), read.replay.header), "");
  // The second call finds the saves that the first one wrote, so the refusal must tell a replay's
  // saves from a game's and not merely look for files.
  EXPECT_EQ(WriteReplaySaves(own.str(), read.replay.header), "");
}

// ---- the automation's command ----

TEST(Replay, TheAutomationRecordsFromAStartToItsStop) {
  test::TempDir dir;
  Session s({dir.str(), 1});
  Quiet(s);
  const std::string file = dir.file("a.replay");
  struct Bad {
    Json command;
    const char* error;
  };
  // The stop comes last on purpose: its "not recording" also shows that none of the refused
  // commands before it left a recording running.
  for (const Bad& b : {
           Bad{{{"cmd", "record"}}, "\"file\" must name"},
           Bad{{{"cmd", "record"}, {"file", file}}, "a recording starts the map"},
           Bad{{{"cmd", "record"}, {"file", file}, {"battle", 16}}, "no battle 16"},
           Bad{{{"cmd", "record"}, {"file", file}, {"battle", "x"}}, "\"battle\" and"},
           Bad{{{"cmd", "record"}, {"file", file}, {"battle", 11}, {"seed", -1}}, "\"seed\""},
           Bad{{{"cmd", "record"}, {"file", dir.str()}, {"battle", 11}}, "cannot write"},
           Bad{{{"cmd", "record"}, {"stop", true}}, "not recording"},
       }) {
    const Json a = Do(s, b.command);
    EXPECT_EQ(a["ok"], false) << b.command.dump();
    EXPECT_NE(a.value("error", "").find(b.error), std::string::npos) << a.dump();
  }
  Json a = Do(s, {{"cmd", "record"}, {"file", file}, {"battle", -1}, {"seed", 12}});
  ASSERT_EQ(a["ok"], true) << a.dump();
  EXPECT_EQ(s.game().sceneName(), "Battle");
  a = Do(s, {{"cmd", "record"}, {"file", file}, {"battle", 11}});
  // This command names the file being recorded. Had it opened the file before refusing, the seed
  // and floor read back below would not be those of the first recording.
  EXPECT_NE(a.value("error", "").find("already recording"), std::string::npos);
  Do(s, {{"cmd", "autoplay"}, {"seconds", 10}});
  a = Do(s, {{"cmd", "record"}, {"stop", true}});
  ASSERT_EQ(a["ok"], true);
  // Ten seconds at 60 steps each; the steps are counted from the recording's start, not from the
  // session's.
  EXPECT_EQ(a["steps"], 600);
  const ReplayRead read = ReadReplayFile(file);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.replay.header.start.floor, 1) << "the tower's first floor unless told";
  EXPECT_EQ(read.replay.header.seed, 12u);
  EXPECT_EQ(PlayBack(ReadFile(file)).digest, a["digest"]);
}

}  // namespace
}  // namespace mikiri

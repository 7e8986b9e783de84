// A battle recorded in the window (SDL's window-less video driver, with the mouse, a key and
// the focus pushed as SDL events) plays back the same headless and in the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/Automation.h"
#include "app/Replay.h"
#include "app/Session.h"
#include "platform/sdl/NativeApp.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

using test::ReadFile;

// Feeds made-up SDL events to a window loop while a session records, then plays the recording back
// twice, headless and through RunNative, and compares digests of the end state. The small helpers
// each fill one event and queue it for a later frame to pick up. The recording must be stopped
// before its file is read, and each playback gets its own folder and session, so nothing carries
// over but the file.
void Push(SDL_Event e) {
  SDL_PushEvent(&e);
}

// The position is cut to whole pixels. A zero mouse id marks a real mouse, as SDL gives mouse
// events made from touches an id of their own.
void Click(Vec2 at, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  Push(e);
}

// Only the key code is filled in; the scancode and modifiers stay zero.
void Key(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  Push(e);
}

void Focus(bool gained) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
}

// With vsync off, the display doesn't pace the frames; the recording loop sleeps between them
// instead.
NativeOptions Quiet() {
  NativeOptions o;
  o.mute = true;
  o.softwareRenderer = true;
  o.vsync = false;
  return o;
}

TEST(ReplayWindow, ABattleRecordedInTheWindowPlaysBackTheSameHeadlessAndInTheWindow) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  test::TempDir dir;
  const std::string file = dir.file("window.replay");
  std::string recorded;
  {
    Session s({dir.file("game"), 5});
    s.log().SetSink([](LogLevel, std::string_view) {});
    ASSERT_EQ(s.StartRecording(file, {true, "Battle", 11, 1, 0}, 5), "");
    NativeLoop loop(s.game(), Quiet());
    ASSERT_TRUE(loop.Open());
    float x = 0, y = 0;
    // Asked for only after Open, which gives the game the window's size; a point worked out
    // earlier could be in another screen's pixels.
    ASSERT_TRUE(AutomationDriver::ScreenPoint(s.game(), *s.game().Find("ATKButton"), x, y));
    // About two seconds of frames: clicks on the attack button, the attack key, the focus lost
    // and found.
    for (int frame = 0; frame < 120; ++frame) {
      // Presses fall on frames 5, 25, 45, 65, 85 and 105, each released two frames later, so none
      // lands in the unfocused stretch from 90 to 100.
      if (frame % 20 == 5) Click({x, y}, true);
      if (frame % 20 == 7) Click({x, y}, false);
      if (frame == 40) Key(SDLK_z, true);
      if (frame == 42) Key(SDLK_z, false);
      if (frame == 90) Focus(false);
      if (frame == 100) Focus(true);
      if (!loop.Frame()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_EQ(loop.Close(), 0);
    const Session::RecordingEnd end = s.StopRecording();
    // 120 sleeps of 16 ms are about 1.9 s, so 30 steps is a low bar that a slow machine or the
    // pause still clears.
    EXPECT_GT(end.steps, 30u);
    recorded = end.digest;
  }
  const std::string text = ReadFile(file);
  // One sample of each kind of input: the raw press, the button it hit, the key, and the pause
  // going on and off with the focus.
  for (const char* input : {"\"type\":\"down\"", "\"press\":\"Canvas/ATKButton\",\"pointer\":1000",
                            "\"key\":\"Z\"", "\"pause\":true", "\"pause\":false"})
    EXPECT_NE(text.find(input), std::string::npos) << input << " in\n" << text;

  const ReplayRead read = ParseReplay(text);
  ASSERT_TRUE(read.ok()) << read.error;
  struct Way {
    const char* name;
    bool window;
  };
  for (const Way way : {Way{"headless", false}, Way{"in the window", true}}) {
    SCOPED_TRACE(way.name);
    test::TempDir again;
    // The saves from the header go in before the session opens on the folder, so playback starts
    // from the recorded state and not from what the battle left behind.
    ASSERT_EQ(WriteReplaySaves(again.str(), read.replay.header), "");
    Session s({again.str(), read.replay.header.seed});
    s.log().SetSink([](LogLevel, std::string_view) {});
    ASSERT_EQ(BeginReplay(s.game(), read.replay.header), "");
    ReplayPlayer player(s.game(), read.replay);
    if (way.window) {
      NativeOptions o = Quiet();
      // Holds player by reference, which is fine because RunNative returns before player goes out
      // of scope.
      o.beforeStep = [&] { return player.BeforeStep(); };
      o.closeAtEnd = true;
      // The window's own input does not reach a replay.
      Click({10, 10}, true);
      Key(SDLK_z, true);
      EXPECT_EQ(RunNative(s.game(), o), 0);
    } else {
      player.PlayToEnd();
    }
    // All the recorded steps were played, none of the inputs counted as missed, and the digest is
    // taken at that same step count.
    EXPECT_EQ(player.played(), read.replay.end);
    EXPECT_EQ(player.missed(), 0);
    EXPECT_EQ(ReplayDigest(s.driver(), player.played()), recorded);
  }
}

}  // namespace
}  // namespace mikiri

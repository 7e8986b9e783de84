// The native main loop, run with SDL's window-less video driver: no display needed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/sdl/Fingers.h"
#include "platform/sdl/NativeApp.h"
#include "platform/sdl/Screenshot.h"
#include "sdl/SdlFixture.h"

namespace mikiri {
namespace {

// Runs the native main loop under SDL's window-less drivers, both whole through RunNative and in
// parts through NativeLoop's Open, Frame and Close. A counting component on a scene object shows
// how many fixed steps the elapsed time became. The fixture outlives each run, so its screen size,
// sound device and log can be checked afterwards. The last test needs no window and checks how
// finger ids are handed out.
class StepCounter : public Behaviour {
 public:
  int updates = 0;
  void Update(float) override { ++updates; }
};

TEST(NativeApp, PlaysInFixedStepsAndSavesTheFrameAskedFor) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  struct Case {
    const char* name;
    std::string file;  // relative to the fixture's folder
    int exitCode;
  };
  // The second path names a folder that doesn't exist, so the save fails and the run must end with
  // code 1 and one log line.
  for (const Case& c : {Case{"written", "after.png", 0}, Case{"unwritable", "no/dir/x.png", 1}}) {
    SCOPED_TRACE(c.name);
    test::SdlFixture f;
    // Deliberately not the window's size, so the 1280×720 check below proves that the run set it.
    f.game.SetScreenSize({800, 800});
    f.AddCamera(Color::Rgb(0x204080));
    f.AddSprite("hero", "test/halves", {0, 0, 0});
    auto& counter = f.game.CreateObject("counter").AddComponent<StepCounter>();
    NativeOptions o;
    o.mute = true;
    o.softwareRenderer = true;
    o.screenshotFile = f.assets.file(c.file);
    o.screenshotAfter = 0.2;  // 12 steps
    EXPECT_EQ(RunNative(f.game, o), c.exitCode);
    // 0.2 s at 60 steps a second gives 12; the upper bound leaves room for slow frames.
    EXPECT_GE(counter.updates, 12);
    EXPECT_LE(counter.updates, 20);
    EXPECT_EQ(f.game.screenSize(), (Vec2{1280, 720})) << "the window's size";
    EXPECT_EQ(&f.game.audio(), &f.audio) << "the run's own sound device is gone with it";
    if (c.exitCode == 0) {
      Picture p;
      std::string error;
      ASSERT_TRUE(LoadPicture(o.screenshotFile, p, error)) << error;
      EXPECT_EQ(p.w, 1280);
      // The sprite is 144 pixels wide around x 640, so column 620 falls in its left half.
      EXPECT_GT(p.at(620, 360).r, 240);  // the sprite's red half in the middle
    } else {
      EXPECT_EQ(f.LogCount("screenshot not saved"), 1);
    }
  }
}

TEST(NativeApp, AFrameCallbackCanDriveTheLoopInItsParts) {
  // As a browser's animation frames would: the loop's own pacing is never called.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  test::SdlFixture f;
  f.AddCamera(Color::Rgb(0x204080));
  auto& counter = f.game.CreateObject("counter").AddComponent<StepCounter>();
  NativeOptions o;
  o.mute = true;
  o.softwareRenderer = true;
  o.exitAfterFrames = 4;
  NativeLoop loop(f.game, o);
  ASSERT_TRUE(loop.Open());
  EXPECT_EQ(f.game.screenSize(), (Vec2{1280, 720}));
  // Starts at 1 because the call that returns false also counts as a frame but skips the body:
  // three true results give 4.
  int frames = 1;
  while (loop.Frame()) {
    ++frames;
    // Real time has to pass for steps to run: three sleeps make at least 60 ms, about 3.6 steps,
    // hence the loose lower bound of 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(frames, 4) << "the fourth frame ends the run";
  EXPECT_GE(counter.updates, 2) << "time between frames turns into steps";
  EXPECT_LE(counter.updates, 24);
  EXPECT_NE(&f.game.audio(), &f.audio) << "the loop's sound device after the first picture";
  EXPECT_EQ(loop.Close(), 0);
  EXPECT_EQ(&f.game.audio(), &f.audio) << "given back on close";
  EXPECT_FALSE(loop.Frame()) << "a closed loop draws nothing";
  EXPECT_EQ(loop.Close(), 0) << "closing twice is harmless";
}

TEST(NativeApp, NoWindowIsReportedNotACrash) {
  // The environment outlasts a test, so the 1 is needed to replace a driver name set earlier in
  // the same process. SDL knows no driver of this name, and no window can open.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  test::SdlFixture f;
  NativeOptions o;
  o.mute = true;
  EXPECT_EQ(RunNative(f.game, o), 1);
  EXPECT_EQ(f.LogCount("window"), 1);
}

TEST(NativeApp, EachFingerKeepsItsOwnPointerUntilItLifts) {
  FingerIds ids;
  EXPECT_EQ(ids.Down(900), 1);
  EXPECT_EQ(ids.Down(901), 2);
  EXPECT_EQ(ids.Down(900), 1) << "a finger already down keeps its id";
  EXPECT_EQ(ids.Find(901), 2);
  EXPECT_EQ(ids.Up(900), 1);
  EXPECT_EQ(ids.Find(900), -1);
  EXPECT_EQ(ids.Up(900), -1) << "lifting twice frees nothing";
  // 900 has lifted and freed 1 while 901 still holds 2, so 902 gets 1 and 903 goes on to 3.
  EXPECT_EQ(ids.Down(902), 1) << "the smallest free id, never the mouse's 0";
  EXPECT_EQ(ids.Down(903), 3);
  EXPECT_EQ(ids.Find(901), 2);
}

}  // namespace
}  // namespace mikiri

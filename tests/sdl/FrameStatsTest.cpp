// The frame statistics of the window (--frame-stats): one CSV line per presented frame.
// SDL's window-less video driver: no display needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/NativeApp.h"
#include "sdl/SdlFixture.h"
#include "support/RunMikiri.h"

namespace mikiri {
namespace {

constexpr const char* kHeader = "frame,events_ms,step_ms,draw_ms,present_ms,total_ms";

class StepCounter : public Behaviour {
 public:
  int updates = 0;
  void Update(float) override { ++updates; }
};

struct Stats {
  std::string header;
  std::vector<std::vector<double>> rows;  // the six figures of each line
  std::string error;                      // empty when every line read as six figures
};

Stats ReadStats(const std::string& file) {
  Stats s;
  std::istringstream in(test::ReadFile(file));
  std::getline(in, s.header);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<double> row;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ',')) {
      char* end = nullptr;
      row.push_back(std::strtod(field.c_str(), &end));
      if (field.empty() || *end != '\0') s.error = "not a number in \"" + line + "\"";
    }
    if (row.size() != 6) s.error = "not six fields in \"" + line + "\"";
    s.rows.push_back(row);
  }
  return s;
}

// The loop's frames back to back, unpaced, as a browser's frame callback drives them.
int RunUnpaced(Game& game, const NativeOptions& options) {
  NativeLoop loop(game, options);
  if (loop.Open())
    while (loop.Frame()) {
    }
  return loop.Close();
}

// Lines numbered from 1, figures of milliseconds that cannot be below zero, and the whole
// frame at least its parts (each is rounded to a microsecond).
void ExpectSound(const Stats& s) {
  EXPECT_EQ(s.header, kHeader);
  ASSERT_EQ(s.error, "");
  for (size_t i = 0; i < s.rows.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 2));
    const std::vector<double>& r = s.rows[i];
    EXPECT_EQ(r[0], static_cast<double>(i + 1));
    for (size_t k = 1; k < r.size(); ++k) EXPECT_GE(r[k], 0) << "field " << k;
    EXPECT_GE(r[5], r[1] + r[2] + r[3] + r[4] - 0.004);
  }
}

TEST(FrameStats, OneLinePerPresentedFrame) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  struct Case {
    const char* name;
    int frames;           // exitAfterFrames
    double screenshotAt;  // seconds; 0: no screenshot
    size_t lines;         // expected
    int steps;            // the steps played
  };
  // One step a frame, none in the first: a screenshot after 0.1 s (6 steps) is taken in
  // the seventh frame, before it is drawn.
  for (const Case& c :
       {Case{"a count of frames", 5, 0, 5, 4}, Case{"until the screenshot", 0, 0.1, 6, 6}}) {
    SCOPED_TRACE(c.name);
    test::SdlFixture f;
    f.AddCamera(Color::Rgb(0x204080));
    f.AddSprite("hero", "test/halves", {0, 0, 0});
    auto& counter = f.game.CreateObject("counter").AddComponent<StepCounter>();
    NativeOptions o;
    o.mute = true;
    o.softwareRenderer = true;
    o.stepsPerFrame = 1;
    o.exitAfterFrames = c.frames;
    o.frameStatsFile = f.assets.file("frames.csv");
    if (c.screenshotAt > 0) {
      o.screenshotFile = f.assets.file("shot.png");
      o.screenshotAfter = c.screenshotAt;
    }
    EXPECT_EQ(RunUnpaced(f.game, o), 0);
    EXPECT_EQ(counter.updates, c.steps);
    const Stats s = ReadStats(o.frameStatsFile);
    EXPECT_EQ(s.rows.size(), c.lines);
    ExpectSound(s);
    if (c.screenshotAt > 0) {
      EXPECT_TRUE(std::filesystem::exists(o.screenshotFile));
    }
  }
}

TEST(FrameStats, AFileThatCannotBeWrittenIsReported) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  struct Case {
    const char* name;
    std::string file;
    int steps;  // played before the run ends
  };
  // A file that cannot be made stops the run before it starts; a device that is full takes
  // the file but none of its lines: the game plays on and the run's status says so.
  for (const Case& c : {Case{"no such folder", "/no/such/folder/frames.csv", 0},
                        Case{"a full device", "/dev/full", 199}}) {
    SCOPED_TRACE(c.name);
    test::SdlFixture f;
    f.AddCamera(Color::Rgb(0x204080));
    auto& counter = f.game.CreateObject("counter").AddComponent<StepCounter>();
    NativeOptions o;
    o.mute = true;
    o.softwareRenderer = true;
    o.stepsPerFrame = 1;
    o.exitAfterFrames = 200;  // more lines than the file's buffer holds
    o.frameStatsFile = c.file;
    EXPECT_EQ(RunUnpaced(f.game, o), 1);
    EXPECT_EQ(counter.updates, c.steps);
    EXPECT_EQ(f.LogCount("frame statistics: cannot write " + c.file), 1);
  }
}

// The program itself: a battle timed until its screenshot, then it ends by itself with
// every line written.
TEST(FrameStats, TheGameWritesThemUntilItsScreenshot) {
  test::TempDir dir;
  const RunResult r = Mikiri("--software --mute --seed 3 --battle 11 --data-dir " +
                                 dir.file("data") + " --frame-stats " + dir.file("frames.csv") +
                                 " --screenshot " + dir.file("shot.png") + " --after 0.5",
                             "", "SDL_VIDEODRIVER=dummy");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Stats s = ReadStats(dir.file("frames.csv"));
  // 30 steps from the clock: a frame for each at most, fewer when a frame took longer.
  EXPECT_GE(s.rows.size(), 2u);
  EXPECT_LE(s.rows.size(), 31u);
  ExpectSound(s);
  EXPECT_TRUE(std::filesystem::exists(dir.file("shot.png")));
}

}  // namespace
}  // namespace mikiri

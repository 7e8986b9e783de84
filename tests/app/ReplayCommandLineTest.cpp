// Replays through the real program: recorded, played to the end, checked, refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunMikiri.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

using test::ReadFile;

// The digest a recording says it ends in, from its closing line on standard error.
std::string RecordedDigest(const std::string& err) {
  const std::string mark = "the play ends in ";
  const size_t at = err.find(mark);
  if (at == std::string::npos) return {};
  const size_t from = at + mark.size();
  return err.substr(from, err.find('\n', from) - from);
}

TEST(ReplayCommandLine, ARecordedPlayEndsInTheSameDigestAndChecks) {
  test::TempDir dir;
  const std::string file = dir.file("tower.replay");
  const RunResult rec =
      Mikiri("--headless --automation --seed 9 --battle -1 --floor 2 --data-dir " +
                 dir.file("game") + " --record " + file,
             "{\"cmd\":\"autoplay\",\"seconds\":20}\n"
             "{\"cmd\":\"tap\",\"name\":\"LeftButton\"}\n"
             "{\"cmd\":\"steps\",\"n\":10}\n{\"cmd\":\"quit\"}\n");
  ASSERT_EQ(rec.exitCode, 0) << rec.err;
  const std::string digest = RecordedDigest(rec.err);
  ASSERT_FALSE(digest.empty()) << rec.err;

  const RunResult play = Mikiri("--replay " + file + " --headless");
  EXPECT_EQ(play.exitCode, 0) << play.err;
  EXPECT_EQ(play.out, digest + "\n");
  EXPECT_EQ(Mikiri("--replay " + file + " --headless --check " + digest).exitCode, 0);
  const RunResult wrong = Mikiri("--replay " + file + " --headless --check Battle-1-0");
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_NE(wrong.err.find("not in Battle-1-0"), std::string::npos) << wrong.err;
  const RunResult state = Mikiri("--replay " + file + " --headless --print-state");
  EXPECT_EQ(state.out.rfind("{\"scene\":\"Battle\"", 0), 0u) << state.out;
}

TEST(ReplayCommandLine, BadReplaysExitWithTwoNamingTheLine) {
  test::TempDir dir;
  const std::string bad = dir.file("bad.replay");
  std::ofstream(bad) << "{\"mikiri\":\"0.0.1\",\"replay\":1}\n";
  struct Case {
    std::string args;
    const char* error;
  };
  for (const Case& c : {
           Case{"--replay " + bad + " --headless", "bad.replay: line 1: recorded by mikiri 0.0.1"},
           Case{"--replay " + dir.file("none.replay") + " --headless", "no such file"},
           Case{"--replay " + dir.str() + " --headless", "a directory, not a file"},
       }) {
    const RunResult r = Mikiri(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  // Options that make no sense with a replay.
  for (const char* args : {"--battle 11", "--seed 3", "--automation", "--record x"})
    EXPECT_EQ(Mikiri("--replay " + bad + " --headless " + args).exitCode, 2) << args;
  EXPECT_EQ(Mikiri("--headless --check Battle-1-0").exitCode, 2) << "--check needs --replay";
}

TEST(ReplayCommandLine, AReplayNeverTouchesThePlayersSaves) {
  test::TempDir home;
  test::TempDir dir;
  const std::string file = dir.file("a.replay");
  const RunResult rec = Mikiri(
      "--headless --automation --battle 11 --data-dir " + dir.file("game") + " --record " + file,
      "{\"cmd\":\"autoplay\",\"seconds\":5}\n{\"cmd\":\"quit\"}\n");
  ASSERT_EQ(rec.exitCode, 0) << rec.err;
  // No data directory given: a temporary one, not the player's.
  const std::string env = "HOME=" + home.str() + " XDG_DATA_HOME=" + home.file("share") + " ";
  const std::string binary = MIKIRI_BINARY;
  const RunResult play = Mikiri("--replay " + file + " --headless");
  EXPECT_EQ(play.exitCode, 0);
  {
    // The same through the environment of a player whose home is empty.
    const std::string cmd = env + binary + " --replay " + file + " --headless >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_empty(home.str())) << "nothing made in the player's home";
  }
  // A directory with a game's saves is refused, and left as it was.
  const std::string saves = ReadFile(dir.file("game/savedata.json"));
  ASSERT_FALSE(saves.empty());
  const RunResult refused =
      Mikiri("--replay " + file + " --headless --data-dir " + dir.file("game"));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("holds the saves of a game"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadFile(dir.file("game/savedata.json")), saves);
  // An empty one takes the replay and keeps what it ends with.
  const RunResult kept = Mikiri("--replay " + file + " --headless --data-dir " + dir.file("kept"));
  EXPECT_EQ(kept.exitCode, 0) << kept.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("kept/savedata.json")));
  EXPECT_EQ(kept.out, play.out);
}

}  // namespace
}  // namespace mikiri

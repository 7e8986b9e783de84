// Runs the real program, as a player or a script would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Storage.h"
#include "support/RunMikiri.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

TEST(CommandLine, BadOptionsExitWithTwo) {
  test::TempDir dir;
  for (const std::string args : {"--bogus", "--seed", "--seed abc", "--seed -5", "extra",
                                 "--data-dir", "--asset-dir /no/such/dir", "--asset-dir"}) {
    EXPECT_EQ(Mikiri(args + " --headless").exitCode, 2) << args;
  }
}

TEST(CommandLine, HelpAndVersion) {
  const RunResult help = Mikiri("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
  const RunResult version = Mikiri("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("mikiri ", 0), 0u);
}

TEST(CommandLine, HeadlessPrintsTheSaveSummary) {
  test::TempDir dir;
  const RunResult r = Mikiri("--headless --seed 1 --data-dir " + dir.str());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find(dir.file("savedata.json")), std::string::npos);
  EXPECT_NE(r.out.find(dir.file("savedataver1.json")), std::string::npos);
  EXPECT_NE(r.out.find("progress 9, Lv 1, gold 100, daia 0, tower record 0"), std::string::npos)
      << r.out;
}

TEST(CommandLine, AutomationAnswersOneLinePerCommand) {
  test::TempDir dir;
  const RunResult r = Mikiri("--headless --automation --seed 1 --data-dir " + dir.str(),
                             "{\"cmd\":\"steps\",\"n\":2}\nnonsense\n{\"cmd\":\"quit\"}\n"
                             "{\"cmd\":\"steps\",\"n\":1}\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "{\"ok\":true,\"step\":2}\n"
            "{\"ok\":false,\"error\":\"malformed JSON: [json.exception.parse_error.101] parse "
            "error at line 1, column 2: syntax error while parsing value - invalid literal; last "
            "read: 'no'\"}\n"
            "{\"ok\":true}\n");
}

TEST(CommandLine, ASecondGameOnTheSameDataDirectoryStops) {
  test::TempDir dir;
  const DirLock running(dir.str());  // the first game
  ASSERT_EQ(running.state(), DirLock::State::Held);
  for (const std::string mode : {"--headless", "--headless --automation"}) {
    SCOPED_TRACE(mode);
    const RunResult r = Mikiri(mode + " --seed 1 --data-dir " + dir.str(), "{\"cmd\":\"quit\"}\n");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("already running with the data directory " + dir.str()), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("savedata.json")));  // nothing touched
  }
  // Another directory is another game.
  test::TempDir other;
  EXPECT_EQ(Mikiri("--headless --seed 1 --data-dir " + other.str()).exitCode, 0);
}

}  // namespace
}  // namespace mikiri

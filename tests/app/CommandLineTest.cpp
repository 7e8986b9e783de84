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

// --headless comes after each case, so an option that lacks its value has --headless as its next
// word; that must end in exit code 2 as well.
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
  // rfind with position 0 matches only at the start, so this tests a prefix.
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
  // The bad line gets an error and the run goes on to quit, after which the last steps command is
  // never answered. The parser reads n as the start of null and fails on o, hence column 2.
  EXPECT_EQ(r.out,
            "{\"ok\":true,\"step\":2}\n"
            "{\"ok\":false,\"error\":\"malformed JSON: [json.exception.parse_error.101] parse "
            "error at line 1, column 2: syntax error while parsing value - invalid literal; last "
            "read: 'no'\"}\n"
            "{\"ok\":true}\n");
}

// The program runs with the local ads service: its banner loads after the settings' delay,
// and --offline (or the settings' adsOffline) starts with the network unreachable.
TEST(CommandLine, TheProgramServesAdvertsAndOfflineCutsTheNetwork) {
  struct Case {
    const char* args;
    const char* settings;
    bool online;
  };
  // In the last case the network is up but no request is filled, so reachable and loaded are told
  // apart.
  const Case cases[] = {{"", "{}", true},
                        {"--offline", "{}", false},
                        {"", R"({"adsOffline":true})", false},
                        {"", R"({"adsFillRate":0})", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " " + c.settings);
    test::TempDir dir;
    std::ofstream(dir.file("settings.json")) << c.settings;
    // The wait of 2.5 seconds has to be longer than the default load delay, or the banner would
    // not yet be loaded when ads asks for its state.
    const RunResult r = Mikiri(
        std::string("--headless --automation --seed 1 ") + c.args + " --data-dir " + dir.str(),
        "{\"cmd\":\"wait\",\"seconds\":2.5}\n{\"cmd\":\"ads\"}\n{\"cmd\":\"quit\"}\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Drops the first line, the answer to wait, and leaves those to ads and quit.
    const std::string answer = r.out.substr(r.out.find('\n') + 1);
    const bool filled =
        c.online && std::string(c.settings).find("adsFillRate") == std::string::npos;
    EXPECT_NE(
        answer.find(std::string("\"network\":{\"reachable\":") + (c.online ? "true" : "false")),
        std::string::npos)
        << answer;
    EXPECT_NE(answer.find(std::string("\"banner\":{\"state\":\"") +
                          (filled ? "loaded\",\"shown\":true" : "none\",\"shown\":false")),
              std::string::npos)
        << answer;
  }
}

// A --frame-stats file the run cannot write, or a run with no frames to time, is a usage
// error before anything is loaded: the saves are not even made.
TEST(CommandLine, FrameStatsThatCannotBeTakenAreAUsageError) {
  test::TempDir dir;
  // In order: a file in a directory that does not exist, a path that is itself a directory, and
  // two modes that have no frames to time, headless and automation.
  for (const std::string& args :
       {"--frame-stats " + dir.file("none/frames.csv"), "--frame-stats " + dir.str(),
        "--headless --frame-stats " + dir.file("frames.csv"),
        "--automation --frame-stats " + dir.file("frames.csv")}) {
    SCOPED_TRACE(args);
    // The data directory is a path that does not exist yet, so finding it afterwards would mean
    // the program had got as far as making it.
    const RunResult r = Mikiri(args + " --seed 1 --data-dir " + dir.file("data"), "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.rfind("mikiri: --frame-stats", 0), 0u) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("data")));
  }
}

TEST(CommandLine, ASecondGameOnTheSameDataDirectoryStops) {
  test::TempDir dir;
  // The test process itself holds the lock until the end of the test, and the program it starts
  // finds it taken.
  const DirLock running(dir.str());  // the first game
  ASSERT_EQ(running.state(), DirLock::State::Held);
  for (const std::string mode : {"--headless", "--headless --automation"}) {
    SCOPED_TRACE(mode);
    const RunResult r = Mikiri(mode + " --seed 1 --data-dir " + dir.str(), "{\"cmd\":\"quit\"}\n");
    // 3 keeps this apart from the 2 of a usage error. Standard output has to stay empty, so not
    // even quit is answered.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("already running with the data directory " + dir.str()), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("savedata.json")));  // nothing touched
  }
  // Another directory is another game.
  test::TempDir other;
  // The first lock is still held here, which shows that it covers only its own directory.
  EXPECT_EQ(Mikiri("--headless --seed 1 --data-dir " + other.str()).exitCode, 0);
}

}  // namespace
}  // namespace mikiri

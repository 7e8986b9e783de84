/*
 * Sends JSON command lines to a game's automation driver and checks the JSON answers. Booted pairs
 * a temporary data directory with a Session and can start the game again on the same files, which
 * lets a test damage a save between runs. The commands covered read the state, move the clock,
 * find and tap objects and list sounds; bad input has to come back as an error answer and leave
 * the game running.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <vector>

#include "app/Session.h"
#include "data/SaveSlots.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

using Json = nlohmann::json;

using test::ReadFile;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The directory is declared before the session, so it is destroyed after it and the session never
// outlives its files.
struct Booted {
  test::TempDir dir;
  std::unique_ptr<Session> session;
  explicit Booted(uint64_t seed = 3) { Boot(seed); }
  void Boot(uint64_t seed = 3) {
    // The old session goes before the new one is built; assigning directly would construct the
    // second while the first still existed on the same directory.
    session.reset();
    session = std::make_unique<Session>(SessionOptions{dir.str(), seed});
    session->log().SetSink([](LogLevel, std::string_view) {});
  }
  Json Do(const std::string& line) { return Json::parse(session->driver().HandleLine(line)); }
};

TEST(Automation, StateShowsTheTitleAndANewGameSave) {
  Booted b;
  const Json s = b.Do(R"({"cmd":"state"})");
  EXPECT_EQ(s["ok"], true);
  EXPECT_EQ(s["scene"], "Title");
  EXPECT_EQ(s["timeScale"], 1.0);
  EXPECT_EQ(s["save"]["SaveDataValue"].size(), kSaveDataValueSlots);
  EXPECT_EQ(s["save"]["SaveDataValue"][kGoldSlot], 100);
  EXPECT_EQ(s["save"]["InfTower1"], Json::parse("[0,0]"));
  EXPECT_EQ(s["save"]["Ad"], 10);
  EXPECT_EQ(s["save"]["SaveBreak"], false);
}

TEST(Automation, StepsAndWaitAdvanceTheClock) {
  Booted b;
  EXPECT_EQ(b.Do(R"({"cmd":"steps","n":5})")["step"], 5);
  // Half a second is 30 steps at 60 a second, so 5 becomes 35.
  EXPECT_EQ(b.Do(R"({"cmd":"wait","seconds":0.5})")["step"], 35);
  // 0.02 seconds is 1.2 steps, and one step is taken, giving 36.
  EXPECT_EQ(b.Do(R"({"cmd":"wait","seconds":0.02})")["step"], 36);
}

TEST(Automation, BadLinesGetAnErrorAndTheGameGoesOn) {
  Booted b;
  // Malformed JSON, missing or mistyped fields, values out of range, and names that cannot be
  // tapped: TitleTx is a text, and the SaveBreak prompt is not up while the save is good. The last
  // line is not valid UTF-8.
  for (const char* line :
       {"", "not json", "[1,2]", R"({"n":3})", R"({"cmd":"fly"})", R"({"cmd":"steps"})",
        R"({"cmd":"steps","n":-1})", R"({"cmd":"steps","n":"x"})", R"({"cmd":"wait","seconds":-2})",
        R"({"cmd":"wait","seconds":1e300})", R"({"cmd":"tap"})", R"({"cmd":"tap","name":"Nope"})",
        R"({"cmd":"tap","name":"TitleTx"})", R"({"cmd":"tap","name":"SaveBreakYButton"})",
        R"({"cmd":"release","name":"SaveBreakNButton"})", R"({"cmd":"find","name":7})",
        "{\"cmd\":\"find\",\"name\":\"\xff\xfe\"}"}) {
    const Json a = b.Do(line);
    EXPECT_EQ(a["ok"], false) << line;
    EXPECT_TRUE(a["error"].is_string()) << line;
  }
  EXPECT_EQ(b.Do(R"({"cmd":"state"})")["ok"], true);
}

TEST(Automation, NumbersBeyondRangeAndHugeLinesAreErrorsToo) {
  Booted b;
  // 400 nines are beyond the range of a double, as 1e400 is, so parsing them fails; HandleLine has
  // to turn that into an answer and not let an exception out.
  const std::string digits(400, '9');
  const std::string lines[] = {
      R"({"cmd":"steps","n":1e400})",
      R"({"cmd":"wait","seconds":-1e400})",
      R"({"cmd":"steps","n":)" + digits + "}",
      R"({"cmd":"steps","n":18446744073709551615})",
      R"({"cmd":"steps","n":216001})",  // beyond an hour of play
      R"({"cmd":"wait","seconds":3600.1})",
      R"({"cmd":"autoplay","seconds":3601})",
      R"({"cmd":")" + std::string(5000, 'x') + R"("})",
      R"({"cmd":"find","name":")" + std::string(5000, 'y') + R"("})",
      R"({"cmd":"state","pad":")" + std::string(AutomationDriver::kMaxLineBytes, ' ') + R"("})",
      std::string(20000, '[') + std::string(20000, ']'),
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 60));
    std::string answer;
    ASSERT_NO_THROW(answer = b.session->driver().HandleLine(line));
    EXPECT_LT(answer.size(), 400u);  // a long command is never echoed back whole
    const Json a = Json::parse(answer);
    EXPECT_EQ(a["ok"], false);
    EXPECT_TRUE(a["error"].is_string());
  }
  EXPECT_EQ(b.Do(R"({"cmd":"steps","n":3})")["step"], 3);  // and the game goes on
  const std::string unknown = b.Do(R"({"cmd":")" + std::string(100, 'z') + R"("})")["error"];
  // Of the 100 letters the first 48 are repeated, then dots.
  EXPECT_EQ(unknown, "unknown command \"" + std::string(48, 'z') + "...\"");
  EXPECT_NE(b.Do(R"({"cmd":"steps","n":216001})")["error"].get<std::string>().find("216000"),
            std::string::npos);
}

TEST(Automation, ALineWithoutEndIsReadOnlyAsFarAsItsRefusal) {
  // The first line is 15 bytes. Of the mebibyte of x only kMaxLineBytes + 1 are kept, enough to
  // show that the line is too long, and the rest is skipped up to its newline, so the empty line
  // and then "last", which has no newline, still arrive as lines of their own.
  std::istringstream in("{\"cmd\":\"state\"}\n" + std::string(1 << 20, 'x') + "\n\nlast");
  std::string line;
  std::vector<size_t> sizes;
  while (AutomationDriver::ReadLine(in, line)) sizes.push_back(line.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{15, AutomationDriver::kMaxLineBytes + 1, 0, 4}));
  EXPECT_EQ(line, "");
}

TEST(Automation, FindReportsPathVisibilityTextAndScreenPoint) {
  Booted b;
  const Json t = b.Do(R"({"cmd":"find","name":"TitleTx"})");
  EXPECT_EQ(t["path"], "Canvas/TitleTx");
  EXPECT_EQ(t["active"], true);
  EXPECT_EQ(t["text"], "見切り剣士");
  EXPECT_EQ(t["screen"].size(), 2u);
  const Json p = b.Do(R"({"cmd":"find","name":"SaveBreakTxCanvas"})");
  EXPECT_EQ(p["ok"], true);
  EXPECT_EQ(p["active"], false);
}

TEST(Automation, DamagedSaveIsKeptUntilResetThenRewritten) {
  Booted b;
  const std::string main = b.dir.file("savedata.json");
  const std::string second = b.dir.file("savedataver1.json");
  const std::string goodSecond = ReadFile(second);
  WriteFile(main, "garbage");
  b.Boot();
  Json s = b.Do(R"({"cmd":"state"})");
  EXPECT_EQ(s["save"]["SaveBreak"], true);
  EXPECT_EQ(b.Do(R"({"cmd":"find","name":"SaveBreakTxCanvas"})")["active"], true);
  // Retrying leaves the file alone and puts the prompt back.
  EXPECT_EQ(b.Do(R"({"cmd":"tap","name":"SaveBreakNButton"})")["ok"], true);
  EXPECT_EQ(b.Do(R"({"cmd":"find","name":"SaveBreakTxCanvas"})")["active"], true);
  EXPECT_EQ(ReadFile(main), "garbage");
  // Restoring a good file and retrying reads it.
  Booted other;
  // Both games start from seed 3, and the new game's bytes serve twice: as the restored file here
  // and as what the reset has to write at the end.
  const std::string good = ReadFile(other.dir.file("savedata.json"));
  WriteFile(main, good);
  EXPECT_EQ(b.Do(R"({"cmd":"tap","name":"SaveBreakNButton"})")["ok"], true);
  s = b.Do(R"({"cmd":"state"})");
  EXPECT_EQ(s["save"]["SaveBreak"], false);
  EXPECT_EQ(b.Do(R"({"cmd":"find","name":"SaveBreakTxCanvas"})")["active"], false);
  // Damaged again, and this time reset.
  WriteFile(main, "");
  // An empty file counts as damaged too.
  b.Boot();
  EXPECT_EQ(b.Do(R"({"cmd":"tap","name":"SaveBreakYButton"})")["ok"], true);
  s = b.Do(R"({"cmd":"state"})");
  EXPECT_EQ(s["save"]["SaveBreak"], false);
  EXPECT_EQ(ReadFile(main), good);
  EXPECT_EQ(ReadFile(second), goodSecond);
}

TEST(Automation, SoundsListsPlaysSinceTheLastCall) {
  Booted b;
  // The damaged save brings up the prompt, whose button is needed for the tap below.
  WriteFile(b.dir.file("savedata.json"), "broken");
  b.Boot();
  const Json boot = b.Do(R"({"cmd":"sounds"})");  // the title's music, from the start
  ASSERT_EQ(boot["sounds"].size(), 1u);
  EXPECT_EQ(boot["sounds"][0]["name"], "Title");
  EXPECT_EQ(boot["sounds"][0]["step"], 0);
  b.Do(R"({"cmd":"steps","n":4})");
  b.Do(R"({"cmd":"tap","name":"SaveBreakNButton"})");  // a retry plays the error sound
  const Json first = b.Do(R"({"cmd":"sounds"})");
  ASSERT_EQ(first["sounds"].size(), 1u);
  EXPECT_EQ(first["sounds"][0]["name"], "Incorrect");
  EXPECT_EQ(first["sounds"][0]["step"], 4);
  EXPECT_TRUE(b.Do(R"({"cmd":"sounds"})")["sounds"].empty());
}

TEST(Automation, SameSeedSameGame) {
  // Two games on separate directories, stepped in turn for 90 steps each; the whole state answer
  // is compared as text, so a difference in any reported field would show.
  Booted a(11), b(11);
  for (int i = 0; i < 3; ++i) {
    a.Do(R"({"cmd":"steps","n":30})");
    b.Do(R"({"cmd":"steps","n":30})");
  }
  EXPECT_EQ(a.Do(R"({"cmd":"state"})").dump(), b.Do(R"({"cmd":"state"})").dump());
}

}  // namespace
}  // namespace mikiri

// The automation's "ads" command: the service and the ad manager as a script sees them, the
// network cut and restored, and the advert on the screen closed through the real pointer path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "ads/AdsFixture.h"
#include "app/Automation.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

using Json = nlohmann::json;
using test::AdsGame;

Json Do(AdsGame& g, const std::string& line) {
  return Json::parse(g.session->driver().HandleLine(line));
}

TEST(AdsCommand, ReportsClosesAndCutsTheNetwork) {
  AdsGame g;
  g.Boot();
  g.OpenMap();
  g.Wait(1);
  Json a = Do(g, R"({"cmd":"ads"})");
  ASSERT_EQ(a["ok"], true);
  EXPECT_EQ(a["banner"]["shown"], true);
  EXPECT_EQ(a["video"]["state"], "loaded");
  EXPECT_EQ(a["manager"]["AdMovieLoaded"], true);
  EXPECT_EQ(a["manager"]["adsRemoved"], false);
  EXPECT_EQ(Do(g, R"({"cmd":"ads","close":true})")["error"], "no advert is on the screen");

  // A video from the map's own buttons, closed early by the command.
  EXPECT_EQ(Do(g, R"({"cmd":"tap","name":"StageMenuButton"})")["ok"], true);
  EXPECT_EQ(Do(g, R"({"cmd":"tap","name":"MovieBox"})")["ok"], true);
  EXPECT_EQ(Do(g, R"({"cmd":"tap","name":"DaiaVideoButton"})")["ok"], true);
  Do(g, R"({"cmd":"wait","seconds":1})");
  a = Do(g, R"({"cmd":"ads"})");
  EXPECT_EQ(a["video"]["shown"], true);
  EXPECT_NEAR(a["video"]["secondsLeft"].get<double>(), g.settings.adsVideoSeconds - 1, 0.05);
  EXPECT_EQ(a["manager"]["RewardType"], 2);
  a = Do(g, R"({"cmd":"ads","close":true})");
  EXPECT_EQ(a["video"]["shown"], false);
  Do(g, R"({"cmd":"steps","n":1})");
  EXPECT_EQ(Do(g, R"({"cmd":"ads"})")["manager"]["notice"], true);
  EXPECT_EQ(Do(g, R"({"cmd":"find","name":"AdVideoCloseButton"})")["active"], false);

  // The network cut: the next loads fail.
  a = Do(g, R"({"cmd":"ads","offline":true})");
  EXPECT_EQ(a["network"]["reachable"], false);
  Do(g, R"({"cmd":"wait","seconds":1})");
  EXPECT_EQ(Do(g, R"({"cmd":"ads"})")["service"]["failures"], 1);
  EXPECT_EQ(Do(g, R"({"cmd":"ads","offline":false})")["network"]["reachable"], true);

  for (const char* bad : {R"({"cmd":"ads","offline":"no"})", R"({"cmd":"ads","close":1})"})
    EXPECT_EQ(Do(g, bad)["ok"], false) << bad;
}

TEST(AdsCommand, AGameWithoutTheServiceSaysSo) {
  test::TempDir dir;
  Session s({dir.str(), 1});
  s.log().SetSink([](LogLevel, std::string_view) {});
  const Json a = Json::parse(s.driver().HandleLine(R"({"cmd":"ads"})"));
  EXPECT_EQ(a["ok"], false);
  EXPECT_EQ(a["error"], "this game runs without an ads service");
}

}  // namespace
}  // namespace mikiri

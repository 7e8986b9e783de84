/*
 * Checks how LoadSettings turns a JSON file on disk into a Settings record. Each test writes a
 * file into a fresh temporary directory, loads it with a Log, and compares the fields with
 * DefaultSettings or with the values written. The table-driven tests also capture the log through
 * a sink, which has to be set before the load, so that a refused file or value shows up as a
 * counted warning.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

TEST(SettingsFile, AnythingButASaneFileKeepsTheDefaultsAndSaysSo) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    // A missing file is the normal case and stays silent; the other rows expect exactly one
    // warning.
    bool warned;
  };
  // The pipe has no writer, so a plain blocking open for reading would hang the test rather than
  // fail it.
  const Case cases[] = {
      {"no file", [](const std::string&) {}, false},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }, true},
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, true},
      {"a link to nowhere", [](const std::string& p) { fs::create_symlink(p + ".gone", p); }, true},
      {"a file too large",
       [](const std::string& p) {
         std::ofstream(p) << "{}";
         // Extends the two-byte file with zero bytes to one byte past the limit.
         ASSERT_EQ(::truncate(p.c_str(), kMaxSettingsBytes + 1), 0);
       },
       true},
      {"not JSON", [](const std::string& p) { std::ofstream(p) << "{not json"; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string path = dir.file("settings.json");
    c.make(path);
    Log log;
    std::vector<std::string> warnings;
    log.SetSink([&](LogLevel, std::string_view line) { warnings.emplace_back(line); });
    const Settings s = LoadSettings(path, log);
    EXPECT_EQ(s.storePageUrl, DefaultSettings().storePageUrl);
    EXPECT_EQ(s.adsAppId, DefaultSettings().adsAppId);
    EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u);
  }
}

TEST(SettingsFile, ASaneFileOverridesTheDefaults) {
  test::TempDir dir;
  const std::string path = dir.file("settings.json");
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // load.
  std::ofstream(path) << R"({"storePageUrl":"https://store.example/m","bannerUnitId":"b-1"})";
  Log log;
  const Settings s = LoadSettings(path, log);
  EXPECT_EQ(s.storePageUrl, "https://store.example/m");
  EXPECT_EQ(s.bannerUnitId, "b-1");
  // A key missing from the file keeps its default.
  EXPECT_EQ(s.adsAppId, DefaultSettings().adsAppId);
}

TEST(SettingsFile, TheAdsServiceKnobsAreReadWithinTheirRanges) {
  struct Case {
    const char* json;
    double fillRate, loadSeconds, videoSeconds;
    bool offline;
    // One warning for each refused value: 1.5, -1, 0 and "yes" in the fourth row make 4.
    size_t warnings;
  };
  const Settings d = DefaultSettings();
  // The empty object's row spells the defaults out as numbers, so changing a default fails here;
  // the refused rows compare with d instead.
  const Case cases[] = {
      {R"({})", 1, 2, 15, false, 0},
      {R"({"adsFillRate":0.25,"adsLoadSeconds":0,"adsVideoSeconds":30,"adsOffline":true})", 0.25, 0,
       30, true, 0},
      {R"({"adsFillRate":0,"adsLoadSeconds":3600,"adsVideoSeconds":0.5})", 0, 3600, 0.5, false, 0},
      {R"({"adsFillRate":1.5,"adsLoadSeconds":-1,"adsVideoSeconds":0,"adsOffline":"yes"})",
       d.adsFillRate, d.adsLoadSeconds, d.adsVideoSeconds, d.adsOffline, 4},
      {R"({"adsFillRate":"all","adsLoadSeconds":1e9,"adsVideoSeconds":null,"adsOffline":1})",
       d.adsFillRate, d.adsLoadSeconds, d.adsVideoSeconds, d.adsOffline, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    test::TempDir dir;
    const std::string path = dir.file("settings.json");
    std::ofstream(path) << c.json;
    Log log;
    std::vector<std::string> warnings;
    log.SetSink([&](LogLevel, std::string_view line) { warnings.emplace_back(line); });
    const Settings s = LoadSettings(path, log);
    EXPECT_EQ(s.adsFillRate, c.fillRate);
    EXPECT_EQ(s.adsLoadSeconds, c.loadSeconds);
    EXPECT_EQ(s.adsVideoSeconds, c.videoSeconds);
    EXPECT_EQ(s.adsOffline, c.offline);
    EXPECT_EQ(warnings.size(), c.warnings);
  }
}

}  // namespace
}  // namespace mikiri

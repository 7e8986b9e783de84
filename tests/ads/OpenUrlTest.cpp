/*
 * Checks which addresses count as web addresses and how the two link openers act on them. A link
 * runs from settings.json through a Session to the OpenUrl component, and the addresses that get
 * through collect in urls().opened. The tests write the settings file before making the Session,
 * so that its values are there to be read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ads/OpenUrl.h"
#include "app/Session.h"
#include "app/Settings.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

TEST(OpenUrl, OnlyWebAddressesAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://mikiri.example/store", true},
      {"http://mikiri.example/privacy", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://a.example/ x", false},
      {"https://a.example/\nrm", false},
      {"", false},
  };
  for (auto& [url, ok] : cases) EXPECT_EQ(OpenUrl::IsWebAddress(url), ok) << url;
}

OpenUrl& Links(Session& s) {
  return *s.game().FindWithTag("data")->GetComponent<OpenUrl>();
}

TEST(OpenUrl, AddressesComeFromTheSettingsFile) {
  test::TempDir dir;
  // adsAppId is given as a number here; that one value falls back to its default while the store
  // address beside it is still used.
  std::ofstream(dir.file("settings.json"))
      << R"({"storePageUrl":"https://store.example/mikiri","privacyPolicyUrl":"file:///x",
            "adsAppId":7})";
  Session s({dir.str(), 1});
  s.log().SetSink([](LogLevel, std::string_view) {});
  Links(s).OpenStorePage();
  Links(s).OpenPrivacyPolicy();  // refused: not a web address
  EXPECT_EQ(s.urls().opened, std::vector<std::string>{"https://store.example/mikiri"});
  EXPECT_EQ(s.settings().adsAppId, DefaultSettings().adsAppId);
}

TEST(OpenUrl, BrokenSettingsFileKeepsTheDefaults) {
  test::TempDir dir;
  std::ofstream(dir.file("settings.json")) << "{not json";
  Session s({dir.str(), 1});
  s.log().SetSink([](LogLevel, std::string_view) {});
  Links(s).OpenPrivacyPolicy();
  EXPECT_EQ(s.urls().opened, std::vector<std::string>{DefaultSettings().privacyPolicyUrl});
}

}  // namespace
}  // namespace mikiri

// Which font the texts are drawn with, found through fontconfig.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/Fonts.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

namespace fs = std::filesystem;

TEST(Fonts, TheSystemOffersAUsableJapaneseFont) {
  const FontChoice& f = JapaneseFont();
  EXPECT_TRUE(f.japanese) << f.problem;
  EXPECT_TRUE(f.problem.empty()) << f.problem;
  EXPECT_TRUE(fs::is_regular_file(f.file)) << f.file;
  EXPECT_FALSE(f.family.empty());
}

// The choice among the fonts of one folder: preference, fallback, and the message when
// Japanese is missing.
TEST(Fonts, PrefersGothicFallsBackAndSaysWhatIsMissing) {
  const std::string gothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  const std::string pgothic = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
  const std::string mincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
  const std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  struct Case {
    const char* name;
    std::vector<std::string> fonts;
    std::string family;  // empty: no font at all
    bool japanese;
  };
  const Case cases[] = {
      {"gothic among others", {mincho, pgothic, gothic, latin}, "IPAGothic", true},
      {"another Japanese font", {mincho, latin}, "IPAMincho", true},
      {"Latin only", {latin}, "DejaVu Sans", false},
      {"nothing", {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool installed = true;
    for (auto& f : c.fonts) installed = installed && fs::is_regular_file(f);
    if (!installed) {
      ADD_FAILURE() << "scripts/setup installs the fonts this test uses";
      continue;
    }
    test::TempDir dir;
    for (auto& f : c.fonts) fs::create_symlink(f, fs::path(dir.str()) / fs::path(f).filename());
    const FontChoice got = FindJapaneseFontIn(dir.str());
    EXPECT_EQ(got.family, c.family);
    EXPECT_EQ(got.japanese, c.japanese);
    if (c.japanese) {
      EXPECT_TRUE(got.problem.empty()) << got.problem;
      EXPECT_EQ(fs::path(got.file).parent_path(), fs::path(dir.str()));
    } else {
      EXPECT_NE(got.problem.find("fonts-ipafont-gothic"), std::string::npos) << got.problem;
      EXPECT_EQ(got.file.empty(), c.family.empty());
    }
  }
}

}  // namespace
}  // namespace mikiri

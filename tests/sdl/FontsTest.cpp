// Which font the texts are drawn with: named in the settings, shipped, or found through
// fontconfig.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/Log.h"
#include "platform/sdl/Fonts.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

namespace fs = std::filesystem;

// Checks which font file the game's texts get, using real font files linked into a temporary
// folder for each case. JapaneseFont's choice for the whole machine is checked alone first, then
// serves as the expected answer where ChooseFont falls through to the system. FindJapaneseFontIn
// is tried on single folders, and FontFor on a session whose settings name a font. Where the tests
// check both, a FontChoice's problem is empty exactly when japanese is true, even if a font
// without Japanese was taken.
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
  // Gothic stands third of four in the first case, so its win shows a preference and not the order
  // in which the links were made.
  const Case cases[] = {
      {"gothic among others", {mincho, pgothic, gothic, latin}, "IPAGothic", true},
      {"another Japanese font", {mincho, latin}, "IPAMincho", true},
      {"Latin only", {latin}, "DejaVu Sans", false},
      {"nothing", {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A font that is not installed would leave a dangling link, so its case fails here and the
    // loop goes on to the others. The case with no fonts keeps the starting true and runs.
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
      // The file must be the link inside the folder, neither resolved to its target nor taken from
      // the system's fonts.
      EXPECT_EQ(fs::path(got.file).parent_path(), fs::path(dir.str()));
    } else {
      EXPECT_NE(got.problem.find("fonts-ipafont-gothic"), std::string::npos) << got.problem;
      // Latin only still yields a file to draw with, next to the message; the empty folder yields
      // the message and no file.
      EXPECT_EQ(got.file.empty(), c.family.empty());
    }
  }
}

TEST(Fonts, TheListTriesTheNamedFontThenTheShippedOneThenTheSystems) {
  const std::string gothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  const std::string mincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
  const std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  for (const std::string& f : {gothic, mincho, latin})
    ASSERT_TRUE(fs::is_regular_file(f)) << "scripts/setup installs the fonts this test uses";
  // Asked of the same function the fallback should agree with, so the cases hold whichever
  // Japanese font this machine prefers.
  const std::string system = JapaneseFont().file;
  struct Case {
    const char* name;
    std::string named;                 // in the settings
    std::vector<std::string> shipped;  // in <asset dir>/fonts
    std::string chosen;                // empty: the system's
    bool japanese;
    int warnings;
  };
  const Case cases[] = {
      {"named first", mincho, {gothic}, mincho, true, 0},
      {"named without Japanese: taken, with the problem said", latin, {gothic}, latin, false, 0},
      {"named but missing: the shipped one", "/no/such/font.ttf", {gothic}, gothic, true, 1},
      {"shipped, the first by name", "", {mincho, gothic}, mincho, true, 0},
      {"shipped without Japanese: the system's", "", {latin}, "", true, 1},
      {"a shipped file that is no font: the system's", "", {"/etc/hostname"}, "", true, 1},
      {"nothing named or shipped: the system's", "", {}, "", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir assets;
    fs::create_directories(fs::path(assets.str()) / "fonts");
    // The case {mincho, gothic} becomes 0-ipam.ttf and 1-ipag.ttf, so mincho comes first although
    // ipag would sort before ipam. /etc/hostname becomes 0-hostname.ttf, so its name looks like a
    // font's and only its contents rule it out.
    int n = 0;
    std::vector<std::string> links;
    for (const std::string& f : c.shipped) {
      // Named so that the order of the case is the order by name.
      const fs::path link = fs::path(assets.str()) / "fonts" /
                            (std::to_string(n++) + "-" + fs::path(f).stem().string() + ".ttf");
      fs::create_symlink(f, link);
      links.push_back(link.string());
    }
    Log log;
    int warnings = 0;
    // Counts messages of every level, so an extra informational line would break a case just as a
    // warning would.
    log.SetSink([&](LogLevel, std::string_view) { ++warnings; });
    const FontChoice got = ChooseFont(c.named, assets.str(), log);
    std::string want = c.chosen;
    // A shipped font is expected under its link's path, a named one under the path given. With
    // mincho named and gothic shipped nothing matches and want stays mincho's path, so a new case
    // should not name and ship the same file.
    for (size_t i = 0; i < c.shipped.size(); ++i)
      if (c.shipped[i] == c.chosen) want = links[i];
    EXPECT_EQ(got.file, want.empty() ? system : want);
    EXPECT_EQ(got.japanese, c.japanese);
    EXPECT_EQ(got.problem.empty(), c.japanese) << got.problem;
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST(Fonts, AGameTakesTheFontOfItsSettingsFromTheirFolder) {
  test::TempDir data;
  fs::create_symlink("/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
                     fs::path(data.str()) / "mine.ttf");
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // the session below is made.
  std::ofstream(data.file("settings.json")) << R"({"fontFile": "mine.ttf"})";
  Session session({data.str(), 1});
  EXPECT_EQ(session.settings().fontFile, data.file("mine.ttf"));
  const FontChoice f = FontFor(session.game());
  EXPECT_EQ(f.file, data.file("mine.ttf"));
  // The link's name says nothing of the font, so the family shows that the file behind it was
  // read.
  EXPECT_EQ(f.family, "IPAMincho");
}

}  // namespace
}  // namespace mikiri

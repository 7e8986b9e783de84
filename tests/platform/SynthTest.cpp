// The synthesiser that makes every sound of the game, and the bank of recipes it reads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/SoundBank.h"
#include "platform/Synth.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

constexpr int kRate = 44100;

// The root mean square, a measure of loudness over the whole sound. The squares are summed in
// double, since a float total would lose small terms over many thousands of samples. An empty
// sound gives 0 and avoids dividing by zero.
float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0 : static_cast<float>(std::sqrt(sum / double(s.size())));
}

// The largest distance from zero on either side, or 0 for an empty sound. Above 1 the sound would
// clip.
float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// The bank the game ships, with what its loading logged.
struct ShippedBank {
  Log log;
  std::vector<std::string> warnings;
  SoundBank bank;
  ShippedBank() {
    // Set before the bank is loaded, so that every line logged by the loading is kept, whatever
    // its level. It captures this, so the struct must not be copied or moved.
    log.SetSink([this](LogLevel, std::string_view line) { warnings.emplace_back(line); });
    bank = LoadSoundBank(MIKIRI_ASSET_DIR, log);
  }
};

TEST(Synth, EveryRecipeSoundsForItsLengthAndEndsQuietly) {
  ShippedBank shipped;
  EXPECT_EQ(shipped.warnings, std::vector<std::string>{}) << "the shipped sound files read clean";
  const SoundBank& bank = shipped.bank;
  // The list holds sounds and tunes together, and the loop tells them apart by whether TuneFor
  // finds one.
  std::vector<std::string> names = bank.Names();
  ASSERT_FALSE(names.empty());
  names.push_back("NoSuchClip");  // the default recipe
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    if (const Tune* tune = bank.TuneFor(name)) {
      const auto s = Render(*tune, kRate);
      // A hundredth of a second is 441 samples at this rate. The next check is exact, against the
      // count that TuneSamples gives.
      EXPECT_NEAR(double(s.size()) / kRate, TuneSeconds(*tune), 0.01);
      EXPECT_EQ(s.size(), TuneSamples(*tune, kRate));
      // Rules out a render of the right length that is silent or nearly so.
      EXPECT_GT(Rms(s), 0.02f);
      EXPECT_LE(Peak(s), 1.f);
      continue;
    }
    const Recipe& r = bank.RecipeFor(name);
    const auto s = Render(r, kRate);
    // Rounded and not cut, so a product that falls a hair below a whole number still gives that
    // number: 0.1 seconds make 4410 samples.
    EXPECT_EQ(s.size(), static_cast<size_t>(std::lround(r.seconds * kRate)));
    EXPECT_GT(Rms(s), 0.02f);
    EXPECT_LE(Peak(s), 1.f);
    // The release brings it to silence, so the end makes no click.
    EXPECT_LT(std::fabs(s.back()), 0.01f);
  }
}

TEST(Synth, UnknownNamesShareTheDefaultAndSoundsNeverChange) {
  ShippedBank shipped;
  const SoundBank& bank = shipped.bank;
  // Addresses are compared, not contents: unknown names must return the very same recipe object.
  EXPECT_EQ(&bank.RecipeFor("NoSuchClip"), &bank.RecipeFor("AnotherUnknown"));
  EXPECT_NE(&bank.RecipeFor("KatanaClash"), &bank.RecipeFor("NoSuchClip"));
  // A sound's name is not a tune's, and the null result is how a caller tells.
  EXPECT_EQ(bank.TuneFor("KatanaClash"), nullptr);
  ASSERT_NE(bank.TuneFor("NBattle"), nullptr);
  EXPECT_NE(bank.TuneFor("BBattle"), bank.TuneFor("NBattle"));
  // Noise included, the same recipe always gives the same samples.
  EXPECT_EQ(Render(bank.RecipeFor("Explosion"), kRate), Render(bank.RecipeFor("Explosion"), kRate));
  EXPECT_NE(Render(bank.RecipeFor("Explosion"), kRate), Render(bank.RecipeFor("Fire"), kRate));
}

TEST(Synth, PitchSlidesFromStartToEnd) {
  // Zero crossings in the first and the last tenth of a rising sine.
  Recipe r;
  r.clip = "test";
  r.wave = Wave::Sine;
  r.startHz = 200;
  r.endHz = 800;
  r.seconds = 1;
  r.envelope = {0, 0, 1, 0};
  const auto s = Render(r, kRate);
  // Counts the changes of sign between neighbouring samples. It starts one past the first index
  // because each sample is compared with the one before it.
  auto crossings = [&](size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
      if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
  };
  // One second of sound, so a tenth is 4410 samples or 0.1 seconds.
  const size_t tenth = s.size() / 10;
  // A sine crosses zero twice in each cycle, so crossings over 0.1 seconds, halved, give hertz: 43
  // crossings make 215. The pitch is already rising within the window, so its average lies above
  // the starting 200.
  EXPECT_NEAR(crossings(0, tenth) / 0.1 / 2, 215, 25);  // about 200 Hz at the start
  // 150 crossings make 750. The average over the last tenth stays below the final 800 for the same
  // reason.
  EXPECT_NEAR(crossings(s.size() - tenth, s.size()) / 0.1 / 2, 750, 60);  // near 800 at the end
}

TEST(SoundBank, ReadsEveryKeyAndTheDefaultsOfTheOptionalOnes) {
  SoundBank bank;
  std::vector<std::string> problems;
  ReadSounds(R"({"sounds": [
      {"name": "Full", "wave": "saw", "startHz": 300, "endHz": 150, "seconds": 0.5,
       "attack": 0.01, "decay": 0.02, "sustain": 0.4, "release": 0.1, "noise": 0.25,
       "volume": 0.7},
      {"name": "Short", "wave": "noise", "seconds": 0.1}],
    "tunes": [{"name": "Song", "bpm": 90, "lead": "sine", "bass": "saw", "volume": 0.2,
               "melody": [60, -1, 0, 64], "bassLine": [36]},
              {"name": "Bare", "bpm": 120, "melody": [60]}]})",
             "test.json", bank, problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  // Names keep the order of the file, with the sounds ahead of the tunes.
  EXPECT_EQ(bank.Names(), (std::vector<std::string>{"Full", "Short", "Song", "Bare"}));
  const Recipe& full = bank.RecipeFor("Full");
  EXPECT_EQ(full.wave, Wave::Saw);
  EXPECT_FLOAT_EQ(full.startHz, 300);
  EXPECT_FLOAT_EQ(full.endHz, 150);
  EXPECT_FLOAT_EQ(full.seconds, 0.5f);
  EXPECT_FLOAT_EQ(full.envelope.attack, 0.01f);
  EXPECT_FLOAT_EQ(full.envelope.decay, 0.02f);
  EXPECT_FLOAT_EQ(full.envelope.sustain, 0.4f);
  EXPECT_FLOAT_EQ(full.envelope.release, 0.1f);
  EXPECT_FLOAT_EQ(full.noise, 0.25f);
  EXPECT_FLOAT_EQ(full.volume, 0.7f);
  // The optional keys are compared with a freshly made recipe, so the test still holds if a
  // default value is changed.
  const Recipe defaults;
  const Recipe& shortOne = bank.RecipeFor("Short");
  EXPECT_EQ(shortOne.wave, Wave::Noise);
  EXPECT_FLOAT_EQ(shortOne.envelope.release, defaults.envelope.release);
  EXPECT_FLOAT_EQ(shortOne.volume, defaults.volume);
  const Tune* song = bank.TuneFor("Song");
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->lead, Wave::Sine);
  EXPECT_EQ(song->bass, Wave::Saw);
  // Both -1 and 0 are kept as they stand. The bass line may be shorter than the melody, here one
  // note against four.
  EXPECT_EQ(song->melody, (std::vector<int>{60, -1, 0, 64}));
  EXPECT_EQ(song->bassLine, std::vector<int>{36});
  const Tune* bare = bank.TuneFor("Bare");
  ASSERT_NE(bare, nullptr);
  // A tune needs no bass line; leaving it out gives an empty list and no problem.
  EXPECT_TRUE(bare->bassLine.empty());
  EXPECT_FLOAT_EQ(bare->volume, Tune{}.volume);
}

TEST(SoundBank, ABadEntryIsLeftOutWithItsReasonAndTheRestAreRead) {
  // Each case is one faulty entry, the list it goes in, and the exact problem expected, without
  // the file name.
  const struct {
    const char* list;
    const char* entry;
    const char* problem;
  } cases[] = {
      {"sounds", R"({"wave": "sine", "seconds": 1})", "entry 1 of \"sounds\" has no \"name\""},
      {"sounds", "7", "entry 1 of \"sounds\" has no \"name\""},
      {"sounds", R"({"name": "X", "seconds": 1})", "\"X\" left out: \"wave\" is missing"},
      {"sounds", R"({"name": "X", "wave": "sine"})", "\"X\" left out: \"seconds\" is missing"},
      {"sounds", R"({"name": "X", "wave": "bell", "seconds": 1})",
       "\"X\" left out: \"wave\" must be one of sine, square, saw, triangle, noise"},
      {"sounds", R"({"name": "X", "wave": "sine", "seconds": 1, "sustian": 0.5})",
       "\"X\" left out: unknown key \"sustian\""},
      {"sounds", R"({"name": "X", "wave": "sine", "seconds": 600})",
       "\"X\" left out: \"seconds\" must be a number from 0.001 to 30"},
      {"sounds", R"({"name": "X", "wave": "sine", "seconds": "1"})",
       "\"X\" left out: \"seconds\" must be a number from 0.001 to 30"},
      {"sounds", R"({"name": "X", "wave": "sine", "seconds": 1, "volume": -0.5})",
       "\"X\" left out: \"volume\" must be a number from 0 to 1"},
      {"sounds", R"({"name": "Good", "wave": "sine", "seconds": 1})",
       "\"Good\" left out: the name is already taken"},
      {"tunes", R"({"name": "T", "bpm": 0, "melody": [60]})",
       "\"T\" left out: \"bpm\" must be a number from 20 to 400"},
      {"tunes", R"({"name": "T", "bpm": 120})", "\"T\" left out: \"melody\" is missing"},
      {"tunes", R"({"name": "T", "bpm": 120, "melody": []})",
       "\"T\" left out: \"melody\" must be a list of up to 1024 notes, each -1 to 127"},
      {"tunes", R"({"name": "T", "bpm": 120, "melody": [60, 128]})",
       "\"T\" left out: \"melody\" must be a list of up to 1024 notes, each -1 to 127"},
      {"tunes", R"({"name": "T", "bpm": 120, "melody": [60], "bassLine": [1.5]})",
       "\"T\" left out: \"bassLine\" must be a list of up to 1024 notes, each -1 to 127"},
      {"tunes", R"({"name": "Good", "bpm": 120, "melody": [60]})",
       "\"Good\" left out: the name is already taken"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // The good entry has to suit the list under test, since a tune needs a bpm and a melody where
    // a sound needs a wave and a length.
    const std::string good = std::string(c.list) == "tunes"
                                 ? R"({"name": "Good", "bpm": 100, "melody": [60]})"
                                 : R"({"name": "Good", "wave": "sine", "seconds": 1})";
    // A bad entry comes before the good one, except a second use of the good one's name.
    const bool clash = std::string(c.problem).find("already taken") != std::string::npos;
    // A fresh bank for each case, or "Good" would already be taken from the second case on.
    SoundBank bank;
    std::vector<std::string> problems;
    // For the entry 7 this builds {"sounds": [7, {"name": "Good", ...}]}, whose problem names
    // entry 1, as entries are counted from one.
    ReadSounds(std::string("{\"") + c.list + "\": [" + (clash ? good : c.entry) + ", " +
                   (clash ? c.entry : good) + "]}",
               "bad.json", bank, problems);
    // Comparing the whole list also shows that one bad entry gives one problem, and that the good
    // entry gives none.
    EXPECT_EQ(problems, std::vector<std::string>{std::string("bad.json: ") + c.problem});
    EXPECT_TRUE(bank.Has("Good")) << "the good entry is read";
    // Together with the check above, this shows that nothing of the bad entry reached the bank.
    EXPECT_EQ(bank.Names().size(), 1u);
  }
}

TEST(SoundBank, FilesAreReadInNameOrderAndABrokenOneCostsOnlyItself) {
  test::TempDir assets;
  const auto sound = std::filesystem::path(assets.str()) / "Sound";
  std::filesystem::create_directories(sound / "Nested.json");  // a folder, not a file
  // B is written before A, so reading in the order of creation would give the other "Hit". The two
  // differ in their wave, which shows which one won.
  std::ofstream(sound / "B.json")
      << R"({"sounds": [{"name": "Hit", "wave": "saw", "seconds": 2}]})";
  std::ofstream(sound / "A.json")
      << R"({"sounds": [{"name": "Hit", "wave": "sine", "seconds": 1}]})";
  // Cut off inside an object, so it cannot be parsed at all. The next two files are valid JSON of
  // the wrong shape.
  std::ofstream(sound / "C.json") << R"({"sounds": [{"name": "Half")";
  std::ofstream(sound / "D.json") << R"([1, 2])";
  std::ofstream(sound / "E.json") << R"({"music": []})";
  std::ofstream(sound / "Notes.txt") << "not a sound file";
  Log log;
  std::vector<std::string> warnings;
  log.SetSink([&](LogLevel, std::string_view line) { warnings.emplace_back(line); });
  const SoundBank bank = LoadSoundBank(assets.str(), log);
  EXPECT_EQ(bank.Names(), std::vector<std::string>{"Hit"});
  EXPECT_EQ(bank.RecipeFor("Hit").wave, Wave::Sine) << "A.json is read first";
  // One warning each for B, C, D and E; the folder named like a file and the text file are passed
  // over in silence. It is an assertion because the lines below index the list.
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[0], "sounds: B.json: \"Hit\" left out: the name is already taken");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the parser's own wording after the bracket open.
  EXPECT_EQ(warnings[1].rfind("sounds: C.json: not JSON (", 0), 0u) << warnings[1];
  EXPECT_EQ(warnings[2], "sounds: D.json: must be an object with \"sounds\" and \"tunes\"");
  EXPECT_EQ(warnings[3], "sounds: E.json: unknown key \"music\" (only \"sounds\" and \"tunes\")");

  // No folder at all: every clip is the blip, with a warning.
  warnings.clear();
  const SoundBank none = LoadSoundBank(assets.file("nowhere"), log);
  EXPECT_TRUE(none.Names().empty());
  // Even an empty bank answers with a usable recipe, the shared fallback, compared here by
  // address.
  EXPECT_EQ(&none.RecipeFor("Hit"), &SoundBank::Fallback());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no sound folder"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace mikiri

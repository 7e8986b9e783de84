// The synthesiser that makes every sound of the game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/sdl/Synth.h"

namespace mikiri {
namespace {

constexpr int kRate = 44100;

float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0 : static_cast<float>(std::sqrt(sum / double(s.size())));
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

TEST(Synth, EveryRecipeSoundsForItsLengthAndEndsQuietly) {
  std::vector<std::string_view> names = KnownClips();
  names.push_back("NoSuchClip");  // the default recipe
  for (std::string_view name : names) {
    SCOPED_TRACE(std::string(name));
    if (const Tune* tune = TuneFor(name)) {
      const auto s = Render(*tune, kRate);
      EXPECT_NEAR(double(s.size()) / kRate, TuneSeconds(*tune), 0.01);
      EXPECT_GT(Rms(s), 0.02f);
      EXPECT_LE(Peak(s), 1.f);
      continue;
    }
    const Recipe& r = RecipeFor(name);
    const auto s = Render(r, kRate);
    EXPECT_EQ(s.size(), static_cast<size_t>(std::lround(r.seconds * kRate)));
    EXPECT_GT(Rms(s), 0.02f);
    EXPECT_LE(Peak(s), 1.f);
    // The release brings it to silence, so the end makes no click.
    EXPECT_LT(std::fabs(s.back()), 0.01f);
  }
}

TEST(Synth, UnknownNamesShareTheDefaultAndSoundsNeverChange) {
  EXPECT_EQ(&RecipeFor("NoSuchClip"), &RecipeFor("AnotherUnknown"));
  EXPECT_NE(&RecipeFor("KatanaClash"), &RecipeFor("NoSuchClip"));
  EXPECT_EQ(TuneFor("KatanaClash"), nullptr);
  ASSERT_NE(TuneFor("NBattle"), nullptr);
  EXPECT_NE(TuneFor("BBattle"), TuneFor("NBattle"));
  // Noise included, the same recipe always gives the same samples.
  EXPECT_EQ(Render(RecipeFor("Explosion"), kRate), Render(RecipeFor("Explosion"), kRate));
  EXPECT_NE(Render(RecipeFor("Explosion"), kRate), Render(RecipeFor("Fire"), kRate));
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
  auto crossings = [&](size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
      if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
  };
  const size_t tenth = s.size() / 10;
  EXPECT_NEAR(crossings(0, tenth) / 0.1 / 2, 215, 25);  // about 200 Hz at the start
  EXPECT_NEAR(crossings(s.size() - tenth, s.size()) / 0.1 / 2, 750, 60);  // near 800 at the end
}

}  // namespace
}  // namespace mikiri

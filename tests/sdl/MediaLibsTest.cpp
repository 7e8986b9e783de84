// The text, image and sound libraries are opened when first needed: a headless run never
// loads them, and without them the game draws and plays what it can and says why.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/MediaLibs.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlAudio.h"
#include "sdl/SdlFixture.h"
#include "support/RunMikiri.h"

namespace mikiri {
namespace {

using test::SdlFixture;

constexpr MediaLib kLibs[] = {MediaLib::Text, MediaLib::Image};
constexpr const char* kNotThere = "libmikiri-not-there.so.0";

const char* NameOf(MediaLib lib) {
  return lib == MediaLib::Text ? "SDL_ttf" : "SDL_image";
}

// The members of the library's table that are not set.
std::vector<std::string> Unset(MediaLib lib) {
  std::vector<std::string> out;
#define MIKIRI_CHECK_SET(member, symbol) \
  if (!t.member) out.push_back(#symbol);
  if (lib == MediaLib::Text) {
    const TtfFunctions& t = Ttf();
    MIKIRI_TTF_FUNCTIONS(MIKIRI_CHECK_SET)
  } else {
    const ImgFunctions& t = Img();
    MIKIRI_IMG_FUNCTIONS(MIKIRI_CHECK_SET)
  }
#undef MIKIRI_CHECK_SET
  return out;
}

// A test that takes libraries away puts them back under their usual names.
struct MediaLibs : ::testing::Test {
  void TearDown() override {
    for (MediaLib lib : kLibs) ReopenMediaLib(lib, MediaLibNames(lib));
  }
};

TEST_F(MediaLibs, EachOpensUnderItsUsualNameWithEveryFunction) {
  for (MediaLib lib : kLibs) {
    SCOPED_TRACE(NameOf(lib));
    EXPECT_TRUE(MediaLibOpen(lib)) << MediaLibError(lib);
    EXPECT_TRUE(MediaLibTried(lib));
    EXPECT_EQ(Unset(lib), std::vector<std::string>{});
  }
  // The library's own functions, working.
  ASSERT_EQ(Ttf().Init(), 0) << SDL_GetError();
  EXPECT_NE(Ttf().WasInit(), 0);
  Ttf().Quit();
  SDL_RWops* svg = SDL_RWFromConstMem(test::kWhiteSvg, static_cast<int>(strlen(test::kWhiteSvg)));
  SDL_Surface* s = Img().LoadSizedSVG_RW(svg, 20, 0);
  SDL_RWclose(svg);
  ASSERT_NE(s, nullptr) << SDL_GetError();
  EXPECT_EQ(s->w, 20);
  SDL_FreeSurface(s);
}

// Not there, there but another library, or no name at all: never used, and every call
// fails as the library's own would when it cannot work, with the reason as SDL's error.
TEST_F(MediaLibs, OneThatCannotBeOpenedOrLacksAFunctionFailsEveryCallWithTheReason) {
  struct Case {
    std::vector<std::string> names;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{kNotThere}, std::string("cannot be loaded: ") + kNotThere},
      {{"libSDL2-2.0.so.0", kNotThere}, "cannot be used: libSDL2-2.0.so.0 has no "},
      {{kNotThere, "libSDL2-2.0.so.0"}, std::string("cannot be loaded: ") + kNotThere},
      {{}, "cannot be loaded: no library name to try"},
  };
  for (const Case& c : cases)
    for (MediaLib lib : kLibs) {
      SCOPED_TRACE(std::string(NameOf(lib)) + ": " + c.says);
      ReopenMediaLib(lib, c.names);
      EXPECT_FALSE(MediaLibOpen(lib));
      const std::string error = MediaLibError(lib);
      EXPECT_EQ(error.rfind(NameOf(lib), 0), 0u) << error;
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_EQ(Unset(lib), std::vector<std::string>{}) << "a stand-in for every function";
    }

  // The stand-ins: what the game's callers test for failure fails, with the reason.
  const std::string ttf = MediaLibError(MediaLib::Text);
  const std::string img = MediaLibError(MediaLib::Image);
  SDL_ClearError();
  EXPECT_EQ(Ttf().Init(), -1);
  EXPECT_EQ(SDL_GetError(), ttf);
  EXPECT_EQ(Ttf().WasInit(), 0);
  EXPECT_EQ(Ttf().OpenFontIndex("any.ttf", 16, 0), nullptr);
  int extent = 0, count = 0;
  EXPECT_EQ(Ttf().MeasureUTF8(nullptr, "x", 10, &extent, &count), -1);
  EXPECT_EQ(Ttf().RenderUTF8_Blended(nullptr, "x", SDL_Color{}), nullptr);
  EXPECT_EQ(Ttf().FontLineSkip(nullptr), 0);
  EXPECT_EQ(Ttf().FontFaceFamilyName(nullptr), nullptr);
  EXPECT_EQ(Ttf().GlyphIsProvided32(nullptr, 0x3042), 0);
  Ttf().SetFontStyle(nullptr, 0);
  EXPECT_EQ(Ttf().SetFontSize(nullptr, 12), -1);
  Ttf().SetFontHinting(nullptr, 0);
  Ttf().CloseFont(nullptr);
  Ttf().Quit();

  SDL_ClearError();
  EXPECT_EQ(Img().Load("any.png"), nullptr);
  EXPECT_EQ(SDL_GetError(), img);
  EXPECT_EQ(Img().LoadSizedSVG_RW(nullptr, 10, 10), nullptr);
  EXPECT_EQ(Img().SavePNG(nullptr, "any.png"), -1);

  // A later name that opens is used; so the library is used again.
  for (MediaLib lib : kLibs) {
    ReopenMediaLib(lib, {kNotThere, MediaLibNames(lib).front()});
    EXPECT_TRUE(MediaLibOpen(lib)) << MediaLibError(lib);
    EXPECT_EQ(Unset(lib), std::vector<std::string>{});
  }
  EXPECT_EQ(Ttf().Init(), 0) << SDL_GetError();
  Ttf().Quit();
}

TEST_F(MediaLibs, WithoutThemTheGameDrawsAndPlaysWhatItCanAndSaysWhy) {
  for (MediaLib lib : kLibs) ReopenMediaLib(lib, {kNotThere});
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlFixture f;
  f.game.SetScreenSize({320, 180});
  f.AddCamera(Color::Rgb(0x204080));
  f.AddSprite("hero", "test/halves", {0, 0, 0});
  f.AddUi(f.AddCanvas("Canvas"), "LvTx", {0, 0}, {300, 60}).AddComponent<Text>().text = "Lv 1";

  // The frame: the camera's background, without the art or the text.
  OffscreenRenderer offscreen(f.game);
  Picture frame;
  std::string error;
  ASSERT_TRUE(offscreen.Render(frame, error)) << error;
  ASSERT_NE(offscreen.frame(), nullptr);
  EXPECT_EQ(offscreen.frame()->stats().artRasterised, 0u);
  EXPECT_EQ(offscreen.frame()->stats().textRendered, 0u);
  const auto middle = frame.at(160, 90);
  EXPECT_EQ(middle.r, 0x20);
  EXPECT_EQ(middle.g, 0x40);
  EXPECT_EQ(middle.b, 0x80);
  EXPECT_GE(f.LogCount("SDL_ttf cannot be loaded"), 1);
  EXPECT_GE(f.LogCount("SDL_image cannot be loaded"), 1);

  // A screenshot cannot be written, and says why.
  EXPECT_FALSE(offscreen.Save(f.assets.file("shot.png"), error));
  EXPECT_NE(error.find("SDL_image cannot be loaded"), std::string::npos) << error;

  // The sound needs SDL alone: it plays.
  SdlAudio audio(f.log, true, LoadSoundBank(MIKIRI_ASSET_DIR, f.log));
  ASSERT_TRUE(audio.isOpen());
  auto& music = f.game.CreateObject("NBattle").AddComponent<AudioSource>();
  music.clip = "NBattle";
  audio.Play(music, false, false);
  audio.Collect(true);
  EXPECT_EQ(audio.PlayingChannels(music), 1);
  audio.Stop(music);
  EXPECT_EQ(audio.PlayingChannels(music), 0);
}

// The dynamic loader's account of a real run of the program (LD_DEBUG): which of the media
// libraries it loaded, by their file names (SDL2_mixer among them, which nothing should load).
std::vector<std::string> MediaLoaded(const std::string& args, const std::string& input,
                                     bool& sdlSeen) {
  const RunResult r = Mikiri(args, input, "LD_DEBUG=libs");
  EXPECT_EQ(r.exitCode, 0) << args << "\n"
                           << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  // The program links SDL2: its loading shows that the account was read at all.
  sdlSeen = r.err.find("libSDL2-2.0.so") != std::string::npos;
  std::vector<std::string> out;
  for (const char* stem : {"libSDL2_ttf", "libSDL2_image", "libSDL2_mixer"})
    if (r.err.find(stem) != std::string::npos) out.push_back(stem);
  return out;
}

TEST(HeadlessRuns, LoadNoneOfTheMediaLibraries) {
  test::TempDir dir;
  const std::string data = " --data-dir " + dir.str();
  struct Case {
    std::string args;
    std::string input;
    std::vector<std::string> loaded;
  };
  const std::vector<Case> cases = {
      {"--headless --seed 1" + data, "", {}},
      {"--headless --automation --battle 11 --seed 1" + data,
       "{\"cmd\":\"steps\",\"n\":300}\n{\"cmd\":\"state\"}\n{\"cmd\":\"quit\"}\n",
       {}},
      {"--headless --replay " MIKIRI_REPLAYS_DIR "/tutorial.replay", "", {}},
      // A screenshot draws: the art and the text libraries, and they show in the account.
      {"--headless --battle 11 --after 0.5 --screenshot " + dir.file("shot.png") + data,
       "",
       {"libSDL2_ttf", "libSDL2_image"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    bool sdlSeen = false;
    EXPECT_EQ(MediaLoaded(c.args, c.input, sdlSeen), c.loaded);
    EXPECT_TRUE(sdlSeen) << "the loader's account was not read";
  }
}

}  // namespace
}  // namespace mikiri

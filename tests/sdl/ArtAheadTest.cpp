// Art made ahead on worker threads: the same pictures as art made when first drawn, made
// before they show, and never a frame that waits for a picture it can draw from another.
// Texts that change every frame stay within their budget.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/Fonts.h"
#include "platform/sdl/Rasteriser.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "sdl/SdlFixture.h"

namespace mikiri {
namespace {

using test::SdlFixture;

// A backdrop large enough to be made in bands, whose shapes and gradient cross the bands'
// edges: a seam would show.
constexpr const char* kBackdropSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1600" height="900" viewBox="0 0 1600 900">)svg"
    R"svg(<defs><linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%">)svg"
    R"svg(<stop offset="0" stop-color="#5fbdf0"/><stop offset="1" stop-color="#d6f1fc"/>)svg"
    R"svg(</linearGradient></defs><rect width="1600" height="900" fill="url(#sky)"/>)svg"
    R"svg(<circle cx="800" cy="450" r="330" fill="#e0a040"/>)svg"
    R"svg(<path d="M0 700 Q400 180 800 640 T1600 520 V900 H0 Z" fill="#6cbf45"/></svg>)svg";

// A software renderer drawing into a surface, as a window's draws, with its own workers.
struct Canvas2 {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<FrameRenderer> frame;
  Canvas2(Game& game, unsigned workers)
      : frame(std::make_unique<FrameRenderer>(renderer, game.log(), FontFor(game), workers)) {
    frame->DrawsInto(surface);
  }
  ~Canvas2() {
    frame.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Draws until nothing is being made (a few seconds at most), then once more.
  void DrawSettled(Game& game) {
    for (int i = 0; i < 3000; ++i) {
      frame->Draw(game);
      if (frame->stats().artPending == 0 && frame->stats().textsPending == 0) break;
      SDL_Delay(1);
    }
    frame->Draw(game);
  }
  Picture::Pixel at(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint8 r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b, &a);
    return {r, g, b, a};
  }
};

struct ArtAhead : SdlFixture, ::testing::Test {
  SpriteRenderer* backdrop = nullptr;
  SceneObject* panel = nullptr;
  ArtAhead() {
    game.SetScreenSize({1280, 720});
    AddCamera({0, 0, 0, 1});
    WriteArt("test/backdrop", kBackdropSvg);
    backdrop = &AddSprite("backdrop", "test/backdrop", {0, 0, 0});
    backdrop->size = {160.f / 9, 10};  // the whole 16:9 view
    SpriteRenderer& left = AddSprite("mirrored", "test/halves", {-3, 1, 0});
    left.flipX = true;
    left.sortingOrder = 1;
    AddSprite("plain", "test/halves", {3, -1, 0}).sortingOrder = 1;
    SceneObject& canvas = AddCanvas("Canvas");
    auto& wide = AddUi(canvas, "Wide", {-300, 200}, {300, 300}).AddComponent<Image>();
    wide.sprite = game.resources().LoadSprite("test/wide");
    wide.preserveAspect = true;
    panel = &AddUi(canvas, "Panel", {300, -200}, {240, 120});
    panel->AddComponent<Image>().sprite = game.resources().LoadSprite("test/halves");
    auto& words = AddUi(*panel, "Words", {0, 0}, {240, 60}).AddComponent<Text>();
    words.text = "見切り！";
    words.fontSize = 40;
    words.outline = {0, 0, 0, 1};
    panel->SetActive(false);
  }
};

TEST_F(ArtAhead, WorkersDrawTheSamePictureOnceTheArtIsMade) {
  panel->SetActive(true);
  Picture whole;
  std::string error;
  ASSERT_TRUE(RenderFrame(game, whole, error)) << error;
  panel->SetActive(false);

  Canvas2 ahead(game, 3);
  ahead.DrawSettled(game);
  // The hidden panel's picture and text were made with the rest: showing it makes nothing
  // new.
  const auto before = ahead.frame->stats();
  EXPECT_GE(before.textsAhead, 1u);
  panel->SetActive(true);
  ahead.frame->Draw(game);
  const auto after = ahead.frame->stats();
  EXPECT_EQ(after.artRasterised, before.artRasterised);
  EXPECT_EQ(after.artWaited, before.artWaited);
  EXPECT_EQ(after.textRendered, before.textRendered);

  // Where an edge crosses the seam of two bands, its smoothing may round otherwise by a
  // shade; nothing else differs.
  int differing = 0, worst = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const auto a = whole.at(x, y), b = ahead.at(x, y);
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      worst = std::max(worst, d);
      if (d > 3) ++differing;
    }
  EXPECT_LE(differing, 20);
  EXPECT_LE(worst, 24);
}

TEST_F(ArtAhead, ANewSizeDrawsFromAnotherWhileItsOwnIsMade) {
  Canvas2 ahead(game, 2);
  ahead.DrawSettled(game);
  const auto settled = ahead.frame->stats();
  backdrop->object().localScale = {1.5f, 1.5f, 1};  // a raster of another size is due
  for (int i = 0; i < 5; ++i) ahead.frame->Draw(game);
  // No frame waited: the old raster stood in (or the new one was already there).
  EXPECT_EQ(ahead.frame->stats().artWaited, settled.artWaited);
  ahead.DrawSettled(game);
  EXPECT_EQ(ahead.frame->stats().artRasterised, settled.artRasterised + 1);
}

// A large picture goes into its texture a band of rows a frame, given no spare time: one
// shown halfway is finished at once and drawn whole.
TEST_F(ArtAhead, APictureShownHalfwayIntoItsTextureIsFinishedAndDrawnWhole) {
  backdrop->object().SetActive(false);
  panel->GetComponent<Image>()->sprite = {};  // the one hidden picture is the backdrop
  Canvas2 ahead(game, 2);
  ahead.frame->SetSpareTime({std::chrono::microseconds{0}, std::chrono::microseconds{0}});
  ahead.frame->Draw(game);  // the backdrop is queued
  SDL_Delay(500);           // and made
  ahead.frame->Draw(game);  // its first rows go in
  ASSERT_EQ(ahead.frame->stats().artPending, 1u) << "the backdrop went in whole";
  backdrop->object().SetActive(true);
  ahead.frame->Draw(game);
  Picture whole;
  std::string error;
  ASSERT_TRUE(RenderFrame(game, whole, error)) << error;
  for (const auto& [x, y] : {std::pair{10, 10}, {640, 200}, {1270, 700}}) {
    const auto a = whole.at(x, y), b = ahead.at(x, y);
    EXPECT_NEAR(a.r, b.r, 3) << x << "," << y;
    EXPECT_NEAR(a.g, b.g, 3) << x << "," << y;
  }
}

TEST_F(ArtAhead, WishedArtIsMadeBeforeItShows) {
  Canvas2 ahead(game, 2);
  ahead.DrawSettled(game);
  const auto settled = ahead.frame->stats();
  game.WishArt({game.resources().LoadSprite("test/white"), {-3, 3}});  // mirrored, 216 px
  ahead.DrawSettled(game);
  EXPECT_EQ(ahead.frame->stats().artRasterised, settled.artRasterised + 1);
  SpriteRenderer& later = AddSprite("later", "test/white", {0, 0, 0});
  later.size = {3, 3};
  later.flipX = true;
  later.sortingOrder = 2;
  ahead.frame->Draw(game);
  EXPECT_EQ(ahead.frame->stats().artRasterised, settled.artRasterised + 1);
  EXPECT_EQ(ahead.frame->stats().artWaited, settled.artWaited);
}

// Hidden art is made ahead, the smallest first, up to its budget: of three hidden
// backdrops (the map's other areas) one is made ahead, the others when they show.
TEST_F(ArtAhead, HiddenArtIsMadeAheadOnlyWithinItsBudget) {
  SceneObject& areas = game.CreateObject("Areas");
  for (int i = 0; i < 3; ++i) {
    WriteArt("test/area" + std::to_string(i), kBackdropSvg);
    SpriteRenderer& area =
        AddSprite("area" + std::to_string(i), "test/area" + std::to_string(i), {0, 0, 0});
    area.size = {160.f / 9, 10};
    area.object().SetParent(&areas);
  }
  areas.SetActive(false);
  Canvas2 ahead(game, 2);
  ahead.DrawSettled(game);
  const auto settled = ahead.frame->stats();
  const size_t backdrop = 1280 * 720 * 4;
  static_assert(1280 * 720 * 4 <= FrameRenderer::kAheadBudget &&
                2 * 1280 * 720 * 4 > FrameRenderer::kAheadBudget);
  EXPECT_LT(settled.artBytes, 3 * backdrop) << "the shown backdrop and one area at most";
  EXPECT_GE(settled.artBytes, 2 * backdrop) << "one area made ahead";
  areas.SetActive(true);
  ahead.DrawSettled(game);
  EXPECT_EQ(ahead.frame->stats().artRasterised, settled.artRasterised + 2);
}

// Past a scene's first frame, a small picture not made yet shows once it is made instead of
// holding up the frame: here the one worker is still busy with hidden pictures queued a
// frame before.
TEST_F(ArtAhead, ASmallPictureNotMadeYetShowsLateRatherThanHoldingUpTheFrame) {
  Canvas2 ahead(game, 1);
  ahead.DrawSettled(game);
  for (int i = 0; i < 4; ++i) {
    WriteArt("test/hidden" + std::to_string(i), kBackdropSvg);
    SpriteRenderer& hidden =
        AddSprite("hidden" + std::to_string(i), "test/hidden" + std::to_string(i), {0, 0, 0});
    hidden.size = {160.f / 9, 10};
    hidden.object().SetActive(false);
  }
  ahead.frame->Draw(game);  // the hidden pictures are queued, the worker begins them
  const auto before = ahead.frame->stats();
  WriteArt("test/effect", kBackdropSvg);
  SpriteRenderer& effect = AddSprite("effect", "test/effect", {0, 0, 0});
  effect.size = {4, 2.25f};  // 288 × 162 pixels, never made before
  effect.sortingOrder = 5;
  ahead.frame->Draw(game);
  const auto after = ahead.frame->stats();
  // Skipped this frame (or, on a machine quick enough, made in time): never waited for.
  EXPECT_EQ(after.artWaited, before.artWaited) << "the frame waited for the new picture";
  EXPECT_LE(after.artLate, before.artLate + 1);
  ahead.DrawSettled(game);
  Picture whole;
  std::string error;
  ASSERT_TRUE(RenderFrame(game, whole, error)) << error;
  EXPECT_NEAR(ahead.at(640, 360).r, whole.at(640, 360).r, 3) << "shown once made";
}

// A backdrop faded over the plain background (the stage darkening under a boss) shows its
// new look whole in the frame it is asked for, top to bottom, each pixel the backdrop
// tinted and laid by its alpha over the plain colour.
TEST_F(ArtAhead, ABackdropsNewLookShowsWholeInTheFrameItIsAskedFor) {
  game.mainCamera()->background = {0.2f, 0.4f, 0.8f, 1};
  Canvas2 ahead(game, 2);
  ahead.DrawSettled(game);
  std::vector<Picture::Pixel> light;
  const int rows[] = {10, 360, 700};
  for (int y : rows) light.push_back(ahead.at(640, y));
  backdrop->color = {0.5f, 0.5f, 0.5f, 0.6f};
  ahead.frame->Draw(game);
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i]);
    const auto now = ahead.at(640, rows[i]);
    // The tint and alpha in steps of 1/255, as drawn.
    const double a = 153 / 255.0, k = 128 / 255.0;
    EXPECT_NEAR(now.r, light[i].r * k * a + 0.2 * 255 * (1 - a), 2);
    EXPECT_NEAR(now.g, light[i].g * k * a + 0.4 * 255 * (1 - a), 2);
    EXPECT_NEAR(now.b, light[i].b * k * a + 0.8 * 255 * (1 - a), 2);
  }
  EXPECT_GT(ahead.frame->stats().ownCopies, 0u) << "drawn by software drawing's own loops";
}

// Hundreds of hidden texts (the map's lists): the text thread lays out no more than the text
// budget ahead of the frames that collect them, and those the cache has no room for are let
// go rather than stored to push out the texts shown.
TEST_F(ArtAhead, HiddenTextsAreLaidOutAheadOnlyWithinTheTextBudget) {
  SceneObject& canvas = AddCanvas("Lists");
  SceneObject& list = AddUi(canvas, "List", {0, 0}, {1200, 700});
  for (int i = 0; i < 300; ++i) {
    auto& t = AddUi(list, "Row" + std::to_string(i), {0, 0}, {1200, 60}).AddComponent<Text>();
    t.text = "ステージ " + std::to_string(i) + " 見切りの極意";
    t.fontSize = 24;  // 100 to 150 KiB a text with its outline
    t.outline = {0, 0, 0, 1};
  }
  list.SetActive(false);
  Canvas2 ahead(game, 2);
  size_t most = 0;
  for (int i = 0; i < 10000; ++i) {  // a few seconds at most, under the sanitizers too
    ahead.frame->Draw(game);
    const auto st = ahead.frame->stats();
    most = std::max(most, st.textsHeldBytes);
    EXPECT_LE(st.textBytes, FrameRenderer::kTextBudget);
    if (st.textsPending == 0) break;
    SDL_Delay(1);
  }
  EXPECT_EQ(ahead.frame->stats().textsPending, 0u) << "every hidden text was laid out";
  // One text past the budget at most (the largest of these, with its outline, some 150 KiB):
  // the thread stops once it holds the budget.
  EXPECT_LE(most, FrameRenderer::kTextBudget + (192u << 10));
  EXPECT_GT(most, 0u);
}

// A word that pops (its size changing every frame or two) draws its last layout scaled until
// its size holds, then is laid out once at that size.
TEST_F(ArtAhead, TextChangingSizeDrawsItsLastLayoutScaledUntilTheSizeHolds) {
  panel->SetActive(true);
  Canvas2 ahead(game, 2);
  ahead.DrawSettled(game);
  auto& words = *panel->Find("Words")->GetComponent<Text>();
  const auto settled = ahead.frame->stats();
  for (int size = 41; size < 60; ++size) {
    words.fontSize = size;
    ahead.frame->Draw(game);
    if (size % 2) ahead.frame->Draw(game);  // some sizes shown two frames
  }
  const auto popping = ahead.frame->stats();
  EXPECT_EQ(popping.textRendered, settled.textRendered);
  EXPECT_EQ(popping.textsScaled, settled.textsScaled + 29);
  EXPECT_EQ(popping.textsPending, 0u) << "no size it passed through is laid out";
  // The size held: laid out once at it (a word this large on the text thread, for a frame
  // soon), still drawn scaled until then.
  for (int i = 0; i < FrameRenderer::kSizeHolds; ++i) ahead.frame->Draw(game);
  EXPECT_EQ(ahead.frame->stats().textsDeferred, popping.textsDeferred + 1) << "asked for once";
  ahead.DrawSettled(game);
  EXPECT_EQ(ahead.frame->stats().textRendered, settled.textRendered + 1);
}

// Past a scene's first frame, no frame lays out text itself: a new word, a changed figure and
// a new line of talk go to the text thread, first of its work. The figure shows as it was
// meanwhile, the new ones a frame or two later.
TEST_F(ArtAhead, NewAndChangedTextsAreLaidOutOnTheTextThread) {
  SceneObject& canvas = AddCanvas("Talk");
  auto& line = AddUi(canvas, "Line", {0, -250}, {1000, 80}).AddComponent<Text>();
  line.text = "師匠　：　戦闘で困っておるのだろう？";
  line.fontSize = 30;
  auto& figure = AddUi(canvas, "Figure", {0, 250}, {200, 60}).AddComponent<Text>();
  figure.text = "100";
  figure.fontSize = 26;
  Canvas2 ahead(game, 2);
  ahead.DrawSettled(game);
  const auto settled = ahead.frame->stats();
  EXPECT_EQ(settled.textsDeferred, 0u) << "the first frame lays out all it shows";
  auto& popup = AddUi(canvas, "Popup", {300, 250}, {200, 60}).AddComponent<Text>();
  popup.text = "12";
  popup.fontSize = 26;
  figure.text = "99";
  line.text = "師匠　：　わしが指南してやろう";
  ahead.frame->Draw(game);
  const auto next = ahead.frame->stats();
  EXPECT_EQ(next.textRendered, settled.textRendered) << "none laid out in the frame";
  EXPECT_EQ(next.textsDeferred, settled.textsDeferred + 3);
  ahead.DrawSettled(game);
  const auto done = ahead.frame->stats();
  EXPECT_EQ(done.textRendered, settled.textRendered + 3);
  EXPECT_EQ(done.textsPending, 0u);
  // All three are laid out now: the frame after draws them without asking again.
  ahead.frame->Draw(game);
  EXPECT_EQ(ahead.frame->stats().textsDeferred, done.textsDeferred);
}

// Workers begin no picture past what they may hold untaken, and a picture larger than that
// (its bands following its first) is still made whole.
TEST(Rasteriser, WorkersHoldNoMoreThanTheirShareUntilPicturesAreTaken) {
  const auto svg = std::make_shared<const std::string>(kBackdropSvg);
  Rasteriser r(3);
  std::vector<Rasteriser::JobPtr> jobs;
  const size_t picture = 640 * 360 * 4;  // under a quarter of the share, made whole
  for (int i = 0; i < 24; ++i) jobs.push_back(r.Submit({svg, 640, 360}));
  const size_t share = Rasteriser::kHeldBytes / picture * picture;
  for (int i = 0; i < 2000 && r.held() < share; ++i) SDL_Delay(1);
  SDL_Delay(50);  // time to begin more, were they allowed
  EXPECT_EQ(r.held(), share);
  EXPECT_FALSE(Rasteriser::Done(*jobs.back())) << "made before anything was taken";
  // Twice the share across, in bands: its first band waits for the rest to be taken.
  jobs.push_back(r.Submit({svg, 1920, 1080}));
  for (auto& job : jobs) {
    Rasteriser::Raster made = Rasteriser::Take(*job);
    ASSERT_FALSE(made.parts.empty()) << made.error;
    for (SDL_Surface* part : made.parts) SDL_FreeSurface(part);
  }
  EXPECT_EQ(r.held(), 0u);
}

TEST(Rasteriser, CutsOnlyAPictureDrawnAtItsOwnShapeIntoBands) {
  auto svg = [](std::string s) { return std::make_shared<const std::string>(std::move(s)); };
  Rasteriser::Request own{svg(kBackdropSvg), 1280, 720};
  const auto bands = Rasteriser::Bands(own, 4);
  ASSERT_EQ(bands.size(), 4u);
  int rows = 0;
  for (const auto& b : bands) {
    EXPECT_EQ(b.w, 1280);
    EXPECT_TRUE(b.crop);
    rows += b.h;
  }
  EXPECT_EQ(rows, 720);
  EXPECT_NE(bands[1].svg->find(R"svg(viewBox="0 225 1600 225")svg"), std::string::npos)
      << *bands[1].svg;

  struct Case {
    const char* why;
    Rasteriser::Request request;
  };
  const Case whole[] = {
      {"stretched", {svg(kBackdropSvg), 1280, 500}},
      {"kept in shape", {svg(kBackdropSvg), 1280, 720, true}},
      {"no viewBox",
       {svg(R"svg(<svg width="1600" height="900"><rect width="9" height="9"/></svg>)svg"), 1280,
        720}},
      {"a unit",
       {svg(R"svg(<svg width="16cm" height="9cm" viewBox="0 0 16 9"></svg>)svg"), 1280, 720}},
  };
  for (const Case& c : whole) EXPECT_TRUE(Rasteriser::Bands(c.request, 4).empty()) << c.why;
}

// Texts that change every frame (a counter, a timer): their renders are let go as new ones
// come, a few at a time, and what is kept stays within the budget.
TEST(TextChurn, ChangingTextsStayWithinTheBudgetAndAreLetGoAsTheyCome) {
  struct Fixture : SdlFixture {
    Fixture() {
      game.SetScreenSize({1280, 720});
      AddCamera({0, 0, 0, 1});
    }
  } s;
  SceneObject& canvas = s.AddCanvas("Canvas");
  std::vector<Text*> texts;
  for (int i = 0; i < 50; ++i) {
    auto& t = s.AddUi(canvas, "T" + std::to_string(i), {-500.f + 20 * i, 0}, {400, 60})
                  .AddComponent<Text>();
    t.fontSize = 20;
    texts.push_back(&t);
  }
  OffscreenRenderer offscreen(s.game);
  std::string error;
  uint64_t released = 0;
  for (int frame = 0; frame < 400; ++frame) {
    for (size_t i = 0; i < texts.size(); ++i)
      texts[i]->text = std::to_string(frame * 1000 + static_cast<int>(i));
    ASSERT_TRUE(offscreen.Draw(error)) << error;
    const auto st = offscreen.frame()->stats();
    // This frame's texts (far less than the budget here) may go past it; nothing older does.
    EXPECT_LE(st.textBytes, 2 * FrameRenderer::kTextBudget);
    // About what came in this frame (longer strings push out more of the shorter) and a
    // few stale ones go in one frame.
    EXPECT_LE(st.textReleased - released, 2 * texts.size() + FrameRenderer::kReleasesPerFrame);
    released = st.textReleased;
  }
  const auto st = offscreen.frame()->stats();
  EXPECT_EQ(st.textRendered, 400u * texts.size());
  EXPECT_GT(st.textReleased, 300u * texts.size());
}

}  // namespace
}  // namespace mikiri

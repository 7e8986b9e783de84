// Screenshots off screen, with no display, and the renderer's caches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "sdl/SdlFixture.h"

namespace mikiri {
namespace {

using test::SdlFixture;

struct Small : SdlFixture {
  Text* text;
  Small() {
    game.SetScreenSize({320, 180});
    AddCamera(Color::Rgb(0x204080));
    AddSprite("hero", "test/halves", {0, 0, 0});
    SceneObject& canvas = AddCanvas("Canvas");
    text = &AddUi(canvas, "LvTx", {0, 150}, {300, 60}).AddComponent<Text>();
    text->text = "Lv 1";
  }
};

TEST(Screenshot, SavesAPngWithNoDisplayAtAll) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Small f;
  const std::string file = f.assets.file("shot.png");
  std::string error;
  ASSERT_TRUE(SaveScreenshot(f.game, file, error)) << error;
  Picture saved, drawn;
  ASSERT_TRUE(LoadPicture(file, saved, error)) << error;
  ASSERT_TRUE(RenderFrame(f.game, drawn, error)) << error;
  EXPECT_EQ(saved.w, 320);
  EXPECT_EQ(saved.h, 180);
  EXPECT_EQ(saved.rgba, drawn.rgba);
  const auto hero = saved.at(150, 90);  // the red half of the sprite in the middle
  EXPECT_GT(hero.r, 240);
  EXPECT_LT(hero.g, 16);
}

TEST(Screenshot, FailuresAreReportedNotHidden) {
  Small f;
  std::string error;
  const std::string file = f.assets.file("no/such/dir/shot.png");
  EXPECT_FALSE(SaveScreenshot(f.game, file, error));
  EXPECT_NE(error.find(file), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(file));
  error.clear();
  f.game.SetScreenSize({0, 0});
  Picture p;
  EXPECT_FALSE(RenderFrame(f.game, p, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(LoadPicture(f.assets.file("missing.png"), p, error));
}

TEST(Screenshot, ArtAndTextAreMadeOnceAndKeptWhileDrawn) {
  Small f;
  OffscreenRenderer r(f.game);
  Picture p;
  std::string error;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(r.Render(p, error)) << error;
  auto s = r.frame()->stats();
  EXPECT_EQ(s.artRasterised, 1u);
  EXPECT_EQ(s.textRendered, 1u);
  // A changing text makes one new entry per value; the old ones are kept within the text
  // budget (ChangingTextsStayWithinTheBudget... shows them go past it).
  for (int lv = 2; lv < 5; ++lv) {
    f.text->text = "Lv " + std::to_string(lv);
    ASSERT_TRUE(r.Render(p, error));
  }
  EXPECT_EQ(r.frame()->stats().textRendered, 4u);
  for (int i = 0; i < 130; ++i) ASSERT_TRUE(r.Render(p, error));
  EXPECT_EQ(r.frame()->stats().textEntries, 4u);
  EXPECT_EQ(r.frame()->stats().textRendered, 4u);
  // A small change of size reuses the raster; a big one makes another.
  f.game.Find("hero")->localScale = {1.02f, 1.02f, 1};
  ASSERT_TRUE(r.Render(p, error));
  EXPECT_EQ(r.frame()->stats().artRasterised, 1u);
  f.game.Find("hero")->localScale = {2, 2, 1};
  ASSERT_TRUE(r.Render(p, error));
  EXPECT_EQ(r.frame()->stats().artRasterised, 2u);
  // Past the budget the art unused longest goes, never what the frame shows.
  f.game.Find("hero")->localScale = {70, 70, 1};  // 2520 pixels across: 25 MB
  ASSERT_TRUE(r.Render(p, error));
  s = r.frame()->stats();
  EXPECT_EQ(s.artTextures, 1u);
  EXPECT_GT(s.artBytes, FrameRenderer::kArtBudget);
  f.game.Find("hero")->localScale = {1, 1, 1};
  ASSERT_TRUE(r.Render(p, error));
  s = r.frame()->stats();
  EXPECT_EQ(s.artTextures, 1u);
  EXPECT_LT(s.artBytes, 1u << 20);
  EXPECT_EQ(p.at(150, 90).r, 255) << "still drawn after the trim";
}

// Pictures wholly beside the screen are not rasterised: the map's neighbouring areas, a
// screen wide each, cost nothing until the camera goes there. A turned one is kept while its
// corners could reach in.
TEST(Screenshot, PicturesBesideTheScreenAreNotRasterised) {
  Small f;
  // The camera shows 10 units of height: 17.8 units across, x from -8.9 to 8.9.
  for (float x : {-17.8f, 17.8f}) {
    auto& wide = f.AddSprite("beside", "test/wide", {x, 0, 0});
    wide.size = {17.8f, 10};
  }
  OffscreenRenderer r(f.game);
  Picture p;
  std::string error;
  ASSERT_TRUE(r.Render(p, error)) << error;
  EXPECT_EQ(r.frame()->stats().artRasterised, 1u);  // the hero only
  auto& turned = f.AddSprite("turned", "test/wide", {10, 0, 0});
  turned.size = {4, 4};
  turned.object().localRotation.z = 45;
  ASSERT_TRUE(r.Render(p, error));
  EXPECT_EQ(r.frame()->stats().artRasterised, 2u);
}

}  // namespace
}  // namespace mikiri

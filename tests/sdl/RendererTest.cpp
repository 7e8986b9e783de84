// What the native renderer draws, checked by the colour of pixel regions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Particles.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "sdl/SdlFixture.h"

namespace mikiri {
namespace {

using test::SdlFixture;

constexpr Color kSky = {0x20 / 255.f, 0x40 / 255.f, 0x80 / 255.f, 1};

struct Rgb {
  int r, g, b;
};

::testing::AssertionResult Near(const Picture& p, int x, int y, Rgb want, int tolerance = 10) {
  const Picture::Pixel px = p.at(x, y);
  if (std::abs(px.r - want.r) <= tolerance && std::abs(px.g - want.g) <= tolerance &&
      std::abs(px.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is (" << int(px.r) << ", " << int(px.g) << ", "
         << int(px.b) << "), expected (" << want.r << ", " << want.g << ", " << want.b << ")";
}

// Pixels of a screen rectangle that differ from a colour by more than a little.
// Where a screen region has ink: pixels that differ from its background by more than a
// little, their count and bounding box.
struct Ink {
  int count = 0;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int w() const { return x1 - x0 + 1; }
  int h() const { return y1 - y0 + 1; }
  float cx() const { return (x0 + x1) / 2.f; }
  float cy() const { return (y0 + y1) / 2.f; }
};
Ink InkIn(const Picture& p, int x0, int y0, int x1, int y1, Rgb bg, Rgb* only = nullptr) {
  Ink ink;
  for (int y = std::max(0, y0); y < std::min(p.h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(p.w, x1); ++x) {
      const auto px = p.at(x, y);
      const Rgb c = only ? *only : bg;
      const int d = std::abs(px.r - c.r) + std::abs(px.g - c.g) + std::abs(px.b - c.b);
      if (only ? d > 60 : d <= 60) continue;
      ++ink.count;
      ink.x0 = std::min(ink.x0, x);
      ink.y0 = std::min(ink.y0, y);
      ink.x1 = std::max(ink.x1, x);
      ink.y1 = std::max(ink.y1, y);
    }
  return ink;
}

constexpr Rgb kSkyRgb{0x20, 0x40, 0x80};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};

// The main test scene: a 1280×720 screen (no letterbox), the camera at the origin showing
// 10 units of height, so one world unit is 72 pixels and (0, 0) is the pixel (640, 360).
struct Scene : SdlFixture {
  Scene() {
    game.SetScreenSize({1280, 720});
    AddCamera(kSky);
  }
  // With MIKIRI_TEST_SHOTS set to a directory the picture is also saved there, to look at.
  Picture Render(const std::string& name) {
    Picture p;
    std::string error;
    EXPECT_TRUE(RenderFrame(game, p, error)) << error;
    if (const char* dir = std::getenv("MIKIRI_TEST_SHOTS")) {
      EXPECT_TRUE(SaveScreenshot(game, std::string(dir) + "/" + name + ".png", error)) << error;
    }
    return p;
  }
};

TEST(Renderer, WorldSpritesPlaceFlipTurnTintAndSort) {
  Scene s;
  s.AddSprite("plain", "test/halves", {-4, 0, 0});  // x 280..424, y 288..432
  s.AddSprite("flipped", "test/halves", {4, 0, 0}).flipX = true;
  s.AddSprite("turned", "test/halves", {0, 3, 0}).object().localRotation.z = 90;
  s.AddSprite("faded", "test/halves", {0, -3, 0}).color.a = 0.5f;
  auto& mirrored = s.AddSprite("mirrored", "test/halves", {-7, 3, 0});
  mirrored.object().localScale = {-1, 1, 1};
  // Drawn first in hierarchy order, but its sorting order puts it on top.
  auto& top = s.AddSprite("top", "test/white", {7, -3, 0});
  top.color = {1, 1, 0, 1};
  top.sortingOrder = 1;
  s.AddSprite("under", "test/white", {7.5f, -3, 0}).color = {1, 0, 1, 1};
  auto& hidden = s.AddSprite("hidden", "test/white", {-7, -3, 0});
  hidden.object().SetActive(false);
  s.AddSprite("disabled", "test/white", {-4, -3, 0}).enabled = false;

  const Picture p = s.Render("world");
  EXPECT_TRUE(Near(p, 300, 360, kRed));
  EXPECT_TRUE(Near(p, 400, 360, kGreen));
  EXPECT_TRUE(Near(p, 270, 360, kSkyRgb));  // just outside
  EXPECT_TRUE(Near(p, 900, 360, kGreen));   // flipped: green on the left
  EXPECT_TRUE(Near(p, 960, 360, kRed));
  // Turned a quarter counter-clockwise: the red left half now lies at the bottom.
  EXPECT_TRUE(Near(p, 640, 184, kRed));
  EXPECT_TRUE(Near(p, 640, 110, kGreen));
  // Half transparent over the sky.
  EXPECT_TRUE(Near(p, 610, 576, {(255 + 0x20) / 2, 0x40 / 2, 0x80 / 2}));
  // A negative scale mirrors as a flip does.
  EXPECT_TRUE(Near(p, 124, 144, kGreen));
  // The overlap of the two white squares shows the one sorted on top.
  EXPECT_TRUE(Near(p, 1160, 576, {255, 255, 0}));
  EXPECT_TRUE(Near(p, 1220, 576, {255, 0, 255}));
  // Hidden objects and disabled renderers draw nothing.
  EXPECT_TRUE(Near(p, 136, 576, kSkyRgb));
  EXPECT_TRUE(Near(p, 352, 576, kSkyRgb));
}

TEST(Renderer, ParticlesAreSoftDotsInTheirColourOverLife) {
  Scene s;
  SceneObject& o = s.game.CreateObject("sparks");
  o.localPosition = {2, 1, 0};  // (784, 288)
  auto& pe = o.AddComponent<ParticleEffect>();
  pe.startSpeed = 0;
  pe.startSize = 2;  // 144 pixels across
  pe.startLifetime = 2;
  pe.rateOverTime = 0;
  pe.bursts = {{0, 1}};
  pe.startColor = {0, 1, 1, 1};
  pe.endColor = {1, 1, 0, 1};
  pe.Play();
  s.game.Step();
  Picture p = s.Render("particle-young");
  EXPECT_TRUE(Near(p, 784, 288, {0, 255, 255}, 16));
  EXPECT_TRUE(Near(p, 784 + 71, 288, kSkyRgb, 16));  // fades out to the rim
  EXPECT_TRUE(Near(p, 784 + 85, 288, kSkyRgb, 2));
  // Halfway through its life it is halfway to the end colour.
  s.game.Steps(59);
  p = s.Render("particle-old");
  EXPECT_TRUE(Near(p, 784, 288, {128, 255, 128}, 20));
}

// The canvas's 800×450 fills the 1280×720 screen: 1.6 pixels per canvas unit, and a UI
// object at anchored (x, y) from the centre has its centre at (640 + 1.6x, 360 - 1.6y).
TEST(Renderer, CanvasImagesFillsSlidersAndOrder) {
  Scene s;
  SceneObject& canvas = s.AddCanvas("Canvas");
  // Flat colour, a quarter of the radial cover left: the top-right quadrant only.
  auto& quarter = s.AddUi(canvas, "Cover", {-300, 100}, {100, 100}).AddComponent<Image>();
  quarter.color = Color::Rgb(0xff8000);
  quarter.fillMethod = FillMethod::Radial360;
  quarter.fillAmount = 0.25f;
  // Three quarters: all but the top-left quadrant.
  auto& most = s.AddUi(canvas, "Cover2", {-150, 100}, {100, 100}).AddComponent<Image>();
  most.color = Color::Rgb(0xff8000);
  most.fillMethod = FillMethod::Radial360;
  most.fillAmount = 0.75f;
  // Art, filled from the left to half: the red half only.
  auto& half = s.AddUi(canvas, "Half", {0, 100}, {100, 100}).AddComponent<Image>();
  half.sprite = s.game.resources().LoadSprite("test/halves");
  half.fillMethod = FillMethod::Horizontal;
  half.fillAmount = 0.5f;
  // Filled from the bottom to a quarter, tinted.
  auto& low = s.AddUi(canvas, "Low", {150, 100}, {100, 100}).AddComponent<Image>();
  low.sprite = s.game.resources().LoadSprite("test/white");
  low.color = {0, 0, 1, 1};
  low.fillMethod = FillMethod::Vertical;
  low.fillAmount = 0.25f;
  // Kept in shape: a 2:1 picture in a square leaves bands of sky above and below.
  auto& wide = s.AddUi(canvas, "Wide", {300, 100}, {100, 100}).AddComponent<Image>();
  wide.sprite = s.game.resources().LoadSprite("test/wide");
  wide.preserveAspect = true;
  auto& slider = s.AddUi(canvas, "HPSlider", {-250, -100}, {200, 20}).AddComponent<Slider>();
  slider.value = 0.3f;
  slider.fill = Color::Rgb(0x00ff00);
  slider.background = Color::Rgb(0x303030);
  // Hidden: draws nothing, nor does anything under it.
  SceneObject& hidden = s.AddUi(canvas, "Hidden", {0, -100}, {100, 100});
  hidden.AddComponent<Image>().color = Color::Rgb(0xffffff);
  s.AddUi(hidden, "Child", {0, 0}, {50, 50}).AddComponent<Image>();
  hidden.SetActive(false);
  // No art for this one: nothing drawn, one log line however often it is drawn.
  s.AddUi(canvas, "Missing", {150, -100}, {100, 100}).AddComponent<Image>().sprite =
      s.game.resources().LoadSprite("test/none");
  // A later canvas of lower order draws below the first.
  SceneObject& under = s.AddCanvas("Under", -1);
  s.AddUi(under, "Block", {300, -100}, {100, 100}).AddComponent<Image>().color =
      Color::Rgb(0xff00ff);
  s.AddUi(canvas, "OnTop", {325, -100}, {50, 50}).AddComponent<Image>().color =
      Color::Rgb(0xffff00);

  const Picture p = s.Render("canvas");
  constexpr Rgb kOrange{255, 128, 0};
  // Cover centre (160, 200), half size 80.
  EXPECT_TRUE(Near(p, 200, 160, kOrange));  // top right
  EXPECT_TRUE(Near(p, 120, 160, kSkyRgb));  // top left
  EXPECT_TRUE(Near(p, 200, 240, kSkyRgb));  // bottom right
  EXPECT_TRUE(Near(p, 120, 240, kSkyRgb));  // bottom left
  EXPECT_TRUE(Near(p, 390, 160, kSkyRgb));  // the other: top left empty
  EXPECT_TRUE(Near(p, 440, 160, kOrange));
  EXPECT_TRUE(Near(p, 440, 240, kOrange));
  EXPECT_TRUE(Near(p, 360, 240, kOrange));
  EXPECT_TRUE(Near(p, 610, 200, kRed));         // horizontal half: red shows
  EXPECT_TRUE(Near(p, 670, 200, kSkyRgb));      // green is cut away
  EXPECT_TRUE(Near(p, 880, 270, {0, 0, 255}));  // bottom quarter, tinted blue
  EXPECT_TRUE(Near(p, 880, 220, kSkyRgb));
  EXPECT_TRUE(Near(p, 1120, 200, {0, 0, 255}));  // the wide picture's middle
  EXPECT_TRUE(Near(p, 1120, 130, kSkyRgb));      // the band above it
  // Slider from x 80 to 400 at y 520: 30 % green, the rest its background.
  EXPECT_TRUE(Near(p, 120, 520, kGreen));
  EXPECT_TRUE(Near(p, 300, 520, {0x30, 0x30, 0x30}));
  EXPECT_TRUE(Near(p, 640, 520, kSkyRgb));         // hidden
  EXPECT_TRUE(Near(p, 880, 520, kSkyRgb));         // missing art
  EXPECT_TRUE(Near(p, 1060, 520, {255, 0, 255}));  // the lower canvas...
  EXPECT_TRUE(Near(p, 1160, 520, {255, 255, 0}));  // ...under the first
  s.Render("canvas-again");
  EXPECT_EQ(s.LogCount("test/none"), 1);
}

TEST(Renderer, AMaskClipsWhatLiesBelowItToItsRectangle) {
  Scene s;
  SceneObject& canvas = s.AddCanvas("Canvas");
  // A window of 200 × 100 units in the middle: pixels x 480..800, y 280..440.
  SceneObject& window = s.AddUi(canvas, "Window", {0, 0}, {200, 100});
  window.AddComponent<RectMask>();
  s.AddUi(window, "Big", {0, 0}, {400, 400}).AddComponent<Image>().color = Color::Rgb(0xff0000);
  // A window inside it, half outside: x 720..880, so its content shows from 720 to 800 only.
  SceneObject& inner = s.AddUi(window, "Inner", {100, 0}, {100, 100});
  inner.AddComponent<RectMask>();
  s.AddUi(inner, "Blue", {0, 0}, {300, 300}).AddComponent<Image>().color = Color::Rgb(0x0000ff);
  // Drawn after the windows, outside them: the clip is back to the whole screen.
  s.AddUi(canvas, "After", {-300, 0}, {50, 50}).AddComponent<Image>().color = Color::Rgb(0x00ff00);
  // A window scrolled wholly off the screen's edge draws nothing below it.
  SceneObject& gone = s.AddUi(canvas, "Gone", {600, 0}, {50, 50});
  gone.AddComponent<RectMask>();
  s.AddUi(gone, "Wide", {-600, 0}, {2000, 50}).AddComponent<Image>().color = Color::Rgb(0xffffff);

  const Picture p = s.Render("mask");
  EXPECT_TRUE(Near(p, 640, 360, kRed));
  EXPECT_TRUE(Near(p, 490, 290, kRed));     // just inside the window's corner
  EXPECT_TRUE(Near(p, 470, 360, kSkyRgb));  // left of the window
  EXPECT_TRUE(Near(p, 640, 270, kSkyRgb));  // above it
  EXPECT_TRUE(Near(p, 640, 450, kSkyRgb));  // below it
  EXPECT_TRUE(Near(p, 760, 360, {0, 0, 255}));
  EXPECT_TRUE(Near(p, 710, 360, kRed));     // left of the inner window
  EXPECT_TRUE(Near(p, 840, 360, kSkyRgb));  // in the inner window, outside the outer one
  EXPECT_TRUE(Near(p, 160, 360, kGreen));
  EXPECT_TRUE(Near(p, 100, 360, kSkyRgb));  // the off-screen window's content stays off
}

// Texts laid out in a 400×100 box centred on the screen: pixels x 320..960, y 280..440.
struct TextCase {
  const char* name;
  std::string text;
  int fontSize;
  FontStyle style;
  TextAnchor alignment;
  Vec2 screen;
};

Ink DrawText(const TextCase& c, Color outline = {0, 0, 0, 0}, Ink* outlineInk = nullptr) {
  Scene s;
  s.game.SetScreenSize(c.screen);
  SceneObject& canvas = s.AddCanvas("Canvas");
  auto& t = s.AddUi(canvas, "Tx", {0, 0}, {400, 100}).AddComponent<Text>();
  t.text = c.text;
  t.fontSize = c.fontSize;
  t.fontStyle = c.style;
  t.alignment = c.alignment;
  t.color = {1, 1, 1, 1};
  t.outline = outline;
  const Picture p = s.Render(std::string("text-") + c.name);
  if (outlineInk) {
    Rgb red{255, 0, 0};
    *outlineInk = InkIn(p, 0, 0, p.w, p.h, kSkyRgb, &red);
  }
  Rgb white{255, 255, 255};
  return InkIn(p, 0, 0, p.w, p.h, kSkyRgb, &white);
}

TEST(Renderer, TextIsJapaneseScaledStyledAlignedAndBroken) {
  const Vec2 screen{1280, 720};
  const TextCase plain{"plain", "見切り剣士", 30, FontStyle::Normal, TextAnchor::MiddleCenter,
                       screen};
  const Ink base = DrawText(plain);
  // Five full-width glyphs of 30 canvas units = 48 pixels each, centred.
  EXPECT_NEAR(base.w(), 5 * 48, 24);
  EXPECT_NEAR(base.h(), 48, 12);
  EXPECT_NEAR(base.cx(), 640, 6);
  EXPECT_NEAR(base.cy(), 360, 8);

  TextCase c = plain;
  c.name = "bold";
  c.style = FontStyle::Bold;
  EXPECT_GT(DrawText(c).count, base.count * 11 / 10) << "bold has more ink";
  c = plain;
  c.name = "italic";
  c.style = FontStyle::Italic;
  EXPECT_GT(DrawText(c).w(), base.w()) << "italic leans out";

  c = plain;
  c.name = "small-screen";
  c.screen = {640, 360};
  const Ink half = DrawText(c);
  EXPECT_NEAR(half.h(), base.h() / 2, 4) << "the size follows the canvas scale";

  c = plain;
  c.name = "upper-left";
  c.alignment = TextAnchor::UpperLeft;
  Ink ink = DrawText(c);
  EXPECT_NEAR(ink.x0, 320, 8);
  EXPECT_NEAR(ink.y0, 280, 12);
  c.name = "lower-center";
  c.alignment = TextAnchor::LowerCenter;
  ink = DrawText(c);
  EXPECT_NEAR(ink.cx(), 640, 6);
  EXPECT_NEAR(ink.y1, 440, 14);

  // Both line breaks make two lines; neither draws a stray glyph for the '\r'.
  for (const char* text : {"上\n下", "上\r\n下"}) {
    c = plain;
    c.name = "two-lines";
    c.text = text;
    ink = DrawText(c);
    EXPECT_GT(ink.h(), base.h() * 16 / 10) << text;
    EXPECT_LT(ink.w(), 60) << text;
  }
  // A line too long for its box wraps inside it, also without spaces.
  c = plain;
  c.name = "wrapped";
  c.text = "見切り剣士見切り剣士見切り剣士見切り剣士";  // 20 glyphs, 960 pixels on one line
  ink = DrawText(c);
  EXPECT_LE(ink.w(), 640);
  EXPECT_GT(ink.h(), base.h() * 16 / 10);

  // An outline rings the glyphs in its own colour.
  Ink ring;
  c = plain;
  c.name = "outline";
  DrawText(c, {1, 0, 0, 1}, &ring);
  EXPECT_GT(ring.count, 200);
  EXPECT_LE(ring.x0, base.x0);
  EXPECT_GE(ring.x1, base.x1);
}

TEST(Renderer, LetterboxKeepsSixteenByNineOnAnyScreen) {
  Scene s;
  s.game.SetScreenSize({1000, 1000});  // viewport 1000×562.5 from y 218.75
  SceneObject& canvas = s.AddCanvas("Canvas");
  SceneObject& full = s.AddUi(canvas, "Full", {0, 0}, {0, 0});
  full.GetComponent<RectTransform>()->Stretch();
  full.AddComponent<Image>().color = Color::Rgb(0xffff00);
  SceneObject& corner = s.AddUi(canvas, "Corner", {-350, 175}, {100, 100});  // top left
  corner.AddComponent<Image>().color = Color::Rgb(0xff0000);
  s.AddSprite("far", "test/white", {20, 0, 0});  // would land far right of the viewport
  Picture p = s.Render("letterbox-tall");
  EXPECT_TRUE(Near(p, 500, 100, {0, 0, 0}));
  EXPECT_TRUE(Near(p, 500, 900, {0, 0, 0}));
  EXPECT_TRUE(Near(p, 500, 500, {255, 255, 0}));
  EXPECT_TRUE(Near(p, 5, 225, {255, 0, 0}));  // the canvas's top left is the viewport's
  EXPECT_TRUE(Near(p, 5, 214, {0, 0, 0}));
  EXPECT_TRUE(Near(p, 120, 342, {255, 0, 0}));  // 100 units = 125 pixels
  EXPECT_TRUE(Near(p, 120, 346, {255, 255, 0}));
  EXPECT_TRUE(Near(p, 128, 230, {255, 255, 0}));

  s.game.SetScreenSize({1600, 600});  // viewport 1066.7×600 from x 266.7
  full.SetActive(false);
  p = s.Render("letterbox-wide");
  EXPECT_TRUE(Near(p, 200, 300, {0, 0, 0}));
  EXPECT_TRUE(Near(p, 1400, 300, {0, 0, 0}));  // the far sprite stays off the bar
  EXPECT_TRUE(Near(p, 800, 300, kSkyRgb));
  EXPECT_TRUE(Near(p, 275, 5, {255, 0, 0}));
}

}  // namespace
}  // namespace mikiri

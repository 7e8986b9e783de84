// Software drawing's own loops: where a picture lands scaled, turned, flipped, clipped or
// filled part way, and the colour it leaves, checked against the arithmetic and against
// SDL's own software renderer; the bands of rows that share it out among threads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/Bands.h"
#include "platform/sdl/SoftBlit.h"

namespace mikiri {
namespace {

using soft::Box;
using soft::Pixels;
using soft::Quad;
using soft::Rgba;

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}
int Ch(uint32_t p, int shift) {
  return static_cast<int>((p >> shift) & 255);
}

// A picture of its own pixels.
struct Image {
  int w, h;
  std::vector<uint32_t> px;
  Image(int w, int h, uint32_t fill) : w(w), h(h), px(static_cast<size_t>(w * h), fill) {}
  uint32_t& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
  Pixels view(bool alpha = true) { return {px.data(), w, h, w * 4, alpha}; }
};

constexpr uint32_t kRed = 0xffff0000u, kGreen = 0xff00ff00u, kBlue = 0xff0000ffu,
                   kWhite = 0xffffffffu, kGrey = 0xff808080u;

// Each colour channel within `tolerance` levels.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(Ch(a, shift) - Ch(b, shift)) > tolerance) return false;
  return true;
}

// A picture of four coloured quarters drawn where the quad says: each quarter lands where
// stated, and nothing outside the picture's place changes.
TEST(SoftBlit, APictureLandsWhereItsQuadSays) {
  Image src(4, 4, 0);
  const uint32_t quarters[4] = {kRed, kGreen, kBlue, kWhite};  // TL, TR, BL, BR
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.at(x, y) = quarters[(y / 2) * 2 + x / 2];
  struct Case {
    std::string name;
    Quad q;
    int at[4][2];  // a target pixel each quarter reaches, at a corner of the picture
  };
  const std::vector<Case> cases = {
      {"as it is", {3, 2, 4, 4, 0, false}, {{3, 2}, {6, 2}, {3, 5}, {6, 5}}},
      {"twice as large", {1, 1, 8, 8, 0, false}, {{1, 1}, {8, 1}, {1, 8}, {8, 8}}},
      {"upside down", {1, 1, 8, 8, 0, true}, {{1, 8}, {8, 8}, {1, 1}, {8, 1}}},
      // Turned clockwise a quarter: the top left corner goes to the top right.
      {"turned a quarter", {2, 2, 4, 4, 90, false}, {{5, 2}, {5, 5}, {2, 2}, {2, 5}}},
      {"turned half way", {2, 2, 4, 4, 180, false}, {{5, 5}, {2, 5}, {5, 2}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image dst(12, 12, kGrey);
    soft::Draw(src.view(), dst.view(false), {0, 0, 12, 12}, c.q, {}, true);
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Near(dst.at(c.at[i][0], c.at[i][1]), quarters[i], 2))
          << "quarter " << i << ": " << std::hex << dst.at(c.at[i][0], c.at[i][1]);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= c.q.x && x < c.q.x + c.q.w && y >= c.q.y && y < c.q.y + c.q.h;
        if (!inside) {
          EXPECT_EQ(dst.at(x, y), kGrey) << x << "," << y;
        }
      }
  }
}

// The colour a pixel leaves: tinted, then blended by its alpha times the tint's, as SDL's own
// software renderer blends a tinted texture (within a level or two of rounding).
TEST(SoftBlit, TintedPixelsBlendAsSdlBlendsThem) {
  struct Case {
    uint32_t src, dst;
    Rgba tint;
  };
  const std::vector<Case> cases = {
      {Argb(255, 200, 100, 50), Argb(255, 10, 20, 30), {}},
      {Argb(128, 200, 100, 50), Argb(255, 10, 20, 30), {}},
      {Argb(255, 255, 255, 255), Argb(255, 0, 0, 0), {204, 209, 230, 149}},
      {Argb(77, 90, 180, 250), Argb(255, 240, 120, 60), {128, 176, 255, 115}},
      {Argb(0, 255, 255, 255), Argb(255, 40, 50, 60), {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.src << " over " << c.dst);
    // The arithmetic.
    const double a = Ch(c.src, 24) / 255.0 * c.tint.a / 255.0;
    const double want[3] = {Ch(c.src, 16) * c.tint.r / 255.0 * a + Ch(c.dst, 16) * (1 - a),
                            Ch(c.src, 8) * c.tint.g / 255.0 * a + Ch(c.dst, 8) * (1 - a),
                            Ch(c.src, 0) * c.tint.b / 255.0 * a + Ch(c.dst, 0) * (1 - a)};
    // Scaled, so that the upright loop with its column table draws it.
    Image src(4, 4, c.src), dst(8, 8, c.dst);
    soft::Draw(src.view(), dst.view(false), {0, 0, 8, 8}, {0, 0, 8, 8, 0, false}, c.tint, true);
    // SDL's.
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(screen, nullptr);
    SDL_FillRect(screen, nullptr, c.dst);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    std::vector<uint32_t> same(64, c.src);
    SDL_UpdateTexture(t, nullptr, same.data(), 32);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(t, c.tint.a);
    SDL_RenderCopy(renderer, t, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    const uint32_t theirs = static_cast<const uint32_t*>(screen->pixels)[3 * 8 + 3];
    for (int ch = 0; ch < 3; ++ch) {
      const int shift = 16 - 8 * ch;
      EXPECT_NEAR(Ch(dst.at(3, 3), shift), want[ch], 1) << "channel " << ch;
      EXPECT_NEAR(Ch(dst.at(3, 3), shift), Ch(theirs, shift), 2) << "channel " << ch;
    }
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
  }
}

// Every pixel of a long row, each of its own colour and alpha over a target of many colours,
// comes out as the arithmetic rounds it: tinted channel by channel, then laid by its alpha.
// Rows long and short, at their own size and scaled, take every path through the loops.
TEST(SoftBlit, EveryPixelOfARowBlendsAsTheArithmeticRoundsIt) {
  const auto round = [](int v) { return static_cast<uint32_t>((v + 127) / 255); };
  struct Case {
    const char* name;
    int srcW, dstW;  // one row each
    Rgba tint;
    bool alpha;  // else the source's pixels are opaque whatever their top byte says
  };
  const std::vector<Case> cases = {
      {"at its own size", 1027, 1027, {}, true},
      {"tinted", 1027, 1027, {200, 100, 50, 180}, true},
      {"scaled, tinted", 700, 1027, {90, 255, 140, 255}, true},
      {"opaque, faded", 1027, 1027, {255, 255, 255, 128}, false},
      {"three pixels", 3, 3, {10, 20, 30, 200}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image src(c.srcW, 1, 0), dst(c.dstW, 1, 0);
    for (int x = 0; x < c.srcW; ++x)
      src.at(x, 0) = Argb(x % 7 == 0    ? 0
                          : x % 11 == 0 ? 255
                                        : (x * 37) & 255,
                          (x * 13) & 255, (x * 29 + 7) & 255, (x * 101 + 3) & 255);
    for (int x = 0; x < c.dstW; ++x)
      dst.at(x, 0) = Argb((x * 53) & 255, (x * 17 + 5) & 255, (x * 71) & 255, (x * 3) & 255);
    const Image before = dst;
    soft::Draw(src.view(c.alpha), dst.view(true), {0, 0, c.dstW, 1},
               {0, 0, static_cast<float>(c.dstW), 1, 0, false}, c.tint, true);
    for (int x = 0; x < c.dstW; ++x) {
      const int sx = static_cast<int>((x + 0.5) * c.srcW / c.dstW);
      const uint32_t p = src.at(sx, 0), o = before.px[static_cast<size_t>(x)];
      const uint32_t a = round((c.alpha ? Ch(p, 24) : 255) * c.tint.a), k = 255 - a;
      const int tint[3] = {c.tint.r, c.tint.g, c.tint.b};
      uint32_t want = (a + round(Ch(o, 24) * static_cast<int>(k))) << 24;
      for (int ch = 0; ch < 3; ++ch) {
        const int shift = 16 - 8 * ch;
        const uint32_t v = round(Ch(p, shift) * tint[ch]);
        want |= round(static_cast<int>(v * a + Ch(o, shift) * k)) << shift;
      }
      if (a == 0) want = o;
      ASSERT_EQ(dst.at(x, 0), want)
          << std::hex << "pixel " << std::dec << x << ": " << std::hex << p << " over " << o;
    }
  }
  // A see-through panel over such a row, from its second pixel (so that its fours fall
  // across the target's).
  Image dst(1027, 1, 0);
  for (int x = 0; x < dst.w; ++x)
    dst.at(x, 0) = Argb((x * 53) & 255, (x * 17 + 5) & 255, (x * 71) & 255, (x * 3) & 255);
  const Image before = dst;
  const Rgba panel{30, 140, 220, 170};
  soft::Fill(dst.view(true), {0, 0, dst.w, 1}, {1, 0, dst.w - 1, 1}, panel);
  EXPECT_EQ(dst.at(0, 0), before.px[0]);
  for (int x = 1; x < dst.w; ++x) {
    const uint32_t o = before.px[static_cast<size_t>(x)], a = panel.a, k = 255 - a;
    const uint32_t want = (a + round(Ch(o, 24) * static_cast<int>(k))) << 24 |
                          round(static_cast<int>(panel.r * a + Ch(o, 16) * k)) << 16 |
                          round(static_cast<int>(panel.g * a + Ch(o, 8) * k)) << 8 |
                          round(static_cast<int>(panel.b * a + Ch(o, 0) * k));
    ASSERT_EQ(dst.at(x, 0), want) << "panel, pixel " << x;
  }
}

// A turned picture is sampled by alpha: its see-through border (black, fully transparent)
// lends no colour to its edge, so white over white stays white everywhere.
TEST(SoftBlit, ATurnedPicturesSeeThroughBorderLendsNoColour) {
  Image src(40, 40, Argb(0, 0, 0, 0));
  for (int y = 8; y < 32; ++y)
    for (int x = 8; x < 32; ++x) src.at(x, y) = kWhite;
  for (double angle : {8.0, 30.0, 45.0, 300.0}) {
    SCOPED_TRACE(angle);
    Image dst(64, 64, kWhite);
    soft::Draw(src.view(), dst.view(false), {0, 0, 64, 64}, {12, 12, 40, 40, angle, false}, {},
               true);
    int darker = 0;
    for (uint32_t p : dst.px) darker += (p & 0xffffff) != 0xffffff;
    EXPECT_EQ(darker, 0);
    // Over black, the square shows, its middle whole and its area about its own.
    Image black(64, 64, 0xff000000u);
    soft::Draw(src.view(), black.view(false), {0, 0, 64, 64}, {12, 12, 40, 40, angle, false}, {},
               true);
    EXPECT_EQ(black.at(32, 32) & 0xffffff, 0xffffffu);
    double lit = 0;
    for (uint32_t p : black.px) lit += Ch(p, 8) / 255.0;
    EXPECT_NEAR(lit, 24 * 24, 24 * 24 * 0.05);
  }
}

// Drawing stays inside the clip, and inside the polygon a picture filled part way keeps to.
TEST(SoftBlit, DrawingKeepsInsideItsClipAndItsPolygon) {
  Image src(16, 16, kRed);
  {
    Image dst(16, 16, kGrey);
    soft::Draw(src.view(), dst.view(false), {4, 2, 6, 5}, {0, 0, 16, 16, 0, false}, {}, true);
    soft::Draw(src.view(), dst.view(false), {4, 2, 6, 5}, {0, 0, 16, 16, 30, false}, {}, true);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= 4 && x < 10 && y >= 2 && y < 7;
        EXPECT_EQ(dst.at(x, y), inside ? kRed : kGrey) << x << "," << y;
      }
  }
  {
    // The left half of the picture, as a fill from the left half way draws it.
    Image dst(16, 16, kGrey);
    const soft::Point left[] = {{0, 0}, {8, 0}, {8, 16}, {0, 16}};
    soft::Draw(src.view(), dst.view(false), {0, 0, 16, 16}, {0, 0, 16, 16, 0, false}, {}, true,
               nullptr, left);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) EXPECT_EQ(dst.at(x, y), x < 8 ? kRed : kGrey) << x << "," << y;
  }
}

// A backdrop fading over the plain background: written over the plain colour, whatever the
// target held.
TEST(SoftBlit, AnOpaquePictureOverAPlainColourIsWrittenAsTheTwoMake) {
  Image src(8, 8, Argb(255, 200, 120, 40));
  Image dst(8, 8, Argb(255, 1, 2, 3));  // last frame's pixels: they must not show
  const Rgba tint{51, 51, 51, 153}, plain{40, 60, 200, 255};
  soft::Draw(src.view(false), dst.view(false), {0, 0, 8, 8}, {0, 0, 8, 8, 0, false}, tint, false,
             &plain);
  const double a = 153 / 255.0;
  EXPECT_NEAR(Ch(dst.at(5, 5), 16), 200 * 0.2 * a + 40 * (1 - a), 1);
  EXPECT_NEAR(Ch(dst.at(5, 5), 8), 120 * 0.2 * a + 60 * (1 - a), 1);
  EXPECT_NEAR(Ch(dst.at(5, 5), 0), 40 * 0.2 * a + 200 * (1 - a), 1);
}

// A see-through plain panel laid over what is there as SDL blends a fill, an opaque one
// written; nothing outside its rectangle or the clip changes.
TEST(SoftBlit, APlainPanelBlendsAsSdlFillsIt) {
  for (const Rgba colour : {Rgba{16, 24, 40, 240}, Rgba{0, 0, 0, 153}, Rgba{42, 26, 18, 255}}) {
    SCOPED_TRACE(::testing::Message() << int(colour.a));
    Image dst(16, 16, Argb(255, 200, 150, 90));
    soft::Fill(dst.view(false), {0, 0, 12, 16}, {4, 4, 20, 8}, colour);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(screen, nullptr);
    SDL_FillRect(screen, nullptr, Argb(255, 200, 150, 90));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(renderer, nullptr);
    SDL_RenderFlush(renderer);
    const uint32_t theirs = static_cast<const uint32_t*>(screen->pixels)[5];
    EXPECT_TRUE(Near(dst.at(6, 6), theirs, 2)) << std::hex << dst.at(6, 6) << " " << theirs;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (x < 4 || x >= 12 || y < 4 || y >= 12) {
          EXPECT_EQ(dst.at(x, y), Argb(255, 200, 150, 90)) << x << "," << y;
        }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
  }
}

// Bands of rows: each row drawn once, by several threads, and the same pictures as one
// thread draws.
TEST(Bands, EveryRowIsDrawnOnceAndAsOneThreadDrawsIt) {
  Image src(50, 50, 0);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x)
      src.at(x, y) = Argb(static_cast<uint32_t>((x * 5 + y * 3) % 256), 255 - 5 * x, 5 * y, 128);
  std::vector<Quad> quads = {
      {10, 20, 180, 140, 0, false}, {60, 5, 90, 200, 17, false}, {0, 100, 200, 40, 0, true}};
  auto draw = [&](unsigned threads) {
    Image dst(200, 240, kGrey);
    Bands bands(threads);
    std::vector<std::atomic<int>> rows(240);
    bands.Run(0, 240, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) ++rows[static_cast<size_t>(y)];
      for (const Quad& q : quads)
        soft::Draw(src.view(), dst.view(false), {0, y0, 200, y1 - y0}, q, {200, 220, 255, 200},
                   true);
    });
    for (int y = 0; y < 240; ++y) EXPECT_EQ(rows[static_cast<size_t>(y)], 1) << y;
    return dst.px;
  };
  const auto one = draw(1);
  for (unsigned threads : {2u, 4u}) EXPECT_EQ(draw(threads), one) << threads << " threads";
}

// Runs one after another, of other rows and work each, as a frame draws its world and then its
// panels: a helper late to one run never draws a band of it into the next, with its rows.
TEST(Bands, RunsInQuickSuccessionEachDrawTheirOwnRowsOnce) {
  Bands bands(4);
  std::vector<std::atomic<int>> rows(300);
  for (int run = 0; run < 3000; ++run) {
    const int top = run % 17, bottom = 300 - run % 29;
    for (auto& r : rows) r = 0;
    bands.Run(top, bottom, [&, run](int y0, int y1) {
      ASSERT_GE(y0, top) << "run " << run;
      ASSERT_LE(y1, bottom) << "run " << run;
      for (int y = y0; y < y1; ++y) rows[static_cast<size_t>(y)] += 1 + run % 3;
    });
    for (int y = 0; y < 300; ++y)
      ASSERT_EQ(rows[static_cast<size_t>(y)], y >= top && y < bottom ? 1 + run % 3 : 0)
          << "run " << run << ", row " << y;
  }
}

}  // namespace
}  // namespace mikiri

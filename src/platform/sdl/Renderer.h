#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Ui.h"
#include "platform/sdl/Fonts.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace mikiri {

class Camera;
class Game;
class Log;
class SceneObject;

// Draws the current frame of a game onto an SDL renderer, without presenting it:
//   1. the screen black, the 16:9 viewport in the main camera's background;
//   2. world sprites through the main camera, by sorting order, then hierarchy order;
//   3. particles as soft dots;
//   4. canvases by sorting order, each in hierarchy order: images, sliders, texts.
// Hidden objects and disabled components draw nothing. Art and text become textures once
// and are kept while they are used (a cache per renderer).
class FrameRenderer {
 public:
  // `font` draws every text (see Fonts.h: FontFor).
  FrameRenderer(SDL_Renderer* renderer, Log& log, FontChoice font);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  void Draw(Game& game);

  struct Stats {
    size_t artTextures = 0;
    size_t artBytes = 0;
    size_t textEntries = 0;
    uint64_t artRasterised = 0;  // SVG rasterisations since creation
    uint64_t textRendered = 0;   // text blocks laid out and rendered since creation
    size_t tintedTextures = 0;   // software drawing: tinted copies kept
    uint64_t tintsBaked = 0;
  };
  Stats stats() const;

  // The largest picture kept, in bytes of pixels; older unused art goes first.
  static constexpr size_t kArtBudget = 24u << 20;
  static constexpr int kMaxRaster = 4096;  // pixels across
  static constexpr int kMaxDot = 128;      // larger particles scale the largest dot

 private:
  struct Art {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // copies without blending
    uint64_t lastFrame = 0;
  };
  struct TextLine {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    int w = 0, h = 0;    // of the fill
    int ow = 0, oh = 0;  // of the outline
  };
  struct TextBlock {
    std::vector<TextLine> lines;
    int lineSkip = 0;
    int outlinePx = 0;
    uint64_t lastFrame = 0;
  };
  struct Screen {  // a rectangle in screen pixels
    float x, y, w, h;
  };

  void DrawWorld(Game& game, const Camera& camera);
  void DrawCanvas(Game& game, const Canvas& canvas);
  // One object of a canvas and what lies below it, clipped to `clip` (screen pixels).
  void DrawUiObject(Game& game, const Canvas& canvas, SceneObject& o, const SDL_Rect& clip);
  void DrawImage(Game& game, const Image& image, Screen r, bool flipX);
  void DrawSlider(const Slider& slider, Screen r);
  void DrawText(const Text& text, Screen r, float scale);
  void DrawFilled(const Art* art, Screen r, Color tint, FillMethod method, float amount);
  // Art into a screen rectangle, turned about its centre (degrees clockwise).
  void Put(const Art& art, Screen r, Color tint, double angle, bool flipV);
  // A texture that draws in the tint: itself with its modulation set, or with software
  // drawing a tinted copy of it.
  SDL_Texture* Tinted(SDL_Texture* base, int w, int h, Color tint);
  void DropTinted(SDL_Texture* base);  // before the base goes
  // The art of a sprite rasterised for a size in pixels, or nullptr when it has none.
  // A raster close to the drawn size is reused: art whose size changes a little every
  // frame (a pose, a pulse) is not rasterised every frame.
  Art* ArtFor(Game& game, const Sprite& sprite, float w, float h, bool preserveAspect,
              bool mirrored);
  TextBlock* TextFor(const Text& text, int px, int wrapWidth);
  _TTF_Font* FontFor(int px, FontStyle style, int outline);
  SDL_Texture* Dot(int size);
  const std::string& FileOf(Game& game, const Sprite& sprite);
  void Trim();

  SDL_Renderer* renderer_;
  Log& log_;
  const FontChoice font_;
  bool fontReported_ = false;
  uint64_t frame_ = 0;
  Stats stats_;

  std::unordered_map<std::string, std::string> files_;     // sprite path -> its file
  std::unordered_map<std::string, std::string> svgBytes_;  // file -> its contents
  // Rasters of each (file, kept in shape, mirrored), any number of sizes.
  std::map<std::tuple<std::string, bool, bool>, std::vector<Art>> art_;
  size_t artBytes_ = 0;
  std::set<std::string> broken_;  // art files that would not rasterise, logged once
  std::unordered_map<std::string, TextBlock> text_;
  std::map<std::tuple<int, int, int>, _TTF_Font*> fonts_;
  std::map<int, SDL_Texture*> dots_;  // particle dots by diameter
  struct Tint {
    SDL_Texture* texture;
    uint64_t lastFrame;
  };
  std::map<std::pair<SDL_Texture*, uint32_t>, Tint> tinted_;  // (base, RGBA) -> copy
  bool software_ = false;
  Rect viewport_{};
  int clip_[4] = {0, 0, 0, 0};  // the viewport in whole pixels: x, y, w, h
};

}  // namespace mikiri

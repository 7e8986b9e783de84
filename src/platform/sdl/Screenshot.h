#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mikiri {

class FrameRenderer;
class Game;

// A picture of a frame: RGBA bytes, row by row from the top.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  struct Pixel {
    uint8_t r, g, b, a;
  };
  Pixel at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// Draws frames of a game off screen with SDL's software renderer, keeping what it
// rasterised from frame to frame. No window, no display, no X server needed.
class OffscreenRenderer {
 public:
  explicit OffscreenRenderer(Game& game);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // The current frame at the game's screen size: only drawn (benchmarks), read back, or
  // saved as a PNG.
  bool Draw(std::string& error);
  bool Render(Picture& out, std::string& error);
  bool Save(const std::string& file, std::string& error);
  // Null before the first frame.
  const FrameRenderer* frame() const;

 private:
  struct Target;
  Game& game_;
  std::unique_ptr<Target> target_;
};

// Renders the game's current frame at its screen size with SDL's software renderer, off
// screen: no window, no display, no X server needed.
bool RenderFrame(Game& game, Picture& out, std::string& error);
// The same frame saved as a PNG file.
bool SaveScreenshot(Game& game, const std::string& file, std::string& error);
// Reads a PNG back (tests and tools).
bool LoadPicture(const std::string& file, Picture& out, std::string& error);

}  // namespace mikiri

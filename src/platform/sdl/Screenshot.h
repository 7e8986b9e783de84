#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mikiri {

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

// Renders the game's current frame at its screen size with SDL's software renderer, off
// screen: no window, no display, no X server needed.
bool RenderFrame(Game& game, Picture& out, std::string& error);
// The same frame saved as a PNG file.
bool SaveScreenshot(Game& game, const std::string& file, std::string& error);
// Reads a PNG back (tests and tools).
bool LoadPicture(const std::string& file, Picture& out, std::string& error);

}  // namespace mikiri

#pragma once

#include <cstdint>
#include <span>

// Copies of pictures drawn straight into a screen's pixels, for the software renderer.
//
// SDL's software renderer copies a picture quickly only when it is neither scaled, tinted
// nor turned: otherwise it goes pixel by pixel through its general blitter (a tinted,
// scaled ring of 260 pixels across takes half a millisecond), and a turned one through a
// scratch copy turned whole and blended again (a character leaning into a step, 0.4 ms). A
// battle's effects draw a dozen of each in one frame. These loops do the same work in one
// pass: they skip the see-through parts, and they draw the part of a turned picture that
// lands inside its rectangle only.
namespace mikiri::soft {

// 32-bit pixels with red in bits 16-23, green in 8-15 and blue in 0-7 (SDL's ARGB8888 and
// RGB888), alpha in 24-31 where `alpha` says there is one.
struct Pixels {
  uint32_t* data = nullptr;
  int w = 0, h = 0;
  int pitch = 0;  // bytes from one row to the next
  bool alpha = true;
};

struct Box {  // whole pixels
  int x = 0, y = 0, w = 0, h = 0;
};

// Where a picture lands: a rectangle on the target, turned clockwise (the target's y
// pointing down) about its centre, upside down when `flipV`.
struct Quad {
  float x = 0, y = 0, w = 0, h = 0;
  double angle = 0;
  bool flipV = false;
};

struct Rgba {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Point {
  float x = 0, y = 0;
};

// `src` drawn into `dst` within `clip`, each channel times the tint's (over 255), alpha
// too. Blended over what is there by that alpha, or with `blend` false written as it is.
// Scaled upright, it takes the nearest pixel; turned, it is sampled between pixels (the
// edge of a leaning figure stays smooth).
//
// With `plain`, an opaque picture drawn upright (its own alpha, if any, unread) is laid by
// the tint's alpha over that opaque colour rather than over what is there, and written: a
// backdrop fading over the plain background, in one pass.
//
// With `inside`, a polygon on the target (its corners in order), an upright picture draws
// only where it lies inside it: a picture filled part of the way (a cooldown's sweep).
void Draw(const Pixels& src, const Pixels& dst, Box clip, const Quad& q, Rgba tint, bool blend,
          const Rgba* plain = nullptr, std::span<const Point> inside = {});

// The rectangle `r` (within `clip`) in a plain colour: laid by its alpha over what is there,
// or written when opaque. A see-through panel over the screen (a talk window, the clear
// panel, the gacha's veil).
void Fill(const Pixels& dst, Box clip, Box r, Rgba colour);

}  // namespace mikiri::soft

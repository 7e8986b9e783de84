/*
 * Draws a game's frame into an SDL surface in memory and hands it out as RGBA bytes or a PNG, and
 * reads picture files back into the same form. Draw prepares the target and fills its surface;
 * Render and Save call it first and then copy or write that surface. Failures return false with
 * the reason in `error`.
 */
#include "platform/sdl/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/Game.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/MediaLibs.h"
#include "platform/sdl/Renderer.h"

namespace mikiri {

namespace {

// Leaves `s` to the caller in every case; only a converted copy is freed here. RGBA32 names the
// order of the bytes in memory, whatever the machine's endianness.
bool ToPicture(SDL_Surface* s, Picture& out, std::string& error) {
  SDL_Surface* rgba = s->format->format == SDL_PIXELFORMAT_RGBA32
                          ? s
                          : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    error = SDL_GetError();
    return false;
  }
  out.w = rgba->w;
  out.h = rgba->h;
  out.rgba.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4);
  SDL_LockSurface(rgba);
  // Row by row, because a surface's pitch may be wider than its w·4 bytes of pixels, while the
  // picture is packed.
  for (int y = 0; y < out.h; ++y)
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(out.w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                static_cast<size_t>(out.w) * 4);
  SDL_UnlockSurface(rgba);
  if (rgba != s) SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

// A surface of the screen's size with a software renderer drawing into it.
struct OffscreenRenderer::Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<FrameRenderer> frame;
  // The frame renderer was built on the renderer, which draws into the surface, so they go in that
  // order.
  ~Target() {
    frame.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

OffscreenRenderer::OffscreenRenderer(Game& game) : game_(game) {}
OffscreenRenderer::~OffscreenRenderer() = default;

const FrameRenderer* OffscreenRenderer::frame() const {
  return target_ ? target_->frame.get() : nullptr;
}

bool OffscreenRenderer::Draw(std::string& error) {
  const Vec2 size = game_.screenSize();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    error = "a screen of " + std::to_string(w) + "x" + std::to_string(h) + " cannot be drawn";
    return false;
  }
  // Built anew only at a new size. The old target is replaced last, so a failure leaves it as it
  // was, and ~Target frees a half-built one.
  if (!target_ || target_->surface->w != w || target_->surface->h != h) {
    auto t = std::make_unique<Target>();
    // The renderer's own texture layout, so that copies need no reordering of channels.
    t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (t->surface) t->renderer = SDL_CreateSoftwareRenderer(t->surface);
    if (!t->renderer) {
      error = SDL_GetError();
      return false;
    }
    t->frame = std::make_unique<FrameRenderer>(t->renderer, game_.log(), FontFor(game_));
    t->frame->DrawsInto(t->surface);
    target_ = std::move(t);
  }
  target_->frame->Draw(game_);
  // SDL may queue drawing commands; the surface is read directly afterwards, so they must be
  // carried out first.
  SDL_RenderFlush(target_->renderer);
  return true;
}

bool OffscreenRenderer::Render(Picture& out, std::string& error) {
  return Draw(error) && ToPicture(target_->surface, out, error);
}

bool OffscreenRenderer::Save(const std::string& file, std::string& error) {
  if (!Draw(error)) return false;
  if (Img().SavePNG(target_->surface, file.c_str()) != 0) {
    error = "cannot write " + file + ": " + SDL_GetError();
    return false;
  }
  return true;
}

bool RenderFrame(Game& game, Picture& out, std::string& error) {
  // The renderer lives for this one call, so nothing rasterised is carried to the next.
  return OffscreenRenderer(game).Render(out, error);
}

bool SaveScreenshot(Game& game, const std::string& file, std::string& error) {
  return OffscreenRenderer(game).Save(file, error);
}

bool LoadPicture(const std::string& file, Picture& out, std::string& error) {
  SDL_Surface* s = Img().Load(file.c_str());
  if (!s) {
    error = "cannot read " + file + ": " + IMG_GetError();
    return false;
  }
  const bool ok = ToPicture(s, out, error);
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace mikiri

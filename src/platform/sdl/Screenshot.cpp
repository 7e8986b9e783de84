#include "platform/sdl/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/Game.h"
#include "platform/sdl/Renderer.h"

namespace mikiri {

namespace {

SDL_Surface* Render(Game& game, std::string& error) {
  const Vec2 size = game.screenSize();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    error = "screen size " + std::to_string(w) + "x" + std::to_string(h) + " cannot be drawn";
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    error = SDL_GetError();
    SDL_FreeSurface(surface);
    return nullptr;
  }
  {
    FrameRenderer frame(renderer, game.log());
    frame.Draw(game);
    SDL_RenderFlush(renderer);
  }
  SDL_DestroyRenderer(renderer);
  return surface;
}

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
  for (int y = 0; y < out.h; ++y)
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(out.w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                static_cast<size_t>(out.w) * 4);
  SDL_UnlockSurface(rgba);
  if (rgba != s) SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

bool RenderFrame(Game& game, Picture& out, std::string& error) {
  SDL_Surface* s = Render(game, error);
  if (!s) return false;
  const bool ok = ToPicture(s, out, error);
  SDL_FreeSurface(s);
  return ok;
}

bool SaveScreenshot(Game& game, const std::string& file, std::string& error) {
  SDL_Surface* s = Render(game, error);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  if (!ok) error = "cannot write " + file + ": " + SDL_GetError();
  SDL_FreeSurface(s);
  return ok;
}

bool LoadPicture(const std::string& file, Picture& out, std::string& error) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) {
    error = "cannot read " + file + ": " + IMG_GetError();
    return false;
  }
  const bool ok = ToPicture(s, out, error);
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace mikiri

// The floor for the game's start-up and memory: the least a program of ours can do to show
// the same window with one Japanese line in the same font, on SDL2 and SDL2_ttf alone.
// Usage: mikiri_floor FONT_FILE [--software] [--frames N] [--timing]
// Prints "first-frame unix-ns=..." to standard error when the first frame is presented, and
// with --timing the time of each later frame's clear, copy and present, as the game does.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mikiri_floor FONT_FILE [--software] [--frames N]\n");
    return 2;
  }
  const char* font = argv[1];
  bool software = false;
  int frames = 1;
  bool timing = false;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--software")) software = true;
    if (!std::strcmp(argv[i], "--timing")) timing = true;
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
  }
  if (software) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("見切り剣士", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1,
                                  software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
             : nullptr;
  // The game's title line: 72 canvas units at 1.6 pixels each.
  TTF_Font* f = TTF_OpenFont(font, 115);
  if (!renderer || !f) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  SDL_Surface* text = TTF_RenderUTF8_Blended(f, "見切り剣士", SDL_Color{255, 255, 255, 255});
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
  const SDL_Rect dst{640 - text->w / 2, 216 - text->h / 2, text->w, text->h};
  SDL_FreeSurface(text);

  auto next = std::chrono::steady_clock::now();
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 0x1b, 0x2a, 0x4a, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
    if (i > 0)
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    if (i == 0) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
      std::fprintf(stderr, "first-frame unix-ns=%lld\n", static_cast<long long>(ns));
    }
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  if (timing && !ms.empty()) {
    std::sort(ms.begin(), ms.end());
    std::fprintf(stderr, "frame-time frames=%zu median-ms=%.3f p99-ms=%.3f max-ms=%.3f\n",
                 ms.size(), ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)],
                 ms.back());
  }
  SDL_DestroyTexture(texture);
  TTF_CloseFont(f);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}

/*
 * Wraps SDL's C string path in an owned std::string.
 */
#include "platform/sdl/PrefPath.h"

#include <SDL.h>

namespace mikiri {

std::string DefaultDataDir() {
  char* path = SDL_GetPrefPath("mikiri", "mikiri");
  if (!path) return {};
  std::string out(path);
  // The caller owns SDL's buffer; free it only after copying.
  SDL_free(path);
  return out;
}

}  // namespace mikiri

#pragma once

// SDL2_ttf and SDL2_image, opened the first time the text or the art needs them: a run that
// never draws (headless, automation, the tests that need no window) never loads them, nor
// what they pull in (freetype and harfbuzz, the image codecs). The program links SDL2 alone
// and is compiled against these two libraries' headers; the game calls them through the
// tables below, whose members are named as the functions without their prefix:
// `Ttf().RenderUTF8_Blended(...)` for `TTF_RenderUTF8_Blended(...)`. (Sound needs no library
// beyond SDL2: SdlAudio mixes the game's own clips.)
//
// Each library is opened by its shared-library name (libSDL2_ttf-2.0.so.0 and so on) with
// SDL_LoadObject. One that cannot be opened, or lacks a function of its table, is not used at
// all: its table's functions then fail as the library's own do when it cannot work (TTF_Init
// returns -1, the loads return null, the rest do nothing), and set SDL's error to the reason,
// so that the message the caller already logs on that failure says why. The game then goes
// on without text or art. A build that links the libraries (the browser's,
// MIKIRI_MEDIA_LINKED) binds the tables to them directly.
//
// Safe to call from any thread; the libraries stay open until the process ends.

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(MIKIRI_MEDIA_LINKED)
#define MIKIRI_MEDIA_LINKED 1
#endif

// Every function the game calls, as X(member, symbol).
#define MIKIRI_TTF_FUNCTIONS(X)                 \
  X(Init, TTF_Init)                             \
  X(WasInit, TTF_WasInit)                       \
  X(Quit, TTF_Quit)                             \
  X(OpenFontIndex, TTF_OpenFontIndex)           \
  X(CloseFont, TTF_CloseFont)                   \
  X(SetFontStyle, TTF_SetFontStyle)             \
  X(SetFontSize, TTF_SetFontSize)               \
  X(SetFontHinting, TTF_SetFontHinting)         \
  X(FontLineSkip, TTF_FontLineSkip)             \
  X(FontFaceFamilyName, TTF_FontFaceFamilyName) \
  X(GlyphIsProvided32, TTF_GlyphIsProvided32)   \
  X(MeasureUTF8, TTF_MeasureUTF8)               \
  X(RenderUTF8_Blended, TTF_RenderUTF8_Blended)

#define MIKIRI_IMG_FUNCTIONS(X)           \
  X(Load, IMG_Load)                       \
  X(LoadSizedSVG_RW, IMG_LoadSizedSVG_RW) \
  X(SavePNG, IMG_SavePNG)

#define MIKIRI_MEDIA_MEMBER(member, symbol) decltype(&::symbol) member = nullptr;

namespace mikiri {

struct TtfFunctions {
  MIKIRI_TTF_FUNCTIONS(MIKIRI_MEDIA_MEMBER)
};
struct ImgFunctions {
  MIKIRI_IMG_FUNCTIONS(MIKIRI_MEDIA_MEMBER)
};

// The text and the art library; opened by the first call. Every member is set,
// whether the library could be opened or not.
const TtfFunctions& Ttf();
const ImgFunctions& Img();

enum class MediaLib { Text, Image };

// Whether the library is open (opening it if nobody asked for it yet), and why not: empty
// when it is.
bool MediaLibOpen(MediaLib lib);
std::string MediaLibError(MediaLib lib);
// Whether something in this process has asked for the library yet (tests: what a run
// loaded); it opens nothing.
bool MediaLibTried(MediaLib lib);

// The names tried in order when the library is opened.
const std::vector<std::string>& MediaLibNames(MediaLib lib);

// Opens the library again from these names (tests: a name that is not there shows how the
// game goes on without it; the usual names afterwards put it back). Not to be called while
// another thread uses the library.
void ReopenMediaLib(MediaLib lib, const std::vector<std::string>& names);

}  // namespace mikiri

#undef MIKIRI_MEDIA_MEMBER

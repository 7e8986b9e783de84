#pragma once

#include <mutex>
#include <string>

namespace mikiri {

class Game;
class Log;

// The font every text of the game is drawn with.
struct FontChoice {
  std::string file;       // empty when no usable font was found at all
  int index = 0;          // face within a collection file
  std::string family;     // for the log
  bool japanese = false;  // covers Japanese; false means a Latin-only stand-in
  std::string problem;    // what is missing, for the log; empty when all is well
};

// Chooses by a list, the first usable one: the font file named in the settings
// ("fontFile"), then a font shipped with the game (the first .ttf, .otf or .ttc of
// <asset dir>/fonts, by name), then fontconfig's choice (JapaneseFont). A named or shipped
// file that SDL_ttf cannot open is logged and passed over; a shipped one must cover
// Japanese, a named one is taken with a warning when it does not.
FontChoice ChooseFont(const std::string& named, const std::string& assetDir, Log& log);
// The same for a game: its settings' font and its asset tree.
FontChoice FontFor(Game& game);

// Held by every use of SDL_ttf: text is laid out on more than one thread (a renderer's
// text thread, the frame's own, a screenshot's), and SDL_ttf is not safe to use from two
// at once.
std::mutex& TextLock();

// Through fontconfig: prefers IPAGothic (fonts-ipafont-gothic), then any other font
// covering Japanese, then any font at all (the Japanese then shows as boxes, and `problem`
// says what to install). Looked up once per process; the answer never changes. A build
// without fontconfig (MIKIRI_FONTCONFIG unset) finds nothing here, and says so.
const FontChoice& JapaneseFont();

// The same choice among the fonts of one directory only (tests).
FontChoice FindJapaneseFontIn(const std::string& dir);

}  // namespace mikiri

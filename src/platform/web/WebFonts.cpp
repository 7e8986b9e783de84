// The browser has no fontconfig: its font is the one the page ships.
#include "platform/sdl/Fonts.h"

namespace mikiri {

const FontChoice& JapaneseFont() {
  static const FontChoice choice = [] {
    FontChoice c;
    c.file = MIKIRI_ASSET_DIR "/fonts/MikiriGothicCut.ttf";
    c.family = "Mikiri Gothic Cut";
    c.japanese = true;
    return c;
  }();
  return choice;
}

FontChoice FindJapaneseFontIn(const std::string&) {
  return JapaneseFont();
}

}  // namespace mikiri

#pragma once

#include <string>

namespace mikiri {

// The font every text of the game is drawn with, as fontconfig found it.
struct FontChoice {
  std::string file;       // empty when no usable font was found at all
  int index = 0;          // face within a collection file
  std::string family;     // for the log
  bool japanese = false;  // covers Japanese; false means a Latin-only stand-in
  std::string problem;    // what is missing, for the log; empty when all is well
};

// Prefers IPAGothic (fonts-ipafont-gothic), then any other font covering Japanese, then any
// font at all (the Japanese then shows as boxes, and `problem` says what to install).
// Looked up once per process; the answer never changes.
const FontChoice& JapaneseFont();

// The same choice among the fonts of one directory only (tests).
FontChoice FindJapaneseFontIn(const std::string& dir);

}  // namespace mikiri

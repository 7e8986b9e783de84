// The font list: a font named in the settings, then one shipped with the game, then the
// system's (Fonts.cpp).
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/Game.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/MediaLibs.h"

namespace mikiri {

namespace {

namespace fs = std::filesystem;

// The folder of the asset tree that holds fonts shipped with the game.
constexpr const char* kFontFolder = "fonts";

// Kana and the title's kanji: a font without them cannot draw the game's texts.
constexpr std::array<Uint32, 5> kMustHave = {0x3042, 0x30a2, 0x898b, 0x5263, 0x58eb};

// What SDL_ttf makes of a file; an empty `file` when it cannot open it.
FontChoice Examine(const std::string& file, std::string& why) {
  FontChoice out;
  std::lock_guard lock(TextLock());
  if (Ttf().Init() != 0) {
    why = TTF_GetError();
    return out;
  }
  if (TTF_Font* font = Ttf().OpenFontIndex(file.c_str(), 16, 0)) {
    out.file = file;
    if (const char* family = Ttf().FontFaceFamilyName(font)) out.family = family;
    out.japanese = std::all_of(kMustHave.begin(), kMustHave.end(),
                               [&](Uint32 c) { return Ttf().GlyphIsProvided32(font, c) != 0; });
    Ttf().CloseFont(font);
  } else {
    why = TTF_GetError();
  }
  Ttf().Quit();
  return out;
}

std::vector<std::string> ShippedFonts(const std::string& assetDir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(fs::path(assetDir) / kFontFolder, ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::error_code kind;
    if ((ext == ".ttf" || ext == ".otf" || ext == ".ttc") && it->is_regular_file(kind))
      out.push_back(it->path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

FontChoice ChooseFont(const std::string& named, const std::string& assetDir, Log& log) {
  if (!named.empty()) {
    std::string why;
    FontChoice f = Examine(named, why);
    if (!f.file.empty()) {
      if (!f.japanese)
        f.problem = "the font named in the settings (" + named +
                    ") covers no Japanese: the game's texts show as boxes";
      return f;
    }
    log.Warn("text: the font named in the settings ({}) cannot be used ({}); looking further",
             named, why);
  }
  for (const std::string& file : ShippedFonts(assetDir)) {
    std::string why;
    FontChoice f = Examine(file, why);
    if (f.japanese) return f;
    if (f.file.empty())
      log.Warn("text: the shipped font {} cannot be opened ({})", file, why);
    else
      log.Warn("text: the shipped font {} covers no Japanese; passed over", file);
  }
  return JapaneseFont();
}

std::mutex& TextLock() {
  static std::mutex lock;
  return lock;
}

FontChoice FontFor(Game& game) {
  const Settings* settings = game.services().settings;
  return ChooseFont(settings ? settings->fontFile : std::string(), game.resources().assetDir(),
                    game.log());
}

}  // namespace mikiri

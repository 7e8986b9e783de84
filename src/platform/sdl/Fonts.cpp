// The fallback of the font list: fontconfig's fonts of the system.
#include "platform/sdl/Fonts.h"

#if MIKIRI_FONTCONFIG

#include <fontconfig/fontconfig.h>

#include <array>
#include <climits>
#include <string_view>

namespace mikiri {

namespace {

// Families in order of preference; the gothic (sans) faces suit a game's screen best.
constexpr std::array<std::string_view, 8> kPreferred = {
    "IPAGothic",          "IPAexGothic", "Noto Sans CJK JP", "Noto Sans JP",
    "Source Han Sans JP", "IPAPGothic",  "TakaoGothic",      "VL Gothic",
};

// Characters every font we draw the game's text with must have (kana and the title's kanji).
constexpr std::array<FcChar32, 5> kMustHave = {0x3042, 0x30a2, 0x898b, 0x5263, 0x58eb};

// Takes the best rank over all the family names a font carries: a listed name gives its place in
// kPreferred, another with "Gothic" or "Sans" in it 50, the rest 100. "Noto Sans CJK JP" matches
// both tests and keeps 2, the smaller.
int FamilyRank(FcPattern* font) {
  int best = INT_MAX;
  FcChar8* family = nullptr;
  for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
    const std::string_view f(reinterpret_cast<const char*>(family));
    for (size_t i = 0; i < kPreferred.size(); ++i)
      if (f == kPreferred[i]) best = std::min(best, static_cast<int>(i));
    if (f.find("Gothic") != std::string_view::npos || f.find("Sans") != std::string_view::npos)
      best = std::min(best, 50);
  }
  return best == INT_MAX ? 100 : best;
}

// Lower is better: the family first, then an upright face of regular weight.
int Rank(FcPattern* font) {
  // Times 4 leaves room for the face penalties, at most 3, so they never outweigh the family: a
  // bold italic IPAGothic gets 0 * 4 + 3 = 3 and still beats a regular IPAexGothic at 4.
  int rank = FamilyRank(font) * 4;
  // These values stand when the pattern lacks the property, so such a face gets no penalty.
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(font, FC_SLANT, 0, &slant);
  if (weight < FC_WEIGHT_BOOK || weight > FC_WEIGHT_MEDIUM) rank += 1;
  if (slant != FC_SLANT_ROMAN) rank += 2;
  return rank;
}

// A font without a charset counts as not covering. The charset belongs to the pattern and must not
// be destroyed here.
bool CoversJapanese(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  for (FcChar32 c : kMustHave)
    if (!FcCharSetHasChar(chars, c)) return false;
  return true;
}

// Copies the strings, which the pattern owns, so `out` outlives it. A property not found leaves
// its field as it was.
void Fill(FontChoice& out, FcPattern* font) {
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch)
    out.file = reinterpret_cast<const char*>(file);
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
    out.family = reinterpret_cast<const char*>(family);
  FcPatternGetInteger(font, FC_INDEX, 0, &out.index);
}

// Tries the fonts listed for Japanese first, then fontconfig's nearest match to sans-serif. A null
// config means fontconfig's current one.
FontChoice Choose(FcConfig* config) {
  FontChoice out;
  FcPattern* pattern = FcPatternCreate();
  FcLangSet* ja = FcLangSetCreate();
  FcLangSetAdd(ja, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(pattern, FC_LANG, ja);
  // The pattern holds its own copy of the language set by now.
  FcLangSetDestroy(ja);
  // The listed patterns carry just these properties, and the ranking, the coverage test and Fill
  // read them: without FC_CHARSET every font would be turned down.
  FcObjectSet* fields =
      FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_CHARSET, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, fields);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(pattern);

  // Points into `fonts`, so Fill must run before the set is destroyed.
  FcPattern* best = nullptr;
  int bestRank = INT_MAX;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcPattern* f = fonts->fonts[i];
    FcChar8* file = nullptr;
    if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch || !CoversJapanese(f)) continue;
    const int rank = Rank(f);
    // Strictly less: among equal ranks the first listed stays.
    if (rank < bestRank) {
      best = f;
      bestRank = rank;
    }
  }
  if (best) {
    Fill(out, best);
    out.japanese = true;
  }
  if (fonts) FcFontSetDestroy(fonts);
  if (out.japanese) return out;

  // No Japanese at all: any font, so that numbers and Latin text still show.
  FcPattern* any = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  // FcFontMatch expects both substitutions done first, the configuration's rules before the
  // defaults.
  FcConfigSubstitute(config, any, FcMatchPattern);
  FcDefaultSubstitute(any);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, any, &result)) {
    Fill(out, match);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(any);
  // A match may have a family but no file; the family is dropped, as nothing can be opened.
  if (out.file.empty()) {
    out.family.clear();
    out.problem =
        "no font found through fontconfig; install fonts-ipafont-gothic (IPAGothic): texts are "
        "not drawn until then";
  } else {
    out.problem =
        "no font covering Japanese found through fontconfig; install "
        "fonts-ipafont-gothic (IPAGothic) or fonts-noto-cjk. Until then texts use " +
        out.family + " and Japanese shows as boxes";
  }
  return out;
}

// Goes character by character, so the ampersands it writes are not escaped again: "a&b" becomes
// "a&amp;b". Needed because the folder's path is set into XML text.
std::string XmlEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

// The static is initialised once, even with several threads calling, and a failed FcInit is kept
// as the answer too.
const FontChoice& JapaneseFont() {
  static const FontChoice choice = [] {
    if (!FcInit()) {
      FontChoice none;
      none.problem =
          "fontconfig could not load its configuration; install fontconfig and "
          "fonts-ipafont-gothic";
      return none;
    }
    return Choose(nullptr);
  }();
  return choice;
}

FontChoice FindJapaneseFontIn(const std::string& dir) {
  // Only that folder, with its font cache beside the fonts rather than nowhere.
  const std::string d = XmlEscaped(dir);
  const std::string xml =
      "<fontconfig><dir>" + d + "</dir><cachedir>" + d + "/.fontconfig</cachedir></fontconfig>";
  // A configuration of its own, never made the current one, keeps the system's fonts out of the
  // choice.
  FcConfig* config = FcConfigCreate();
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue);
  // Scans the folders the XML has just added, so it follows the parsing.
  FcConfigBuildFonts(config);
  FontChoice out = Choose(config);
  // `out` holds copies, so the configuration can go.
  FcConfigDestroy(config);
  return out;
}

}  // namespace mikiri

#else  // no fontconfig: only the fonts named or shipped

namespace mikiri {

namespace {
FontChoice Nothing() {
  FontChoice none;
  none.problem =
      "this build has no fontconfig: name a font file in the settings (\"fontFile\") or ship "
      "one in the asset tree's fonts folder; texts are not drawn until then";
  return none;
}
}  // namespace

// Static because callers get a reference.
const FontChoice& JapaneseFont() {
  static const FontChoice none = Nothing();
  return none;
}

FontChoice FindJapaneseFontIn(const std::string&) {
  return Nothing();
}

}  // namespace mikiri

#endif

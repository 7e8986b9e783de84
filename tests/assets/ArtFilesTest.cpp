// The art under assets/: every SVG is a small, self-contained file that the engine's SVG
// rasteriser draws, and the pictures the game loads by resource path are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ads/HouseAdverts.h"
#include "app/Session.h"
#include "battle/SpawnTable.h"
#include "data/Skills.h"
#include "enemy/EnemyEffects.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Ui.h"
#include "platform/sdl/MediaLibs.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxFileBytes = 8192;

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
};

// A strict reader for the subset of XML the art uses: elements, attributes in double or
// single quotes, comments and an optional declaration. Fills `elements` in document order
// and returns an empty string, or a description of the first fault.
std::string ReadXml(const std::string& text, std::vector<Element>& elements) {
  std::vector<std::string> open;
  size_t i = 0;
  const size_t n = text.size();
  auto isName = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
           c == '.';
  };
  bool sawRoot = false;
  while (i < n) {
    if (text[i] != '<') {
      if (!std::isspace(static_cast<unsigned char>(text[i])))
        return "character data outside a tag at byte " + std::to_string(i);
      ++i;
      continue;
    }
    if (text.compare(i, 4, "<!--") == 0) {
      const size_t end = text.find("-->", i + 4);
      if (end == std::string::npos) return "unterminated comment";
      i = end + 3;
      continue;
    }
    if (text.compare(i, 5, "<?xml") == 0) {
      const size_t end = text.find("?>", i);
      if (end == std::string::npos || !elements.empty()) return "bad declaration";
      i = end + 2;
      continue;
    }
    if (text.compare(i, 2, "</") == 0) {
      size_t j = i + 2;
      while (j < n && isName(text[j])) ++j;
      const std::string name = text.substr(i + 2, j - i - 2);
      while (j < n && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
      if (j >= n || text[j] != '>') return "bad end tag </" + name;
      if (open.empty() || open.back() != name) return "end tag </" + name + "> does not match";
      open.pop_back();
      i = j + 1;
      continue;
    }
    if (i + 1 < n && text[i + 1] == '!') return "unexpected markup declaration";
    size_t j = i + 1;
    while (j < n && isName(text[j])) ++j;
    Element e;
    e.name = text.substr(i + 1, j - i - 1);
    if (e.name.empty()) return "empty tag name at byte " + std::to_string(i);
    if (open.empty() && sawRoot) return "a second root element <" + e.name + ">";
    bool selfClosing = false;
    for (;;) {
      const size_t before = j;
      while (j < n && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
      if (j >= n) return "unterminated tag <" + e.name;
      if (text[j] == '>') {
        ++j;
        break;
      }
      if (text[j] == '/') {
        if (j + 1 >= n || text[j + 1] != '>') return "stray / in <" + e.name;
        selfClosing = true;
        j += 2;
        break;
      }
      if (before == j) return "attributes of <" + e.name + "> not separated by space";
      size_t k = j;
      while (k < n && isName(text[k])) ++k;
      const std::string attr = text.substr(j, k - j);
      if (attr.empty() || k >= n || text[k] != '=') return "bad attribute in <" + e.name + ">";
      ++k;
      if (k >= n || (text[k] != '"' && text[k] != '\'')) return "unquoted " + attr;
      const char quote = text[k];
      const size_t end = text.find(quote, k + 1);
      if (end == std::string::npos) return "unterminated value of " + attr;
      const std::string value = text.substr(k + 1, end - k - 1);
      if (value.find('<') != std::string::npos) return "< inside the value of " + attr;
      if (!e.attributes.emplace(attr, value).second)
        return "attribute " + attr + " repeated in <" + e.name + ">";
      j = end + 1;
    }
    if (open.empty()) sawRoot = true;
    if (!selfClosing) open.push_back(e.name);
    elements.push_back(std::move(e));
    i = j;
  }
  if (!open.empty()) return "<" + open.back() + "> is never closed";
  if (elements.empty()) return "no elements";
  if (text.find('&') != std::string::npos) return "entity references are not used in art";
  return {};
}

std::vector<fs::path> SvgFiles() {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(MIKIRI_ASSET_DIR, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".svg") out.push_back(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<double> Numbers(const std::string& s) {
  std::vector<double> out;
  std::istringstream in(s);
  for (std::string part; in >> part;) {
    try {
      out.push_back(std::stod(part));
    } catch (...) {
      return {};
    }
  }
  return out;
}

TEST(ArtFiles, ThereIsArt) {
  EXPECT_GT(SvgFiles().size(), 50u);
}

// Only what the rasteriser draws: basic shapes, paths, groups, solid fills and linear or
// radial gradients; no text, scripts, styles, filters, masks, clips, patterns or links.
TEST(ArtFiles, EverySvgIsWellFormedSmallAndSelfContained) {
  const std::set<std::string> allowed = {
      "svg",  "g",        "defs",    "path",           "rect",           "circle", "ellipse",
      "line", "polyline", "polygon", "linearGradient", "radialGradient", "stop"};
  for (const fs::path& file : SvgFiles()) {
    SCOPED_TRACE(file.string());
    const std::string text = Slurp(file);
    EXPECT_LE(text.size(), kMaxFileBytes);
    std::vector<Element> elements;
    const std::string fault = ReadXml(text, elements);
    ASSERT_EQ(fault, "");
    const Element& root = elements.front();
    ASSERT_EQ(root.name, "svg");
    EXPECT_EQ(root.attributes.count("xmlns"), 1u);
    ASSERT_EQ(root.attributes.count("viewBox"), 1u);
    const std::vector<double> box = Numbers(root.attributes.at("viewBox"));
    ASSERT_EQ(box.size(), 4u);
    EXPECT_GT(box[2], 0);
    EXPECT_GT(box[3], 0);
    ASSERT_EQ(root.attributes.count("width"), 1u);
    ASSERT_EQ(root.attributes.count("height"), 1u);
    const std::vector<double> w = Numbers(root.attributes.at("width"));
    const std::vector<double> h = Numbers(root.attributes.at("height"));
    ASSERT_EQ(w.size(), 1u);
    ASSERT_EQ(h.size(), 1u);
    // The drawn picture keeps the viewBox's proportions.
    EXPECT_NEAR(w[0] / h[0], box[2] / box[3], 0.01);

    std::set<std::string> ids;
    for (const Element& e : elements)
      if (e.attributes.count("id")) {
        EXPECT_TRUE(ids.insert(e.attributes.at("id")).second);
      }
    for (const Element& e : elements) {
      EXPECT_TRUE(allowed.count(e.name)) << "<" << e.name << ">";
      for (const auto& [name, value] : e.attributes) {
        EXPECT_NE(name, "style") << "<" << e.name << ">";
        EXPECT_NE(name, "class") << "<" << e.name << ">";
        EXPECT_EQ(name.find("href"), std::string::npos) << "<" << e.name << ">";
        EXPECT_NE(name.rfind("on", 0), 0u) << name;
        // Paint references point at a gradient of the same file.
        for (size_t at = value.find("url("); at != std::string::npos;
             at = value.find("url(", at + 1)) {
          ASSERT_EQ(value.compare(at, 5, "url(#"), 0) << value;
          const size_t end = value.find(')', at);
          ASSERT_NE(end, std::string::npos) << value;
          EXPECT_TRUE(ids.count(value.substr(at + 5, end - at - 5))) << value;
        }
      }
      // The rasteriser reads unitless gradient coordinates in bounding-box units as user
      // space, which paints the whole shape in one colour; percentages draw as meant.
      if ((e.name == "linearGradient" || e.name == "radialGradient") &&
          !(e.attributes.count("gradientUnits") &&
            e.attributes.at("gradientUnits") == "userSpaceOnUse")) {
        for (const char* coord : {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"}) {
          if (!e.attributes.count(coord)) continue;
          const std::string& v = e.attributes.at(coord);
          EXPECT_TRUE(!v.empty() && v.back() == '%') << e.name << " " << coord << "=" << v;
        }
      }
    }
  }
}

// Each file really rasterises to a picture with something visible in it.
TEST(ArtFiles, EverySvgRasterisesToAVisiblePicture) {
  for (const fs::path& file : SvgFiles()) {
    SCOPED_TRACE(file.string());
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    ASSERT_NE(rw, nullptr);
    SDL_Surface* raw = Img().LoadSizedSVG_RW(rw, 96, 96);
    SDL_RWclose(rw);
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->w, 0);
    EXPECT_GT(s->h, 0);
    size_t visible = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < s->w; ++x) visible += row[4 * x + 3] > 0;
    }
    SDL_UnlockSurface(s);
    EXPECT_GT(visible, static_cast<size_t>(s->w * s->h / 20));
    SDL_FreeSurface(s);
  }
}

bool HasArt(const std::string& path) {
  return fs::is_regular_file(fs::path(MIKIRI_ASSET_DIR) / (path + ".svg"));
}

TEST(ArtFiles, EverySkillAndFloorBuffHasItsIcon) {
  for (const SkillData& s : SkillCatalogue())
    if (!s.TexturePath.empty()) {
      EXPECT_TRUE(HasArt(s.TexturePath)) << s.TexturePath;
    }
}

// Each area's sheets hold exactly the named sprites the spawn table knows, and its backdrop,
// floor and boss have their pictures.
TEST(ArtFiles, EveryAreaHasItsBackdropFloorMonstersAndBoss) {
  Log log;
  Resources resources(MIKIRI_ASSET_DIR, log);
  for (const SpawnArea& area : SpawnAreas()) {
    SCOPED_TRACE(std::string(area.name));
    EXPECT_TRUE(HasArt(std::string(area.backdrop)));
    if (!area.floor.empty()) {
      EXPECT_TRUE(HasArt(std::string(area.floor)));
    }
    EXPECT_TRUE(HasArt(std::string(area.bossSprite)));
    for (const auto& [sheet, names] : {std::pair{area.ordinarySheet, area.ordinarySprites},
                                       std::pair{area.strongSheet, area.strongSprites}}) {
      const std::vector<Sprite> sprites = resources.LoadAll(sheet);
      ASSERT_EQ(sprites.size(), names.size()) << sheet;
      for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(sprites[i].name, names[i]) << sheet;
    }
  }
}

// Runs the spawn table once for every combination of values its draws can take.
void ForEveryDraw(const SpawnInput& in, const std::function<void(const SpawnDecision&)>& visit) {
  std::vector<int> prefix;
  std::function<void()> explore = [&] {
    std::vector<std::pair<int, int>> ranges;
    const auto d = DecideSpawn(in, [&](int m, int n) {
      ranges.emplace_back(m, n);
      return ranges.size() <= prefix.size() ? prefix[ranges.size() - 1] : m;
    });
    if (ranges.size() <= prefix.size()) {
      if (d) visit(*d);
      return;
    }
    const auto [m, n] = ranges[prefix.size()];
    for (int v = m; v < n; ++v) {
      prefix.push_back(v);
      explore();
      prefix.pop_back();
    }
  };
  explore();
}

// Whatever the spawn table decides, for any stage, appearance and draw, names a picture with a
// file: the backdrop, the floor, the sheet and the sprite of that name in it, or a single
// sprite.
TEST(ArtFiles, EveryPictureTheSpawnTableCanAskForHasItsFile) {
  Log log;
  Resources resources(MIKIRI_ASSET_DIR, log);
  std::vector<int> selectors = {9, -1, -2};
  for (int area = 1; area <= 6; ++area)
    for (int stage = 1; stage <= 5; ++stage) selectors.push_back(area * 10 + stage);
  size_t decisions = 0;
  for (int selector : selectors) {
    for (int count = 0; count <= 4; ++count) {
      SpawnInput in;
      in.stageSelector = selector;
      in.MAppearCount = count;
      ForEveryDraw(in, [&](const SpawnDecision& d) {
        SCOPED_TRACE(::testing::Message() << "stage " << selector << " kind " << d.MonsterNum);
        ++decisions;
        if (!d.backdrop.empty()) {
          EXPECT_TRUE(HasArt(std::string(d.backdrop))) << d.backdrop;
        }
        if (!d.floor.empty()) {
          EXPECT_TRUE(HasArt(std::string(d.floor))) << d.floor;
        }
        if (!d.spritePath.empty()) {
          EXPECT_TRUE(HasArt(std::string(d.spritePath))) << d.spritePath;
        }
        if (d.spriteName.empty()) return;
        ASSERT_FALSE(d.sheet.empty());  // a fresh battle has loaded no sheet yet
        bool found = false;
        for (const Sprite& s : resources.LoadAll(d.sheet))
          found |= s.name == d.spriteName && HasArt(s.path);
        EXPECT_TRUE(found) << d.sheet << " " << d.spriteName;
      });
    }
  }
  EXPECT_GT(decisions, 100u);
}

// Every attack effect shows a picture of its own on its hit box and the landing mark before
// it.
TEST(ArtFiles, EveryEffectRowHasItsPicture) {
  EXPECT_TRUE(HasArt("Effect/Mark"));
  for (const EffectTemplate& row : EffectTemplates()) {
    SCOPED_TRACE(std::string(row.path));
    ASSERT_NE(row.art, nullptr);
    EXPECT_TRUE(HasArt(row.art)) << row.art;
  }
}

TEST(ArtFiles, EveryHouseAdvertHasItsBannerAndFullScreenPictures) {
  const std::vector<AdCreative> adverts = HouseAdverts("https://store.example/m");
  EXPECT_EQ(adverts.size(), 3u);
  for (const AdCreative& a : adverts) {
    EXPECT_TRUE(HasArt(a.bannerArt)) << a.bannerArt;
    EXPECT_TRUE(HasArt(a.fullArt)) << a.fullArt;
    EXPECT_EQ(a.link, "https://store.example/m");
  }
  // A settings file cannot make a tap on an advert start something else.
  for (const AdCreative& a : HouseAdverts("file:///bin/sh")) EXPECT_EQ(a.link, "");
}

// Every picture the title and the map (with its gacha stage) show, hidden ones included, has
// its file; so does the story's Grassland.
TEST(ArtFiles, TheTitleAndTheMapShowNoMissingPicture) {
  test::TempDir dir;
  Session session({dir.str(), 1, MIKIRI_ASSET_DIR});
  Game& game = session.game();
  for (const char* scene : {"Title", "Map"}) {
    SCOPED_TRACE(scene);
    if (std::string(scene) != "Title") game.LoadSceneNow(scene);
    int pictures = 0;
    game.ForEachObject([&](SceneObject& o) {
      Sprite sprite;
      if (auto* sr = o.GetComponent<SpriteRenderer>()) sprite = sr->sprite;
      if (auto* image = o.GetComponent<Image>()) sprite = image->sprite;
      if (!sprite) return;
      ++pictures;
      EXPECT_TRUE(HasArt(sprite.path)) << o.Path() << ": " << sprite.path;
    });
    EXPECT_GT(pictures, 5);
  }
  EXPECT_TRUE(HasArt("Map/Grassland"));
}

TEST(ArtFiles, CurtainBattlePiecesAndCharactersArePresent) {
  for (const char* path :
       {"Load/Moon",           "Load/Sisho0",       "Load/Sisho1",        "Load/Sisho2",
        "Load/Sisho3",         "Battle/Heart",      "Battle/Sisho",       "Battle/SishoDance",
        "Battle/Floor",        "Battle/FloorA",     "Battle/FloorC",      "Battle/FloorB",
        "Battle/Button",       "Battle/ButtonLeft", "Battle/ButtonRight", "Battle/ButtonUp",
        "Battle/ButtonAttack", "Player/Idle",       "Player/Step",        "Player/Hop",
        "Player/Jump",         "Player/Attack",     "Player/Guard",       "Player/Hurt",
        "Player/Fallen",       "Sisho/Idle",        "Sisho/Dance"})
    EXPECT_TRUE(HasArt(path)) << path;
}

}  // namespace
}  // namespace mikiri

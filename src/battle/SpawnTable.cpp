#include "battle/SpawnTable.h"

#include <algorithm>

namespace mikiri {
namespace {

constexpr std::array<SpawnArea, 6> kAreas = {{
    {"Grassland",
     0,
     "Map/Grassland",
     "",
     "",
     "Enemy/GrasslandN",
     {"GrasslandN_0", "GrasslandN_1", "GrasslandN_2", "GrasslandN_3"},
     "Enemy/GrasslandNB",
     {"GrasslandNB_0", "GrasslandNB_1", "GrasslandNB_2", "GrasslandNB_3"},
     "Enemy/GrasslandB"},
    {"Volcano",
     20,
     "Map/Volcano",
     "Battle/FloorVolcano",
     "VolcanoBattle",
     "Enemy/VolcanoN",
     {"VolcanoN_0", "VolcanoN_1", "VolcanoN_2", "VolcanoN_3"},
     "Enemy/VolcanoNB",
     {"VolcanoNB_0", "VolcanoNB_1", "VolcanoNB_2", "VolcanoNB_3"},
     "Enemy/VolcanoB"},
    {"Snowyfield",
     30,
     "Map/Snowyfield",
     "Battle/FloorSnowyfield",
     "SnowyfieldBattle",
     "Enemy/SnowyfieldN",
     {"SnowyfieldN_0", "SnowyfieldN_1", "SnowyfieldN_2", "SnowyfieldN_3"},
     "Enemy/SnowyfieldNB",
     {"SnowyfieldNB_0", "SnowyfieldNB_1", "SnowyfieldNB_2", "SnowyfieldNB_3"},
     "Enemy/SnowyfieldB"},
    {"Desert",
     40,
     "Map/Desert",
     "Battle/FloorDesert",
     "DesertBattle",
     "Enemy/DesertN",
     {"DesertN_0", "DesertN_1", "DesertN_2", "DesertN_3"},
     "Enemy/DesertNB",
     {"DesertNB_0", "DesertNB_1", "DesertNB_2", "DesertNB_3"},
     "Enemy/DesertB"},
    {"Castle",
     50,
     "Map/Castle",
     "Battle/FloorCastle",
     "CastleBattle",
     "Enemy/CastleN",
     {"CastleN_0", "CastleN_1", "CastleN_2", "CastleN_3"},
     "Enemy/CastleNB",
     {"CastleNB_0", "CastleNB_1", "CastleNB_2", "CastleNB_3"},
     "Enemy/CastleB"},
    {"Darkness",
     60,
     "Map/Darkness",
     "Battle/FloorDarkness",
     "DarknessBattle",
     "Enemy/DarknessN",
     {"DarknessN_0", "DarknessN_1", "DarknessN_2", "DarknessN_3"},
     "Enemy/DarknessNB",
     {"DarknessNB_0", "DarknessNB_1", "DarknessNB_2", "DarknessNB_3"},
     "Enemy/DarknessB"},
}};

constexpr const SpawnArea& kGrassland = kAreas[0];
constexpr const SpawnArea& kVolcano = kAreas[1];
constexpr const SpawnArea& kCastle = kAreas[4];

// On stage 65 the last boss wears a picture of its own, drawn smaller.
constexpr std::string_view kLastBossSprite = "Enemy/samurai";
constexpr float kLastBossScale = 0.7f;

// The campaign selector 10 × area + stage, areas 1 to 6 and stages 1 to 5.
const SpawnArea* CampaignArea(int selector, int* stage) {
  const int area = selector / 10;
  const int s = selector % 10;
  if (selector < 11 || area > 6 || s < 1 || s > 5) return nullptr;
  *stage = s;
  return &kAreas[area - 1];
}

// Keeps a kind inside [lo, hi) whatever the source returns, so a faulty draw can never
// index past a table.
int DrawIn(const SpawnDraw& draw, int lo, int hi) {
  return std::clamp(draw(lo, hi), lo, hi - 1);
}

void Ordinary(SpawnDecision& d, const SpawnArea& area, int kind) {
  d.MonsterNum = kind;
  d.spriteName = area.ordinarySprites[kind - area.base];
}

}  // namespace

const std::array<SpawnArea, 6>& SpawnAreas() {
  return kAreas;
}

std::optional<SpawnDecision> DecideSpawn(const SpawnInput& in, const SpawnDraw& draw) {
  if (in.MAppearCount > 4) return std::nullopt;  // the stage is cleared, not spawned
  const bool boss = in.MAppearCount == 4;
  SpawnDecision d;

  // The scenery (backdrop, floor, music) is set once per battle; only the tutorial sets it
  // regardless.
  const auto scenery = [&](const SpawnArea& area) {
    d.backdrop = area.backdrop;
    d.floor = area.floor;
    d.music = area.music;
  };
  const auto firstScenery = [&](const SpawnArea& area) {
    if (!in.backdropSet) scenery(area);
  };
  const auto ordinarySheet = [&](const SpawnArea& area) {
    if (!in.sheetLoaded) d.sheet = area.ordinarySheet;
  };

  switch (in.stageSelector) {
    case kTutorialStage:
      if (boss) return std::nullopt;  // its only monster skips the count past the boss
      scenery(kGrassland);
      ordinarySheet(kGrassland);
      d.MonsterNum = kTutorialMonster;
      d.spriteName = kGrassland.ordinarySprites[3];
      d.tutorialTalk = true;
      return d;

    case kDemonstrationStage:
      d.MonsterNum = kDemonstrationMonster;
      if (boss) return d;  // the fifth keeps the template's own picture
      firstScenery(kVolcano);
      ordinarySheet(kVolcano);
      d.spriteName = kVolcano.ordinarySprites[2];
      return d;

    case kTowerStage: {
      const SpawnArea& area = kAreas[DrawIn(draw, 0, 6)];
      if (!boss) {
        firstScenery(kCastle);
        d.sheet = area.ordinarySheet;  // the area may change, so load it every time
        Ordinary(d, area, DrawIn(draw, area.base, area.base + 4));
        return d;
      }
      d.MonsterNum = DrawIn(draw, area.base + 4, area.base + 9);
      if (d.MonsterNum == area.base + 8) {
        d.spritePath = area.bossSprite;
      } else {
        d.sheet = area.strongSheet;
        d.spriteName = area.strongSprites[d.MonsterNum - area.base - 4];
      }
      return d;
    }

    default:
      break;
  }

  int stage = 0;
  const SpawnArea* area = CampaignArea(in.stageSelector, &stage);
  if (area == nullptr) return std::nullopt;

  if (!boss) {
    firstScenery(*area);
    ordinarySheet(*area);
    Ordinary(d, *area, DrawIn(draw, area->base, area->base + 4));
    return d;
  }
  if (stage < 5) {
    d.MonsterNum = area->base + 3 + stage;
    d.sheet = area->strongSheet;
    d.spriteName = area->strongSprites[stage - 1];
    return d;
  }
  d.MonsterNum = area->base + 8;
  if (in.stageSelector == kLastBossStage) {
    d.spritePath = kLastBossSprite;
    d.spriteScale = kLastBossScale;
    d.lastBossTalk = in.highestCleared < kLastBossStage;
  } else {
    d.spritePath = area->bossSprite;
  }
  return d;
}

std::vector<SpawnDecision> PossibleSpawns(const SpawnInput& in) {
  std::vector<SpawnDecision> out;
  // Depth first over the draws: each path is the values drawn so far, each from its range.
  std::vector<int> path, ends;
  while (true) {
    size_t k = 0;
    const auto d = DecideSpawn(in, [&](int lo, int hi) {
      if (k == path.size()) {
        path.push_back(lo);
        ends.push_back(std::max(hi, lo + 1));
      }
      return path[k++];
    });
    if (d) out.push_back(*d);
    path.resize(k);
    ends.resize(k);
    // The next path: the last draw that can go higher does, those after it start again.
    while (!path.empty() && path.back() + 1 >= ends.back()) {
      path.pop_back();
      ends.pop_back();
    }
    if (path.empty()) return out;
    ++path.back();
  }
}

}  // namespace mikiri

#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace mikiri {

// Which monster BOperation::MonsterAppear places next, with its picture and the backdrop.
// Pure: the director applies the decision to the scene.

// One of the six areas. Kinds are base + 0..3 (ordinary), base + 4..7 (strong, the boss of
// stages 1 to 4) and base + 8 (the area boss).
struct SpawnArea {
  std::string_view name;
  int base;
  std::string_view backdrop;
  std::string_view floor;  // the earth under the panels; empty keeps the stage's own
  std::string_view music;  // the battle music's clip; empty keeps the scene's "NBattle"
  std::string_view ordinarySheet;
  std::array<std::string_view, 4> ordinarySprites;  // kinds base + 0..3
  std::string_view strongSheet;
  std::array<std::string_view, 4> strongSprites;  // kinds base + 4..7
  std::string_view bossSprite;                    // kind base + 8, a single picture
};

// Grassland, Volcano, Snowyfield, Desert, Castle, Darkness: the order of the tower's area draw.
const std::array<SpawnArea, 6>& SpawnAreas();

inline constexpr int kTutorialStage = 9;
inline constexpr int kTowerStage = -1;
inline constexpr int kDemonstrationStage = -2;
inline constexpr int kLastBossStage = 65;

inline constexpr int kTutorialMonster = -1;
inline constexpr int kDemonstrationMonster = 19;

// The line and talk number of the last boss's entrance talk.
inline constexpr std::string_view kLastBossTalkLine = "若者　：　え？師匠？？なにやってんの？";
inline constexpr int kLastBossTalkingStage = 651;

struct SpawnInput {
  int stageSelector = 0;     // the stage selector slot
  int MAppearCount = 0;      // monsters placed before this one: 0 to 3 ordinary, 4 the boss
  bool backdropSet = false;  // the stage's "background" already shows a sprite
  bool sheetLoaded = false;  // BOperation.sprites holds a sheet
  int highestCleared = 0;    // the highest-cleared slot
};

// Uniform integer draw from m to n - 1; in the game, Random::Range(int, int).
using SpawnDraw = std::function<int(int m, int n)>;

struct SpawnDecision {
  int MonsterNum = 0;
  std::string_view backdrop;    // set as the stage's backdrop; empty leaves it as it is
  std::string_view floor;       // with the backdrop: the earth under the panels, if its own
  std::string_view music;       // with the backdrop: the battle music's clip, if its own
  std::string_view sheet;       // load into BOperation.sprites first; empty keeps sprites
  std::string_view spriteName;  // the sprite of that name in sprites, or
  std::string_view spritePath;  // a single sprite loaded by path; neither keeps the template's
  float spriteScale = 1.0f;     // horizontal and vertical scale of the monster's picture
  // Tutorial: add 5 to MAppearCount, show "BTalkingPanel", time scale 0, stamina full.
  bool tutorialTalk = false;
  // Before the last boss: time scale 0, "NBattle" stops, "BBattle" plays, kLastBossTalkLine
  // into "BTalkingTx", show the talk panel, TalkingStage = kLastBossTalkingStage.
  bool lastBossTalk = false;
};

// The monster for the appearance after MAppearCount others. Draws exactly what the table
// needs, in its order: a campaign stage's ordinary monster draws its kind; the tower draws an
// area and then a kind in it. Nothing (and no draw) for a selector the table does not know,
// for the tutorial's never-reached fifth appearance, or once five monsters have come.
std::optional<SpawnDecision> DecideSpawn(const SpawnInput& in, const SpawnDraw& draw);

// Every decision DecideSpawn can come to for this input, whatever it draws, in the order of
// its draws (each once).
std::vector<SpawnDecision> PossibleSpawns(const SpawnInput& in);

}  // namespace mikiri

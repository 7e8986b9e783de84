#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/NativeApp.h"

namespace mikiri {

// Battles back to back in the game's window, as a long session has them: the scripted player
// plays each battle to its end, then leaves as a player would (the end panel's "fight again"
// or "back to town", the map, the next stage) and the next battle begins, through every area
// in turn, so that each area's art and music load. The window is not paced: each frame plays
// one step (NativeOptions::stepsPerFrame) and draws it, so a session of 40 battles takes
// minutes, not an hour.
struct BattleRunOptions {
  int battles = 40;
  int difficulty = 1;
  int32_t exp = 20000000;  // a player strong enough to clear every area's boss
  uint64_t seed = 1;
  std::string dataDir;
  std::string assetDir;
  bool mute = false;
};

// One battle of the schedule: its stage, and whether it is reached by the last one's "fight
// again" (the same stage) rather than through the map.
struct PlannedBattle {
  int stage = 0;
  bool again = false;
};

// Five battles per area, areas in order then round again: stages 1, 2, 3 and 5, then the
// boss again by "fight again".
std::vector<PlannedBattle> PlanBattles(int battles);

// Plays the run, printing a line per battle (stage, how it ended, steps, resident and peak
// memory) and the peak at the end ("battles-peak-kib=..."). Returns 0, or 1 when the window
// could not open.
int RunBattles(const BattleRunOptions& run, NativeOptions window);

}  // namespace mikiri

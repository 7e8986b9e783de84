#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace mikiri {

// The balance report: a player model plays the campaign from a new save, the tutorial and
// then every stage on difficulty 1 in order, carrying the save forward, with a few tries per
// stage; several seeds run side by side in processes of their own.
struct BalanceOptions {
  std::vector<uint64_t> seeds{1, 2, 3};
  int jobs = 3;      // seeds played at once
  int tries = 8;     // per stage; a stage not cleared in as many stops that seed's run
  int minutes = 10;  // of game time per battle before it counts as lost
  // "reacting": a person's eyes and hands (ReactingPlayer); "autoplay": the scripted player.
  std::string player = "reacting";
  std::string assetDir;  // empty: found as the game finds it
  bool perSeed = false;  // a table for each seed as well as the summary
};

struct StageResult {
  int stage = 0;
  bool cleared = false;
  int tries = 0;
  double seconds = 0;       // game time of the last try
  int level = 0;            // as shown ("Lv n"), after the stage
  int gold = 0;             // after the stage
  float hp = 0, hpMax = 0;  // at the end of the last try
  // Damage taken over every try, by attack effect, the most first.
  std::vector<std::pair<std::string, float>> damage;
};

struct CampaignResult {
  uint64_t seed = 0;
  std::vector<StageResult> stages;  // the tutorial first; ends at a stage not cleared
  std::string error;
};

// One seed's campaign, in this process.
CampaignResult PlayCampaign(uint64_t seed, const BalanceOptions& options);

// Every seed (in child processes where the system has them), then the tables. The exit
// status: 0, or 1 when a run could not be played.
int RunBalance(const BalanceOptions& options, std::ostream& out);

// The tables, for results already played.
void PrintBalance(const std::vector<CampaignResult>& results, const BalanceOptions& options,
                  std::ostream& out);

}  // namespace mikiri

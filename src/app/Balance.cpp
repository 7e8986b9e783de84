/*
 * Plays whole campaigns with a simulated player and prints how each stage went. RunBalance hands
 * each seed to PlayCampaign, in a forked child where the platform allows it, and gets the result
 * back as JSON through a pipe. PlayCampaign keeps one Session per seed and, for each try, starts a
 * battle, runs Fight and, if the battle ended, Leave, which must reach the map. The save in that
 * Session carries level and gold from stage to stage. PrintBalance works from the collected
 * results alone.
 */
#include "app/Balance.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/BattleState.h"
#include "app/ReactingPlayer.h"
#include "app/ScriptedPlayer.h"
#include "app/Session.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "enemy/BAniCollider.h"
#include "enemy/EEffect.h"
#include "enemy/EStatus.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#define MIKIRI_BALANCE_FORKS 1
#endif

namespace mikiri {

namespace {

// Campaign stages are numbered 10 * area + stage, from 11 up, so 9 cannot clash with one of them.
constexpr int kTutorial = 9;
constexpr int kStepsPerMinute = 60 * 60;
constexpr int kLeaveSteps = 120 * 60;  // talks and panels on the way back to the map

// Either player model behind one call.
class Model {
 public:
  // Exactly one of the two pointers is set. A kind other than "autoplay" gives the reacting
  // player, misspelt ones included.
  Model(Game& game, const std::string& kind) {
    if (kind == "autoplay")
      scripted_ = std::make_unique<ScriptedPlayer>(game);
    else
      reacting_ = std::make_unique<ReactingPlayer>(game);
  }
  void Act() {
    if (scripted_)
      scripted_->Act();
    else
      reacting_->Act();
  }

 private:
  std::unique_ptr<ScriptedPlayer> scripted_;
  std::unique_ptr<ReactingPlayer> reacting_;
};

// Damage the monsters' hit boxes deal, by the effect they belong to.
class DamageTally {
 public:
  // damageDealt is a running count on each hit box, so the tally adds its rise since the last
  // look. A fall means the count started again and adds nothing: readings of 12, 20, 0 and 5 add
  // 12, 8, 0 and 5, 25 in all. It has to look after every step, or a rise before a restart is
  // lost.
  void Look(Game& game, std::map<std::string, float>& into) {
    SceneObject* monster = game.FindWithTag("Enemy");
    auto* enemy = monster ? monster->GetComponent<EStatus>() : nullptr;
    if (!enemy) return;
    for (SceneObject* slot :
         {enemy->ESkill1Obj.get(), enemy->ESkill2Obj.get(), enemy->ESkill3Obj.get()}) {
      if (!slot) continue;
      auto* hit = slot->GetComponentInChildren<BAniCollider>(true);
      auto* effect = slot->GetComponent<EEffect>();
      if (!hit || !effect || !effect->row) continue;
      // A hit box not seen before starts at 0, so its first reading counts in full.
      float& last = seen_[hit];
      if (hit->damageDealt > last) {
        std::string name(effect->row->path);
        // 15 is the length of "Prefabs/Effect/"; other paths stay whole.
        if (name.starts_with("Prefabs/Effect/")) name = name.substr(15);
        into[name] += hit->damageDealt - last;
      }
      last = hit->damageDealt;
    }
  }
  void Forget() { seen_.clear(); }

 private:
  std::map<const BAniCollider*, float> seen_;
};

// `ended` stays false when the time ran out with no end panel shown, which PlayCampaign treats as
// a lost try that has nothing to leave.
struct Battle {
  bool cleared = false;
  bool ended = false;
  int steps = 0;
  float hp = 0, hpMax = 0;
};

SceneObject* Shown(Game& game, const char* name) {
  SceneObject* o = game.Find(name, true);
  return o && o->activeInHierarchy() ? o : nullptr;
}

// False when the object is missing, hidden, not a button or refuses the press, so calls can be
// chained until one succeeds. Press and release must carry the same pointer id, 902.
bool Tap(Game& game, const char* name) {
  SceneObject* o = Shown(game, name);
  auto* button = o ? o->GetComponent<Button>() : nullptr;
  if (!button || !game.PressButton(*button, 902)) return false;
  game.ReleaseButton(902);
  return true;
}

// Each pass lets the model act, steps the game and then looks at the outcome. Damage is added to
// the caller's map, which outlives the try, while the tally is new for each battle.
Battle Fight(Game& game, Model& model, int steps, std::map<std::string, float>& damage) {
  Battle b;
  DamageTally tally;
  for (; b.steps < steps; ++b.steps) {
    model.Act();
    game.Step();
    tally.Look(game, damage);
    // With no player object in the scene, the last health seen is kept.
    if (SceneObject* player = game.FindWithTag("Player"))
      if (auto* status = player->GetComponent<PStatus>()) {
        b.hp = std::max(status->NHP, 0.0f);
        b.hpMax = status->HP;
      }
    const bool learned = Shown(game, "BCPanel") != nullptr;
    const bool panel = Shown(game, "BClearPanel") != nullptr;
    if (learned || panel) {
      SceneObject* tx = game.Find("StateClearTx", true);
      auto* text = tx ? tx->GetComponent<Text>() : nullptr;
      // Both panels end a battle. BCPanel always means a win; BClearPanel means one unless its
      // text reads "GAME OVER", so a missing text also counts as cleared.
      b.cleared = learned || !(text && text->text == "GAME OVER");
      b.ended = true;
      // The break skips the loop's own increment, so the step just played is counted here.
      ++b.steps;
      break;
    }
  }
  return b;
}

// Through the learned skill, the talks and the clear panel back to the map.
bool Leave(Game& game) {
  for (int i = 0; i < kLeaveSteps; ++i) {
    if (game.sceneName() == "Map") return true;
    // At most one tap lands per step: the chain stops at the first button that takes it, and the
    // move to town is tried when nothing else did. TalkEndButton counts only while ReviwCanvas is
    // shown.
    if (!Tap(game, "BCPanelButton") && !Tap(game, "BTalkingRight") &&
        !(Shown(game, "ReviwCanvas") && Tap(game, "TalkEndButton")) && !Tap(game, "BTalkingPanel"))
      Tap(game, "TownMoveButton");
    game.Step();
  }
  // The last pass may have stepped into the map after its own check, so the scene is checked once
  // more.
  return game.sceneName() == "Map";
}

// Equal amounts come in no promised order.
std::vector<std::pair<std::string, float>> MostFirst(const std::map<std::string, float>& m) {
  std::vector<std::pair<std::string, float>> out(m.begin(), m.end());
  std::sort(out.begin(), out.end(),
            [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

// Must use the same keys as FromJson, which reads them in the parent process. A damage entry
// travels as a two-element array, name then amount.
nlohmann::json ToJson(const CampaignResult& r) {
  nlohmann::json stages = nlohmann::json::array();
  for (const StageResult& s : r.stages) {
    nlohmann::json damage = nlohmann::json::array();
    for (const auto& [name, amount] : s.damage) damage.push_back({name, amount});
    stages.push_back({{"stage", s.stage},
                      {"cleared", s.cleared},
                      {"tries", s.tries},
                      {"seconds", s.seconds},
                      {"level", s.level},
                      {"gold", s.gold},
                      {"hp", s.hp},
                      {"hpMax", s.hpMax},
                      {"damage", damage}});
  }
  return {{"seed", r.seed}, {"error", r.error}, {"stages", stages}};
}

// at() throws on a missing key and a wrong type throws too; RunBalance's collect turns either into
// an error for that seed.
CampaignResult FromJson(const nlohmann::json& j) {
  CampaignResult r;
  r.seed = j.at("seed").get<uint64_t>();
  r.error = j.at("error").get<std::string>();
  for (const auto& s : j.at("stages")) {
    StageResult out;
    out.stage = s.at("stage");
    out.cleared = s.at("cleared");
    out.tries = s.at("tries");
    out.seconds = s.at("seconds");
    out.level = s.at("level");
    out.gold = s.at("gold");
    out.hp = s.at("hp");
    out.hpMax = s.at("hpMax");
    for (const auto& d : s.at("damage"))
      out.damage.emplace_back(d.at(0).get<std::string>(), d.at(1).get<float>());
    r.stages.push_back(std::move(out));
  }
  return r;
}

std::string Clock(double seconds) {
  // Rounded before it is split, so 59.6 seconds prints as 1:00 and not 0:60.
  const int s = static_cast<int>(seconds + 0.5);
  return fmt::format("{}:{:02}", s / 60, s % 60);
}

std::string StageName(int stage) {
  // Stage 23 prints as "2-3".
  return stage == kTutorial ? "tutorial" : fmt::format("{}-{}", stage / 10, stage % 10);
}

template <class T>
T Median(std::vector<T> v) {
  // Works on its own copy. An even count gives the upper of the two middle values, so 1, 2, 3, 4
  // gives 3, and an empty list gives zero.
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Shares are of `total`, which includes sources past `count`, so those printed may add up to less
// than 100%. Amounts 30, 15 and 5 with a count of 2 print 60% and 30%.
std::string TopDamage(const std::map<std::string, float>& damage, float total, int count) {
  std::string out;
  int shown = 0;
  for (const auto& [name, amount] : MostFirst(damage)) {
    if (shown++ == count) break;
    if (!out.empty()) out += ", ";
    out += fmt::format("{} {:.0f}%", name, total > 0 ? 100 * amount / total : 0.0f);
  }
  return out.empty() ? "-" : out;
}

}  // namespace

CampaignResult PlayCampaign(uint64_t seed, const BalanceOptions& options) {
  CampaignResult result;
  result.seed = seed;
  namespace fs = std::filesystem;
  std::error_code ec;
#if MIKIRI_BALANCE_FORKS
  const long process = static_cast<long>(::getpid());
#else
  const long process = 0;
#endif
  // Process id and seed together keep runs side by side out of each other's saves. A directory
  // left under the same name is removed first, so the campaign starts from a new save.
  const fs::path dir =
      fs::temp_directory_path(ec) / fmt::format("mikiri-balance-{}-{}", process, seed);
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  if (ec) {
    result.error = "cannot make a data directory: " + ec.message();
    return result;
  }
  {
    // The enclosing block destroys the Session before its data directory is removed below.
    SessionOptions so{dir.string() + "/", seed};
    so.assetDir = options.assetDir;
    Session session(so);
    session.log().SetSink([](LogLevel, std::string_view) {});
    Game& game = session.game();
    SaveJson* save = nullptr;
    if (SceneObject* data = game.FindWithTag("data")) save = data->GetComponent<SaveJson>();
    // This error also stops the stage loop before its first pass, which keeps the null `save` from
    // being read.
    if (!save) result.error = "the title scene has no save store";

    std::vector<int> stages{kTutorial};
    // Gives 11 to 15, 21 to 25 and so on to 65: 30 stages after the tutorial.
    for (int area = 1; area <= 6; ++area)
      for (int stage = 1; stage <= 5; ++stage) stages.push_back(10 * area + stage);

    for (int stage : stages) {
      if (!result.error.empty()) break;
      StageResult row;
      row.stage = stage;
      // Outside the loop over tries, so it sums the damage of every try; time and health in the
      // row are from the last one.
      std::map<std::string, float> damage;
      while (!row.cleared && row.tries < options.tries) {
        ++row.tries;
        // An empty string means the battle started. Otherwise the break leaves just the tries, and
        // the row is still stored with this try counted.
        if (std::string why = StartBattle(game, stage, 1, 0); !why.empty()) {
          result.error = fmt::format("stage {}: {}", stage, why);
          break;
        }
        // A new model for each try, so nothing it remembers carries over from a lost battle.
        Model model(game, options.player);
        const Battle b = Fight(game, model, options.minutes * kStepsPerMinute, damage);
        row.cleared = b.cleared;
        row.seconds = b.steps / 60.0;
        row.hp = b.hp;
        row.hpMax = b.hpMax;
        // A cleared stage that cannot get back to the map still ends the run, since the next
        // battle would start from the wrong place. A battle that ran out of time skips this.
        if (b.ended && !Leave(game)) {
          result.error = fmt::format("stage {}: the battle does not lead back to the map", stage);
          break;
        }
      }
      const auto& v = save->SaveDataClass.SaveDataValue;
      row.level = LevelFromExp(v[kExpSlot]) - 9;
      row.gold = v[kGoldSlot];
      row.damage = MostFirst(damage);
      result.stages.push_back(std::move(row));
      // Read from the stored row, as `row` has been moved from. Later stages are not tried without
      // this one cleared.
      if (!result.stages.back().cleared) break;
    }
  }
  fs::remove_all(dir, ec);
  return result;
}

void PrintBalance(const std::vector<CampaignResult>& results, const BalanceOptions& options,
                  std::ostream& out) {
  out << fmt::format("Balance: the {} player, difficulty 1, seeds", options.player);
  for (const CampaignResult& r : results) out << ' ' << r.seed;
  out << fmt::format(", at most {} tries a stage\n", options.tries);
  for (const CampaignResult& r : results)
    if (!r.error.empty()) out << fmt::format("seed {}: {}\n", r.seed, r.error);

  auto header = [&] {
    out << fmt::format("{:<9} {:<12} {:>6} {:>4} {:>7} {:>8}  {}\n", "stage", "tries", "time", "Lv",
                       "gold", "HP left", "most damage taken");
  };
  if (options.perSeed) {
    for (const CampaignResult& r : results) {
      out << fmt::format("\nseed {}\n", r.seed);
      header();
      for (const StageResult& s : r.stages) {
        // TopDamage takes a map and sorts it again, so the order stored in the row does not matter
        // here.
        std::map<std::string, float> damage(s.damage.begin(), s.damage.end());
        float total = 0;
        for (const auto& [name, amount] : s.damage) total += amount;
        // The health number is 7 wide and its percent sign fills the eighth place, matching the
        // header's column.
        out << fmt::format("{:<9} {:<12} {:>6} {:>4} {:>7} {:>7.0f}%  {}\n", StageName(s.stage),
                           fmt::format("{}{}", s.tries, s.cleared ? "" : " stuck"),
                           Clock(s.seconds), s.level, s.gold,
                           s.hpMax > 0 ? 100 * s.hp / s.hpMax : 0, TopDamage(damage, total, 3));
      }
    }
  }

  // One row a stage over the seeds: the tries of each seed, then medians.
  std::vector<int> order;
  for (const CampaignResult& r : results)
    for (const StageResult& s : r.stages)
      if (std::find(order.begin(), order.end(), s.stage) == order.end()) order.push_back(s.stage);
  // Number order puts the tutorial, 9, ahead of 11.
  std::sort(order.begin(), order.end());
  out << "\nAll seeds (tries per seed, x: stuck, -: not reached; medians of the rest)\n";
  header();
  for (int stage : order) {
    std::string tries;
    std::vector<double> time;
    std::vector<int> level, gold;
    std::vector<float> hp;
    std::map<std::string, float> damage;
    float total = 0;
    for (const CampaignResult& r : results) {
      auto it = std::find_if(r.stages.begin(), r.stages.end(),
                             [&](const StageResult& s) { return s.stage == stage; });
      if (!tries.empty()) tries += ' ';
      // A seed that did not get this far marks its place with a dash and adds nothing to the
      // medians. With three seeds the cell may read "2 x -".
      if (it == r.stages.end()) {
        tries += '-';
        continue;
      }
      // A stuck seed shows x instead of its tries, but its last try still enters the medians and
      // its damage the shares.
      tries += it->cleared ? std::to_string(it->tries) : "x";
      time.push_back(it->seconds);
      level.push_back(it->level);
      gold.push_back(it->gold);
      hp.push_back(it->hpMax > 0 ? 100 * it->hp / it->hpMax : 0);
      for (const auto& [name, amount] : it->damage) {
        damage[name] += amount;
        total += amount;
      }
    }
    out << fmt::format("{:<9} {:<12} {:>6} {:>4} {:>7} {:>7.0f}%  {}\n", StageName(stage), tries,
                       Clock(Median(time)), Median(level), Median(gold), Median(hp),
                       TopDamage(damage, total, 3));
  }
}

int RunBalance(const BalanceOptions& options, std::ostream& out) {
  std::vector<CampaignResult> results;
#if MIKIRI_BALANCE_FORKS
  // Each seed in a child process, at most `jobs` at once; a child writes its result as one
  // line of JSON into its pipe.
  struct Child {
    // `from` is the read end of the pipe, owned by this entry until collect closes it.
    pid_t pid;
    FILE* from;
    uint64_t seed;
  };
  std::vector<Child> running;
  size_t next = 0;
  // Reads to the end of the pipe before waiting: a child with more output than the pipe holds
  // blocks until it is read, so waiting first could hang both.
  auto collect = [&](Child& c) {
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, c.from)) > 0) text.append(buffer, n);
    std::fclose(c.from);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    CampaignResult r;
    r.seed = c.seed;
    // A child that died early leaves empty or cut text, which fails to parse. The assignment then
    // does not happen, so `r` keeps its seed and gets an error with the raw wait status.
    try {
      r = FromJson(nlohmann::json::parse(text));
    } catch (const std::exception& e) {
      r.error = fmt::format("the run stopped without a result (status {})", status);
    }
    results.push_back(std::move(r));
  };
  // Emptied before forking, because each child gets a copy of whatever is still buffered.
  out.flush();
  std::fflush(stdout);
  while (next < options.seeds.size() || !running.empty()) {
    while (next < options.seeds.size() &&
           running.size() < static_cast<size_t>(std::max(options.jobs, 1))) {
      int fds[2];
      if (::pipe(fds) != 0) break;
      const uint64_t seed = options.seeds[next++];
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        const std::string line = ToJson(PlayCampaign(seed, options)).dump();
        // write may take just part of the line, so it goes on from where the last call stopped.
        size_t written = 0;
        while (written < line.size()) {
          const ssize_t w = ::write(fds[1], line.data() + written, line.size() - written);
          if (w <= 0) break;
          written += static_cast<size_t>(w);
        }
        ::close(fds[1]);
        ::_exit(0);
      }
      ::close(fds[1]);
      // The parent has closed its write end by now. While that stayed open, collect would not see
      // the end of the child's output.
      if (pid < 0) {
        ::close(fds[0]);
        CampaignResult r;
        r.seed = seed;
        r.error = "cannot start a process";
        results.push_back(std::move(r));
        continue;
      }
      running.push_back({pid, ::fdopen(fds[0], "r"), seed});
    }
    // With no child started there is nothing to collect, and front() needs a non-empty list.
    if (running.empty()) break;
    // Takes the oldest child, even if a later one has finished; that one's result waits in its
    // pipe, and a new seed starts once the oldest is done.
    collect(running.front());
    running.erase(running.begin());
  }
#else
  // Without fork the seeds run one after another in this process, and `jobs` has no effect.
  for (uint64_t seed : options.seeds) results.push_back(PlayCampaign(seed, options));
#endif
  // Results arrive in the order they were collected or failed; sorting by seed makes the columns
  // of the summary match the seeds in its heading.
  std::sort(results.begin(), results.end(),
            [](const CampaignResult& a, const CampaignResult& b) { return a.seed < b.seed; });
  PrintBalance(results, options, out);
  // A seed stuck on a stage is a valid result and still gives 0; just a run with an error gives 1.
  for (const CampaignResult& r : results)
    if (!r.error.empty()) return 1;
  return 0;
}

}  // namespace mikiri

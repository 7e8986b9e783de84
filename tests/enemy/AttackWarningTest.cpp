// Every monster attack warns of each of its blows in time and says when it lands, and a step
// timed to the warning counters it: a property over every effect, every attack routine and
// sound routine the roster fires it with, and every panel it reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "enemy/EnemyFixture.h"
#include "enemy/EnemyRoster.h"

namespace mikiri::test {
namespace {

constexpr int kLeastLead = 27;  // steps from the warning to the blow: 0.45 s
constexpr float kPanels[] = {kAPanelX, kCPanelX, kBPanelX};

// One way the roster fires an effect.
struct Use {
  int kind;
  int slot;  // 1 to 3
  EnemyAttack routine;
  EnemySound sound;
};

std::vector<Use> UsesOf(EffectLoader loader) {
  std::vector<Use> out;
  for (const EnemyAttackRow& row : EnemyAttackRoster())
    for (int slot = 1; slot <= 3; ++slot) {
      if (row.effect[slot - 1] != loader) continue;
      const EnemyAttack routine = row.skill[slot - 1];
      const EnemySound sound = row.audio[slot - 1];
      const bool seen = std::any_of(out.begin(), out.end(), [&](const Use& u) {
        return u.routine == routine && u.sound == sound;
      });
      if (!seen) out.push_back({row.MonsterNum, slot, routine, sound});
    }
  return out;
}

bool AimedAtThePlayer(EnemyAttack a) {
  switch (a) {
    case EnemyAttack::PpositionATK1:
    case EnemyAttack::PpositionATK2:
    case EnemyAttack::PpositionATK3:
    case EnemyAttack::PpositionUpATK1:
    case EnemyAttack::PpositionUpATK2:
    case EnemyAttack::PpositionUpATK3:
    case EnemyAttack::CrossSlashATK3:
      return true;
    default:
      return false;
  }
}

// A boss special that draws its panel: the player may be elsewhere.
bool DrawsItsPanel(EnemyAttack a) {
  return a == EnemyAttack::BigCycloneATK3 || a == EnemyAttack::SakuraSlashATK3;
}

bool IsMonsterSound(const std::string& source) {
  for (int i = 0; i < kSoundPlayerCount; ++i)
    if (AudioChildName(static_cast<SoundPlayer>(i)) == source) return true;
  return false;
}

// A ring of the warning, on the steps of the game.
struct Ring {
  int strike;
  float x;
  uint64_t shown;   // the step after which it was first there
  uint64_t impact;  // the step in which its blow can first touch
  bool operator<(const Ring& o) const {
    return std::tie(impact, x, strike) < std::tie(o.impact, o.x, o.strike);
  }
};

// What came of one attack.
struct Outcome {
  std::map<uint64_t, float> damage;       // by step
  std::set<uint64_t> counters;            // steps in which a counter started
  std::vector<uint64_t> sounds;           // steps of the monster's sounds, in order
  std::set<Ring> rings;                   // every ring the effect showed
  std::map<uint64_t, bool> markOverBody;  // at each damage: the mark shown over the body
  std::map<uint64_t, float> shutRingAt;   // step -> the size of the ring at x shut then
  uint64_t cue = 0;
  bool monsterHurt = false;  // the counter's strike reached the monster
  float EATK = 0;
  float x = 0;
};

// The kind fires the slot at a player resting on `x` (with `draws` draws of the game's
// generator spent first, which moves a drawn panel); the player does not flinch, so that
// every blow can be answered, and steps toward `toward` (+1 forward, -1 back) with the input
// of step `pressAt` (0: never).
Outcome Play(const Use& use, float x, int draws = 0, uint64_t pressAt = 0, int toward = 0) {
  EnemyGame g(use.kind);
  g.enemy->ESPEED = 0;
  g.enemy->StopRoutine("MovieSkill");
  g.GoTo(x);
  g.status->HP = g.status->NHP = 100000;  // no fall, and exact sums
  g.enemy->EHP = 1e6f;
  g.pc->PAniNoDM = true;
  for (int i = 0; i < draws; ++i) g.game.random().Range(0.0f, 4.0f);
  g.audio.Take();
  SceneObject* effects[] = {g.enemy->ESkill1Obj, g.enemy->ESkill2Obj, g.enemy->ESkill3Obj};
  EEffect* driver = effects[use.slot - 1]->GetComponent<EEffect>();
  const std::function<void()> attacks[] = {g.enemy->ESkill1, g.enemy->ESkill2, g.enemy->ESkill3};

  Outcome out;
  out.EATK = g.enemy->EATK;
  out.x = x;
  attacks[use.slot - 1]();
  out.cue = g.game.time().step();
  std::map<std::pair<int, uint64_t>, uint64_t> firstSeen;
  auto look = [&] {
    const uint64_t now = g.game.time().step();
    for (const EEffect::Warning& w : driver->warnings()) {
      const uint64_t impact = now + static_cast<uint64_t>(w.stepsLeft);
      const auto key = std::make_pair(w.strike * 100 + static_cast<int>(w.panel), impact);
      if (!firstSeen.count(key)) firstSeen[key] = now;
      out.rings.insert({w.strike, w.x, firstSeen[key], impact});
      // A ring that shuts now is drawn at its shut size, around the body at its panel.
      if (w.stepsLeft == 0 && std::fabs(w.x - x) < 0.5f)
        for (SceneObject* ring : driver->rings()) {
          if (!ring->activeInHierarchy() || std::fabs(ring->position().x - x) > 0.01f) continue;
          const float size = ring->Find("Closing")->GetComponent<SpriteRenderer>()->size.x;
          auto& shut = out.shutRingAt[impact];
          shut = shut == 0 ? size : std::min(shut, size);
        }
    }
  };
  look();
  const int steps = 8 * 60;
  for (int i = 0; i < steps; ++i) {
    const uint64_t now = g.game.time().step();
    if (pressAt != 0 && now == pressAt) {
      g.sp->value = 1;
      if (toward > 0)
        g.pc->PAdvansPosition();
      else
        g.pc->PBackPosition();
    }
    const float before = g.status->NHP;
    g.game.Step();
    if (g.status->NHP < before) {
      out.damage[now] = before - g.status->NHP;
      SceneObject* mark = driver->mark();
      const Vec3 m = mark->position();
      const Vec2 size = mark->GetComponent<SpriteRenderer>()->size;
      const Vec3 body = g.player->position() + kPlayerBodyOffset;
      out.markOverBody[now] = mark->activeInHierarchy() &&
                              std::fabs(m.x - body.x) < (size.x + kPlayerBodySize.x) / 2 &&
                              std::fabs(m.y - body.y) < (size.y + kPlayerBodySize.y) / 2;
    }
    for (const SoundPlay& p : g.audio.Take()) {
      if (p.source == "HighSpeed") out.counters.insert(now);
      if (IsMonsterSound(p.source)) out.sounds.push_back(p.step);
    }
    look();
  }
  out.monsterHurt = g.enemy->EHP < 1e6f;
  return out;
}

std::vector<EffectLoader> AllEffects() {
  std::vector<EffectLoader> out;
  for (const EffectTemplate& row : EffectTemplates()) out.push_back(row.loader);
  return out;
}

// One case per effect, so that they run side by side.
class EveryEffect : public ::testing::TestWithParam<EffectLoader> {};
INSTANTIATE_TEST_SUITE_P(AttackWarning, EveryEffect, ::testing::ValuesIn(AllEffects()),
                         [](const ::testing::TestParamInfo<EffectLoader>& info) {
                           return std::string(Name(info.param));
                         });

// For every way the roster fires the effect and every panel a blow of it reaches:
// - the warning comes at least 0.45 s before the blow, and its ring is drawn shut at the
//   end of the step before the one in which the blow first touches a player resting there;
//   two blows on one panel come at least 0.3 s apart;
// - resting there, the player is struck on exactly those steps, each blow the monster's
//   attack times its factor, with the mark shown over him; fired from where it stands, it
//   reaches the panels its row names;
// - a step whose three steps include that one is a counter: the blow does no harm and the
//   counter's strike lands on the monster;
//   a step one step later comes after the blow, which does its normal damage;
// - each blow's sound plays before the blow or on its step.
// An attack aimed at the player misses one who steps away at once.
TEST_P(EveryEffect, WarnsInTimeAndACounterOnTheWarningAnswersIt) {
  const EffectLoader loader = GetParam();
  const EffectTemplate& row = TemplateOf(loader);
  const std::vector<Use> uses = UsesOf(loader);
  ASSERT_FALSE(uses.empty()) << "no monster fires it";
  for (const Use& use : uses) {
    SCOPED_TRACE("kind " + std::to_string(use.kind) + " slot " + std::to_string(use.slot) + " " +
                 std::string(Name(use.routine)) + " " + std::string(Name(use.sound)));
    // The earliest touch of each blow: a strike of one play (the Volcano boss drops its fall
    // twice, each drop a play warned of on its own).
    std::map<std::pair<uint64_t, int>, uint64_t> blowImpact;
    const Outcome* anyRest = nullptr;
    std::vector<Outcome> rests;
    int panelsReached = 0;
    int reached = kPanelNone;
    for (float x : kPanels) {
      SCOPED_TRACE("resting at " + std::to_string(static_cast<int>(x)));
      // A drawn panel: draw until it is this one (or the player).
      int draws = 0;
      Outcome rest = Play(use, x);
      while (DrawsItsPanel(use.routine) && draws < 12 &&
             std::none_of(rest.rings.begin(), rest.rings.end(),
                          [&](const Ring& r) { return std::fabs(r.x - x) < 0.5f; }))
        rest = Play(use, x, ++draws);
      std::vector<Ring> mine;
      for (const Ring& r : rest.rings) {
        EXPECT_GE(static_cast<int64_t>(r.impact - r.shown), kLeastLead)
            << "strike " << r.strike << " on " << r.x << " warned too late";
        // Counted from the attack, to compare the games of different panels.
        const auto blow = std::make_pair(r.shown - rest.cue, r.strike);
        const uint64_t impact = r.impact - rest.cue;
        blowImpact[blow] = blowImpact.count(blow) ? std::min(blowImpact[blow], impact) : impact;
        if (std::fabs(r.x - x) < 0.5f) mine.push_back(r);
      }
      // Each blow on the panel has a ring of its own, far enough from the last to answer.
      for (size_t i = 1; i < mine.size(); ++i)
        if (mine[i].shown == mine[i - 1].shown) {
          EXPECT_GE(mine[i].impact - mine[i - 1].impact, 18u) << "strike " << mine[i].strike;
        }
      // Struck exactly where the rings said.
      std::set<uint64_t> ringSteps;
      for (const Ring& r : mine) ringSteps.insert(r.impact);
      std::set<uint64_t> hurtSteps;
      for (const auto& [step, amount] : rest.damage) {
        hurtSteps.insert(step);
        EXPECT_NEAR(amount, rest.EATK * row.magnification, 1e-3f * amount) << "at step " << step;
        EXPECT_TRUE(rest.markOverBody[step]) << "no mark over the body at step " << step;
      }
      EXPECT_EQ(hurtSteps, ringSteps);
      for (uint64_t impact : ringSteps) {
        ASSERT_TRUE(rest.shutRingAt.count(impact)) << "no ring drawn shut before step " << impact;
        EXPECT_FLOAT_EQ(rest.shutRingAt[impact], EEffect::kRingShutSize);
      }
      if (mine.empty()) continue;
      ++panelsReached;
      reached |= x == kAPanelX ? kPanelA : x == kCPanelX ? kPanelC : kPanelB;

      // A step timed to each ring.
      const std::vector<int> ways = x == kAPanelX   ? std::vector<int>{-1}
                                    : x == kBPanelX ? std::vector<int>{+1}
                                                    : std::vector<int>{+1, -1};
      for (const Ring& r : mine) {
        for (int toward : ways) {
          for (int early = 0; early <= 2; ++early) {
            SCOPED_TRACE("strike " + std::to_string(r.strike) + ", step " + std::to_string(toward) +
                         " pressed " + std::to_string(early) + " steps before the blow");
            const Outcome c = Play(use, x, draws, r.impact - early, toward);
            const uint64_t from = r.impact - early;
            EXPECT_TRUE(std::any_of(c.counters.begin(), c.counters.end(), [&](uint64_t s) {
              return s >= from && s <= r.impact;
            })) << "no counter";
            for (const auto& [step, amount] : c.damage)
              EXPECT_FALSE(step >= from && step <= r.impact) << "hurt at step " << step;
            EXPECT_TRUE(c.monsterHurt) << "the counter's strike missed the monster";
          }
          const Outcome late = Play(use, x, draws, r.impact + 1, toward);
          EXPECT_EQ(late.damage.count(r.impact), 1u) << "a step after the blow escapes it";
          if (late.damage.count(r.impact)) {
            EXPECT_NEAR(late.damage.at(r.impact), late.EATK * row.magnification, 1e-3f * late.EATK);
          }
          EXPECT_EQ(late.counters.count(r.impact), 0u);
        }
      }
      rests.push_back(rest);
      anyRest = &rests.back();
    }
    EXPECT_GT(panelsReached, 0) << "the attack reaches no panel";
    // Fired from where it stands (or carried), it reaches the panels its row names.
    if (!AimedAtThePlayer(use.routine) && !DrawsItsPanel(use.routine) &&
        use.routine != EnemyAttack::FireFallATK3) {
      const int named = use.routine == EnemyAttack::MoveATK2 ? row.reachesMoving : row.reaches;
      EXPECT_EQ(reached, named);
    }
    if (DrawsItsPanel(use.routine)) {
      EXPECT_EQ(panelsReached, 3);
    }

    // Each blow's sound before it, or on its step.
    if (anyRest) {
      const std::vector<uint64_t>& sounds = anyRest->sounds;
      std::set<uint64_t> plays;
      for (const auto& [blow, impact] : blowImpact) plays.insert(blow.first);
      for (const auto& [blow, impact] : blowImpact) {
        const int strike = blow.second;
        const auto play = std::distance(plays.begin(), plays.find(blow.first));
        int cue = row.strikeSound[static_cast<size_t>(strike)];
        if (cue < 0) continue;
        // The boss's second drop answers to the second half of its schedule.
        if (loader == EffectLoader::SetFireFall) cue += 2 * static_cast<int>(play);
        ASSERT_LT(static_cast<size_t>(cue), sounds.size()) << "strike " << strike;
        EXPECT_LE(sounds[static_cast<size_t>(cue)] - anyRest->cue, impact)
            << "the sound of strike " << strike;
      }
    }

    // Aimed at the player: stepping away at once, nothing lands.
    if (AimedAtThePlayer(use.routine)) {
      EnemyGame g(use.kind);
      g.enemy->ESPEED = 0;
      g.GoTo(kCPanelX);
      const float hp = g.status->NHP = g.status->HP = 100000;
      const std::function<void()> attacks[] = {g.enemy->ESkill1, g.enemy->ESkill2,
                                               g.enemy->ESkill3};
      attacks[use.slot - 1]();
      g.game.Step();
      g.pc->PAdvansPosition();
      g.game.Steps(8 * 60);
      EXPECT_EQ(g.status->NHP, hp) << "stepped away in time";
    }
  }
}

}  // namespace
}  // namespace mikiri::test

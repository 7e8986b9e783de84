#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "enemy/EnemyFixture.h"
#include "enemy/EnemyRoster.h"

namespace mikiri::test {
namespace {

constexpr float kPanels[] = {kAPanelX, kCPanelX, kBPanelX};
constexpr int kReadableSteps = 12;  // 0.2 s at 60 steps a second

int PanelBit(float x) {
  if (std::fabs(x - kAPanelX) < 0.5f) return kPanelA;
  if (std::fabs(x - kCPanelX) < 0.5f) return kPanelC;
  if (std::fabs(x - kBPanelX) < 0.5f) return kPanelB;
  return kPanelNone;
}

// Where the routine puts the effect: on the player (or a drawn panel), or where it stands.
bool PlacesOnPlayer(EnemyAttack a) {
  switch (a) {
    case EnemyAttack::PpositionATK1:
    case EnemyAttack::PpositionATK2:
    case EnemyAttack::PpositionATK3:
    case EnemyAttack::PpositionUpATK1:
    case EnemyAttack::PpositionUpATK2:
    case EnemyAttack::PpositionUpATK3:
    case EnemyAttack::CrossSlashATK3:
    case EnemyAttack::BigCycloneATK3:
    case EnemyAttack::SakuraSlashATK3:
      return true;
    default:
      return false;
  }
}

struct Scenario {
  int kind;
  int slot;  // 1 to 3
  float panel;
  int counterAt = -1;   // step (counted from the attack) at which the player steps away
  bool escape = false;  // steps to the front panel right after the attack starts
};

struct Outcome {
  int firstHit = -1;  // step of the first damage, counted from the attack
  int hits = 0;
  float damage = 0;
  float EATK = 0;
  bool markShownAtHit = false;
  bool markCoversBody = false;
  float placedX = 0;
  float staminaAfterCounter = 0;
  bool counterStruck = false;  // the monster lost hit points after the counter
  bool counterTouch = false;   // the step came while the effect touched, without damage
};

float Seconds(const EffectTemplate& row) {
  float t = row.showAfter + static_cast<float>(row.hits - 1) * row.hitEvery + row.activeFor;
  if (row.loader == EffectLoader::SetFireFall) t += 2.0f;  // dropped again by its special
  if (row.moveAnimation) t += kMoveDelay;
  return t + 0.6f;
}

Outcome Play(const Scenario& s) {
  EnemyGame g(s.kind);
  g.enemy->ESPEED = 0;
  g.enemy->StopRoutine("MovieSkill");
  g.GoTo(s.panel);
  g.status->HP = g.status->NHP = 10000;  // no fall, and exact sums
  g.enemy->EHP = 1e7f;
  const EnemyAttackRow& attacks = *FindEnemyAttackRow(s.kind);
  const EffectTemplate& row = TemplateOf(attacks.effect[s.slot - 1]);
  SceneObject* effect[] = {g.enemy->ESkill1Obj, g.enemy->ESkill2Obj, g.enemy->ESkill3Obj};
  EEffect* driver = effect[s.slot - 1]->GetComponent<EEffect>();
  const std::function<void()> attack[] = {g.enemy->ESkill1, g.enemy->ESkill2, g.enemy->ESkill3};

  Outcome out;
  out.EATK = g.enemy->EATK;
  attack[s.slot - 1]();
  out.placedX = effect[s.slot - 1]->position().x;
  const int steps = static_cast<int>(Seconds(row) * 60);
  for (int i = 1; i <= steps; ++i) {
    if (s.escape && i == 1) g.pc->PAdvansPosition();
    if (s.counterAt == i) {
      if (s.panel == kAPanelX)
        g.pc->PBackPosition();
      else
        g.pc->PAdvansPosition();
      g.sp->value = 0.5f;
    }
    const float before = g.status->NHP;
    g.game.Step();
    if (s.counterAt == i) {
      out.counterTouch = g.status->NHP == before && g.sp->value == 1.0f;
      out.staminaAfterCounter = g.sp->value;
    }
    if (g.status->NHP < before) {
      ++out.hits;
      out.damage += before - g.status->NHP;
      if (out.firstHit < 0) {
        out.firstHit = i;
        SceneObject* mark = driver->mark();
        out.markShownAtHit = mark->activeInHierarchy();
        const Vec3 m = mark->position();
        const Vec2 size = mark->GetComponent<SpriteRenderer>()->size;
        const Vec3 body = g.player->position() + kPlayerBodyOffset;
        out.markCoversBody = std::fabs(m.x - body.x) < (size.x + kPlayerBodySize.x) / 2 &&
                             std::fabs(m.y - body.y) < (size.y + kPlayerBodySize.y) / 2;
      }
    }
  }
  if (s.counterAt > 0) {
    g.game.Steps(40);
    out.counterStruck = g.enemy->EHP < 1e7f;
  }
  return out;
}

// One case per monster kind, so that the kinds run side by side.
class EveryAttackOfAKind : public ::testing::TestWithParam<EnemyAttackRow> {};
INSTANTIATE_TEST_SUITE_P(EnemyEffectsTest, EveryAttackOfAKind,
                         ::testing::ValuesIn(EnemyAttackRoster().begin(),
                                             EnemyAttackRoster().end()),
                         [](const ::testing::TestParamInfo<EnemyAttackRow>& kind) {
                           const int n = kind.param.MonsterNum;  // -1: the demonstration's
                           return n < 0 ? "KindMinus" + std::to_string(-n)
                                        : "Kind" + std::to_string(n);
                         });

// For every attack slot of the kind, with a scripted player: resting where the attack
// lands it is struck (as often as the attack strikes there, each strike EATK times its
// factor, never sooner than 0.2 s after the attack starts and with the landing shown); a
// step as the attack lands is an invincible counter (no damage, stamina full, the counter
// strike lands on the monster); resting on a panel the attack does not reach, or stepping
// away from an attack aimed at the player, nothing happens.
TEST_P(EveryAttackOfAKind, IsReadableAndCounterable) {
  const EnemyAttackRow& attacks = GetParam();
  for (int slot = 1; slot <= 3; ++slot) {
    const EnemyAttack routine = attacks.skill[slot - 1];
    const EffectTemplate& row = TemplateOf(attacks.effect[slot - 1]);
    const std::string what = "kind " + std::to_string(attacks.MonsterNum) + " slot " +
                             std::to_string(slot) + " " + std::string(Name(routine)) + " " +
                             std::string(row.path);
    SCOPED_TRACE(what);
    const bool placed = PlacesOnPlayer(routine);
    const float perStrike = row.magnification;
    const int restingHits = row.shift == Vec2{} ? row.hits : 1;

    int reachedPanel = 0;
    for (float panel : kPanels) {
      const Outcome o = Play({attacks.MonsterNum, slot, panel});
      int reach = routine == EnemyAttack::MoveATK2 ? row.reachesMoving : row.reaches;
      if (placed) reach = PanelBit(o.placedX) ? PanelBit(o.placedX) : PanelBit(panel);
      int expected = (reach & PanelBit(panel)) ? restingHits : 0;
      if (routine == EnemyAttack::FireFallATK3) expected = panel == kCPanelX ? 2 : 1;
      EXPECT_EQ(o.hits, expected) << "resting at " << panel;
      if (expected == 0) continue;
      if (!reachedPanel) reachedPanel = static_cast<int>(panel);
      EXPECT_NEAR(o.damage, o.EATK * perStrike * static_cast<float>(expected),
                  1e-3f * o.damage + 1e-3f)
          << "at " << panel;
      EXPECT_GE(o.firstHit, kReadableSteps) << "at " << panel;
      EXPECT_TRUE(o.markShownAtHit) << "at " << panel;
      EXPECT_TRUE(o.markCoversBody) << "at " << panel;

      // The same attack, with a step away just as it lands.
      if (panel == kCPanelX || reachedPanel == static_cast<int>(panel)) {
        const Outcome c = Play({attacks.MonsterNum, slot, panel, o.firstHit});
        EXPECT_TRUE(c.counterTouch) << "counter at " << panel;
        EXPECT_EQ(c.staminaAfterCounter, 1.0f) << "at " << panel;
        EXPECT_TRUE(c.counterStruck) << "at " << panel;
        if (row.hits == 1 && routine != EnemyAttack::FireFallATK3) {
          EXPECT_EQ(c.hits, 0) << "counter at " << panel;
        }
      }
    }
    EXPECT_NE(reachedPanel, 0) << "the attack reaches no panel";
    if (placed && routine != EnemyAttack::BigCycloneATK3 &&
        routine != EnemyAttack::SakuraSlashATK3) {
      const Outcome e = Play({attacks.MonsterNum, slot, kCPanelX, -1, true});
      EXPECT_EQ(e.hits, 0) << "stepped away in time";
    }
  }
}

// An effect and its hit box belong to the monster's slot and serve every attack of it:
// nothing spends a hit box on its first touch. The Volcano's fire ball, thrown twice at a
// player resting under it, strikes both times with the same hit box.
TEST(EnemyEffectsTest, AFireBallStrikesAgainOnTheNextThrow) {
  constexpr int kFireBallThrower = 20;
  ASSERT_EQ(FindEnemyAttackRow(kFireBallThrower)->effect[1], EffectLoader::SetFireBall);
  EnemyGame g(kFireBallThrower);
  g.enemy->ESPEED = 0;
  g.GoTo(kCPanelX);
  g.status->HP = g.status->NHP = 10000;
  BAniCollider* box = g.enemy->ES2BAniColliderScript;
  ASSERT_NE(box, nullptr);
  const int steps = static_cast<int>(Seconds(TemplateOf(EffectLoader::SetFireBall)) * 60);
  for (int shot = 1; shot <= 2; ++shot) {
    SCOPED_TRACE(shot);
    const float before = g.status->NHP;
    g.enemy->ESkill2();
    g.game.Steps(steps);
    EXPECT_LT(g.status->NHP, before);
    EXPECT_EQ(g.enemy->ES2BAniColliderScript, box);
  }
}

// No monster attack ever reaches the monster's own body: it answers the player's hits only.
TEST(EnemyEffectsTest, NoAttackTouchesTheMonster) {
  const float left = kMonsterPosition.x + kMonsterBodyOffset.x - kMonsterBodySize.x / 2;
  for (const EffectTemplate& row : EffectTemplates()) {
    SCOPED_TRACE(std::string(row.path));
    for (int i = 0; i < row.hits; ++i) {
      const Vec2 from = Vec2{row.start.x, row.start.y} + row.boxOffset + row.shift * float(i);
      const Vec2 to = from + row.velocity * row.activeFor;
      const float half = row.contact == Contact::Area ? row.boxSize.x / 2 : row.boxSize.x / 2;
      EXPECT_LT(std::fmax(from.x, to.x) + half, left);
    }
  }
}

}  // namespace
}  // namespace mikiri::test

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemy/EnemyFixture.h"
#include "enemy/EnemyRoster.h"

namespace mikiri::test {
namespace {

float Seconds(const EffectTemplate& row) {
  float t = row.showAfter + static_cast<float>(row.hits - 1) * row.hitEvery + row.activeFor;
  if (row.loader == EffectLoader::SetFireFall) t += 2.0f;  // dropped again by its special
  if (row.moveAnimation) t += kMoveDelay;
  return t + 0.6f;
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

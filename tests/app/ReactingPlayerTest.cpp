// The balance report's player: it answers the rings it has seen in time, and no sooner than
// its reaction time lets it.
#include <gtest/gtest.h>

#include "app/BattleState.h"
#include "app/ReactingPlayer.h"
#include "app/Session.h"
#include "data/PStatus.h"
#include "enemy/EStatus.h"
#include "player/BPCondition.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

struct Answer {
  float hurt = 0;
  int steps = 0;
  float monsterHurt = 0;
};

// The first monster of stage 11 fires its first attack at a player who does nothing but
// what the model does.
Answer Answering(int reaction) {
  test::TempDir dir;
  Session s({dir.str(), 3});
  s.log().SetSink([](LogLevel, std::string_view) {});
  EXPECT_EQ(StartBattle(s.game(), 11, 1, 0), "");
  Game& game = s.game();
  game.Steps(2);
  auto* enemy = game.FindWithTag("Enemy")->GetComponent<EStatus>();
  auto* status = game.FindWithTag("Player")->GetComponent<PStatus>();
  enemy->ESPEED = 0;
  enemy->EHP = 1e6f;
  ReactingPlayer::Options o;
  o.reaction = reaction;
  o.reserve = 2;  // no strikes of its own: only the counter reaches the monster
  o.skills = false;
  ReactingPlayer player(game, o);
  const float hp = status->NHP;
  enemy->ESkill1();
  for (int i = 0; i < 180; ++i) {
    player.Act();
    game.Step();
  }
  return {hp - status->NHP, player.steps(), 1e6f - enemy->EHP};
}

TEST(ReactingPlayer, CountersWhatItSeesInTimeAndNothingFaster) {
  const Answer quick = Answering(15);
  EXPECT_EQ(quick.hurt, 0);
  EXPECT_EQ(quick.steps, 1);
  EXPECT_GT(quick.monsterHurt, 0) << "the counter's strike";
  // Slower than the warning: the ring shuts before it can answer.
  const Answer slow = Answering(60);
  EXPECT_GT(slow.hurt, 0);
  EXPECT_EQ(slow.monsterHurt, 0);
}

}  // namespace
}  // namespace mikiri

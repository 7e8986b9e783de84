#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/PlayerFixture.h"

namespace mikiri {
namespace {

using test::PlayerGame;

// A whole use of each skill whose effect strikes several times, fired by its action at level 1
// and level 10 from the panel given, against a monster with 1000 hit points and a player with
// attack 10: what the monster loses is 10 times the blows' factors, never the player.
TEST(SkillEffects, AWholeUseLandsWhatItsDescriptionPromises) {
  struct Case {
    std::string name;
    int32_t skillId;
    void (BPCondition::*action)();
    float fromX;    // where the player stands
    float total1;   // the factors of all blows at level 1
    float total10;  // and at level 10
    int blows;
    float hpAfter = 100;
  };
  const std::vector<Case> cases = {
      // Seven blows of 0.1 L + 0.1: 140 % and 770 %.
      {"charge slash", 3, &BPCondition::PChargeATK, -14, 1.4f, 7.7f, 7},
      {"A charge slash", 4, &BPCondition::PAChargeATK, -16, 1.4f, 7.7f, 7},
      {"B charge slash", 5, &BPCondition::PBChargeATK, -12, 1.4f, 7.7f, 7},
      // Six waves of 0.1: 60 %, from every panel.
      {"jump slash from A", 6, &BPCondition::PJumpATK, -12, 0.6f, 0.6f, 6},
      {"jump slash from C", 6, &BPCondition::PJumpATK, -14, 0.6f, 0.6f, 6},
      {"jump slash from B", 6, &BPCondition::PJumpATK, -16, 0.6f, 0.6f, 6},
      // The hop-and-jump slashes strike with 0.2 a wave.
      {"A jump slash from B", 7, &BPCondition::PAJumpATK, -16, 1.2f, 1.2f, 6},
      {"B jump slash from A", 8, &BPCondition::PBJumpATK, -12, 1.2f, 1.2f, 6},
      // Two swords of 0.2 L + 2: 440 % and 800 %.
      {"sword dance", 16, &BPCondition::PSwordRain, -14, 4.4f, 8, 2},
      {"cyclone", 26, &BPCondition::PCyclone, -14, 4, 4, 4},
      {"fire fall", 27, &BPCondition::PFireFall, -14, 8, 8, 4},
      {"thunder", 28, &BPCondition::PSander, -14, 5, 5, 5},
      {"sakura slash", 29, &BPCondition::PSakura, -16, 6, 6, 6},
      {"rainbow", 30, &BPCondition::PRainbow, -12, 6, 6, 6},
      // One blow of 0.5 L + 10: 1050 % and 1500 %.
      {"master", 31, &BPCondition::PSiSho, -14, 10.5f, 15, 1},
      // The slash-through's 0.7 L + 5, then the charge effect once with 0.2 L: 590 % and
      // 1400 %, for all but one hit point.
      {"last attack", 15, &BPCondition::PLastATK, -14, 5.9f, 14, 2, 1},
  };
  for (const Case& c : cases) {
    for (int level : {1, 10}) {
      SCOPED_TRACE(c.name + " at level " + std::to_string(level));
      PlayerGame g(10, [&](SaveJson& s) { s.SaveDataClass.SaveSkillBuff[c.skillId] = level; });
      g.player->SetPosition({c.fromX, 0, 0});
      g.status->ATK = 10;
      g.status->ATKMagnification = 1;
      g.status->SumATK = 10;
      // Hops set the panel's factor: hold the attack at 10 wherever the player lands.
      g.status->ATKMagnification = 1;
      int blows = 0;
      float last = g.enemy->EHP;
      (g.pc->*c.action)();
      for (int i = 0; i < 360; ++i) {
        g.status->SumATK = 10;
        g.game.Step();
        if (g.enemy->EHP < last) ++blows;
        last = g.enemy->EHP;
      }
      const float total = level == 1 ? c.total1 : c.total10;
      EXPECT_NEAR(g.enemy->EHP, 1000 - 10 * total, 1e-3f);
      EXPECT_EQ(blows, c.blows);
      EXPECT_FLOAT_EQ(g.status->NHP, c.hpAfter);
    }
  }
}

}  // namespace
}  // namespace mikiri

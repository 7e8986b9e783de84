/*
 * Checks the pooled damage numbers and afterimages, and the player's animation events, by running
 * a simulated game step by step. A test builds a PlayerGame, shows a pooled item or sets a
 * trigger, advances the game by an exact number of steps and looks at what is shown. A pooled item
 * counts as free while it is hidden, so showing one takes it and its own timer gives it back. Step
 * counts assume 60 steps a second and sit right at the edges of the lifetimes, so changing a
 * duration means changing them too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "player/BPATKDamageTx.h"
#include "player/BPAnimator.h"
#include "player/BPoolManaged.h"
#include "player/BShadow.h"
#include "player/PlayerFixture.h"

namespace mikiri {
namespace {

using test::PlayerGame;

BPoolManaged& DamagePool(PlayerGame& g) {
  return *g.canvas->Find("Pool")->GetComponent<BPoolManaged>();
}

// What the hit detection does with a number: place it, show it, give it the damage.
SceneObject* ShowNumber(PlayerGame& g, float damage, Vec2 screen = {400, 300}) {
  // Activity is the only mark of use: without the SetActive below, the next call would be handed
  // the same item again.
  SceneObject* n = BPoolManaged::FirstHidden(DamagePool(g).PoolDMTx);
  if (!n) return nullptr;
  n->GetComponent<RectTransform>()->SetScreenPosition(screen);
  n->SetActive(true);
  auto* tx = n->GetComponent<BPATKDamageTx>();
  // Damage must be set first, since DamageAcquisition turns it into the text, which the tests read
  // without a step in between.
  tx->Damage = damage;
  tx->DamageAcquisition();
  return n;
}

// Screen height of the pivot point, not of the rectangle's edge: with y 100, height 40 and pivot
// 0.5 it converts canvas height 120.
float ScreenY(SceneObject* n) {
  auto* rt = n->GetComponent<RectTransform>();
  const Rect r = rt->rect();
  return rt->canvas()->CanvasToScreen({r.x + r.w * rt->pivot.x, r.y + r.h * rt->pivot.y}).y;
}

TEST(Pools, EachPoolIsFilledOnceWithHiddenCopies) {
  PlayerGame g;
  BPoolManaged& numbers = DamagePool(g);
  EXPECT_EQ(numbers.PoolDMTx.size(), 20u);
  EXPECT_TRUE(numbers.PoolShadow.empty());  // this pool has no afterimage template
  // The player's pool is a separate BPoolManaged from the canvas one, and each fills only one of
  // the two lists.
  BPoolManaged& shadows = *g.pc->BPoolManagedScript;
  EXPECT_EQ(shadows.PoolShadow.size(), 5u);
  EXPECT_TRUE(shadows.PoolDMTx.empty());
  for (SceneObject* n : numbers.PoolDMTx) {
    EXPECT_FALSE(n->activeSelf());
    EXPECT_EQ(n->parent(), &numbers.object());
    EXPECT_NE(n->GetComponent<BPATKDamageTx>()->PATKDamegeTx, nullptr);
  }
  for (SceneObject* s : shadows.PoolShadow) EXPECT_NE(s->GetComponent<BShadow>(), nullptr);
}

TEST(DamageNumbers, ShowTheWholeDamageRiseAndHide) {
  struct Case {
    float damage;
    const char* text;
  };
  // Fractions are cut, not rounded (12.7 gives 12), and anything below 1, even a negative value,
  // shows as 1.
  const Case cases[] = {{0.4f, "1"}, {0, "1"}, {-3, "1"}, {1, "1"}, {12.7f, "12"}, {250, "250"}};
  for (const Case& c : cases) {
    PlayerGame g;
    SceneObject* n = ShowNumber(g, c.damage);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetComponent<Text>()->text, c.text) << c.damage;
    const float y0 = ScreenY(n);
    // A number lives 30 steps, half a second: still visible after 29, hidden by the next, having
    // risen 30 screen units.
    g.game.Steps(29);
    EXPECT_TRUE(n->activeSelf());
    g.game.Step();
    EXPECT_FALSE(n->activeSelf());
    EXPECT_NEAR(y0 - ScreenY(n), 30, 0.01f);  // screen y grows downward
  }
}

TEST(DamageNumbers, ATwentyFirstNumberFindsNoFreeItem) {
  PlayerGame g;
  // No step runs inside the loop, so none of the 20 items can hide and free itself before the pool
  // is empty.
  for (int i = 0; i < 20; ++i) ASSERT_NE(ShowNumber(g, 5), nullptr) << i;
  EXPECT_EQ(ShowNumber(g, 5), nullptr);
  g.game.Steps(30);
  EXPECT_NE(ShowNumber(g, 5), nullptr);  // back in the pool
}

TEST(DamageNumbers, TimeScaleZeroStopsNumbersAndAfterimages) {
  PlayerGame g;
  SceneObject* n = ShowNumber(g, 7);
  SceneObject* s = g.pc->BPoolManagedScript->PoolShadow[0];
  s->GetComponent<BShadow>()->Appear();
  g.game.Steps(5);
  const float y = ScreenY(n);
  g.game.SetTimeScale(0);
  g.game.Steps(200);
  EXPECT_TRUE(n->activeSelf());
  EXPECT_TRUE(s->activeSelf());
  EXPECT_FLOAT_EQ(ScreenY(n), y);
  g.game.SetTimeScale(1);
  // 5 steps before the stop and 25 after make the number's 30; the 200 in between must not count.
  // The afterimage needs only 18.
  g.game.Steps(25);
  EXPECT_FALSE(n->activeSelf());
  EXPECT_FALSE(s->activeSelf());
}

TEST(Afterimages, HideThreeTenthsOfASecondAfterShowing) {
  PlayerGame g;
  SceneObject* shown = g.pc->BPoolManagedScript->PoolShadow[0];
  SceneObject* plain = g.pc->BPoolManagedScript->PoolShadow[1];
  shown->GetComponent<BShadow>()->Appear();
  plain->SetActive(true);  // shown some other way: counted from its first update
  // 0.3 s is 18 steps: Appear starts the count at once, while the plainly activated one loses a
  // step and hides on the 19th.
  g.game.Steps(17);
  EXPECT_TRUE(shown->activeSelf());
  g.game.Step();
  EXPECT_FALSE(shown->activeSelf());
  g.game.Step();
  EXPECT_FALSE(plain->activeSelf());
  // Shown again, it hides again.
  shown->GetComponent<BShadow>()->Appear();
  g.game.Steps(18);
  EXPECT_FALSE(shown->activeSelf());
}

TEST(AnimationEvents, HandThePermissionsBack) {
  PlayerGame g;
  BPCondition& pc = *g.pc;
  auto* events = g.player->Find("PlayerSprite")->GetComponent<BPAnimator>();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->BPConditionScript, &pc);
  pc.PATKPossible = pc.PMovePossible = false;
  pc.PAniDMOn = true;
  events->patkpostrue();
  EXPECT_TRUE(pc.PATKPossible);
  events->pmovepostrue();
  EXPECT_TRUE(pc.PMovePossible);
  events->panidmonfalse();
  EXPECT_FALSE(pc.PAniDMOn);
  // No step runs before the reset, so the animator cannot have used up the trigger itself.
  g.PlayerAnimator()->SetTrigger("PDM");
  events->pdmanireset();
  EXPECT_FALSE(g.PlayerAnimator()->IsTriggerSet("PDM"));
}

// Every state the controller and the rest of the battle ask for exists and takes its
// trigger or flag from rest; the flinch always ends by freeing the player.
TEST(AnimationEvents, ThePlayerAnimatorKnowsEveryTriggerAndFlag) {
  struct Case {
    const char* trigger;  // or a flag, when flag is true
    bool flag;
    const char* state;
  };
  const Case cases[] = {
      {"PATK", false, "PATK"},           {"PDM", false, "PDM"},    {"PDeath", false, "PDeath"},
      {"PKirisaki", false, "PKirisaki"}, {"LVUP", false, "LVUP"},  {"SkillUP", false, "SkillUP"},
      {"PGarde", true, "PGarde"},        {"PJump", true, "PJump"}, {"PHop", true, "PHop"},
      {"PStep", true, "PStep"},
  };
  for (const Case& c : cases) {
    PlayerGame g;
    Animator& a = *g.PlayerAnimator();
    if (c.flag)
      a.SetBool(c.trigger, true);
    else
      a.SetTrigger(c.trigger);
    g.game.Steps(2);
    EXPECT_EQ(a.state(), c.state) << c.trigger;
    // Each pose shows a picture that exists.
    const Sprite& shown = g.player->Find("PlayerSprite")->GetComponent<SpriteRenderer>()->sprite;
    EXPECT_TRUE(std::filesystem::exists(std::string(MIKIRI_ASSET_DIR) + "/" + shown.path + ".svg"))
        << c.state << " shows " << shown.path;
  }
  PlayerGame g;
  Animator& a = *g.PlayerAnimator();
  a.SetBool("PJump", true);
  g.game.Step();
  a.SetTrigger("PJumpATK");
  g.game.Step();
  EXPECT_EQ(a.state(), "PJumpATK");
  // The PJump flag is still set here, so PIdle has to end the jump attack in spite of it.
  a.SetTrigger("PIdle");
  g.game.Step();
  EXPECT_EQ(a.state(), "PIdle");
  // A flinch is not cut short by a swing or a landing.
  g.pc->PATKPossible = g.pc->PMovePossible = false;
  a.SetTrigger("PDM");
  g.game.Step();
  a.SetTrigger("PATK");
  a.SetTrigger("PIdle");
  g.game.Steps(10);
  EXPECT_EQ(a.state(), "PDM");
  // The test never sets the permissions back itself; they must return within these 41 steps of the
  // flinch.
  g.game.Steps(30);
  EXPECT_TRUE(g.pc->PATKPossible && g.pc->PMovePossible);
}

}  // namespace
}  // namespace mikiri

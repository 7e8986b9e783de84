/*
 * Verifies that the player's controller is wired to its scene and that its attacks reach the
 * monster. The first tests load a PlayerGame and compare the pointers, points and texts left
 * behind by the set-up and by the two search methods. The last one builds a table of hit boxes,
 * giving for each a lookup and a way to fire it, and runs them all through the same sequence:
 * armed, fired again unarmed, then rearmed. Damage is read from the monster's health, and a hit
 * box is armed by setting its attackhash to zero.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "player/BPAnimator.h"
#include "player/PlayerFixture.h"

namespace mikiri {
namespace {

using test::PlayerGame;

TEST(PlayerObject, TheSetUpFindsEveryPart) {
  PlayerGame g;
  const BPCondition& pc = *g.pc;
  // Holding the parts as untyped pointers lets one loop check members of many different classes
  // and name the one that is null.
  const std::vector<std::pair<const char*, const void*>> parts = {
      {"Player", pc.Player},
      {"Enemy", pc.Enemy},
      {"ptame", pc.ptame},
      {"pindivicible", pc.pindivicible},
      {"PEffectBox", pc.PEffectBox},
      {"AudioBox", pc.AudioBox},
      {"WindAudio", pc.WindAudio},
      {"ThunderAudio", pc.ThunderAudio},
      {"FireAudio", pc.FireAudio},
      {"ExplodeAudio", pc.ExplodeAudio},
      {"MasicCircleAudio", pc.MasicCircleAudio},
      {"GatherAudio", pc.GatherAudio},
      {"ChargeATKAudio", pc.ChargeATKAudio},
      {"ShootingStarAudio", pc.ShootingStarAudio},
      {"HighSpeedAudio", pc.HighSpeedAudio},
      {"HealAudio", pc.HealAudio},
      {"ChargeATKObj", pc.ChargeATKObj},
      {"panichargeATK", pc.panichargeATK},
      {"BAniColliderScriptChargeATK", pc.BAniColliderScriptChargeATK},
      {"JumpATKObj", pc.JumpATKObj},
      {"JumpATKAudio", pc.JumpATKAudio},
      {"panijumpATK", pc.panijumpATK},
      {"BAniColliderScriptJumpATK", pc.BAniColliderScriptJumpATK},
      {"CrossATKObj", pc.CrossATKObj},
      {"CrossATKAnimator", pc.CrossATKAnimator},
      {"CrossATKAudio", pc.CrossATKAudio},
      {"panicrossATK", pc.panicrossATK},
      {"BAniColliderScriptCrossATK", pc.BAniColliderScriptCrossATK},
      {"CrossATKSmokeObj", pc.CrossATKSmokeObj},
      {"CrossATKSmokeAudio", pc.CrossATKSmokeAudio},
      {"panicrosssmoke", pc.panicrosssmoke},
      {"LastATKOBj", pc.LastATKOBj},
      {"LastATKAudio", pc.LastATKAudio},
      {"panilastATK", pc.panilastATK},
      {"BAniColliderScriptLastATK", pc.BAniColliderScriptLastATK},
      {"SwordRainObj", pc.SwordRainObj},
      {"SwordRainAudio", pc.SwordRainAudio},
      {"SwordRainAudio2", pc.SwordRainAudio2},
      {"paniswordrain", pc.paniswordrain},
      {"BAniColliderScriptSwordRain", pc.BAniColliderScriptSwordRain},
      {"PCycloneObj", pc.PCycloneObj},
      {"panicyclone", pc.panicyclone},
      {"PFireFallObj", pc.PFireFallObj},
      {"panifirefall", pc.panifirefall},
      {"PSanderObj", pc.PSanderObj},
      {"panisander", pc.panisander},
      {"PSakuraObj", pc.PSakuraObj},
      {"panisakura", pc.panisakura},
      {"PRainbowObj", pc.PRainbowObj},
      {"paniranbow", pc.paniranbow},
      {"PSishoObj", pc.PSishoObj},
      {"panisisho", pc.panisisho},
      {"BAniColliderScriptSisho", pc.BAniColliderScriptSisho},
      {"SlashCircle", pc.SlashCircle},
      {"SlashcircleAudio", pc.SlashcircleAudio},
      {"panisemicircle", pc.panisemicircle},
      {"BAniColliderScriptSlashCircle", pc.BAniColliderScriptSlashCircle},
      {"ChargeSlashCircle", pc.ChargeSlashCircle},
      {"PStatusScript", pc.PStatusScript},
      {"PAnimator", pc.PAnimator},
      {"EStatusScript", pc.EStatusScript},
      {"BPoolManagedScript", pc.BPoolManagedScript},
      {"BattleCanvas", pc.BattleCanvas},
      {"AllSkillButton", pc.AllSkillButton},
      {"LvTx", pc.LvTx},
      {"HPSlider", pc.HPSlider},
      {"SPSlider", pc.SPSlider},
      {"StageObj", pc.StageObj},
      {"BFloorBuffScriptA", pc.BFloorBuffScriptA},
      {"BFloorBuffScriptC", pc.BFloorBuffScriptC},
      {"BFloorBuffScriptB", pc.BFloorBuffScriptB},
      {"CFloor", pc.CFloor},
      {"SaveJsonScript", pc.SaveJsonScript},
      {"BOperationScript", pc.BOperationScript},
  };
  for (auto& [name, p] : parts) EXPECT_NE(p, nullptr) << name;
  EXPECT_EQ(pc.AFloor, nullptr);  // not yet stood on
  EXPECT_EQ(pc.BFloor, nullptr);
  // The table would also pass if the search had returned the same source twice, so the two are
  // compared with each other.
  EXPECT_NE(pc.SwordRainAudio, pc.SwordRainAudio2);
  EXPECT_EQ(pc.PAnimator->object().name, "PlayerSprite");
  EXPECT_EQ(pc.EnemyPoint(), kMonsterPoint);
  EXPECT_EQ(pc.RestPosition(), kPlayerStart);

  // Every effect but the slash and the charge ring is hidden until an action shows it.
  for (SceneObject* o : {pc.ChargeATKObj, pc.JumpATKObj, pc.CrossATKObj, pc.CrossATKSmokeObj,
                         pc.LastATKOBj, pc.SwordRainObj, pc.PCycloneObj, pc.PFireFallObj,
                         pc.PSanderObj, pc.PSakuraObj, pc.PRainbowObj, pc.PSishoObj})
    EXPECT_FALSE(o->activeSelf()) << o->name;
  // These two stay active because they are fired by playing their effect alone, with no SetActive
  // beforehand, as the slash and charge ring rows further down do.
  EXPECT_TRUE(pc.SlashCircle->activeSelf());
  EXPECT_TRUE(pc.ChargeSlashCircle->activeSelf());
  EXPECT_FLOAT_EQ(pc.ChargeSlashCircle->GetComponentInChildren<BAniCollider>()->magnification,
                  2.5f);

  // The texts the set-up writes.
  EXPECT_EQ(pc.LvTx->text, "Lv 1");
  // The fixture's default of 10 experience means stored level 10, hence 100 health and the label
  // "Lv 1".
  EXPECT_EQ(g.status->HpTx->text, "100 / 100");
  EXPECT_FLOAT_EQ(pc.HPSlider->value, 1);
  EXPECT_EQ(g.player->Find("PlayerCollider")->tag, "PlayerCollider");
}

TEST(PlayerObject, SkillButtonSearchFindsTheFourButtons) {
  PlayerGame g;
  // The buttons are not in the table of set-up parts; this separate call is what the test relies
  // on to fill the four pointers.
  g.pc->SkillButtonSearch();
  SceneObject* row = g.canvas->Find("AllSkillButton");
  EXPECT_EQ(g.pc->Skill1Obj, row->Find("Skill1"));
  EXPECT_EQ(g.pc->Skill2Obj, row->Find("Skill2"));
  EXPECT_EQ(g.pc->Skill3Obj, row->Find("Skill3"));
  EXPECT_EQ(g.pc->Skill4Obj, row->Find("Skill4"));
}

TEST(PlayerObject, EstatusScriptSearchFindsTheNextMonsterButKeepsThePoint) {
  PlayerGame g;
  // The old monster stays in the scene, so it must lose its tag for the search by tag to have only
  // one answer.
  g.monster->tag = "Null";
  // It bears the same name as the first monster, so only the tag and the pointer tell them apart.
  SceneObject& next = g.game.CreateObject("Doragon");
  next.tag = "Enemy";
  next.localPosition = {-5, 0, 0};
  auto& e = next.AddComponent<test::StillMonster>();
  g.pc->EstatusScriptSearch();
  EXPECT_EQ(g.pc->Enemy, &next);
  EXPECT_EQ(g.pc->EStatusScript, &e);
  // The new monster stands at x = -5, yet the point taken at set-up must stay, since the strikes
  // are aimed there.
  EXPECT_EQ(g.pc->EnemyPoint(), kMonsterPoint);
}

// Each of the player's hit boxes, fired as its action fires it, lands on the monster once and
// never on the player's own body; fired again without arming it lands nothing more.
TEST(PlayerHitBoxes, EveryStrikeLandsOnceAtTheMonster) {
  struct Case {
    std::string name;
    // A function and not a pointer, because the table is built before any game exists and every
    // row gets its own.
    std::function<BAniCollider*(BPCondition&)> hitBox;
    std::function<void(PlayerGame&)> fire;  // shows, places and plays as the action does
  };
  // For the effects that have to be moved to the monster before they play. The rows capture this
  // lambda by reference, so it has to outlive the table.
  auto atMonster = [](SceneObject* o) {
    o->SetActive(true);
    o->SetPosition(kMonsterPoint);
  };
  const std::vector<Case> cases = {
      {"slash", [](BPCondition& p) { return p.BAniColliderScriptSlashCircle; },
       [](PlayerGame& g) { g.pc->panisemicircle->Play(); }},
      {"slash-through", [](BPCondition& p) { return p.BAniColliderScriptLastATK; },
       [&](PlayerGame& g) {
         atMonster(g.pc->LastATKOBj);
         g.pc->panilastATK->Play();
       }},
      {"charge", [](BPCondition& p) { return p.BAniColliderScriptChargeATK; },
       [&](PlayerGame& g) {
         atMonster(g.pc->ChargeATKObj);
         g.pc->panichargeATK->Play();
       }},
      {"sword dance", [](BPCondition& p) { return p.BAniColliderScriptSwordRain; },
       [&](PlayerGame& g) {
         atMonster(g.pc->SwordRainObj);
         g.pc->paniswordrain->Play();
       }},
      {"master", [](BPCondition& p) { return p.BAniColliderScriptSisho; },
       [](PlayerGame& g) {
         // Shown where the scene has put it: unlike the rows that use atMonster, this one does no
         // placing, so the test also covers the effect's own position.
         g.pc->PSishoObj->SetActive(true);
         g.pc->panisisho->Play();
       }},
      {"cyclone",
       [](BPCondition& p) { return p.PCycloneObj->GetComponentInChildren<BAniCollider>(true); },
       [](PlayerGame& g) {
         // The hit box is looked up before this line runs, while the object is still hidden, which
         // is why the lookup passes true. The charge ring is active from the start and does
         // without.
         g.pc->PCycloneObj->SetActive(true);
         g.pc->panicyclone->Play();
       }},
      {"fire fall",
       [](BPCondition& p) { return p.PFireFallObj->GetComponentInChildren<BAniCollider>(true); },
       [](PlayerGame& g) {
         g.pc->PFireFallObj->SetActive(true);
         g.pc->panifirefall->Play();
       }},
      {"thunder",
       [](BPCondition& p) { return p.PSanderObj->GetComponentInChildren<BAniCollider>(true); },
       [](PlayerGame& g) {
         g.pc->PSanderObj->SetActive(true);
         g.pc->panisander->Play();
       }},
      {"sakura",
       [](BPCondition& p) { return p.PSakuraObj->GetComponentInChildren<BAniCollider>(true); },
       [](PlayerGame& g) {
         g.pc->PSakuraObj->SetActive(true);
         g.pc->panisakura->Play();
       }},
      {"rainbow",
       [](BPCondition& p) { return p.PRainbowObj->GetComponentInChildren<BAniCollider>(true); },
       [](PlayerGame& g) {
         g.pc->PRainbowObj->SetActive(true);
         g.pc->paniranbow->Play();
       }},
      {"charge ring",
       [](BPCondition& p) { return p.ChargeSlashCircle->GetComponentInChildren<BAniCollider>(); },
       [](PlayerGame& g) {
         // No SetActive here: the ring is already showing, and playing its particle effect is
         // enough to make it strike.
         g.pc->ChargeSlashCircle->GetComponentInChildren<ParticleEffect>()->Play();
       }},
  };
  // The cross slash and the jump slash leave from the player, on any panel.
  std::vector<Case> fromPlayer;
  // The panels lie two units apart, and the reach has to suffice from the farthest one, -16, as
  // well as from the nearest.
  for (float x : {-12.f, -14.f, -16.f}) {
    fromPlayer.push_back({"cross slash from " + std::to_string(x),
                          [](BPCondition& p) { return p.BAniColliderScriptCrossATK; },
                          [x](PlayerGame& g) {
                            // The x is captured by value because the loop variable is gone by the
                            // time the row is fired. Firing again repeats the placement, so later
                            // plays start from the same spot.
                            g.player->SetPosition({x, 0, 0});
                            g.pc->CrossATKObj->SetActive(true);
                            // The slash starts 0.2 ahead of the player, for example at -15.8 from
                            // the last panel.
                            g.pc->CrossATKObj->SetPosition(Vec3{x, 0, 0} + Vec3{0.2f, 0, 0});
                            g.pc->panicrossATK->Play();
                          }});
    fromPlayer.push_back({"jump slash at the top from " + std::to_string(x),
                          [](BPCondition& p) { return p.BAniColliderScriptJumpATK; },
                          [x](PlayerGame& g) {
                            // Only the player is placed, at height 3; the effect is not moved by
                            // hand, so the hit depends on where it lies once he is up there.
                            g.player->SetPosition({x, 3, 0});
                            g.pc->JumpATKObj->SetActive(true);
                            g.pc->panijumpATK->Play();
                          }});
  }
  std::vector<Case> all = cases;
  all.insert(all.end(), fromPlayer.begin(), fromPlayer.end());
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    // A new game for each row restores the monster's 1000 health, from which the expected damage
    // is counted.
    PlayerGame g;
    g.status->SumATK = 10;
    // The lookup comes before the shot, so the hit box can be armed before its effect is first
    // played.
    BAniCollider* hit = c.hitBox(*g.pc);
    ASSERT_NE(hit, nullptr);
    // Taken from the hit box itself, so the table need not repeat the factors. The charge ring's
    // 2.5 makes one strike worth 25 and leaves the monster at 975.
    const float factor = hit->magnification;
    hit->attackhash = 0;
    c.fire(g);
    // A second and a half, which gives the play time to land and would also expose a second hit
    // from the same play.
    g.game.Steps(90);
    EXPECT_FLOAT_EQ(g.enemy->EHP, 1000 - 10 * factor) << g.player->position().x;
    // The claw is never shown in this test, so a loss here would mean that the strike had hit the
    // player himself.
    EXPECT_FLOAT_EQ(g.status->NHP, 100);
    // Played again without arming: nothing.
    c.fire(g);
    // The hash left by the first strike must still block this one; a replay alone does not arm the
    // hit box.
    g.game.Steps(90);
    EXPECT_FLOAT_EQ(g.enemy->EHP, 1000 - 10 * factor);
    // Armed and played again: exactly one more.
    hit->attackhash = 0;
    c.fire(g);
    g.game.Steps(90);
    // Two strikes in three plays: for the charge ring 1000 - 20 * 2.5 = 950.
    EXPECT_FLOAT_EQ(g.enemy->EHP, 1000 - 20 * factor);
  }
}

}  // namespace
}  // namespace mikiri

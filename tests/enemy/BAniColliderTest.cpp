#include "enemy/BAniCollider.h"

#include <gtest/gtest.h>

#include <string>

#include "enemy/EnemyFixture.h"
#include "player/BPATKDamageTx.h"

namespace mikiri::test {
namespace {

// A monster's hit box that the tests touch against the bodies by hand.
struct HitGame : EnemyGame {
  SceneObject* claw = nullptr;
  BAniCollider* hit = nullptr;
  TriggerArea* playerBody = nullptr;
  TriggerArea* monsterBody = nullptr;
  BPoolManaged* pool = nullptr;

  HitGame() : EnemyGame(0) {
    enemy->ESPEED = 0;
    enemy->EATK = 20;
    status->HP = status->NHP = 100;
    status->GuardDamageCut = status->BuffDamageCut = status->SkillDamageCut = 1;
    claw = &game.CreateObject("Claw");
    claw->localPosition = {0, -40, 0};
    claw->AddComponent<TriggerArea>();
    hit = &claw->AddComponent<BAniCollider>();
    game.AwakeSubtree(*claw);
    playerBody = player->Find("PlayerCollider")->GetComponent<TriggerArea>();
    monsterBody = monster->Find("Body")->GetComponent<TriggerArea>();
    pool = canvas->Find("Pool")->GetComponent<BPoolManaged>();
  }

  std::string HpText() { return status->HpTx ? status->HpTx->text : ""; }
  // The damage number most recently taken from the pool, or "" when none is showing.
  std::string ShownNumber() {
    std::string shown;
    for (SceneObject* item : pool->PoolDMTx)
      if (item->activeSelf()) shown = item->GetComponent<Text>()->text;
    return shown;
  }
};

TEST(BAniColliderTest, EnemyHitOnARestingPlayer) {
  HitGame g;
  g.hit->OnTriggerEnter(*g.playerBody);
  EXPECT_FLOAT_EQ(g.status->NHP, 80);
  EXPECT_FLOAT_EQ(g.hit->DamageValue, 20);
  EXPECT_EQ(g.HpText(), "80 / 100");
  EXPECT_EQ(g.ShownNumber(), "20");
  EXPECT_EQ(g.hit->attackhash, 1);
  // The flinch.
  EXPECT_FALSE(g.pc->PATKPossible);
  EXPECT_FALSE(g.pc->PMovePossible);
  EXPECT_TRUE(g.pc->PAniDMOn);
  // Closed: the rest of the touch counts no more, until it is armed again.
  g.hit->OnTriggerStay(*g.playerBody);
  EXPECT_FLOAT_EQ(g.status->NHP, 80);
  g.hit->attackhash_0();
  g.hit->OnTriggerStay(*g.playerBody);
  EXPECT_FLOAT_EQ(g.status->NHP, 60);
}

TEST(BAniColliderTest, DamageFactorsMultiplyInOrder) {
  HitGame g;
  g.hit->magnification = 1.5f;
  g.status->GuardDamageCut = 0.5f;
  g.status->BuffDamageCut = 0.8f;
  g.status->SkillDamageCut = 0.9f;
  g.hit->OnTriggerEnter(*g.playerBody);
  EXPECT_FLOAT_EQ(g.hit->DamageValue, 20.0f * 1.5f * 0.5f * 0.8f * 0.9f);
  // No flinch when the player is in the air; the damage still counts.
  HitGame air;
  air.pc->PAniNoDM = true;
  air.hit->OnTriggerEnter(*air.playerBody);
  EXPECT_FLOAT_EQ(air.status->NHP, 80);
  EXPECT_TRUE(air.pc->PATKPossible);
  EXPECT_FALSE(air.pc->PAniDMOn);
}

// However the factors on damage taken came to be below 0 (a guard level or a lesson beyond
// what the gacha gives, read from the save), a hit takes nothing and adds nothing.
TEST(BAniColliderTest, AHitNeverHeals) {
  for (float below : {-0.3f, -2.f}) {
    SCOPED_TRACE(below);
    for (float PStatus::*factor : {&PStatus::GuardDamageCut, &PStatus::SkillDamageCut}) {
      HitGame g;
      g.status->NHP = 60;
      g.status->*factor = below;
      g.hit->OnTriggerEnter(*g.playerBody);
      EXPECT_FLOAT_EQ(g.hit->DamageValue, 0);
      EXPECT_FLOAT_EQ(g.status->NHP, 60);
      EXPECT_EQ(g.HpText(), "60 / 100");
    }
  }
}

TEST(BAniColliderTest, HitDuringAStepIsTheInvincibleCounter) {
  struct Case {
    const char* handler;
    bool counterStarts;
  };
  for (Case c :
       {Case{"enter", true}, Case{"stay", true}, Case{"collision", true}, Case{"trigger", false}}) {
    SCOPED_TRACE(c.handler);
    HitGame g;
    g.pc->PMoveInvincible = true;
    g.sp->value = 0.3f;
    const std::string h = c.handler;
    if (h == "enter") g.hit->OnTriggerEnter(*g.playerBody);
    if (h == "stay") {
      g.hit->OnTriggerEnter(*g.monsterBody);  // any earlier touch finds the references
      g.hit->attackhash_0();
      g.hit->OnTriggerStay(*g.playerBody);
    }
    if (h == "collision") g.hit->OnParticleCollision(g.playerBody->object());
    if (h == "trigger") g.hit->OnParticleTrigger();
    EXPECT_FLOAT_EQ(g.status->NHP, 100);
    EXPECT_EQ(g.sp->value, 1.0f);
    EXPECT_EQ(g.pc->IsRunning("IndibicibleATK"), c.counterStarts);
    EXPECT_EQ(g.hit->attackhash, 1);
    // Closed: the step over, the rest of the attack cannot hurt.
    g.pc->PMoveInvincible = false;
    g.hit->OnTriggerStay(*g.playerBody);
    EXPECT_FLOAT_EQ(g.status->NHP, 100);
  }
}

TEST(BAniColliderTest, HitPointTextAndTheFall) {
  struct Case {
    float nhpBefore;
    const char* text;
    bool falls;
  };
  for (Case c : {Case{20.05f, "0 / 100", true}, Case{20.1f, "0 / 100", false},
                 Case{10, "0 / 100", true}, Case{100, "80 / 100", false}}) {
    SCOPED_TRACE(c.nhpBefore);
    HitGame g;
    g.status->NHP = c.nhpBefore;
    g.hit->OnTriggerEnter(*g.playerBody);
    EXPECT_EQ(g.HpText(), c.text);
    EXPECT_EQ(g.pc->PDead, c.falls);
  }
}

TEST(BAniColliderTest, PlayerHitOnTheMonster) {
  HitGame g;
  g.save->SaveDataClass.SaveDataValue[kFirstSkillSlot] = 0;
  g.save->SaveDataClass.SaveDataValue[kFirstSkillSlot + 1] = 1;
  g.save->SaveDataClass.SaveDataValue[kFirstSkillSlot + 2] = 2;
  g.hit->Awake();  // reads the equipped skills, as a hit box made now would
  // Every catalogue entry is neutral; which slots count and how is the loadout's rule
  // (LoadoutTest). Here a factor of 1.2 multiplies the hit.
  EXPECT_FLOAT_EQ(g.hit->SumSkillATUP, 1);
  g.hit->SumSkillATUP = 1.2f;
  g.status->SumATK = 10;
  g.hit->magnification = 1.5f;
  g.enemy->EHP = 50;
  g.hit->OnTriggerEnter(*g.monsterBody);
  EXPECT_FLOAT_EQ(g.hit->DamageValue, 18);
  EXPECT_FLOAT_EQ(g.enemy->EHP, 32);
  EXPECT_EQ(g.ShownNumber(), "18");
  EXPECT_EQ(g.hit->attackhash, 1);
  // A defeating hit hands over to the defeat: the monster dies and its effects go.
  g.hit->attackhash_0();
  g.status->SumATK = 100;
  g.hit->OnTriggerEnter(*g.monsterBody);
  EXPECT_TRUE(g.enemy->EDeath);
  EXPECT_EQ(g.enemy->ESkill1Obj, nullptr);
  EXPECT_EQ(g.enemy->ESPEED, 0);
}

TEST(BAniColliderTest, ParticlesTaggedNoParticleATKhashHurtOnEveryContact) {
  HitGame g;
  g.claw->tag = "NoParticleATKhash";
  for (int i = 0; i < 3; ++i) g.hit->OnParticleCollision(g.playerBody->object());
  EXPECT_FLOAT_EQ(g.status->NHP, 40);
  EXPECT_EQ(g.hit->attackhash, 0);
  // A particle trigger while the player does not flinch closes it even so.
  g.pc->PAniNoDM = true;
  g.hit->OnParticleTrigger();
  EXPECT_FLOAT_EQ(g.status->NHP, 20);
  EXPECT_EQ(g.hit->attackhash, 1);
  g.hit->OnParticleTrigger();
  EXPECT_FLOAT_EQ(g.status->NHP, 20);
  // Untagged, a particle trigger without a flinch closes twice over.
  HitGame plain;
  plain.pc->PAniNoDM = true;
  plain.hit->OnParticleTrigger();
  EXPECT_EQ(plain.hit->attackhash, 2);
}

TEST(BAniColliderTest, TouchesThatDoNotCount) {
  HitGame g;
  SceneObject& other = g.game.CreateObject("Wall");
  auto& wall = other.AddComponent<TriggerArea>();
  g.hit->OnTriggerEnter(wall);  // neither body
  EXPECT_EQ(g.hit->attackhash, 0);
  g.hit->attackhash = 3;  // closed
  g.hit->OnTriggerEnter(*g.playerBody);
  g.hit->OnParticleCollision(g.monster->Find("Body")->GetComponent<TriggerArea>()->object());
  EXPECT_FLOAT_EQ(g.status->NHP, 100);
  EXPECT_FLOAT_EQ(g.enemy->EHP, 50);
}

TEST(BAniColliderTest, EveryNumberBusyStillHurts) {
  HitGame g;
  for (SceneObject* item : g.pool->PoolDMTx) item->SetActive(true);
  g.hit->OnTriggerEnter(*g.playerBody);
  EXPECT_FLOAT_EQ(g.status->NHP, 80);
}

TEST(BAniColliderTest, RealContactsCountOncePerArming) {
  HitGame g;
  g.claw->SetPosition(g.player->position() + kPlayerBodyOffset);
  g.game.Steps(3);
  EXPECT_FLOAT_EQ(g.status->NHP, 80);
  g.hit->attackhash_0();  // a second attack of the same slot, still inside the body
  g.game.Step();
  EXPECT_FLOAT_EQ(g.status->NHP, 60);
}

}  // namespace
}  // namespace mikiri::test

#pragma once

#include "support/MiniBattle.h"

#include <functional>
#include <string>

#include "battle/BFloorBuff.h"
#include "battle/BOperation.h"
#include "data/DataFixture.h"
#include "data/PStatus.h"
#include "enemy/BAniCollider.h"
#include "enemy/EStatus.h"
#include "enemy/EnemyEffects.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Contacts.h"
#include "platform/Particles.h"
#include "player/BPCondition.h"
#include "player/BPoolManaged.h"
#include "scenes/PlayerObject.h"

namespace mikiri::test {

// A director that only holds its objects: the tests play its part.
class QuietDirector : public BOperation {
 public:
  void Awake() override {}
};

// A monster that stands still: the tests decide when it attacks.
class StillMonster : public EStatus {
 public:
  void Start() override {}
  void Update(float) override {}
};

// The player's side of a battle scene: the real player object, effect box and pools, with
// a canvas, a stage of three panels, the sound box, a quiet director and a still monster
// whose body is the monster template's, at the monster's point. "Claw" is a monster hit box the
// tests place.
struct PlayerGame : DataGame {
  SceneObject* player = nullptr;
  BPCondition* pc = nullptr;
  PStatus* status = nullptr;
  SceneObject* monster = nullptr;
  StillMonster* enemy = nullptr;
  QuietDirector* director = nullptr;
  SceneObject* claw = nullptr;
  BAniCollider* clawHit = nullptr;
  SceneObject* canvas = nullptr;
  Slider* sp = nullptr;

  explicit PlayerGame(int32_t exp = 10, const std::function<void(SaveJson&)>& tweak = {}) {
    Boot();
    save->SaveDataClass.SaveDataValue[kExpSlot] = exp;
    if (tweak) tweak(*save);
    game.RegisterScene("PlayerTest", [this](Game& g) { Build(g); });
    game.LoadSceneNow("PlayerTest");
    game.Step();  // every Start, the controller's set-up among them
  }

  void Build(Game& g) {
    const test::MiniBattleCanvas mini = test::BuildMiniBattleCanvas(g);
    canvas = mini.canvas;
    sp = mini.sp;
    SceneObject& clearPanel = g.CreateObject("BClearPanel", canvas);
    SceneObject& clearTx = g.CreateObject("StateClearTx", canvas);
    clearTx.AddComponent<Text>().text = "STAGE CLEAR";
    SceneObject& town = g.CreateObject("TownMoveButton", canvas);
    for (SceneObject* o : {&clearPanel, &clearTx, &town}) o->SetActive(false);

    SceneObject& stage = g.CreateObject("Stage");
    stage.tag = "Stage";
    for (const char* name : {"A", "C", "B"})
      g.CreateObject(name, &stage).AddComponent<BFloorBuff>();

    SceneObject& sounds = g.CreateObject("AudioBox");
    sounds.tag = "AudioBox";
    for (const char* name : {"Wind", "Thunder", "Fire", "Explosion", "MasicCircleAppear", "Gather",
                             "ChargeATK", "ShootingStar", "HighSpeed", "Heal"})
      g.CreateObject(name, &sounds).AddComponent<AudioSource>().clip = name;

    player = &BuildPlayerObject(g);
    BuildPlayerEffectBox(g);
    BuildShadowPool(g);

    SceneObject& op = g.CreateObject("BattleOperation");
    op.tag = "BattleOperation";
    director = &op.AddComponent<QuietDirector>();
    director->BattleCanvas = canvas;
    director->BClearPanel = &clearPanel;
    director->StageClearTx = &clearTx;
    director->TownMoveButton = &town;

    monster = &g.CreateObject("Doragon");
    monster->tag = "Enemy";
    monster->localPosition = kMonsterPoint;
    enemy = &monster->AddComponent<StillMonster>();
    enemy->EHP = 1000;
    enemy->EATK = 20;
    enemy->ESPEED = 1;
    SceneObject& body = g.CreateObject("Body", monster);
    body.tag = "EnemyCollider";
    // The monster template's body area.
    auto& area = body.AddComponent<TriggerArea>();
    area.size = kMonsterBodySize;
    area.offset = kMonsterBodyOffset;

    claw = &g.CreateObject("Claw");
    claw->localPosition = {0, -30, 0};
    claw->AddComponent<TriggerArea>().size = {1, 1};
    clawHit = &claw->AddComponent<BAniCollider>();
    claw->SetActive(false);

    pc = player->GetComponent<BPCondition>();
    status = player->GetComponent<PStatus>();
  }

  float X() const { return player->position().x; }
  float Y() const { return player->position().y; }

  // Runs steps until the condition holds; false when it never did.
  bool StepUntil(const std::function<bool()>& done, int maxSteps = 600) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      game.Step();
    }
    return done();
  }

  // The monster's claw, armed, shown on the player's body from the next contacts on.
  void Claw(float magnification = 1) {
    claw->SetPosition(player->position() + kPlayerBodyOffset);
    clawHit->attackhash = 0;
    clawHit->magnification = magnification;
    claw->SetActive(true);
  }
  void ClawAway() {
    claw->SetActive(false);
    claw->SetPosition({0, -30, 0});
  }

  // Freezes stamina regeneration so that costs can be read off the gauge.
  void FreezeStamina() { status->SkillSTHealUp = 0; }

  Animator* PlayerAnimator() const { return pc->PAnimator; }
};

}  // namespace mikiri::test

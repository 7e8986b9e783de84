#pragma once

#include "support/MiniBattle.h"

#include <functional>
#include <string>

#include "battle/BFloorBuff.h"
#include "data/DataFixture.h"
#include "data/PStatus.h"
#include "enemy/BAniCollider.h"
#include "enemy/EEffect.h"
#include "enemy/EStatus.h"
#include "enemy/EnemyEffects.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Contacts.h"
#include "platform/Particles.h"
#include "player/BPCondition.h"
#include "player/BPoolManaged.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/PlayerObject.h"

namespace mikiri::test {

// The sound players under "AudioBox" that the monsters and the player use.
inline const char* const kAudioBoxChildren[] = {
    "SlashHeavy", "UltraSonic", "Wind",    "Scales",    "Bite",         "Explosion",
    "Trumpet",    "Flash",      "Fire",    "Zizizi",    "Water",        "Splash",
    "Jumpatk",    "Gather",     "Thunder", "ChargeATK", "ShootingStar", "MasicCircleAppear",
    "HighSpeed",  "Heal"};

// A battle without its director: the real player, effect box and pools, a canvas, a stage
// of three panels, the sound box, and a real monster made from its template, set up for the
// kind given (the tests play the director's part).
struct EnemyGame : DataGame {
  SceneObject* player = nullptr;
  BPCondition* pc = nullptr;
  PStatus* status = nullptr;
  SceneObject* monster = nullptr;
  EStatus* enemy = nullptr;
  SceneObject* canvas = nullptr;
  Slider* sp = nullptr;
  SpriteRenderer* background = nullptr;

  explicit EnemyGame(int kind, const std::function<void(SaveJson&)>& tweak = {}) {
    Boot();
    if (tweak) tweak(*save);
    game.RegisterScene("EnemyTest", [this](Game& g) { Build(g); });
    game.LoadSceneNow("EnemyTest");
    monster = game.Instantiate("Prefabs/Monster/Doragon");
    enemy = monster->GetComponent<EStatus>();
    enemy->MonsterNum = kind;
    enemy->EnemyStart();
    game.Step();  // every Start: the player's set-up, then the monster's
  }

  void Build(Game& g) {
    RegisterEnemyTemplates(g.resources());
    const test::MiniBattleCanvas mini = test::BuildMiniBattleCanvas(g);
    canvas = mini.canvas;
    sp = mini.sp;

    SceneObject& stage = g.CreateObject("Stage");
    stage.tag = "Stage";
    background = &g.CreateObject("background", &stage).AddComponent<SpriteRenderer>();
    for (const char* name : {"A", "C", "B"})
      g.CreateObject(name, &stage).AddComponent<BFloorBuff>();

    SceneObject& sounds = g.CreateObject("AudioBox");
    sounds.tag = "AudioBox";
    for (const char* name : kAudioBoxChildren)
      g.CreateObject(name, &sounds).AddComponent<AudioSource>().clip = name;

    player = &BuildPlayerObject(g);
    BuildPlayerEffectBox(g);
    BuildShadowPool(g);
    pc = player->GetComponent<BPCondition>();
    status = player->GetComponent<PStatus>();
  }

  float X() const { return player->position().x; }

  bool StepUntil(const std::function<bool()>& done, int maxSteps = 600) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      game.Step();
    }
    return done();
  }

  // Walks the player to a panel with the real step controls and lets it settle.
  void GoTo(float panelX) {
    for (int i = 0; i < 3 && X() != panelX; ++i) {
      if (panelX > X())
        pc->PAdvansPosition();
      else
        pc->PBackPosition();
      game.Steps(6);
    }
    sp->value = 1;
  }
};

}  // namespace mikiri::test

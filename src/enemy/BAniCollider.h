#pragma once

#include <cstdint>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace mikiri {

class BPCondition;
class BPoolManaged;
class EStatus;
class PStatus;
class SaveJson;
class TriggerArea;

// The hit box of every attack, the player's and the monsters' alike. The tag of the touched
// area decides the side: "PlayerCollider" is a monster's hit on the player, "EnemyCollider"
// the player's hit on the monster. Armed by attackhash_0, closed by its first counted touch.
class BAniCollider : public Behaviour {
 public:
  PStatus* PStatusScript = nullptr;
  BPCondition* BPConditionScript = nullptr;
  Ref<EStatus> EStatusScript;
  SaveJson* SaveJsonScript = nullptr;
  float DamageValue = 0;
  SceneObject* canvas = nullptr;
  SceneObject* PoolOBj = nullptr;
  BPoolManaged* BPoolManagedScript = nullptr;
  int32_t PIntNowHP = 0;
  Vec3 RandomPosition;     // offset of the damage number from the touched body
  int32_t attackhash = 0;  // 0 armed; above 0 this swing has already counted
  float magnification = 1;
  float SkillATUP1 = 1, SkillATUP2 = 1, SkillATUP3 = 1;
  float SumSkillATUP = 1;
  // Everything this hit box has taken from the player's hit points, for tools.
  float damageDealt = 0;

  void Awake() override;

  void attackhash_0() { attackhash = 0; }
  void Damagemagnification(float A) { magnification = A; }
  // End of an effect's animation: retags this object "Null" and destroys its parent.
  void Destory();
  // The player's hit-point gauge and text.
  void HpTextDisp();

  void OnTriggerEnter(TriggerArea& other) override;
  void OnTriggerStay(TriggerArea& other) override;
  void OnParticleCollision(SceneObject& other) override;
  void OnParticleTrigger() override;

 private:
  enum class Handler { Enter, Stay, Collision, Trigger };
  // One touch, from any handler; body is the touched object (the player for a trigger).
  void Touch(Handler handler, const std::string& touchedTag, SceneObject* body);
  void RefreshReferences();
  void HitPlayer(Handler handler, SceneObject* body);
  void HitEnemy(Handler handler, SceneObject* body);
  void ShowDamageNumber(SceneObject* body);
};

}  // namespace mikiri

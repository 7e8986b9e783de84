#pragma once

#include <cstdint>

#include "platform/SceneObject.h"

namespace mikiri {

class BPCondition;
class Image;

// One skill button of the battle screen ("Skill1" to "Skill4" under "AllSkillButton"). A press
// fires the skill of SkillButtonID when it is ready, letting go ends the guard, and the cover
// "HydeImage" empties over the skill's catalogue cool-down once the skill has fired.
class BSkillButton : public Behaviour {
 public:
  using Action = void (BPCondition::*)();

  int32_t SkillButtonID = 1;     // the SkillID on this button; the battle director sets it
  Action SkillAction = nullptr;  // bound on the first press; empty for an id without an action
  SceneObject* Player = nullptr;
  BPCondition* BPConditionScript = nullptr;
  SceneObject* Hyde = nullptr;  // the cover
  Image* HydeImage = nullptr;   // its fill is the share of the circle still to run

  // The cover is found and emptied.
  void Awake() override;
  // The cover shrinks on scaled time.
  void Update(float dt) override;

  void ClickEvent();         // pressed
  void ClickReleaseEvent();  // let go
  void CoolTimeCircle();     // the skill fired: the whole icon covered

  float coolTime() const { return CoolTime; }
  // The action a skill button fires for a SkillID; nullptr for ids without one.
  static Action ActionOf(int32_t skillId);

 private:
  float CoolTime = 5;  // the circle's length; the catalogue's on the first press
  double cover_ = 0;   // the cover's fill
};

}  // namespace mikiri

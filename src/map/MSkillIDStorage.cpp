/*
 * Tells a hold from a tap on one list item. PointerDown starts the hold, Update adds up its time,
 * and PointerUp or ScrollStarted ends it. A completed hold sets Desc, which keeps the release from
 * also choosing the item; the outcome goes to the MDisplay on the main camera.
 */
#include "map/MSkillIDStorage.h"

#include "data/Skills.h"
#include "map/MDisplay.h"
#include "map/MapRules.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

MDisplay* MSkillIDStorage::Map() const {
  SceneObject* camera = game().FindWithTag("MainCamera");
  return camera ? camera->GetComponent<MDisplay>() : nullptr;
}

void MSkillIDStorage::Start() {
  ShowIcon();
}

void MSkillIDStorage::ShowIcon() {
  SceneObject* image = object().Find("Image");
  IconImage = image ? image->GetComponent<Image>() : nullptr;
  if (!IconImage) return;
  const SkillData* e = FindSkill(id);
  if (!e || e->TexturePath.empty()) {
    IconImage->sprite = {};
    // Zero alpha hides the image altogether, where an empty sprite alone could still leave a
    // coloured box.
    IconImage->color = {0, 0, 0, 0};
    return;
  }
  IconImage->sprite = resources().LoadSprite(e->TexturePath);
  // Undoes the transparent colour an earlier call may have left.
  IconImage->color = Color::Rgb(0xffffff);
}

void MSkillIDStorage::PointerDown(Vec2 screen) {
  push = true;
  touchStartPos = {screen.x, screen.y, 0};
}

void MSkillIDStorage::ScrollStarted() {
  push = false;
  i = 0;
}

void MSkillIDStorage::Update(float dt) {
  if (!push) return;
  i += dt;
  if (i > kHoldSeconds) {
    // Ends the hold at once, so the description opens only once per press.
    push = false;
    i = 0;
    Desc = true;
    SkillDescButton();
  }
}

void MSkillIDStorage::PointerUp(Vec2 screen) {
  touchEndPos = {screen.x, screen.y, 0};
  push = false;
  i = 0;
  // A finger that moved more than a pixel up or down scrolled the list.
  if (!IsTap(touchStartPos.y, touchEndPos.y)) return;
  if (!Desc) {
    const SkillData* e = FindSkill(id);
    if (e && (e->SkillType == 2 || e->SkillType == 6))
      BuffChange();
    else
      SkillChange();
  }
  Desc = false;
}

void MSkillIDStorage::SkillChange() {
  push = false;
  i = 0;
  if (MDisplay* m = Map()) m->ChangeSkill(id);
}

void MSkillIDStorage::BuffChange() {
  push = false;
  i = 0;
  if (MDisplay* m = Map()) m->ChangeBuff(id);
}

void MSkillIDStorage::SkillDescButton() {
  if (id == 0) return;
  if (MDisplay* m = Map()) m->ShowDescription(id);
}

}  // namespace mikiri

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace mikiri {

class SaveJson;
class ScrollView;

// Fills one of the map's scrolling lists, chosen by the name of its object: "AllSkillScroll"
// (every skill obtainable at the player's progress), "SkillScroll" and "BuffScroll" (the
// owned skills and buffs), "InfTowerScroll" (the tower's floors). It sits on the list's
// ScrollView, which makes only the items in view and reuses them as the list scrolls.
//
// The items are built by the scene (SkillObject): an item of the loadout's lists carries an
// MSkillIDStorage with a child "Image" and, for the owned lists, a text "Text" with a text
// "SLvTx" below it, for the all-skills list a text "NameTx" with a text "RareTx" below it; a
// floor item carries an InfTowerStoryStorage and a text "Text". Items are named
// "AllSkillItem<ID>", "SkillItem<ID>", "BuffItem<ID>" and "Floor<N>".
class BSkillDisp : public Behaviour {
 public:
  // Faces of the tower's floors: cleared, and the next one to climb.
  static constexpr uint32_t kClearedFloorColor = 0x3a2e5a;
  static constexpr uint32_t kNextFloorColor = 0xa0522d;

  // Builds one item's parts (its object is made by the list).
  std::function<void(SceneObject& item)> SkillObject;
  SaveJson* SaveJsonScript = nullptr;
  int32_t ia = 0;  // the SkillID the all-skills list shows last

  // The first time the list is shown it fills itself.
  void Awake() override;
  // Fills the list named by the object from the catalogue and the save, from the top.
  void SkillBuffDisp();
  // Fills the tower's list: floors 1 to one above the highest cleared, the newest in view.
  void InfTowerStoreyDisp();

  // What the list shows: SkillIDs, or floor numbers for the tower.
  const std::vector<int32_t>& entries() const { return entries_; }
  ScrollView* view() const;

 private:
  void ShowSkillItem(SceneObject& item, size_t index);
  void ShowFloorItem(SceneObject& item, size_t index);
  std::string ItemName(size_t index) const;

  // The template's own look, kept for cells reused by items that change it.
  struct TemplateLook {
    bool known = false;
    float nameX = 0;
    std::string rareText;
    Color rareColor;
    FontStyle rareStyle = FontStyle::Normal;
    int rareSize = 14;
  };

  void MakeSkillItem(SceneObject& item);
  void Fill(size_t count, const std::function<void(SceneObject&, size_t)>& show,
            std::function<void(size_t)> tap);

  std::vector<int32_t> entries_;
  std::vector<int32_t> levels_;  // owned lists: the level of each entry
  int32_t floors_ = 0;           // the tower: how many floors are listed
  TemplateLook look_;
  bool filled_ = false;  // the list's cells exist; later fills reuse them
};

}  // namespace mikiri

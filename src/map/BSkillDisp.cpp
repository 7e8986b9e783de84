/*
 * Fills a scrolling list with skills, buffs or tower floors, the kind being picked by the name of
 * the list's object. A fill first works out the rows from the save into member variables, then
 * hands the list a count and callbacks that show one row at a time. The first fill sets up the
 * list and its callbacks; later fills change only the count and refresh, so the callbacks have to
 * read the members afresh. Since cells are reused, showing a row has to reset all that an earlier
 * row may have changed.
 */
#include "map/BSkillDisp.h"

#include <algorithm>
#include <limits>

#include "data/SaveJson.h"
#include "data/Skills.h"
#include "map/InfTowerStoryStorage.h"
#include "map/MSkillIDStorage.h"
#include "map/MapRules.h"
#include "platform/Bind.h"
#include "platform/Game.h"
#include "platform/ScrollView.h"

namespace mikiri {

namespace {
constexpr float kHeadingShift = 45;  // the heading's name stands this far left of the others

// Null when either the child or its Text is missing, so callers can skip that part of the item.
Text* TextAt(SceneObject& item, std::string_view path) {
  SceneObject* o = item.Find(path);
  return o ? o->GetComponent<Text>() : nullptr;
}
}  // namespace

ScrollView* BSkillDisp::view() const {
  return object().GetComponent<ScrollView>();
}

// Any name but the tower's goes to SkillBuffDisp, where an unknown name ends up as an empty list.
void BSkillDisp::Awake() {
  if (object().name == "InfTowerScroll")
    InfTowerStoreyDisp();
  else
    SkillBuffDisp();
}

// Skills and buffs are named by id, floors by position from 1: index 0 of the tower is "Floor1".
std::string BSkillDisp::ItemName(size_t index) const {
  const std::string& list = object().name;
  if (list == "InfTowerScroll") return "Floor" + std::to_string(index + 1);
  // An index past the entries gives a bare prefix without a number instead of reading past the
  // end.
  const std::string id = index < entries_.size() ? std::to_string(entries_[index]) : "";
  if (list == "AllSkillScroll") return "AllSkillItem" + id;
  if (list == "BuffScroll") return "BuffItem" + id;
  return "SkillItem" + id;
}

// Only the first call's show and tap are kept; those of later calls are dropped. This works
// because they capture this and no values of one particular fill.
void BSkillDisp::Fill(size_t count, const std::function<void(SceneObject&, size_t)>& show,
                      std::function<void(size_t)> tap) {
  ScrollView* list = view();
  if (!list) return;
  // Set before Setup, so that the cells can be named from the start.
  list->cellName = [this](size_t i) { return ItemName(i); };
  if (!filled_) {
    filled_ = true;
    const bool tower = object().name == "InfTowerScroll";
    list->Setup(
        count,
        [this, tower](SceneObject& item) { tower ? SkillObject(item) : MakeSkillItem(item); }, show,
        std::move(tap));
    return;
  }
  // The cells are reused: a new length, every item in view shown again, from the top.
  list->ScrollTo(0);
  list->SetCount(count);
  list->Refresh();
}

// ---- the loadout's lists ----

void BSkillDisp::MakeSkillItem(SceneObject& item) {
  if (SkillObject) SkillObject(item);
  auto* storage = item.GetComponentInChildren<MSkillIDStorage>(true);
  if (!storage) return;
  auto* button = item.GetComponent<Button>();
  if (!button) button = &item.AddComponent<Button>();
  // The item and its button go together (both belong to the cell).
  button->onPress.push_back([storage, button] { storage->PointerDown(button->eventScreen()); });
  button->onRelease.push_back([storage, button] {
    // A press that became a scroll of the list lets go without choosing.
    if (button->eventDragged()) {
      // The end position is stored before ScrollStarted is called, so it is already in place when
      // the storage handles the scroll.
      storage->touchEndPos = {button->eventScreen().x, button->eventScreen().y, 0};
      storage->ScrollStarted();
    } else {
      storage->PointerUp(button->eventScreen());
    }
  });
}

void BSkillDisp::SkillBuffDisp() {
  Bind bind(*this);
  SaveJsonScript = bind.RequireTag<SaveJson>("data");
  // Without a save the list keeps what it showed before.
  if (!SaveJsonScript) return;
  const SaveData& save = SaveJsonScript->SaveDataClass;
  const std::string& name = object().name;
  entries_.clear();
  levels_.clear();
  if (name == "AllSkillScroll") {
    const int32_t last = LastObtainableSkill(ProgressBand(save.SaveDataValue[kHighestClearedSlot]));
    // Stops early at the first id the catalogue lacks, so ShowSkillItem can look up each id listed
    // here.
    for (ia = 0; ia <= last && FindSkill(ia); ++ia) entries_.push_back(ia);
  } else if (name == "SkillScroll" || name == "BuffScroll") {
    for (const OwnedEntry& e : OwnedEntries(save.SaveSkillBuff, name == "BuffScroll")) {
      // Id and level are pushed in pairs, so one index fits both vectors; the all-skills list
      // leaves levels_ empty.
      entries_.push_back(e.id);
      levels_.push_back(e.level);
    }
  }
  // No tap callback here: the buttons added in MakeSkillItem handle the touches.
  Fill(entries_.size(), [this](SceneObject& item, size_t i) { ShowSkillItem(item, i); }, {});
}

void BSkillDisp::ShowSkillItem(SceneObject& item, size_t index) {
  if (index >= entries_.size()) return;
  const int32_t id = entries_[index];
  const SkillData& entry = *FindSkill(id);
  if (auto* storage = item.GetComponentInChildren<MSkillIDStorage>(true)) {
    // A reused cell is a new item: nothing of the last one's touches carries over.
    storage->id = id;
    storage->push = false;
    storage->i = 0;
    storage->Desc = false;
    storage->ShowIcon();
  }
  // The owned lists need just the name and level; what follows is for the all-skills list.
  if (object().name != "AllSkillScroll") {
    if (Text* t = TextAt(item, "Text")) t->text = entry.SkillName;
    if (Text* lv = TextAt(item, "Text/SLvTx"); lv && index < levels_.size())
      lv->text = "Lv" + std::to_string(levels_[index]);
    return;
  }
  Text* nameTx = TextAt(item, "NameTx");
  Text* rareTx = TextAt(item, "NameTx/RareTx");
  if (!nameTx || !rareTx) return;
  auto* nameRt = nameTx->object().GetComponent<RectTransform>();
  // Taken once, from the first cell before anything is changed on it. Taken later, it could hold
  // another item's gold or shifted look.
  if (!look_.known) {
    look_ = {true,
             nameRt ? nameRt->anchoredPosition.x : 0,
             rareTx->text,
             rareTx->color,
             rareTx->fontStyle,
             rareTx->fontSize};
  }
  // Counted from the kept x, not the current one, so reuse doesn't add up: with a kept x of 100,
  // id 0 stands at 55 and the next item in that cell at 100 again.
  if (nameRt) nameRt->anchoredPosition.x = look_.nameX - (id == 0 ? kHeadingShift : 0);
  nameTx->text = entry.SkillName;
  const RarityLabel rarity = RarityOf(entry.SkillType);
  // Each part of the label falls back to the template's own value, which also undoes what the
  // cell's last item set.
  rareTx->text = rarity.text.empty() ? look_.rareText : rarity.text;
  rareTx->color = rarity.golden ? Color::Rgb(kRareGold) : look_.rareColor;
  rareTx->fontStyle = rarity.golden ? FontStyle::Italic : look_.rareStyle;
  rareTx->fontSize = rarity.fontSize > 0 ? rarity.fontSize : look_.rareSize;
}

// ---- the tower's floors ----

void BSkillDisp::InfTowerStoreyDisp() {
  Bind bind(*this);
  SaveJsonScript = bind.RequireTag<SaveJson>("data");
  if (!SaveJsonScript) return;
  // A negative record counts as no floor cleared.
  const int32_t cleared =
      std::max(0, SaveJsonScript->SaveDataClassVer1.InfTower1[kTowerRecordSlot]);
  // One floor above the record is listed, so a record of 12 gives 13 floors; at the largest 32-bit
  // value the addition is left out, as it would overflow.
  floors_ = cleared == std::numeric_limits<int32_t>::max() ? cleared : cleared + 1;
  Fill(
      static_cast<size_t>(floors_), [this](SceneObject& item, size_t i) { ShowFloorItem(item, i); },
      [this](size_t i) {
        ScrollView* list = view();
        // The cell is looked up at the time of the tap, since cells pass from floor to floor; if
        // there is none, the tap does nothing.
        SceneObject* item = list ? list->CellOf(i) : nullptr;
        auto* floor = item ? item->GetComponentInChildren<InfTowerStoryStorage>(true) : nullptr;
        if (floor) floor->InfTowerStorySend();
      });
  // The floor to climb next is the one in view.
  if (ScrollView* list = view()) list->ScrollToItem(static_cast<size_t>(floors_ - 1));
}

// Index 0 is floor 1. The highlight compares with floors_, so that has to be set before the list
// is filled.
void BSkillDisp::ShowFloorItem(SceneObject& item, size_t index) {
  const auto floor = static_cast<int32_t>(index + 1);
  if (auto* storage = item.GetComponentInChildren<InfTowerStoryStorage>(true))
    storage->InfTowerStorey = floor;
  if (Text* t = item.GetComponentInChildren<Text>(true)) t->text = FloorText(floor);
  // The floor to climb next stands out from the cleared ones.
  if (auto* face = item.GetComponent<Image>())
    face->color = floor == floors_ ? Color::Rgb(kNextFloorColor) : Color::Rgb(kClearedFloorColor);
}

}  // namespace mikiri

/*
 * Passes a tapped tower floor on: it is written into the save data in memory, put into the
 * confirmation's question, and the map display is asked to open that panel.
 */
#include "map/InfTowerStoryStorage.h"

#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "map/MDisplay.h"
#include "map/MapRules.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

void InfTowerStoryStorage::InfTowerStorySend() {
  SceneObject* data = game().FindWithTag("data");
  auto* save = data ? data->GetComponent<SaveJson>() : nullptr;
  if (!save || InfTowerStorey < 1) return;
  // Stored before the panel opens, because MDisplay::InfTowerEnterY reads the chosen floor from
  // this slot.
  save->SaveDataClassVer1.InfTower1[kTowerFloorSlot] = InfTowerStorey;
  SceneObject* canvas = game().FindWithTag("Canvas");
  SceneObject* text =
      canvas ? canvas->Find("InfTowerBackButton/InfTowerPanel/InfTowerTx") : nullptr;
  // The panel still opens if its text can't be found.
  if (auto* t = text ? text->GetComponent<Text>() : nullptr)
    t->text = TowerQuestion(InfTowerStorey);
  SceneObject* camera = game().FindWithTag("MainCamera");
  if (auto* m = camera ? camera->GetComponent<MDisplay>() : nullptr) m->InfTowerSelectButton();
}

}  // namespace mikiri

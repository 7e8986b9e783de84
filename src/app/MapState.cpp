/*
 * Adds a "map" section to the automation state, built afresh at each request from the map
 * controller on the main camera. The controller's fields are copied as they stand, and the many
 * panel objects are reduced to one name, so that a script can tell which panel is in front.
 */
#include "app/MapState.h"

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "map/MDisplay.h"
#include "platform/Game.h"

namespace mikiri {

namespace {
using Json = AutomationDriver::Json;

// The panel the player sees: the topmost of the map's panels that is shown.
const char* PanelShown(const MDisplay& m) {
  struct Panel {
    SceneObject* object;
    const char* name;
  };
  // The order is the priority: the first entry that is active wins, so a panel that opens over
  // another must stand before it. Several entries test a back button or a view area in place of
  // the panel they name. StageObject comes last and is reported when nothing above it shows.
  const Panel panels[] = {{m.GachaPanelYN, "GachaPanelYN"},
                          {m.ProbabllityBackButton, "ProbabillityPanel"},
                          {m.TalkingPanel, "TalkingPanel"},
                          {m.SkillDescPanelBackButton, "SkillDescPanel"},
                          {m.InfTowerBackButton, "InfTowerPanel"},
                          {m.DifficultyPanelBackButton, "DifficultyPanel"},
                          {m.SkillViewArea, "SkillViewArea"},
                          {m.BuffViewArea, "BuffViewArea"},
                          {m.MoviePanel, "MoviePanel"},
                          {m.GachaGetPanel, "GachaGetPanel"},
                          {m.SkillPanel, "SkillPanel"},
                          {m.BuffPanel, "BuffPanel"},
                          {m.SkillBuyPanel, "SkillBuyPanel"},
                          {m.InfTowerViewArea, "InfTowerViewArea"},
                          {m.StageObject, "StageButtonObject"}};
  for (const Panel& p : panels)
    if (p.object && p.object->activeInHierarchy()) return p.name;
  // An empty name means that none of the listed objects is active.
  return "";
}
}  // namespace

void AddMapStateSection(AutomationDriver& driver) {
  driver.AddStateSection([](Game& game, Json& state) {
    SceneObject* camera = game.FindWithTag("MainCamera");
    auto* m = camera ? camera->GetComponent<MDisplay>() : nullptr;
    // In a scene without the map controller no "map" key is written, which is how a reader can
    // tell that the map is not up.
    if (!m) return;
    Json j{{"NStage", m->NStage},
           {"NDifficulty", m->NDifficulty},
           {"CStage", m->CStage},
           {"CStageChoice", m->CStageChoice},
           {"cameraX", camera->position().x},
           {"Lv", m->Lv},
           {"DispLv", m->DispLv},
           {"NextLvExp", m->NextLvExp},
           {"Skill1No", m->Skill1No},
           {"Skill2No", m->Skill2No},
           {"Skill3No", m->Skill3No},
           {"Skill4No", m->Skill4No},
           {"AdvanceBuffNo", m->AdvanceBuffNo},
           {"CenterBuffNo", m->CenterBuffNo},
           {"BackBuffNo", m->BackBuffNo},
           {"Skill1Change", m->Skill1Change},
           {"Skill2Change", m->Skill2Change},
           {"Skill3Change", m->Skill3Change},
           {"Skill4Change", m->Skill4Change},
           {"AdvanceBuffChange", m->AdvanceBuffChange},
           {"CenterBuffChange", m->CenterBuffChange},
           {"BackBuffChange", m->BackBuffChange},
           {"SkillBuffDescription", m->SkillBuffDescription},
           {"panel", PanelShown(*m)}};
    state["map"] = std::move(j);
  });
}

}  // namespace mikiri

/*
 * Adds two sections to the automation's state, read from the live scene each time the driver calls
 * them. Both look for their component on the object tagged MainCamera; when it is not there, the
 * callback returns early and the section is absent from the state rather than empty. The text
 * objects and scripts a section reads through are tested for null first.
 */
#include "app/TitleState.h"

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "map/MDisplay.h"
#include "map/MGacha.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "title/TStart.h"

namespace mikiri {

namespace {

using Json = AutomationDriver::Json;

// A null object counts as not shown, so the result of a Find can be passed straight in.
bool Shown(const SceneObject* o) {
  return o && o->activeInHierarchy();
}

}  // namespace

void AddTitleStateSection(AutomationDriver& driver) {
  driver.AddStateSection([](Game& game, Json& state) {
    SceneObject* camera = game.FindWithTag("MainCamera");
    auto* t = camera ? camera->GetComponent<TStart>() : nullptr;
    if (!t) return;
    SceneObject* start = t->StartButton;
    Json shown{{"StartButton", Shown(start)},
               {"NewGameButton", Shown(start ? start->Find("NewGameButton") : nullptr)},
               {"DemoButton", Shown(start ? start->Find("DemoButton") : nullptr)},
               {"Panel", Shown(t->Panel)},
               {"AllViewButton", Shown(t->AllViewButton)},
               {"TitleTxsub", Shown(t->TitleTxsub)},
               {"player", Shown(t->player)},
               {"Sisho", Shown(t->Sisho)}};
    // NewPlayer is asked only once the save script is set; until then newPlayer reads false.
    state["title"] = Json{{"Story", t->Story},
                          {"newPlayer", t->SaveJsonScript && t->NewPlayer()},
                          {"TitleTx", t->TitleTxTx ? t->TitleTxTx->text : ""},
                          {"shown", std::move(shown)}};
  });
}

void AddGachaStateSection(AutomationDriver& driver) {
  driver.AddStateSection([](Game& game, Json& state) {
    SceneObject* camera = game.FindWithTag("MainCamera");
    auto* m = camera ? camera->GetComponent<MDisplay>() : nullptr;
    if (!m) return;
    Json ids = Json::array();
    if (m->MGachaScript)
      for (int32_t id : m->MGachaScript->TxID) ids.push_back(id);
    // Stays empty when none runs; if several do, the last in the list wins, so GachaSR hides
    // GachaN.
    const char* effect = "";
    for (const char* name : {"GachaN", "GachaR", "GachaSR"})
      if (m->IsRunning(name)) effect = name;
    state["gacha"] = Json{{"GachaNo", m->GachaNo},
                          {"GachaRare", m->GachaRare},
                          {"TxID", std::move(ids)},
                          {"GachaGetTx", m->GachaGetTx ? m->GachaGetTx->text : ""},
                          {"effect", effect}};
  });
}

}  // namespace mikiri

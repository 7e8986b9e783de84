/*
 * Reports a battle to the automation driver and starts one directly from a stage, a difficulty and
 * a tower floor. The reporting half finds the player, the monster and the battle controller in the
 * current scene and copies their fields into JSON each time the state is asked for. The starting
 * half checks the choice, writes it into the save record in memory, where the battle scene picks
 * it up, and then loads that scene. If either save file is damaged, a waiting component takes over
 * and does the same writing and loading once both damage flags are clear.
 */
#include "app/BattleState.h"

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "battle/BOperation.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "enemy/EStatus.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"

namespace mikiri {

namespace {
using Json = AutomationDriver::Json;

// Gives null both when no object has the tag and when the tagged object lacks the component, so
// callers test one pointer for either case.
template <class T>
T* Tagged(Game& game, const char* tag) {
  SceneObject* o = game.FindWithTag(tag);
  return o ? o->GetComponent<T>() : nullptr;
}

Json PlayerSection(const PStatus& s, const BPCondition& c) {
  Json j{{"Lv", s.Lv},
         {"NLv", s.NLv},
         {"exp", s.exp},
         {"ATK", s.ATK},
         {"ATKMagnification", s.ATKMagnification},
         {"BuffATK", s.BuffATK},
         {"SkillATK", s.SkillATK},
         {"SumATK", s.SumATK},
         {"SkillDamageCut", s.SkillDamageCut},
         {"GuardDamageCut", s.GuardDamageCut},
         {"BuffDamageCut", s.BuffDamageCut},
         {"BuffSTHealUp", s.BuffSTHealUp},
         {"SkillSTHealUp", s.SkillSTHealUp},
         {"GuardSTUp", s.GuardSTUp},
         {"HP", s.HP},
         {"NHP", s.NHP},
         {"PATKPossible", c.PATKPossible},
         {"PMovePossible", c.PMovePossible},
         {"PDead", c.PDead},
         {"PMoveInvincible", c.PMoveInvincible},
         {"PAniNoDM", c.PAniNoDM},
         {"PAniDMOn", c.PAniDMOn},
         {"SkillGet", c.SkillGet},
         {"FirstSkillGet", c.FirstSkillGet},
         {"SkillNo", c.SkillNo},
         {"Skillcool", c.Skillcool}};
  j["stamina"] = c.Stamina();
  const Vec3 p = c.object().position();
  j["x"] = p.x;
  j["y"] = p.y;
  return j;
}

Json EnemySection(const EStatus& e) {
  return Json{{"MonsterNum", e.MonsterNum},
              {"EHP", e.EHP},
              {"EATK", e.EATK},
              {"ESPEED", e.ESPEED},
              {"Eexp", e.Eexp},
              {"EGold", e.EGold},
              {"Rack", e.Rack},
              {"EATKTime", e.EATKTime},
              {"EDeath", e.EDeath}};
}

Json BattleSection(const BOperation& b) {
  Json j{{"MAppearCount", b.MAppearCount},
         {"MonsterNum", b.MonsterNum},
         {"MonsterPowerUp", b.MonsterPowerUp},
         {"SkillexpUP", b.SkillexpUP},
         {"SkillgoldUP", b.SkillgoldUP},
         {"TalkingStage", b.TalkingStage},
         {"Tutorial", b.Tutorial},
         {"TalkingCount", b.TalkingCount}};
  // The key is left out, not written as an empty text, when the object or its Text component is
  // missing.
  if (b.BTalkingTx)
    if (auto* t = b.BTalkingTx->GetComponent<Text>()) j["BTalkingTx"] = t->text;
  return j;
}
}  // namespace

void AddBattleStateSections(AutomationDriver& driver) {
  driver.AddStateSection([](Game& game, Json& state) {
    if (auto* c = Tagged<BPCondition>(game, "Player"))
      if (auto* s = c->object().GetComponent<PStatus>()) state["player"] = PlayerSection(*s, *c);
    // The monster is tagged "Enemy" until it falls; during its death it is still the one
    // on the field, so look for it by what it is.
    EStatus* e = Tagged<EStatus>(game, "Enemy");
    if (!e)
      game.ForEachObject([&](SceneObject& o) {
        // The walk does not stop at a match, so the test on e keeps the first monster found.
        // Objects already marked destroyed are passed over.
        if (!e && !o.destroyed()) e = o.GetComponent<EStatus>();
      });
    auto* b = Tagged<BOperation>(game, "BattleOperation");
    // A section whose object is missing is left out of the state, so a reader must look for the
    // key before using it.
    if (e) state["enemy"] = EnemySection(*e);
    if (b) state["battle"] = BattleSection(*b);
  });
}

bool IsBattleStage(int stage) {
  if (stage == 9 || stage == -1 || stage == -2) return true;
  // The last digit is the stage within the area: 35 passes (35 % 10 is 5), while 36 and 40 fail
  // with 6 and 0.
  return stage >= 11 && stage <= 65 && stage % 10 >= 1 && stage % 10 <= 5;
}

std::string CheckBattleChoice(int stage, int difficulty, int floor) {
  if (!IsBattleStage(stage))
    return "no battle " + std::to_string(stage) +
           " (9, 11 to 65 with stages 1 to 5 of each area, -1 the tower, -2 the demonstration)";
  if (difficulty < 1 || difficulty > 4) return "the difficulty is 1 to 4";
  // Zero stands for no floor, so a battle outside the tower must pass exactly 0, and the tower
  // itself needs 1 or more.
  if (stage != -1 && floor != 0) return "a floor is only for the tower (--battle -1)";
  if (stage == -1 && floor < 1) return "tower floors start at 1";
  return {};
}

namespace {

void ChooseBattle(SaveJson& save, int stage, int difficulty, int floor) {
  save.SaveDataClass.SaveDataValue[kStageSelectorSlot] = stage;
  save.SaveDataClass.SaveDataValue[kDifficultySlot] = difficulty;
  // Outside the tower the slot is set to -1, so a floor left from an earlier tower battle does not
  // stay in the record.
  save.SaveDataClassVer1.InfTower1[kTowerFloorSlot] = stage == -1 ? floor : -1;
}

bool Damaged(const SaveJson& save) {
  return save.SaveBreak || save.SaveBreakVer1;
}

// Holds the chosen battle while the damaged-save prompt waits over the still scene: a battle
// built now would read the empty record and run behind the prompt. Once the player's answer
// leaves both files read (reset, or a retry that finds them sound) the battle starts; a retry
// that finds the damage again leaves the prompt up and the battle waiting.
class BattleAfterThePrompt : public Behaviour {
 public:
  SaveJson* save = nullptr;
  int stage = 0, difficulty = 1, floor = 0;

  void Update(float) override {
    // Update keeps being called while the prompt is up. The begun_ flag makes the choice and the
    // scene load happen once, even if another update comes before the scene changes.
    if (begun_ || !save || Damaged(*save)) return;
    begun_ = true;
    ChooseBattle(*save, stage, difficulty, floor);
    game().LoadScene("Battle");
  }

 private:
  bool begun_ = false;
};

}  // namespace

std::string StartBattle(Game& game, int stage, int difficulty, int floor) {
  if (std::string why = CheckBattleChoice(stage, difficulty, floor); !why.empty()) return why;
  SceneObject* data = game.FindWithTag("data");
  SaveJson* save = data ? data->GetComponent<SaveJson>() : nullptr;
  if (!save) return "no save store";
  if (Damaged(*save)) {
    // The empty string returned below means the choice was accepted, not that the battle is
    // running. Until save is filled in, Update does nothing.
    auto& wait = game.CreateObject("BattleAfterThePrompt").AddComponent<BattleAfterThePrompt>();
    wait.save = save;
    wait.stage = stage;
    wait.difficulty = difficulty;
    wait.floor = floor;
    return {};
  }
  ChooseBattle(*save, stage, difficulty, floor);
  game.LoadSceneNow("Battle");
  return {};
}

}  // namespace mikiri

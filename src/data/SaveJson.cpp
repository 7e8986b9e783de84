#include "data/SaveJson.h"

#include <utility>

#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/Storage.h"
#include "platform/Ui.h"

namespace mikiri {

void SaveJson::Awake() {
  const std::string dir = services().storage->Dir();
  SaveDataPath = dir + "/savedata.json";
  SaveDataPathVer1 = dir + "/savedataver1.json";

  // Until a file is read the records hold zeros; a damaged file leaves them so.
  SaveDataClass = {std::vector<int32_t>(kSaveDataValueSlots, 0),
                   std::vector<int32_t>(kSaveSkillBuffSlots, 0), 0};
  SaveDataClassVer1 = {std::vector<int32_t>(kInfTowerSlots, 0), 0};

  SaveBreakTxCanvas = object().Find("SaveBreakTxCanvas");
  ShowPrompt(false);
  SaveFailTxCanvas = object().Find("SaveFailTxCanvas");
  if (SaveFailTxCanvas) SaveFailTxCanvas->SetActive(false);
  IncorrectAudio = FindIncorrectAudio();

  Load();
}

bool SaveJson::Save(const SaveData& record) {
  // A damaged file stays as it is until the player chooses to reset it.
  if (SaveBreak) {
    game().log().Warn("save: {} is damaged; left unwritten until reset", SaveDataPath);
    return false;
  }
  const std::string error = services().storage->Replace(SaveDataPath, EncodeSaveData(record));
  if (!error.empty()) {
    WriteFailed(SaveDataPath, error);
    return false;
  }
  return true;
}

bool SaveJson::SaveVer1(const SaveDataVer1& record) {
  if (SaveBreakVer1) {
    game().log().Warn("save: {} is damaged; left unwritten until reset", SaveDataPathVer1);
    return false;
  }
  const std::string error =
      services().storage->Replace(SaveDataPathVer1, EncodeSaveDataVer1(record));
  if (!error.empty()) {
    WriteFailed(SaveDataPathVer1, error);
    return false;
  }
  return true;
}

void SaveJson::WriteFailed(const std::string& path, const std::string& error) {
  game().log().Error("save: could not write {}: {}", path, error);
  // Once a run is enough: the player knows, and every later save would say the same.
  if (SaveFailNoticed || !SaveFailTxCanvas) return;
  SaveFailNoticed = true;
  if (SceneObject* tx = SaveFailTxCanvas->Find("SaveFailTx")) {
    if (auto* text = tx->GetComponent<Text>()) {
      text->text =
          "進行状況を保存できません。このまま遊べますが、\n"
          "ゲームを終えるとここまでの進行は失われます。\n保存先: " +
          services().storage->Dir();
    }
  }
  SaveFailTxCanvas->SetActive(true);
  StartRoutine(HideSaveFailNotice(), "HideSaveFailNotice");
}

Routine SaveJson::HideSaveFailNotice() {
  // Real time: a pause or a talk that stops the game does not keep it on screen.
  co_await RealSeconds(kSaveFailNoticeSeconds);
  if (SaveFailTxCanvas) SaveFailTxCanvas->SetActive(false);
}

void SaveJson::Load() {
  // Both files are always tried, so one prompt can stand for either or both.
  LoadMain();
  LoadVer1();
}

void SaveJson::LoadMain() {
  ReadResult file = services().storage->Read(SaveDataPath);
  if (file.status == ReadResult::Status::Missing) {
    SaveBreak = false;
    SaveDataClass = NewGameSaveData();
    Save(SaveDataClass);
    return;
  }
  std::string error = std::move(file.error);
  if (file.status == ReadResult::Status::Ok) {
    auto read = DecodeSaveData(file.bytes);
    if (read.ok()) {
      for (const std::string& m : read.mends) game().log().Warn("save: {}: {}", SaveDataPath, m);
      SaveDataClass = std::move(read.record);
      SaveBreak = false;
      return;
    }
    error = std::move(read.error);
  }
  game().log().Error("save: cannot read {}: {}", SaveDataPath, error);
  SaveBreak = true;
  ShowPrompt(true);
}

void SaveJson::LoadVer1() {
  ReadResult file = services().storage->Read(SaveDataPathVer1);
  if (file.status == ReadResult::Status::Missing) {
    // Installations that predate this file start with the counter at 10.
    SaveBreakVer1 = false;
    SaveDataClassVer1 = NewGameSaveDataVer1();
    ver1Known_ = true;
    SaveVer1(SaveDataClassVer1);
    return;
  }
  std::string error = std::move(file.error);
  if (file.status == ReadResult::Status::Ok) {
    auto read = DecodeSaveDataVer1(file.bytes);
    if (read.ok()) {
      for (const std::string& m : read.mends)
        game().log().Warn("save: {}: {}", SaveDataPathVer1, m);
      SaveDataClassVer1 = std::move(read.record);
      SaveBreakVer1 = false;
      ver1Known_ = true;
      return;
    }
    error = std::move(read.error);
  }
  game().log().Error("save: cannot read {}: {}", SaveDataPathVer1, error);
  SaveBreakVer1 = true;
  ShowPrompt(true);
}

void SaveJson::SaveForFirst() {
  SaveDataClass.SaveDataValue = NewGameSaveDataValue();
  SaveDataClass.SaveSkillBuff = NewGameSaveSkillBuff();
  SaveDataClass.Difficulty = 0;
  SaveDataClassVer1.InfTower1.assign(kInfTowerSlots, 0);
  Save(SaveDataClass);
  SaveVer1(SaveDataClassVer1);
}

void SaveJson::SaveFirstVer1() {
  SaveDataClassVer1.InfTower1.assign(kInfTowerSlots, 0);
  SaveVer1(SaveDataClassVer1);
}

void SaveJson::SaveBreakY() {
  const bool mainBroken = SaveBreak;
  const bool secondBroken = SaveBreakVer1;
  SaveBreak = false;
  SaveBreakVer1 = false;
  // A second file that was never read leaves no advert count to keep: it starts over where a
  // fresh install does, not at the zero of the empty record.
  if (secondBroken && !ver1Known_) SaveDataClassVer1.Ad = kNewInstallAd;
  // The records in memory become the reset values and are written out; reading them back
  // would only repeat what was written. A failed write is logged, and the next save tries
  // again.
  if (mainBroken) {
    SaveForFirst();  // also zeroes the tower progress and writes the second file
  } else if (secondBroken) {
    SaveFirstVer1();
  }
  ShowPrompt(false);
}

void SaveJson::SaveBreakN() {
  // The camera belongs to the scene; take the sound of the one that is loaded now.
  IncorrectAudio = FindIncorrectAudio();
  if (IncorrectAudio) IncorrectAudio->PlayOneShot();
  ShowPrompt(false);
  Load();
}

AudioSource* SaveJson::FindIncorrectAudio() const {
  SceneObject* camera = game().FindWithTag("MainCamera");
  SceneObject* incorrect = camera ? camera->Find("Incorrect") : nullptr;
  return incorrect ? incorrect->GetComponent<AudioSource>() : nullptr;
}

void SaveJson::ShowPrompt(bool shown) {
  if (SaveBreakTxCanvas) SaveBreakTxCanvas->SetActive(shown);
}

}  // namespace mikiri

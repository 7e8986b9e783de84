#pragma once

#include <cstdint>
#include <string>

#include "data/SaveData.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace mikiri {

class AudioSource;

// The save store on the persistent object tagged "data". Everyone reads and writes the two
// records here in memory; they reach the disk only through Save and SaveVer1.
class SaveJson : public Behaviour {
 public:
  SaveData SaveDataClass;
  SaveDataVer1 SaveDataClassVer1;
  std::string SaveDataPath;
  std::string SaveDataPathVer1;
  bool SaveBreak = false;      // the main file could not be read
  bool SaveBreakVer1 = false;  // the second file could not be read
  SceneObject* SaveBreakTxCanvas = nullptr;
  // The notice that progress cannot be saved: shown for a few seconds on the first failed
  // write of the run, naming the directory; play goes on from the records in memory.
  SceneObject* SaveFailTxCanvas = nullptr;
  bool SaveFailNoticed = false;
  static constexpr float kSaveFailNoticeSeconds = 6;
  AudioSource* IncorrectAudio = nullptr;
  int32_t MovieExpUp = 1;   // 2 for the battle after an experience video
  int32_t MovieGoldUp = 1;  // 2 for the battle after a gold video

  // Opens the store: paths, fresh records, the prompt hidden, both files read.
  void Awake() override;

  // Replace the file as a whole. A failure is logged and play goes on with the records in
  // memory; true when the file was written.
  bool Save(const SaveData& record);
  bool SaveVer1(const SaveDataVer1& record);
  // Reads both files, creating a missing one with new-game values; a damaged one raises
  // the prompt and keeps the record in memory.
  void Load();
  // A new game: both records reset (the advert counter stays) and both files written.
  void SaveForFirst();
  // Tower progress zeroed and the second file written.
  void SaveFirstVer1();
  // The prompt's answers: reset the damaged data, or read the files again.
  void SaveBreakY();
  void SaveBreakN();

 private:
  void LoadMain();
  void LoadVer1();
  void ShowPrompt(bool shown);
  void WriteFailed(const std::string& path, const std::string& error);
  Routine HideSaveFailNotice();
  AudioSource* FindIncorrectAudio() const;

  bool ver1Known_ = false;  // the second record in memory came from a file (or a new one)
};

}  // namespace mikiri

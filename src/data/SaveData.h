#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/SaveSlots.h"

namespace mikiri {

// The main save record: progress, loadout, currencies and the level of every skill and buff.
struct SaveData {
  std::vector<int32_t> SaveDataValue;
  std::vector<int32_t> SaveSkillBuff;
  int32_t Difficulty = 0;  // always written as 0, read by nothing; kept for the file layout
  friend bool operator==(const SaveData&, const SaveData&) = default;
};

// The second save record: tower progress and the advert-removal counter.
struct SaveDataVer1 {
  std::vector<int32_t> InfTower1;
  int32_t Ad = 0;
  friend bool operator==(const SaveDataVer1&, const SaveDataVer1&) = default;
};

// A new game starts with this much experience (level 1 on screen).
inline constexpr int32_t kNewGameExp = 10;
// A missing second file starts the advert-removal counter here.
inline constexpr int32_t kNewInstallAd = 10;

std::vector<int32_t> NewGameSaveDataValue();
std::vector<int32_t> NewGameSaveSkillBuff();
SaveData NewGameSaveData();
// Tower progress zeroed and the counter of a fresh install.
SaveDataVer1 NewGameSaveDataVer1();

// The file bytes: the record as compact JSON, wrapped as one string in a .NET binary
// serialization stream. Older builds of the game wrote exactly this, so the wrapping must
// not change.
std::string SaveDataJson(const SaveData& record);
std::string SaveDataVer1Json(const SaveDataVer1& record);
std::string WrapSaveText(std::string_view text);
std::string EncodeSaveData(const SaveData& record);
std::string EncodeSaveDataVer1(const SaveDataVer1& record);

// The outcome of reading a file. A file that cannot be read as the format and JSON leaves
// `error` set (the caller offers a reset); a readable one with gaps is completed and says
// what was mended in `mends`, so the slots other code indexes always exist.
template <class Record>
struct SaveReadResult {
  Record record;
  std::string error;
  std::vector<std::string> mends;
  bool ok() const { return error.empty(); }
};

// The text taken out of the stream, or why the wrapping is broken.
struct SaveText {
  std::string text;
  std::string error;
  size_t trailing = 0;  // bytes after the end record, ignored
};
SaveText UnwrapSaveText(std::string_view bytes);
SaveReadResult<SaveData> DecodeSaveData(std::string_view bytes);
SaveReadResult<SaveDataVer1> DecodeSaveDataVer1(std::string_view bytes);

}  // namespace mikiri

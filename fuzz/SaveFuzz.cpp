// libFuzzer target for the save file reader: any bytes must decode to a record whose slots
// all exist, or to an error, and a decoded record must encode and decode to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto main = mikiri::DecodeSaveData(bytes);
  if (main.ok()) {
    if (main.record.SaveDataValue.size() < mikiri::kSaveDataValueSlots ||
        main.record.SaveSkillBuff.size() < mikiri::kSaveSkillBuffSlots)
      std::abort();
    auto again = mikiri::DecodeSaveData(mikiri::EncodeSaveData(main.record));
    if (!again.ok() || !(again.record == main.record)) std::abort();
  }
  auto second = mikiri::DecodeSaveDataVer1(bytes);
  if (second.ok()) {
    if (second.record.InfTower1.size() < mikiri::kInfTowerSlots) std::abort();
    auto again = mikiri::DecodeSaveDataVer1(mikiri::EncodeSaveDataVer1(second.record));
    if (!again.ok() || !(again.record == second.record)) std::abort();
  }
  return 0;
}

// Encode, crash-safe write and read back of both save files, as the game does on leaving a
// battle.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "data/SaveData.h"
#include "platform/Storage.h"

namespace mikiri {
namespace {

void BM_SaveRoundTrip(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mikiri-bench-" + std::to_string(::getpid()));
  FileStorage storage(dir.string());
  const std::string mainPath = (dir / "savedata.json").string();
  const std::string secondPath = (dir / "savedataver1.json").string();
  SaveData record = NewGameSaveData();
  SaveDataVer1 second = NewGameSaveDataVer1();
  for (auto _ : state) {
    record.SaveDataValue[kGoldSlot] += 1;  // a different gold total each round
    if (!storage.Replace(mainPath, EncodeSaveData(record)).empty() ||
        !storage.Replace(secondPath, EncodeSaveDataVer1(second)).empty()) {
      state.SkipWithError("write failed");
      break;
    }
    auto a = DecodeSaveData(storage.Read(mainPath).bytes);
    auto b = DecodeSaveDataVer1(storage.Read(secondPath).bytes);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveRoundTrip)->Unit(benchmark::kMicrosecond);

// The same without the disk: what the format itself costs.
void BM_SaveEncodeDecode(benchmark::State& state) {
  SaveData record = NewGameSaveData();
  SaveDataVer1 second = NewGameSaveDataVer1();
  for (auto _ : state) {
    auto a = DecodeSaveData(EncodeSaveData(record));
    auto b = DecodeSaveDataVer1(EncodeSaveDataVer1(second));
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_SaveEncodeDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mikiri

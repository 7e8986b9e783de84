// The gacha's purchase from the confirmation's yes to the main file written (the draws, the
// texts, the effect started and the crash-safe write of the save), for a normal draw and a
// ten-draw; and the same purchase with the file write taken out, to show what the disk costs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Session.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "map/MDisplay.h"
#include "map/MGacha.h"
#include "platform/Storage.h"

namespace mikiri {
namespace {

struct BenchDir {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("mikiri-bench-gacha-" + std::to_string(::getpid())))
                         .string();
  ~BenchDir() { std::filesystem::remove_all(path); }
};

// Files that are written until `off`, then writes go nowhere: the purchase without its disk.
class NoDisk : public FileStorage {
 public:
  using FileStorage::FileStorage;
  bool off = false;
  std::string Replace(const std::string& path, const std::string& bytes) override {
    return off ? std::string() : FileStorage::Replace(path, bytes);
  }
};

void Purchase(benchmark::State& state, void (MDisplay::*button)(), bool disk) {
  BenchDir dir;
  NoDisk nowhere(dir.path);
  SessionOptions options{dir.path, 1};
  if (!disk) options.storage = &nowhere;
  Session s(options);
  s.log().SetSink([](LogLevel, std::string_view) {});
  Game& g = s.game();
  SaveJson& save = *g.FindWithTag("data")->GetComponent<SaveJson>();
  g.LoadSceneNow("Map");
  g.Step();
  MDisplay& map = *g.FindWithTag("MainCamera")->GetComponent<MDisplay>();
  map.SkillBuy();
  MGacha& gacha = *map.MGachaScript;
  nowhere.off = true;
  for (auto _ : state) {
    state.PauseTiming();
    // Back on the gacha panel with the funds, the levels kept low and the question open.
    map.StopAllRoutines();
    map.GachaBackButton();
    save.SaveDataClass.SaveDataValue[kGoldSlot] = 100000;
    for (int32_t& level : save.SaveDataClass.SaveSkillBuff) level = level > 5 ? 1 : level;
    (map.*button)();
    state.ResumeTiming();
    gacha.GachaDrawY();
  }
  if (save.SaveDataClass.SaveDataValue[kGoldSlot] >= 100000) state.SkipWithError("nothing bought");
}

void BM_GachaNormalDrawToFileWritten(benchmark::State& state) {
  Purchase(state, &MDisplay::GachaYNN, true);
}
BENCHMARK(BM_GachaNormalDrawToFileWritten)->Unit(benchmark::kMicrosecond);

void BM_GachaTenDrawToFileWritten(benchmark::State& state) {
  Purchase(state, &MDisplay::GachaYNTenN, true);
}
BENCHMARK(BM_GachaTenDrawToFileWritten)->Unit(benchmark::kMicrosecond);

void BM_GachaNormalDrawWithoutTheDisk(benchmark::State& state) {
  Purchase(state, &MDisplay::GachaYNN, false);
}
BENCHMARK(BM_GachaNormalDrawWithoutTheDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mikiri

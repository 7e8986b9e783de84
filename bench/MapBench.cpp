// The map's cost: its set-up up to the curtain lowered, the tower's list of 100,000 floors
// opened, and one step with every list of the map open.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/Session.h"
#include "data/SaveJson.h"
#include "map/MDisplay.h"
#include "platform/ScrollView.h"
#include "title/Load.h"

namespace mikiri {
namespace {

struct BenchDir {
  std::string path =
      (std::filesystem::temp_directory_path() / ("mikiri-bench-map-" + std::to_string(::getpid())))
          .string();
  ~BenchDir() { std::filesystem::remove_all(path); }
};

SaveJson& Save(Game& g) {
  return *g.FindWithTag("data")->GetComponent<SaveJson>();
}

MDisplay& Map(Game& g) {
  return *g.FindWithTag("MainCamera")->GetComponent<MDisplay>();
}

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// From the switch to "Map" to the end of its set-up, which lowers the curtain: the scene built
// from nothing, every object bound, the save read into the map. A player well on in the game.
void BM_MapSetUpToCurtainLowered(benchmark::State& state) {
  BenchDir dir;
  Session s({dir.path, 1});
  s.log().SetSink([](LogLevel, std::string_view) {});
  Game& g = s.game();
  auto& v = Save(g).SaveDataClass.SaveDataValue;
  v[0] = 55;
  v[1] = 51;
  Load* curtain = g.FindWithTag("data")->GetComponent<Load>();
  for (auto _ : state) {
    curtain->LoadCanvasAppear();
    g.LoadSceneNow("Map");
    if (curtain->LoadCanvas->activeSelf()) {
      state.SkipWithError("the curtain is still up");
      return;
    }
  }
}
BENCHMARK(BM_MapSetUpToCurtainLowered)->Unit(benchmark::kMillisecond);

// The tower button tapped with InfTower1[0] = 100,000: the list is filled for 100,001 floors
// and scrolled to the newest; the time is that of opening it again (the cells reused).
// Counters: the first opening's time, the cell objects made, and how much the process's peak
// memory grew over the first opening.
void BM_TowerListOf100000Floors(benchmark::State& state) {
  BenchDir dir;
  Session s({dir.path, 1});
  s.log().SetSink([](LogLevel, std::string_view) {});
  Game& g = s.game();
  Save(g).SaveDataClass.SaveDataValue[0] = 55;
  Save(g).SaveDataClassVer1.InfTower1[0] = 100000;
  g.LoadSceneNow("Map");
  g.Step();
  const long before = PeakRssKiB();
  const auto start = std::chrono::steady_clock::now();
  Map(g).InfTowerDisp();  // the first opening makes the cells
  const double firstMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const long grown = PeakRssKiB() - before;
  auto* list = g.Find("InfTowerScroll")->GetComponent<ScrollView>();
  for (auto _ : state) {
    Map(g).StageDisp();
    Map(g).InfTowerDisp();
  }
  state.counters["floors"] = static_cast<double>(list->count());
  state.counters["cells"] = static_cast<double>(list->cellObjects());
  state.counters["firstOpenMs"] = firstMs;
  state.counters["peakGrowthKiB"] = static_cast<double>(grown);
}
BENCHMARK(BM_TowerListOf100000Floors)->Unit(benchmark::kMillisecond);

// One step with the all-skills list, both owned lists (every skill and buff owned) and the
// tower's 100,000 floors all shown at once, one of them scrolling.
void BM_MapStepWithEveryListOpen(benchmark::State& state) {
  BenchDir dir;
  Session s({dir.path, 1});
  s.log().SetSink([](LogLevel, std::string_view) {});
  Game& g = s.game();
  auto& save = Save(g);
  save.SaveDataClass.SaveDataValue[0] = 65;
  for (auto& level : save.SaveDataClass.SaveSkillBuff) level = 10;
  save.SaveDataClassVer1.InfTower1[0] = 100000;
  g.LoadSceneNow("Map");
  g.Step();
  MDisplay& m = Map(g);
  m.InfTowerDisp();
  for (SceneObject* o : {m.SkillPanel, m.SkillViewArea, m.BuffPanel, m.BuffViewArea})
    o->SetActive(true);
  g.Step();
  auto* tower = g.Find("InfTowerScroll")->GetComponent<ScrollView>();
  int step = 0;
  for (auto _ : state) {
    tower->ScrollBy(step++ % 120 < 60 ? 7 : -7);
    g.Step();
  }
}
BENCHMARK(BM_MapStepWithEveryListOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mikiri

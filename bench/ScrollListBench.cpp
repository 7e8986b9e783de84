// A scroll list of 100,000 items: building it, and one drag move across it.
#include <benchmark/benchmark.h>

#include <string>

#include "scenes/UiKit.h"

namespace mikiri {
namespace {

struct ListScene {
  Log log;
  RecordingAudio audio;
  Game game{1, Services{nullptr, &log, &audio, nullptr, nullptr}, "."};
  SceneObject* canvas = nullptr;
  ListScene() {
    game.RegisterScene("Bench", [](Game&) {});
    game.LoadSceneNow("Bench");
    canvas = &ui::ScreenCanvas(game, "Canvas");
  }
  ScrollView& Build(size_t count) {
    ScrollView& list = ui::ScrollList(*canvas, "List", {ui::Anchor::Center, {0, 0}, {500, 400}});
    list.rowHeight = 48;
    list.Setup(
        count,
        [](SceneObject& cell) {
          ui::AddPanel(cell, ui::kButtonFace);
          ui::Label(cell, "Name", {}, "");
        },
        [](SceneObject& cell, size_t i) {
          cell.Find("Name")->GetComponent<Text>()->text = "第" + std::to_string(i + 1) + "階";
        },
        [](size_t) {});
    return list;
  }
};

void BM_ScrollListOpens(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    ListScene scene;
    benchmark::DoNotOptimize(scene.Build(count).cellObjects());
  }
  state.counters["items"] = static_cast<double>(count);
}
BENCHMARK(BM_ScrollListOpens)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A finger dragging down the list: each move shows about a row's worth of new items.
void BM_ScrollListDragMove(benchmark::State& state) {
  ListScene scene;
  ScrollView& list = scene.Build(100000);
  const Vec2 at = scene.canvas->GetComponent<Canvas>()->CanvasToScreen({400, 225});
  scene.game.DispatchPointer({0, PointerEvent::Type::Down, at});
  float y = at.y;
  for (auto _ : state) {
    y -= 40;  // 40 pixels up the screen: further down the list
    scene.game.DispatchPointer({0, PointerEvent::Type::Move, {at.x, y}});
    if (list.offset() >= list.maxOffset()) {
      state.PauseTiming();
      list.ScrollTo(0);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ScrollListDragMove)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mikiri

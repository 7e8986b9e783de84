// Calls handed to the main thread: they run at the start of the next step, in the order they
// came, before that step's input, and from any thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {
namespace {

// The log and the audio are declared before the game, which keeps pointers to them and so must be
// destroyed first.
struct World {
  Log log;
  RecordingAudio audio;
  Game game{1, Services{nullptr, &log, &audio, nullptr, nullptr}, "."};
  std::vector<std::string> seen;
  World() {
    game.RegisterScene("Empty", [](Game&) {});
    game.LoadSceneNow("Empty");
  }
};

TEST(PostedCalls, RunAtTheNextStepsStartInOrderBeforeItsInput) {
  World w;
  SceneObject& canvas = w.game.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>();
  SceneObject& b = canvas.AddChild("B");
  auto& rt = b.AddComponent<RectTransform>();
  // Large enough to lie under the screen's centre, where the pointer events below land.
  rt.sizeDelta = {800, 450};
  b.AddComponent<Image>();
  b.AddComponent<Button>().onClick.push_back([&w] { w.seen.push_back("click"); });

  w.game.Post([&w] { w.seen.push_back("first"); });
  w.game.Post([&w] {
    w.seen.push_back("second");
    // Posted while the queue is being run, so it must wait for the next step. Running it in the
    // same step would let a call that posts itself again hold that step for ever.
    w.game.Post([&w] { w.seen.push_back("posted by a posted call"); });
  });
  const Vec2 centre = w.game.screenSize() * 0.5f;
  w.game.QueuePointer({1, PointerEvent::Type::Down, centre});
  w.game.QueuePointer({1, PointerEvent::Type::Up, centre});
  EXPECT_TRUE(w.seen.empty()) << "nothing runs until a step";
  // The two queued pointer events are not counted as posted calls.
  EXPECT_EQ(w.game.postedCalls(), 2u);
  w.game.Step();
  EXPECT_EQ(w.seen, (std::vector<std::string>{"first", "second", "click"}));
  w.game.Step();
  EXPECT_EQ(w.seen.back(), "posted by a posted call");
  EXPECT_EQ(w.game.postedCalls(), 0u);
}

TEST(PostedCalls, MayComeFromOtherThreads) {
  World w;
  // A plain int is enough: the other threads only post, and the increments run on this thread
  // inside Step, after the joins. A post lost between threads would leave the count below 4 x 250.
  int counted = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&w, &counted] {
      for (int i = 0; i < 250; ++i) w.game.Post([&counted] { ++counted; });
    });
  for (std::thread& t : threads) t.join();
  w.game.Step();
  EXPECT_EQ(counted, 1000);
}

}  // namespace
}  // namespace mikiri

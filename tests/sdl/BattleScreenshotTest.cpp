// What a player sees of a battle, checked on pictures rendered off screen: each thing is
// looked for where it should be, by comparing the frame with and without it.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/BattleState.h"
#include "app/Session.h"
#include "data/PStatus.h"
#include "enemy/EStatus.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "platform/sdl/Screenshot.h"
#include "player/BPCondition.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

struct Box {
  int x0, y0, x1, y1;
};

Box ScreenBox(const SceneObject& o) {
  auto* rt = o.GetComponent<RectTransform>();
  const Rect r = rt->rect();
  const Canvas* c = rt->canvas();
  const Vec2 a = c->CanvasToScreen({r.x, r.y}), b = c->CanvasToScreen({r.x + r.w, r.y + r.h});
  return {static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
          static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y))};
}

// Share of the box's pixels that differ between two pictures.
double Changed(const Picture& a, const Picture& b, Box box) {
  int changed = 0, all = 0;
  for (int y = std::max(box.y0, 0); y < std::min(box.y1, a.h); ++y)
    for (int x = std::max(box.x0, 0); x < std::min(box.x1, a.w); ++x) {
      const auto p = a.at(x, y), q = b.at(x, y);
      changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
      ++all;
    }
  return all ? static_cast<double>(changed) / all : 0;
}

struct BattleShots {
  test::TempDir dir;
  Session session{SessionOptions{dir.str(), 4}};
  Game& game = session.game();
  OffscreenRenderer renderer{game};

  BattleShots() {
    session.log().SetSink([](LogLevel, std::string_view) {});
    EXPECT_EQ(StartBattle(game, 11, 1, 0), "");
    game.Steps(60);
  }
  Picture Shot() {
    Picture p;
    std::string error;
    EXPECT_TRUE(renderer.Render(p, error)) << error;
    return p;
  }
  // The frame with the object shown and with it hidden.
  double Shows(SceneObject& o, Box box) {
    const Picture with = Shot();
    const bool was = o.activeSelf();
    o.SetActive(false);
    const Picture without = Shot();
    o.SetActive(was);
    return Changed(with, without, box);
  }
  template <class T>
  T* Tagged(const char* tag) {
    SceneObject* o = game.FindWithTag(tag);
    return o ? o->GetComponent<T>() : nullptr;
  }
};

TEST(BattleScreenshot, GaugesShowHitPointsAndStamina) {
  BattleShots s;
  SceneObject* hp = s.game.Find("HPSlider");
  ASSERT_NE(hp, nullptr);
  const Box box = ScreenBox(*hp);
  const Picture full = s.Shot();
  // At a quarter of the hit points the right part of the gauge empties.
  s.Tagged<PStatus>("Player")->HPSlider->value = 0.25f;
  const Picture low = s.Shot();
  const int midY = (box.y0 + box.y1) / 2, w = box.x1 - box.x0;
  EXPECT_GT(Changed(full, low, {box.x0 + w * 6 / 10, midY - 2, box.x1 - 4, midY + 2}), 0.9);
  EXPECT_LT(Changed(full, low, {box.x0 + 4, midY - 2, box.x0 + w / 5, midY + 2}), 0.1);
  EXPECT_GT(s.Shows(*s.game.Find("SPSlider"), ScreenBox(*s.game.Find("SPSlider"))), 0.5);
}

TEST(BattleScreenshot, TheMonsterStandsWhereTheCameraPutsIt) {
  BattleShots s;
  SceneObject* monster = s.game.FindWithTag("Enemy");
  ASSERT_NE(monster, nullptr);
  const Vec2 at = s.game.mainCamera()->WorldToScreenPoint(monster->position());
  const int r = 40;
  const Box box{static_cast<int>(at.x) - r, static_cast<int>(at.y) - r, static_cast<int>(at.x) + r,
                static_cast<int>(at.y) + r};
  EXPECT_GT(s.Shows(*monster, box), 0.2);
}

TEST(BattleScreenshot, AHitRaisesADamageNumber) {
  BattleShots s;
  SceneObject* atk = s.game.Find("ATKButton");
  ASSERT_TRUE(s.game.PressButton(*atk->GetComponent<Button>(), 1));
  s.game.ReleaseButton(1);
  SceneObject* shown = nullptr;
  for (int i = 0; i < 30 && !shown; ++i) {
    s.game.Step();
    for (auto& n : s.game.Find("Pool")->children())
      if (n->activeInHierarchy() && n->GetComponent<Text>()) shown = n.get();
  }
  ASSERT_NE(shown, nullptr) << "no damage number after a swing";
  EXPECT_GT(std::stoi(shown->GetComponent<Text>()->text), 0);
  EXPECT_GT(s.Shows(*shown, ScreenBox(*shown)), 0.03);
}

TEST(BattleScreenshot, TheFallShowsGameOver) {
  BattleShots s;
  s.Tagged<PStatus>("Player")->NHP = 0.01f;
  s.Tagged<BPCondition>("Player")->PDeath();
  s.game.Steps(4 * 60);
  SceneObject* text = s.game.Find("StateClearTx");
  ASSERT_TRUE(text->activeInHierarchy());
  ASSERT_EQ(text->GetComponent<Text>()->text, "GAME OVER");
  EXPECT_GT(s.Shows(*text, ScreenBox(*text)), 0.05);
  EXPECT_GT(s.Shows(*s.game.Find("BClearPanel"), ScreenBox(*s.game.Find("BClearPanel"))), 0.3);
}

TEST(BattleScreenshot, TheAutomationCommandWritesAPicture) {
  test::TempDir dir;
  SessionOptions o{dir.str(), 1};
  o.screenshot = [](Game& g, const std::string& f, std::string& e) {
    return SaveScreenshot(g, f, e);
  };
  Session s(o);
  s.log().SetSink([](LogLevel, std::string_view) {});
  const std::string file = dir.file("shot.png");
  const auto ok = s.driver().Handle({{"cmd", "screenshot"}, {"file", file}});
  EXPECT_EQ(ok["ok"], true) << ok.dump();
  std::error_code ec;
  EXPECT_GT(std::filesystem::file_size(file, ec), 1000u);
  const auto bad =
      s.driver().Handle({{"cmd", "screenshot"}, {"file", dir.file("no/such/dir.png")}});
  EXPECT_EQ(bad["ok"], false);
  EXPECT_EQ(s.driver().Handle({{"cmd", "screenshot"}})["ok"], false);
}

}  // namespace
}  // namespace mikiri

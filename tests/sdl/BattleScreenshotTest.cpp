// What a player sees of a battle, checked on pictures rendered off screen: each thing is
// looked for where it should be, by comparing the frame with and without it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/BattleState.h"
#include "app/Session.h"
#include "battle/BOperation.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "enemy/EEffect.h"
#include "enemy/EStatus.h"
#include "enemy/EnemyRoster.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "platform/sdl/Screenshot.h"
#include "player/BPCondition.h"
#include "sdl/Pictures.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

using test::Box;
using test::Changed;
using test::ScreenBox;

// Attacks aimed at the player or at a drawn panel land where the cue puts them; the test
// takes one that lands where it always does.
bool AimedOrDrawn(const EStatus* enemy, int slot) {
  const EnemyAttackRow* row = FindEnemyAttackRow(enemy->MonsterNum);
  if (!row) return true;
  switch (row->skill[static_cast<size_t>(slot)]) {
    case EnemyAttack::NATK1:
    case EnemyAttack::NATK2:
    case EnemyAttack::NATK3:
      return false;
    default:
      return true;
  }
}

struct BattleShots {
  test::TempDir dir;
  Session session{SessionOptions{dir.str(), 4}};
  Game& game = session.game();
  OffscreenRenderer renderer{game};

  // A battle of the stage, with the progress given (the highest stage cleared).
  explicit BattleShots(int stage = 11, int cleared = 0) {
    session.log().SetSink([](LogLevel, std::string_view) {});
    game.FindWithTag("data")
        ->GetComponent<SaveJson>()
        ->SaveDataClass.SaveDataValue[kHighestClearedSlot] = cleared;
    EXPECT_EQ(StartBattle(game, stage, 1, 0), "");
    game.Steps(60);
  }
  Picture Shot() { return test::Shot(renderer); }
  double Shows(SceneObject& o, Box box) { return test::Shows(renderer, o, box); }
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

// One battle of each area: its monster and its backdrop draw where they should.
TEST(BattleScreenshot, EachAreaDrawsItsMonsterAndItsBackdrop) {
  for (int stage : {11, 22, 33, 44, 55, 61}) {
    SCOPED_TRACE(::testing::Message() << "stage " << stage);
    BattleShots s(stage);
    SceneObject* monster = s.game.FindWithTag("Enemy");
    ASSERT_NE(monster, nullptr);
    const Vec2 at = s.game.mainCamera()->WorldToScreenPoint(monster->position());
    const int r = 40;
    EXPECT_GT(s.Shows(*monster, {static_cast<int>(at.x) - r, static_cast<int>(at.y) - r,
                                 static_cast<int>(at.x) + r, static_cast<int>(at.y) + r}),
              0.2);
    // The sky between the gauges and the panels holds nothing but the backdrop.
    const Vec2 screen = s.game.screenSize();
    const Box sky{static_cast<int>(screen.x * 0.4f), static_cast<int>(screen.y * 0.15f),
                  static_cast<int>(screen.x * 0.7f), static_cast<int>(screen.y * 0.3f)};
    EXPECT_GT(s.Shows(*s.game.FindWithTag("Stage")->Find("background"), sky), 0.8);
  }
}

// Each area's warning, drawn: from the attack's first step its mark stands over the panel
// where the player stands, and the ring that closes onto him there is drawn, shut, on the
// step before the blow lands.
TEST(BattleScreenshot, EachAreaDrawsItsWarningFromTheFirstStepToTheBlow) {
  for (int stage : {11, 21, 31, 41, 51, 61}) {
    SCOPED_TRACE(::testing::Message() << "stage " << stage);
    BattleShots s(stage, 65);
    auto* enemy = s.Tagged<EStatus>("Enemy");
    ASSERT_NE(enemy, nullptr);
    enemy->ESPEED = 0;
    // The first of its attacks that reaches the player on panel C.
    EEffect* effect = nullptr;
    int left = -1;
    const std::function<void()> attacks[] = {enemy->ESkill1, enemy->ESkill2, enemy->ESkill3};
    SceneObject* objects[] = {enemy->ESkill1Obj, enemy->ESkill2Obj, enemy->ESkill3Obj};
    for (int slot = 0; slot < 3 && left < 0; ++slot) {
      auto* driver = objects[slot]->GetComponent<EEffect>();
      for (const EEffect::Impact& i : driver->Impacts(objects[slot]->position(), false, 12))
        if (i.panel == kPanelC && !AimedOrDrawn(enemy, slot)) left = 0;
      if (left < 0) continue;
      attacks[slot]();
      effect = driver;
      left = -1;
      for (const EEffect::Warning& w : effect->warnings())
        if (w.panel == kPanelC && (left < 0 || w.stepsLeft < left)) left = w.stepsLeft;
    }
    ASSERT_GE(left, 0) << "no attack of its first monster reaches panel C";
    s.game.Step();
    --left;
    SceneObject* mark = effect->mark();
    ASSERT_TRUE(mark->activeInHierarchy());
    const Camera& camera = *s.game.mainCamera();
    const Vec2 body = camera.WorldToScreenPoint(Vec3{kCPanelX, 0, 0} + kPlayerBodyOffset);
    const int r = 30;
    const Box around{static_cast<int>(body.x) - r, static_cast<int>(body.y) - r,
                     static_cast<int>(body.x) + r, static_cast<int>(body.y) + r};
    EXPECT_GT(s.Shows(*mark, around), 0.02) << "the mark over the player";
    s.game.Steps(left);
    SceneObject* ring = nullptr;
    for (SceneObject* o : effect->rings())
      if (o->activeInHierarchy() && std::fabs(o->position().x - kCPanelX) < 0.01f) ring = o;
    ASSERT_NE(ring, nullptr) << "no ring on panel C as the blow comes";
    // The shut ring is drawn around the body: its edge, not its middle.
    const float half = EEffect::kRingShutSize / 2;
    const Vec2 edge = camera.WorldToScreenPoint(ring->position() + Vec3{half, 0, 0});
    const Box rim{static_cast<int>(edge.x) - 8, static_cast<int>(edge.y) - 8,
                  static_cast<int>(edge.x) + 2, static_cast<int>(edge.y) + 8};
    EXPECT_GT(s.Shows(*ring, rim), 0.1) << "the shut ring";
  }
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

// Mean difference of the colours in the box, 0 to 255.
double MeanDifference(const Picture& a, const Picture& b, Box box) {
  double sum = 0;
  int all = 0;
  for (int y = std::max(box.y0, 0); y < std::min(box.y1, a.h); ++y)
    for (int x = std::max(box.x0, 0); x < std::min(box.x1, a.w); ++x) {
      const auto p = a.at(x, y), q = b.at(x, y);
      sum += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) / 3.0;
      ++all;
    }
  return all ? sum / all : 0;
}

// The ending's master in his part of the frame, against the frame without him: half seen
// once thin, gone when he vanishes, whole again when he is back.
TEST(BattleScreenshot, TheMasterThinsVanishesAndComesBack) {
  BattleShots s(65, 65);  // the last boss comes without its talk
  auto* op = s.Tagged<BOperation>("BattleOperation");
  for (int i = 0; i < 5; ++i) {  // each monster removed as its death ends
    SceneObject* enemy = s.game.FindWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    enemy->tag = "Null";
    s.game.Destroy(*enemy);
    op->MonsterAppear();
    s.game.Step();
  }
  ASSERT_EQ(op->TalkingStage, 65);
  SceneObject* master = s.game.Find("Canvas/BTalkingPanel/Sisho");
  ASSERT_TRUE(master && master->activeInHierarchy());
  const Box box = ScreenBox(*master);
  auto* animator = master->GetComponent<Animator>();
  const auto seen = [&] {
    const Picture with = s.Shot();
    master->SetActive(false);
    const Picture without = s.Shot();
    master->SetActive(true);
    return MeanDifference(with, without, box);
  };
  const auto press = [&](int times) {
    for (int i = 0; i < times; ++i) {
      SceneObject* panel = s.game.Find("BTalkingPanel");
      auto* rt = panel->GetComponent<RectTransform>();
      const Vec2 at = rt->canvas()->CanvasToScreen(rt->rect().center());
      s.game.DispatchPointer({7, PointerEvent::Type::Down, at});
      s.game.DispatchPointer({7, PointerEvent::Type::Up, at});
      s.game.Step();
    }
  };
  s.game.Steps(90);
  ASSERT_EQ(animator->state(), "thin");
  const double thin = seen();
  press(7);  // to the line where he vanishes
  ASSERT_EQ(animator->state(), "vanish");
  s.game.Steps(120);
  const double vanished = seen();
  press(2);  // to the line where he is back
  ASSERT_EQ(animator->state(), "appear");
  s.game.Steps(60);
  const double back = seen();
  EXPECT_GT(back, 8);
  EXPECT_GT(thin, 0.3 * back);
  EXPECT_LT(thin, 0.7 * back);
  EXPECT_LT(vanished, 0.02 * back);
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

// What a player sees of the map, checked on pictures rendered off screen.
#include <gtest/gtest.h>

#include "map/MDisplay.h"
#include "map/MapFixture.h"
#include "platform/ScrollView.h"
#include "platform/sdl/Screenshot.h"
#include "sdl/Pictures.h"

namespace mikiri {
namespace {

using test::Box;
using test::Changed;
using test::ScreenBox;

struct MapShots : test::MapGame {
  OffscreenRenderer renderer{game()};

  Picture Shot() { return test::Shot(renderer); }
  double Shows(SceneObject& o, Box box, int levels = 60) {
    return test::Shows(renderer, o, box, levels);
  }
  double Shows(const std::string& name, int levels = 60) {
    SceneObject* o = Object(name, false);
    EXPECT_NE(o, nullptr) << name;
    return o ? Shows(*o, ScreenBox(*o), levels) : 0;
  }
};

TEST(MapScreenshot, EachAreaHasItsOwnPictureAndTheButtonsStandOnIt) {
  MapShots s;
  s.slots()[0] = 15;
  s.Open();
  const Picture grassland = s.Shot();
  EXPECT_GT(s.Shows("Stage1"), 0.4);
  EXPECT_GT(s.Shows("Stage5"), 0.4);
  EXPECT_GT(s.Shows("RightArrowButton"), 0.4);
  EXPECT_GT(s.Shows("StateTx"), 0.05);
  s.Tap("RightArrowButton");
  const Picture volcano = s.Shot();
  // Away from the buttons and texts, the whole picture changed.
  EXPECT_GT(Changed(grassland, volcano, {0, 200, 1280, 600}), 0.5);
}

TEST(MapScreenshot, ThePanelsAndThePopupDrawOverTheMap) {
  MapShots s;
  s.Open();
  s.Tap("SkillMenuButton");
  EXPECT_GT(s.Shows("SkillPanel"), 0.5);
  EXPECT_GT(s.Shows("Skill1Button/Icon"), 0.3);
  s.Hold("Skill2Button", 61);
  ASSERT_TRUE(s.Shown("SkillDescPanel"));
  // A dark panel over the dimmed lists: some 60 levels apart, red, green and blue together.
  EXPECT_GT(s.Shows("SkillDescPanel", 40), 0.5);
  EXPECT_GT(s.Shows("SkillDescTx"), 0.03);
}

// A list draws only inside its window: a row scrolled half out leaves nothing above it.
TEST(MapScreenshot, AListClipsItsRowsToItsWindow) {
  MapShots s;
  s.Open();
  s.Tap("SkillMenuButton");
  SceneObject* window = s.Object("AllSkillScroll");
  ScrollView& list = *window->GetComponent<ScrollView>();
  list.ScrollTo(list.rowHeight / 2);
  SceneObject* top = list.CellOf(0);
  ASSERT_NE(top, nullptr);
  const Box w = ScreenBox(*window), cell = ScreenBox(*top);
  ASSERT_LT(cell.y0, w.y0);  // the row pokes out above the window
  EXPECT_GT(s.Shows(*top, {w.x0, w.y0, w.x1, cell.y1}), 0.3);
  EXPECT_EQ(s.Shows(*top, {w.x0, cell.y0, w.x1, w.y0 - 1}), 0);
}

TEST(MapScreenshot, TheTowerListShowsItsFloors) {
  MapShots s;
  s.slots()[0] = 55;
  s.tower()[0] = 7;
  s.Open();
  s.Tap("InfinityTowerButton");
  EXPECT_GT(s.Shows("InfTowerViewArea"), 0.5);
  EXPECT_GT(s.Shows("Floor8/Text"), 0.05);
  s.Tap("Floor8");
  EXPECT_GT(s.Shows("InfTowerPanel"), 0.5);
}

}  // namespace
}  // namespace mikiri

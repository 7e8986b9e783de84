/*
 * Checks the loading curtain of a booted game: hidden at first, covering the scene's buttons while
 * raised, and showing one of its four pictures, drawn about evenly, at each raise.
 */
#include "title/Load.h"

#include <gtest/gtest.h>

#include "data/DataFixture.h"

namespace mikiri {
namespace {

// Counts by each picture's own active flag, so a picture left on would count even while the canvas
// above it is hidden.
int PicturesShown(const Load& l) {
  int n = 0;
  for (SceneObject* s : {l.Sisho, l.Sisho1, l.Sisho2, l.Sisho3}) n += s->activeSelf();
  return n;
}

TEST(LoadingCurtain, HiddenAfterSetUpAndMarksTheObjectPersistent) {
  test::DataGame g;
  g.Boot();
  const Load& l = *g.curtain;
  ASSERT_NE(l.LoadCanvas, nullptr);
  EXPECT_EQ(l.LoadCanvas, g.data->Find("LoadCanvas"));
  EXPECT_EQ(l.MoonImage, g.data->Find("LoadCanvas/MoonImage"));
  EXPECT_EQ(l.Sisho3, g.data->Find("LoadCanvas/MoonImage/Sisho3"));
  EXPECT_FALSE(l.LoadCanvas->activeSelf());
  EXPECT_EQ(PicturesShown(l), 0);
  EXPECT_TRUE(g.data->persistent());
}

TEST(LoadingCurtain, EachRaiseShowsOneMasterPicture) {
  test::DataGame g;
  g.Boot();
  Load& l = *g.curtain;
  // Raised twice with no vanish between, so the second raise must also put away the first one's
  // picture.
  l.LoadCanvasAppear();
  l.LoadCanvasAppear();
  EXPECT_TRUE(l.LoadCanvas->activeSelf());
  EXPECT_EQ(PicturesShown(l), 1);
  // It covers the scene beneath while up.
  SceneObject& canvas = g.game.CreateObject("SceneCanvas");
  canvas.AddComponent<Canvas>();
  SceneObject& under = g.game.CreateObject("Under", &canvas);
  under.AddComponent<RectTransform>().Stretch();
  Button& button = under.AddComponent<Button>();
  // The button fills the canvas, so the screen's centre hits it once the curtain is gone; that
  // later check shows the curtain was what blocked it here.
  EXPECT_NE(g.game.ButtonAt(g.game.screenSize() * 0.5f), &button);
  l.LoadCanvasVanish();
  EXPECT_FALSE(l.LoadCanvas->activeSelf());
  EXPECT_EQ(g.game.ButtonAt(g.game.screenSize() * 0.5f), &button);

  // With even odds each count averages 1000 with a standard deviation of sqrt(4000 * 1/4 * 3/4),
  // about 27, so 851 to 1149 passes.
  constexpr int kRaises = 4000;
  int counts[4] = {};
  for (int i = 0; i < kRaises; ++i) {
    l.LoadCanvasAppear();
    ASSERT_EQ(PicturesShown(l), 1);
    SceneObject* const pictures[] = {l.Sisho, l.Sisho1, l.Sisho2, l.Sisho3};
    for (int k = 0; k < 4; ++k) counts[k] += pictures[k]->activeSelf();
  }
  for (int k = 0; k < 4; ++k) {
    EXPECT_GT(counts[k], kRaises / 4 - 150) << k;  // about 5 standard deviations
    EXPECT_LT(counts[k], kRaises / 4 + 150) << k;
  }
}

}  // namespace
}  // namespace mikiri

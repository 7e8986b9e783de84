#include <string>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/KeyBindings.h"
#include "platform/Ui.h"
#include "scenes/BattleScene.h"
#include "scenes/DataObject.h"
#include "scenes/MapScene.h"
#include "scenes/SceneKeys.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"
#include "title/TStart.h"

namespace mikiri {

namespace {

using ui::Anchor;

// ---- the world: the camera shows 10 units of height, 17.8 of width ----
constexpr float kCameraSize = 5;
constexpr Vec2 kBackdropSize{kCameraSize * 2 * 16 / 9, kCameraSize * 2};
constexpr Vec2 kFigureSize{3.4f, 3.4f};
// The two stand on the hill at the left of the title picture, the master facing his pupil.
// At the story's ninth caption the young swordsman steps down to (1.66, -2.1) on the
// Grassland.
constexpr Vec3 kPlayerAt{-5.6f, -0.6f, 10};
constexpr Vec3 kSishoAt{-2.9f, -0.55f, 10};

// ---- the screen: the title's canvas is laid out at 1600 × 900, twice the other scenes',
// so that the story's captions at size 40 fit a line of twenty characters ----
constexpr Vec2 kTitleCanvas{1600, 900};
const Color kInk = Color::Rgb(0x2a1a12);
const Color kStartFace = Color::Rgb(0xb8392b);
const Color kSideFace = Color::Rgb(0x2c3e63);
const Color kDim = Color::Rgb(0x000000, 0.6f);
const Color kBox = Color::Rgb(0x1c2740);
const Color kSubtitle = Color::Rgb(0xffe08a);

ui::TextStyle Outlined(int size, Color color = ui::kWhite) {
  ui::TextStyle s = ui::Bold(size);
  s.color = color;
  s.outline = kInk;
  return s;
}

ui::ButtonStyle Face(Color face, int size) {
  return {face, Outlined(size)};
}

SceneObject& Figure(Game& game, SceneObject& parent, std::string name, const char* art, Vec3 at,
                    bool facesLeft) {
  SceneObject& o = parent.AddChild(std::move(name));
  o.localPosition = at;
  auto& sr = o.AddComponent<SpriteRenderer>();
  sr.sprite = game.resources().LoadSprite(art);
  sr.size = kFigureSize;
  sr.flipX = facesLeft;
  return o;
}

void BuildCamera(Game& game) {
  SceneObject& camera = game.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.localPosition = {0, 0, -10};
  auto& c = camera.AddComponent<Camera>();
  c.orthographicSize = kCameraSize;
  c.background = Color::Rgb(0x8ec8f0);
  camera.AddComponent<AudioListener>();
  camera.AddComponent<TStart>();
  camera.AddComponent<KeyBindings>().rows = TitleKeys();
  // The save store's error sound is the camera's child "Incorrect" in every scene.
  camera.AddChild("Incorrect").AddComponent<AudioSource>().clip = "Incorrect";
  auto& music = camera.AddChild("AudioBox").AddChild("Title").AddComponent<AudioSource>();
  music.clip = "Title";
  music.loop = true;
  music.volume = 0.6f;
  music.clipSeconds = 60;

  SceneObject& cloud = camera.AddChild("cloud");
  cloud.localPosition = {0, 0, 10};
  auto& bg = cloud.AddComponent<SpriteRenderer>();
  bg.sprite = game.resources().LoadSprite("Title/Cloud");
  bg.size = kBackdropSize;
  bg.sortingOrder = -100;
  Figure(game, camera, "player", "Player/Idle", kPlayerAt, false);
  Figure(game, camera, "Sisho", "Sisho/Idle", kSishoAt, true);
}

// The title drops into place from above the screen when the trigger "start" comes, with a
// small bounce. It only moves: a fade or a growth would remake the large title's pictures on
// every frame of the entrance.
void AddTitleEntrance(SceneObject& title) {
  auto& ani = title.AddComponent<Animator>();
  ani.SetTarget(&title);
  AnimKey away;
  away.offset = {0, 360, 0};
  AnimKey overshoot;
  overshoot.t = 0.8f;
  overshoot.offset = {0, -12, 0};
  AnimKey home;
  home.t = 1.1f;
  ani.AddState(MakeAnimState("Wait", 1, false, "", {away}));
  ani.AddState(MakeAnimState("Entrance", 1.1f, false, "", {away, overshoot, home}));
  ani.SetDefaultState("Wait");
  AnimTransition entrance;
  entrance.from = "Wait";
  entrance.to = "Entrance";
  entrance.trigger = "start";
  ani.AddTransition(entrance);
}

void BuildCanvas(Game& game) {
  SceneObject& canvas = ui::ScreenCanvas(game, "Canvas");
  canvas.GetComponent<Canvas>()->referenceSize = kTitleCanvas;

  Text& title = ui::Label(canvas, "TitleTx", {Anchor::Top, {0, -70}, {1520, 230}, Anchor::Top},
                          "見切り剣士", Outlined(150));
  AddTitleEntrance(title.object());
  ui::Label(title.object(), "TitleTxsub", {Anchor::Bottom, {0, -40}, {1200, 70}, Anchor::Top},
            "〜 刹那を見切り、魔物を斬れ 〜", Outlined(44, kSubtitle));

  // Continue, with start over and the demonstration beneath it: the three show together,
  // all above the advert banner's band (the bottom 100 units).
  SceneObject& start = ui::Node(canvas, "StartButton", {Anchor::Bottom, {240, 290}, {460, 120}});
  ui::OnClick(ui::AddCaptionButton(start, "スタート", Face(kStartFace, 60)), "MainCamera",
              &TStart::TMapSceneChange);
  ui::OnClick(ui::CaptionButton(start, "NewGameButton",
                                {Anchor::Bottom, {-120, -24}, {220, 86}, Anchor::Top}, "はじめから",
                                Face(kSideFace, 36)),
              "MainCamera", &TStart::FirstPlay);
  ui::OnClick(
      ui::CaptionButton(start, "DemoButton", {Anchor::Bottom, {120, -24}, {220, 86}, Anchor::Top},
                        "デモ", Face(kSideFace, 36)),
      "MainCamera", &TStart::MovieDemo);

  // The story: a tap anywhere shows the next caption.
  SceneObject& story = ui::FillNode(canvas, "AllViewButton");
  ui::AddPanel(story, Color::Rgb(0x000000, 0));
  ui::OnClick(story.AddComponent<Button>(), "MainCamera", &TStart::OpeningStory);
  ui::Label(story, "NextTx", {Anchor::BottomRight, {-40, 30}, {300, 60}, Anchor::BottomRight},
            "タップで次へ ▼", Outlined(34));

  // Starting over asks first: the whole screen dims and only yes or no can be tapped.
  SceneObject& panel = ui::FillNode(canvas, "Panel");
  ui::AddPanel(panel, kDim);
  SceneObject& box = ui::Node(panel, "Box", {Anchor::Center, {0, 0}, {940, 430}});
  ui::AddPanel(box, kBox);
  ui::Label(box, "PanelTx", {Anchor::Top, {0, -40}, {860, 200}, Anchor::Top},
            "データを消して はじめから遊びますか？\n進み具合と無限の塔の記録が消えます",
            Outlined(40));
  ui::OnClick(ui::CaptionButton(box, "PanelYesButton",
                                {Anchor::Bottom, {-200, 50}, {320, 100}, Anchor::Bottom}, "はい",
                                Face(kStartFace, 44)),
              "MainCamera", &TStart::FirstPlayY);
  ui::OnClick(ui::CaptionButton(box, "PanelNoButton",
                                {Anchor::Bottom, {200, 50}, {320, 100}, Anchor::Bottom}, "いいえ",
                                Face(kSideFace, 44)),
              "MainCamera", &TStart::FirstPlayN);
}

}  // namespace

void RegisterScenes(Game& game) {
  game.RegisterScene("Title", &BuildTitleScene);
  game.RegisterScene("Battle", &BuildBattleScene);
  game.RegisterScene("Map", &BuildMapScene);
}

void BuildTitleScene(Game& game) {
  // The persistent object is made once per run and outlives every later scene. It is the
  // first root, so the save is read before the title's controller looks at it.
  if (!game.FindWithTag("data")) BuildDataObject(game);
  BuildCamera(game);
  BuildCanvas(game);
}

}  // namespace mikiri

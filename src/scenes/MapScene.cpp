/*
 * Builds the map screen once, as a tree of scene objects: the camera with its controller and
 * sounds, the six area pictures, a separate stage shown during a draw, and one canvas with the
 * stage buttons, panels, pop-ups and bottom menu. Small helpers make the recurring pieces, and the
 * Build functions place them by fixed canvas numbers. Taps go to methods of the MDisplay component
 * on the object tagged "MainCamera", except the one that confirms a draw, which goes to the MGacha
 * on the gacha panel. Scroll lists are not filled here; each is given a function that builds one
 * of its rows. The order in which the canvas children are made decides what covers what and who
 * gets a touch.
 */
#include "scenes/MapScene.h"

#include <string>

#include "map/BSkillDisp.h"
#include "map/InfTowerStoryStorage.h"
#include "map/MDisplay.h"
#include "map/MGacha.h"
#include "map/MSkillIDStorage.h"
#include "map/MapRules.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/KeyBindings.h"
#include "platform/Particles.h"
#include "scenes/SceneKeys.h"
#include "scenes/UiKit.h"

namespace mikiri {

namespace {

using ui::Anchor;
using ui::Spot;

// ---- the world ----
// Each area is one screen of the wide picture: 30 × 16.875 units, the camera's whole view.
constexpr Vec2 kAreaSize{30, 16.875f};
// Half the view's height, 16.875 / 2 = 8.4375 units. The view is 30 / 16.875 = 16:9, the same
// shape as the 800 × 450 canvas, so one world unit is 800 / 30, about 26.7 canvas units, in both
// directions.
constexpr float kCameraSize = kAreaSize.y / 2;
// The index is the area number that kAreaCameraX uses too, so the two must keep the same order.
// Each path must start with the five characters "Town/", because BuildMapPicture cuts them off to
// name the area's object.
constexpr const char* kAreaArt[kAreaCount] = {"Town/Grassland", "Town/Volcano", "Town/Snowyfield",
                                              "Town/Desert",    "Town/Castle",  "Town/Darkness"};

// ---- the screen, canvas units of the 800 × 450 canvas ----
constexpr float kMenuHeight = 64;
// Centres of the five stage buttons: each stands on a clearing of the areas' road.
constexpr Vec2 kStageAt[5] = {{130, 182}, {265, 262}, {400, 182}, {535, 267}, {670, 206}};

// The second argument of Rgb is the opacity. At 0.94 a panel lets a trace of the map through,
// while kDim at 0.6 leaves the screen behind a pop-up recognisable.
const Color kPanelColor = Color::Rgb(0x101828, 0.94f);
const Color kBoxColor = Color::Rgb(0x1c2740);
const Color kBoxEdge = Color::Rgb(0xffd34a);
const Color kSlotColor = Color::Rgb(0x2c3e63);
const Color kItemColor = Color::Rgb(0x24345a);
const Color kDim = Color::Rgb(0x000000, 0.6f);
const Color kGold = Color::Rgb(0xffd34a);
const Color kHint = Color::Rgb(0xaab8d0);
const Color kOutline = Color::Rgb(0x2a1a12);

// Gathers the text settings in one call. The defaults give centred, normal, white text, so a
// caller that wants a colour has to spell out the alignment and weight before it.
ui::TextStyle Style(int size, TextAnchor align = TextAnchor::MiddleCenter, bool bold = false,
                    Color color = ui::kWhite) {
  ui::TextStyle s;
  s.size = size;
  s.align = align;
  s.font = bold ? FontStyle::Bold : FontStyle::Normal;
  s.color = color;
  return s;
}

ui::ButtonStyle Face(Color face, int captionSize = 20) {
  ui::ButtonStyle s;
  s.face = face;
  s.caption = ui::Bold(captionSize);
  return s;
}

// A box over a dimmed screen, with a gold edge: touches on it stay on it (its own button takes
// none), so only the dimmed part around it closes it. What is added to it draws over its face.
SceneObject& Box(SceneObject& parent, std::string name, const Spot& spot) {
  SceneObject& box = ui::Node(parent, std::move(name), spot);
  ui::AddPanel(box, kBoxEdge);
  box.AddComponent<Button>().interactable = false;
  SceneObject& face = ui::FillNode(box, "Face");
  // The face is stretched over the box, so a size of -6 in each direction leaves 3 units of the
  // gold panel showing on every side.
  face.GetComponent<RectTransform>()->sizeDelta = {-6, -6};
  // The face lets touches through to the box's own panel and its disabled button, which is what
  // keeps them from reaching the dimmed closer around the box.
  ui::AddPanel(face, kBoxColor).raycastTarget = false;
  return box;
}

// A full-screen closer: the dimmed screen around a pop-up, which closes it when tapped.
template <class M>
SceneObject& Closer(SceneObject& parent, std::string name, const Spot& spot, void (M::*close)()) {
  // The pop-up's box is added as a child of the object returned here, so switching that object off
  // hides the dimming and the box together. M is deduced from the method passed in, and the
  // component of that type is looked for on the "MainCamera" object.
  SceneObject& o = ui::Node(parent, std::move(name), spot);
  ui::AddPanel(o, kDim);
  ui::OnClick(o.AddComponent<Button>(), "MainCamera", close);
  return o;
}

// A spot reads: anchor on the parent, offset from it, size, and the point of the node itself that
// is put there. Offsets grow to the right and upwards, so something hung from a top edge has a
// negative y.
const Spot kWholeScreen{Anchor::BottomLeft, {0, 0}, {800, 450}, Anchor::BottomLeft};
// The screen without the menu bar: it starts at y = 64 and is 450 - 64 = 386 high. Panels of this
// size leave the bottom menu visible and open to touches.
const Spot kAboveMenu{
    Anchor::BottomLeft, {0, kMenuHeight}, {800, 450 - kMenuHeight}, Anchor::BottomLeft};

// Heading and hint for a panel's top left corner. The panel must already have its background,
// since these labels have to be added after it to draw over it.
Text& Title(SceneObject& panel, std::string text, std::string hint) {
  Text& t = ui::Label(panel, "TitleTx", {Anchor::TopLeft, {20, -8}, {360, 36}, Anchor::TopLeft},
                      std::move(text), Style(26, TextAnchor::MiddleLeft, true, kGold));
  t.outline = kOutline;
  ui::Label(panel, "HintTx", {Anchor::TopLeft, {20, -42}, {380, 22}, Anchor::TopLeft},
            std::move(hint), Style(14, TextAnchor::MiddleLeft, false, kHint));
  return t;
}

// ---- the camera, its sounds and the world ----

void BuildCamera(Game& game) {
  // This object carries the MDisplay that the buttons address. Without the "MainCamera" tag, or
  // without that component, the handlers written as lambdas below find nothing and a tap does
  // nothing.
  SceneObject& camera = game.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.localPosition = MDisplay::StageTenPosition;
  auto& c = camera.AddComponent<Camera>();
  c.orthographicSize = kCameraSize;
  c.background = Color::Rgb(0x1b2a4a);
  camera.AddComponent<AudioListener>();
  camera.AddComponent<MDisplay>();
  camera.AddComponent<KeyBindings>().rows = MapKeys();

  SceneObject& box = camera.AddChild("AudioBox");
  auto& town = box.AddChild("Town").AddComponent<AudioSource>();
  town.clip = "Town";
  town.loop = true;
  town.volume = 0.6f;
  town.clipSeconds = 60;
  // Every effect gets an AudioSource of its own, on a child named after its clip, so one effect
  // does not take over the source of another or of the looping town music. A new name in the list
  // creates the child and the clip together.
  for (const char* name :
       {"Heart", "KatanaClash", "Tirin", "LastATK", "Shakin1", "Shakin2", "Incorrect"})
    box.AddChild(name).AddComponent<AudioSource>().clip = name;

  // The marker over the video box, in the camera's frame (the box's place on the screen).
  SceneObject& onpu = camera.AddChild("Onpu");
  // Being a child of the camera, the marker keeps its place on the screen while the camera moves
  // from area to area. In canvas units it is centred at x = 400 + 12.9 × 26.67 = 744 and 225 - 5.4
  // × 26.67 = 81 below the top, which is the upper edge of "MovieBox" (x 662 to 792, from 80 below
  // the top). Move the two together.
  onpu.localPosition = {12.9f, 5.4f, 10};
  auto& note = onpu.AddComponent<SpriteRenderer>();
  note.sprite = game.resources().LoadSprite("Town/Onpu");
  note.size = {1.2f, 1.2f};
  note.sortingOrder = 10;
}

void BuildMapPicture(Game& game) {
  SceneObject& map = game.CreateObject("MapPicture");
  for (int i = 0; i < kAreaCount; ++i) {
    SceneObject& area = map.AddChild(std::string(kAreaArt[i]).substr(5));  // "Grassland" ...
    // The picture is centred on the camera's own stop for that area and is as large as the view,
    // so at each stop it fills the screen exactly.
    area.localPosition = {kAreaCameraX[i], kAreaCameraY, 0};
    auto& sr = area.AddComponent<SpriteRenderer>();
    sr.sprite = game.resources().LoadSprite(kAreaArt[i]);
    sr.size = kAreaSize;
    // Far below the orders used for figures and markers, so the scenery stays behind them.
    sr.sortingOrder = -100;
  }
}

ParticleEffect& Smoke(SceneObject& parent, std::string name, Vec3 at) {
  SceneObject& o = parent.AddChild(std::move(name));
  o.localPosition = at;
  auto& p = o.AddComponent<ParticleEffect>();
  // A puff of dust where the blades meet: big soft clouds that spread and fade.
  p.duration = 0.4f;
  p.startLifetime = 0.7f;
  p.startSpeed = 3;
  p.startSize = 2.2f;
  p.startColor = Color::Rgb(0xfff6e0, 0.95f);
  p.endColor = Color::Rgb(0xc8b8a0, 0);
  // Nothing is emitted steadily: the puff is the single burst of 24 particles at time 0. Each
  // lives 0.7 seconds at a speed of 3, so it drifts about 2.1 units while its colour runs to an
  // opacity of 0.
  p.rateOverTime = 0;
  p.bursts = {{0, 24}};
  p.spread = 180;
  return p;
}

// Where the master trains the young swordsman while a draw is shown: his resting pose and the
// three poses of the outcomes, the training scenery, the markers and the smoke.
void BuildGachaStage(Game& game) {
  SceneObject& stage = game.CreateObject("GachaEffect");
  stage.tag = "GachaEffect";
  // Only x and y are taken from the camera's position for the draw. The stage itself lies at z = 0
  // like the map pictures, so it appears centred once the camera moves there.
  stage.localPosition = {MDisplay::GachaPosition.x, MDisplay::GachaPosition.y, 0};
  // Adds one picture under the given parent, placed in that parent's frame, and returns the object
  // so that the caller can still change its renderer. A higher order draws in front.
  auto sprite = [&](SceneObject& parent, std::string name, const char* art, Vec3 at, Vec2 size,
                    int order) -> SceneObject& {
    SceneObject& o = parent.AddChild(std::move(name));
    o.localPosition = at;
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = game.resources().LoadSprite(art);
    sr.size = size;
    sr.sortingOrder = order;
    return o;
  };
  sprite(stage, "Dojo", "Map/Grassland", {0, 0, 0}, kAreaSize, -100);
  // The figures stand clear of the master's speech at the bottom of the screen.
  sprite(stage, "Sishosa", "Sisho/Idle", {2, -1.5f, 0}, {5, 5}, 0);
  // His answers: a yawn, the book he forgot, and beaten speechless.
  sprite(stage, "Sishosl", "Gacha/Sishosl", {2, -1.5f, 0}, {5, 5}, 0);
  // The resting pose and the three outcome poses share one place, one size and order 0. They would
  // overlap if shown together, so showing one means hiding the other three.
  sprite(stage, "Sishore", "Gacha/Sishore", {2, -1.5f, 0}, {5, 5}, 0);
  sprite(stage, "Sishobo", "Gacha/Sishobo", {2, -1.5f, 0}, {5, 5}, 0);
  // The training: the two clash before a burst of light that covers the resting stage.
  SceneObject& advance = stage.AddChild("Advance");
  // Order 1 puts the burst over the poses at order 0, and the two fighters at order 2 stand in
  // front of it. All three hang under "Advance", so one switch shows or hides the whole training
  // scene.
  sprite(advance, "Training", "Gacha/Training", {0, 0, 0}, kAreaSize, 1);
  sprite(advance, "Player", "Player/Attack", {-3.5f, -1.5f, 0}, {5, 5}, 2);
  // The master stands on the right and is mirrored. Flipping the sprite leaves his position and
  // size as given.
  sprite(advance, "Master", "Load/Sisho1", {3.2f, -1.3f, 0}, {4.2f, 5}, 2)
      .GetComponent<SpriteRenderer>()
      ->flipX = true;
  // The three markers share one spot above the master's head, so they are meant to be seen one at
  // a time. Order 5 keeps them in front of the training scene as well.
  sprite(stage, "bikkuri", "Town/Bikkuri", {2, 3.6f, 0}, {2.6f, 2.6f}, 5);
  sprite(stage, "onpu", "Town/Onpu", {2, 3.6f, 0}, {2.6f, 2.6f}, 5);
  sprite(stage, "inspiration", "Town/Inspiration", {2, 3.6f, 0}, {2.6f, 2.6f}, 5);
  Smoke(stage, "smoke1", {-1, -1, 0});
  Smoke(stage, "smoke2", {1, 0, 0});
  Smoke(stage, "smoke3", {0, -2, 0});
  Smoke(stage, "smoke4", {-2, 0, 0});
  // Starts from the dust puff and then overrides what differs, so whatever is not set again below,
  // such as the start delay or any setting added to Smoke later, carries over to the cut.
  ParticleEffect& slash = Smoke(stage, "Slash", {-4, -3.5f, 0});
  // The last cut: a fast streak of white across the two.
  slash.startColor = Color::Rgb(0xffffff);
  slash.endColor = Color::Rgb(0x9fd8ff, 0);
  // Emitted steadily for a moment, the fast particles line up into one streak.
  slash.duration = 0.2f;
  slash.startLifetime = 0.35f;
  slash.startSpeed = 36;
  slash.startSize = 1.1f;
  slash.spread = 1;
  slash.direction = 20;
  // In 0.2 seconds this emits about 180 particles. At speed 36 they follow each other 36 / 900 =
  // 0.04 units apart while each is 1.1 units large, so they overlap into a solid line. A lower
  // rate or a higher speed would break it into dots.
  slash.rateOverTime = 900;
  // Drops the burst of 24 that Smoke put in, which would add a clump at the start of the streak.
  slash.bursts.clear();
}

// ---- the stage selection ----

void BuildStageSelection(Game& game, SceneObject& canvas) {
  // Everything of the stage selection hangs under this one node, so it can be shown or hidden as a
  // whole when the menu changes panels.
  SceneObject& stages = ui::FillNode(canvas, "StageButtonObject");

  SceneObject& state =
      ui::Node(stages, "PlayerState", {Anchor::TopLeft, {8, -8}, {290, 62}, Anchor::TopLeft});
  ui::AddPanel(state, Color::Rgb(0x101828, 0.82f));
  ui::Label(state, "StateTx", {Anchor::Left, {14, 0}, {272, 58}, Anchor::Left}, "",
            Style(18, TextAnchor::MiddleLeft, true));

  SceneObject& purse =
      ui::Node(stages, "PlayerGD", {Anchor::TopRight, {-8, -8}, {176, 62}, Anchor::TopRight});
  ui::AddPanel(purse, Color::Rgb(0x101828, 0.82f));
  // The 62 high box is split into two rows: the gold icon takes 5 to 31 from the top and the
  // diamond icon 5 to 31 from the bottom, so they meet in the middle. The label beside them is a
  // single text that covers both rows.
  ui::Picture(purse, "GoldIcon", {Anchor::TopLeft, {12, -5}, {26, 26}, Anchor::TopLeft},
              game.resources().LoadSprite("Town/Gold"));
  ui::Picture(purse, "DaiaIcon", {Anchor::BottomLeft, {12, 5}, {26, 26}, Anchor::BottomLeft},
              game.resources().LoadSprite("Town/Daia"));
  ui::Label(purse, "GDTx", {Anchor::Left, {48, 0}, {124, 58}, Anchor::Left}, "",
            Style(18, TextAnchor::MiddleLeft, true));

  SceneObject& banner =
      ui::Node(stages, "AreaBanner", {Anchor::Top, {0, -10}, {196, 50}, Anchor::Top});
  // The same 3 unit gold edge as Box makes, built by hand for a brown face and without a button,
  // as the banner belongs to no pop-up.
  ui::AddPanel(banner, kBoxEdge);
  SceneObject& bannerFace = ui::FillNode(banner, "Face");
  bannerFace.GetComponent<RectTransform>()->sizeDelta = {-6, -6};
  ui::AddPanel(bannerFace, Color::Rgb(0x6a3a1e)).raycastTarget = false;
  // Starts with the name of the grassland, the first entry of kAreaArt.
  Text& area = ui::Label(banner, "AreaTx", {Anchor::Center, {0, 0}, {190, 46}}, "草原",
                         Style(26, TextAnchor::MiddleCenter, true));
  area.outline = kOutline;

  struct Arrow {
    const char* name;
    const char* art;
    Spot spot;
    // A pointer to a method of MDisplay lets the table say what each arrow does, so one loop can
    // build both.
    void (MDisplay::*action)();
  };
  const Arrow arrows[] = {
      {"LeftArrowButton",
       "Battle/ButtonLeft",
       {Anchor::Left, {10, -6}, {72, 72}, Anchor::Left},
       &MDisplay::LeftArrowButton},
      {"RightArrowButton",
       "Battle/ButtonRight",
       {Anchor::Right, {-10, -6}, {72, 72}, Anchor::Right},
       &MDisplay::RightArrowButton},
  };
  for (const Arrow& a : arrows) {
    SceneObject& o = ui::Node(stages, a.name, a.spot);
    ui::AddPicture(o, game.resources().LoadSprite(a.art), true);
    ui::OnClick(o.AddComponent<Button>(), "MainCamera", a.action);
  }

  // k is the stage number shown on the button and passed to the controller, so it runs from 1,
  // while kStageAt is indexed from 0. Stage 5 is the boss and gets a larger button with its own
  // picture.
  for (int k = 1; k <= 5; ++k) {
    const bool boss = k == 5;
    const float size = boss ? 86 : 68;
    SceneObject& o = ui::Node(stages, "Stage" + std::to_string(k),
                              {Anchor::BottomLeft, kStageAt[k - 1], {size, size}});
    ui::AddPicture(o, game.resources().LoadSprite(boss ? "Town/BossButton" : "Town/StageButton"),
                   true);
    auto& button = o.AddComponent<Button>();
    // The handler captures the component itself, not the local name, and is stored inside that
    // component, so the reference is valid whenever the handler runs. k must be captured by value
    // because the loop variable is gone by then. The controller is looked up at each tap.
    button.onClick.push_back([&button, k] {
      if (auto* m = ui::Tagged<MDisplay>(button.game(), "MainCamera")) m->StageButtonAction(k);
    });
    Text& number =
        ui::Label(o, "Text", {Anchor::Center, {0, boss ? -4.f : 2.f}, {size, size}},
                  std::to_string(k), Style(boss ? 34 : 30, TextAnchor::MiddleCenter, true));
    number.outline = kOutline;
    if (boss) {
      // Centred 16 units below the button's lower edge and 24 high, the word starts 4 units under
      // the picture instead of covering it.
      Text& tag = ui::Label(o, "BossTx", {Anchor::Bottom, {0, -16}, {90, 24}}, "BOSS",
                            Style(16, TextAnchor::MiddleCenter, true, Color::Rgb(0xffe070)));
      tag.outline = Color::Rgb(0x7a1010);
    }
  }

  // The purse ends 8 + 62 = 70 units below the top, so -80 leaves a gap of 10 under it, with the
  // right edges in line.
  SceneObject& movie =
      ui::Node(stages, "MovieBox", {Anchor::TopRight, {-8, -80}, {130, 40}, Anchor::TopRight});
  ui::OnClick(ui::AddCaptionButton(movie, "動画でボーナス", Face(Color::Rgb(0xc04030), 15)),
              "MainCamera", &MDisplay::MoviePanelDisp);
}

// The two boost videos of a boost offer, the same on the difficulty panel and the tower's.
void BoostButtons(SceneObject& boost) {
  // Both buttons are measured from the right edge: the second covers 10 to 136, and 146 = 10 + 126
  // + 10 puts the first beside it with a gap of 10. In a box 440 wide the first begins at 440 -
  // 272 = 168, just past the text, which ends at 162. Callers must keep that width.
  ui::OnClick(ui::CaptionButton(boost, "ExpBoostButton",
                                {Anchor::Right, {-146, 0}, {126, 44}, Anchor::Right}, "経験値2倍",
                                Face(Color::Rgb(0xc04030), 17)),
              "MainCamera", &MDisplay::MoviePreparation4);
  ui::OnClick(ui::CaptionButton(boost, "GoldBoostButton",
                                {Anchor::Right, {-10, 0}, {126, 44}, Anchor::Right}, "ゴールド2倍",
                                Face(Color::Rgb(0xc04030), 17)),
              "MainCamera", &MDisplay::MoviePreparation5);
}

void BuildDifficultyPanel(Game& game, SceneObject& canvas) {
  // Both boxes of this pop-up, the difficulties and the boost offer, are children of the closer,
  // so they come and go with it.
  SceneObject& back = Closer(canvas, "DifficultyPanelBackButton", kWholeScreen,
                             &MDisplay::DiffcultyPanelBackButtonOFF);
  // Centred at y = 225 + 42 = 267 and 300 high, the box covers 117 to 417. The boost box below is
  // centred at 225 - 140 = 85 and 64 high, so it covers 53 to 117: the two touch, and the advert's
  // band of 50 stays free. A taller box here would run into the offer.
  SceneObject& panel = Box(back, "DifficultyPanel", {Anchor::Center, {0, 42}, {440, 300}});
  Text& title =
      ui::Label(panel, "DifficultyTitleTx", {Anchor::Top, {0, -10}, {400, 38}, Anchor::Top}, "",
                Style(24, TextAnchor::MiddleCenter, true, kGold));
  title.outline = kOutline;
  ui::Label(panel, "HintTx", {Anchor::Top, {0, -46}, {400, 22}, Anchor::Top},
            "難易度を選んでください", Style(15, TextAnchor::MiddleCenter, false, kHint));
  const Color faces[] = {Color::Rgb(0x3a8a4a), Color::Rgb(0x3a6ab0), Color::Rgb(0xc07a28),
                         Color::Rgb(0xb03a3a)};
  const char* const stars[] = {"★", "★★", "★★★", "★★★★"};
  for (int n = 1; n <= 4; ++n) {
    // The rows are 52 apart, starting 78, 130, 182 and 234 below the top. The last ends at 278 of
    // the box's 300, so a fifth difficulty would not fit without a new layout, and faces and stars
    // would need a fifth entry too.
    Button& b = ui::CaptionButton(
        panel, "Difficulty" + std::to_string(n),
        {Anchor::Top, {0, -78.f - (n - 1) * 52.f}, {330, 44}, Anchor::Top},
        "難易度 " + std::to_string(n) + "   " + stars[n - 1], Face(faces[n - 1], 20));
    b.onClick.push_back([&b, n] {
      if (auto* m = ui::Tagged<MDisplay>(b.game(), "MainCamera")) m->DifficultyButtonAction(n);
    });
  }
  // Calls the same method as a tap on the dimmed screen, so both ways of leaving the panel have
  // the same effect.
  ui::OnClick(ui::CaptionButton(panel, "DifficultyCloseButton",
                                {Anchor::TopRight, {-6, -6}, {36, 36}, Anchor::TopRight}, "×",
                                Face(kSlotColor, 22)),
              "MainCamera", &MDisplay::DiffcultyPanelBackButtonOFF);

  // The boost videos before a battle (offered while a video is ready).
  // Above the bottom centre, which is the banner advert's.
  // The boosts sit just above the advert banner's band (the bottom 50 units).
  SceneObject& boost = Box(back, "BeforeBattleMoviePanel", {Anchor::Center, {0, -140}, {440, 64}});
  ui::Label(boost, "Text", {Anchor::Left, {12, 0}, {150, 56}, Anchor::Left},
            "動画を見て\n次の戦闘で", Style(14, TextAnchor::MiddleLeft));
  BoostButtons(boost);
  (void)game;
}

// ---- the loadout ----

// A slot of the loadout: press, hold and click go to the map controller by slot number.
Button& Slot(SceneObject& slot, int no) {
  auto& button = slot.AddComponent<Button>();
  // Press and release are passed on separately from the click, so that the controller can tell a
  // long press, which shows the description, from a tap, which changes the slot.
  button.onPress.push_back([&button, no] {
    if (auto* m = ui::Tagged<MDisplay>(button.game(), "MainCamera")) m->SlotButtonDown(no);
  });
  button.onRelease.push_back([&button, no] {
    if (auto* m = ui::Tagged<MDisplay>(button.game(), "MainCamera")) m->SlotButtonUp(no);
  });
  button.onClick.push_back([&button, no] {
    auto* m = ui::Tagged<MDisplay>(button.game(), "MainCamera");
    if (!m) return;
    // Slot numbers are shared by both loadout panels: 1 to 4 are the skills, 5 to 7 the floor
    // panels A, C and B. Any number above 4 counts as a floor, so a fifth skill slot would need
    // this test and the floors' numbers changed.
    if (no <= 4)
      m->SkillChoice(no);
    else
      m->BuffChoice(no);
  });
  return button;
}

// An item of the owned lists: icon, name and level.
void OwnedItem(SceneObject& item) {
  // Builds the parts of one row without its contents: the icon has no sprite and both texts are
  // empty at this point.
  ui::AddPanel(item, kItemColor);
  item.AddComponent<MSkillIDStorage>();
  ui::Picture(item, "Image", {Anchor::Left, {8, 0}, {42, 42}, Anchor::Left}, {});
  // The name is a node with a text added, not a plain label, because the level hangs under it. The
  // level's x is therefore counted from the name: 60 + 262 = 322 in the row, ending at 402 of the
  // list's 440.
  SceneObject& name = ui::Node(item, "Text", {Anchor::Left, {60, 0}, {250, 48}, Anchor::Left});
  ui::AddText(name, "", Style(19, TextAnchor::MiddleLeft, true));
  ui::Label(name, "SLvTx", {Anchor::Left, {262, 0}, {80, 48}, Anchor::Left}, "",
            Style(18, TextAnchor::MiddleLeft, true, kGold));
}

// An item of the all-skills list: icon, name and rarity; the list's first item is its heading.
void AllSkillItem(SceneObject& item) {
  ui::AddPanel(item, kItemColor);
  item.AddComponent<MSkillIDStorage>();
  ui::Picture(item, "Image", {Anchor::Left, {6, 0}, {36, 36}, Anchor::Left}, {});
  SceneObject& name = ui::Node(item, "NameTx", {Anchor::Left, {50, 0}, {236, 40}, Anchor::Left});
  ui::AddText(name, "", Style(17, TextAnchor::MiddleLeft, true));
  // The text starts as the word for rarity, which is what the heading row shows. The place is
  // counted from the name again: 50 + 244 + 96 = 390, exactly the width of the list.
  ui::Label(name, "RareTx", {Anchor::Left, {244, 0}, {96, 40}, Anchor::Left}, "レア度",
            Style(17, TextAnchor::MiddleLeft, false, kHint));
}

// The owned list that a slot opens, over its panel: the dimmed area around it closes it.
SceneObject& OwnedList(SceneObject& panel, const char* area, const char* list, const char* title,
                       void (MDisplay::*close)()) {
  // As large as the panel it lies on, so it dims the whole panel but leaves the bottom menu free.
  // Its parent is the panel, so it disappears with it.
  SceneObject& view =
      Closer(panel, area, {Anchor::Center, {0, 0}, {800, 450 - kMenuHeight}}, close);
  SceneObject& box = Box(view, std::string(area) + "Box", {Anchor::Center, {0, 0}, {480, 354}});
  Text& t = ui::Label(box, "TitleTx", {Anchor::Top, {0, -8}, {440, 34}, Anchor::Top}, title,
                      Style(22, TextAnchor::MiddleCenter, true, kGold));
  t.outline = kOutline;
  ScrollView& scroll = ui::ScrollList(box, list, {Anchor::Top, {0, -46}, {440, 248}, Anchor::Top});
  scroll.rowHeight = 52;
  scroll.spacing = 4;
  // One row and its spacing, 52 + 4 = 56, so a step of the wheel moves the list by one whole row.
  // Change the three values together; the other lists follow the same rule with 42 + 3 = 45 and 54
  // + 8 = 62.
  scroll.wheelStep = 56;
  // Hands over the function that builds a row; it is not called here.
  scroll.object().AddComponent<BSkillDisp>().SkillObject = &OwnedItem;
  ui::OnClick(ui::CaptionButton(box, std::string(area) + "BackButton",
                                {Anchor::Bottom, {0, 8}, {160, 40}, Anchor::Bottom}, "もどる",
                                Face(kSlotColor, 20)),
              "MainCamera", close);
  // Switched off after its contents are built, so that the panel first opens without the list over
  // it.
  view.SetActive(false);
  return view;
}

void BuildSkillPanel(Game& game, SceneObject& canvas) {
  SceneObject& panel = ui::Node(canvas, "SkillPanel", kAboveMenu);
  ui::AddPanel(panel, kPanelColor);
  Title(panel, "スキル", "タップで付け替え  長押しで説明");
  for (int k = 1; k <= 4; ++k) {
    const std::string n = std::to_string(k);
    // The slots are 74 apart and 66 high, starting 74, 148, 222 and 296 below the top. The last
    // ends at 362 of the panel's 386. They reach to x = 370, and the frame of the full list begins
    // at 800 - 16 - 398 = 386.
    SceneObject& slot =
        ui::Node(panel, "Skill" + n + "Button",
                 {Anchor::TopLeft, {20, -74.f - (k - 1) * 74.f}, {350, 66}, Anchor::TopLeft});
    ui::AddPanel(slot, kSlotColor);
    Slot(slot, k);
    ui::Label(slot, "SlotNo", {Anchor::Left, {4, 0}, {34, 60}, Anchor::Left}, n,
              Style(24, TextAnchor::MiddleCenter, true, kGold));
    ui::Picture(slot, "Icon", {Anchor::Left, {40, 0}, {56, 56}, Anchor::Left}, {});
    ui::Label(slot, "Skill" + n + "Tx", {Anchor::Left, {106, 0}, {240, 60}, Anchor::Left}, "",
              Style(20, TextAnchor::MiddleLeft, true));
  }
  ui::Panel(panel, "AllSkillFrame", {Anchor::TopRight, {-16, -8}, {398, 370}, Anchor::TopRight},
            Color::Rgb(0x0a1020));
  // The list lies 4 units inside the frame on each side: 390 against 398 wide, 362 against 370
  // high, and offsets larger by 4. The frame is a separate node behind it, so both must be moved
  // together.
  ScrollView& all = ui::ScrollList(panel, "AllSkillScroll",
                                   {Anchor::TopRight, {-20, -12}, {390, 362}, Anchor::TopRight});
  all.rowHeight = 42;
  all.spacing = 3;
  all.wheelStep = 45;
  all.object().AddComponent<BSkillDisp>().SkillObject = &AllSkillItem;
  // Added last so that it covers the slots and the full list, and takes their touches while it is
  // open.
  OwnedList(panel, "SkillViewArea", "SkillScroll", "スキルを選ぶ", &MDisplay::SkillViewAreaOff);
  panel.SetActive(false);
  (void)game;
}

void BuildBuffPanel(Game& game, SceneObject& canvas) {
  SceneObject& panel = ui::Node(canvas, "BuffPanel", kAboveMenu);
  ui::AddPanel(panel, kPanelColor);
  Title(panel, "フロアバフ", "乗っているパネルのバフが効く  長押しで説明");
  // In the order the battle shows them: the back panel left, the front panel nearest the
  // monster on the right.
  struct Floor {
    const char* button;
    const char* text;
    const char* label;
    const char* art;
    float x;
    // The slot number for the controller, not the order on the screen: from left to right the
    // numbers run 7, 6, 5, since the front panel is 5.
    int no;
  };
  const Floor floors[] = {{"BackButton", "BackTx", "後列  B", "Battle/FloorB", -250, 7},
                          {"CenterButton", "CenterTx", "中列  C", "Battle/FloorC", 0, 6},
                          {"AdvanceButton", "AdvanceTx", "前列  A", "Battle/FloorA", 250, 5}};
  for (const Floor& f : floors) {
    // The slots are centred 250 apart and 230 wide, which leaves 20 between them and 400 - 250 -
    // 115 = 35 at either side.
    SceneObject& slot =
        ui::Node(panel, f.button, {Anchor::Bottom, {f.x, 18}, {230, 296}, Anchor::Bottom});
    ui::AddPanel(slot, kSlotColor);
    Slot(slot, f.no);
    ui::Label(slot, "PanelTx", {Anchor::Top, {0, -6}, {220, 32}, Anchor::Top}, f.label,
              Style(22, TextAnchor::MiddleCenter, true, kGold));
    ui::Picture(slot, "Icon", {Anchor::Top, {0, -44}, {100, 100}, Anchor::Top}, {});
    ui::Picture(slot, "Floor", {Anchor::Bottom, {0, 52}, {200, 100}, Anchor::Bottom},
                game.resources().LoadSprite(f.art));
    ui::Label(slot, f.text, {Anchor::Bottom, {0, 6}, {224, 44}, Anchor::Bottom}, "",
              Style(17, TextAnchor::MiddleCenter, true));
  }
  OwnedList(panel, "BuffViewArea", "BuffScroll", "フロアバフを選ぶ", &MDisplay::BuffViewAreaOff);
  panel.SetActive(false);
}

void BuildDescriptionPopup(SceneObject& canvas) {
  // Covers the menu as well, so while a description is open a tap anywhere outside its box closes
  // it and does not reach a slot or a menu button.
  SceneObject& back = Closer(canvas, "SkillDescPanelBackButton", kWholeScreen,
                             &MDisplay::SkillDescPanelBackButtonOFF);
  SceneObject& panel = Box(back, "SkillDescPanel", {Anchor::Center, {0, 6}, {560, 340}});
  ui::Picture(panel, "SkillDescIcon", {Anchor::TopLeft, {20, -18}, {84, 84}, Anchor::TopLeft}, {});
  Text& name =
      ui::Label(panel, "SkillDescNameTx", {Anchor::TopLeft, {118, -18}, {420, 52}, Anchor::TopLeft},
                "", Style(26, TextAnchor::MiddleLeft, true, kGold));
  name.outline = kOutline;
  ui::Label(panel, "SkillDescLvTx", {Anchor::TopLeft, {118, -70}, {420, 30}, Anchor::TopLeft}, "",
            Style(17, TextAnchor::MiddleLeft, true, kHint));
  // Starts 114 below the top and is 170 high, so it ends at 284, just above the close button,
  // which begins at 340 - 10 - 40 = 290. Longer descriptions need a larger box or smaller type.
  ui::Label(panel, "SkillDescTx", {Anchor::TopLeft, {26, -114}, {510, 170}, Anchor::TopLeft}, "",
            Style(17, TextAnchor::UpperLeft));
  ui::OnClick(ui::CaptionButton(panel, "SkillDescCloseButton",
                                {Anchor::Bottom, {0, 10}, {160, 40}, Anchor::Bottom}, "とじる",
                                Face(kSlotColor, 20)),
              "MainCamera", &MDisplay::SkillDescPanelBackButtonOFF);
  back.SetActive(false);
}

// ---- the tower ----

void FloorItem(SceneObject& item) {
  ui::AddPanel(item, Color::Rgb(0x3a2e5a));
  item.AddComponent<InfTowerStoryStorage>();
  // The text node fills the whole item, so the caption stays centred whatever size the list gives
  // it.
  Text& t = ui::AddText(ui::FillNode(item, "Text"), "", Style(22, TextAnchor::MiddleCenter, true));
  t.outline = kOutline;
}

void BuildTowerList(Game& game, SceneObject& canvas) {
  SceneObject& area = ui::Node(canvas, "InfTowerViewArea", kAboveMenu);
  ui::AddPanel(area, kPanelColor);
  ui::Picture(area, "TowerPicture", {Anchor::Left, {18, 0}, {160, 320}, Anchor::Left},
              game.resources().LoadSprite("Town/Tower"));
  Text& title = ui::Label(area, "TitleTx", {Anchor::TopLeft, {196, -8}, {300, 36}, Anchor::TopLeft},
                          "無限の塔", Style(26, TextAnchor::MiddleLeft, true, kGold));
  title.outline = kOutline;
  ui::Label(area, "InfTowerRecordTx", {Anchor::TopLeft, {196, -42}, {300, 22}, Anchor::TopLeft}, "",
            Style(15, TextAnchor::MiddleLeft, false, kHint));
  ui::Label(area, "HintTx", {Anchor::TopLeft, {500, -42}, {290, 22}, Anchor::TopLeft},
            "入る階を選んでください", Style(15, TextAnchor::MiddleLeft, false, kHint));
  ui::Panel(area, "InfTowerFrame", {Anchor::TopRight, {-16, -68}, {588, 308}, Anchor::TopRight},
            Color::Rgb(0x0a1020));
  // Inset by 4 units in the frame. The frame's left edge, 800 - 16 - 588 = 196, is in line with
  // the title and clear of the tower picture, which ends at 178.
  ScrollView& floors = ui::ScrollList(area, "InfTowerScroll",
                                      {Anchor::TopRight, {-20, -72}, {580, 300}, Anchor::TopRight});
  floors.rowHeight = 54;
  floors.spacing = 8;
  floors.columns = 4;
  floors.wheelStep = 62;
  floors.object().AddComponent<BSkillDisp>().SkillObject = &FloorItem;
  area.SetActive(false);
}

void BuildTowerConfirmation(SceneObject& canvas) {
  // A tap on the dimmed screen counts as "No": it calls the same method as that button.
  SceneObject& back = Closer(canvas, "InfTowerBackButton", kWholeScreen, &MDisplay::InfTowerEnterN);
  SceneObject& panel = Box(back, "InfTowerPanel", {Anchor::Center, {0, 36}, {440, 210}});
  ui::Label(panel, "InfTowerTx", {Anchor::Top, {0, -26}, {400, 64}, Anchor::Top}, "",
            Style(24, TextAnchor::MiddleCenter, true));
  ui::OnClick(ui::CaptionButton(panel, "InfTowerYesButton",
                                {Anchor::Bottom, {-100, 24}, {170, 54}, Anchor::Bottom}, "はい",
                                Face(Color::Rgb(0xb03a3a), 22)),
              "MainCamera", &MDisplay::InfTowerEnterY);
  ui::OnClick(ui::CaptionButton(panel, "InfTowerNoButton",
                                {Anchor::Bottom, {100, 24}, {170, 54}, Anchor::Bottom}, "いいえ",
                                Face(kSlotColor, 22)),
              "MainCamera", &MDisplay::InfTowerEnterN);
  // The boost videos before a tower battle.
  SceneObject& boost = Box(back, "IBeforeBattleMoviePanel", {Anchor::Center, {0, -126}, {440, 64}});
  ui::Label(boost, "Text", {Anchor::Left, {12, 0}, {150, 56}, Anchor::Left},
            "動画を見て\n次の戦闘で", Style(14, TextAnchor::MiddleLeft));
  BoostButtons(boost);
  // The offer is switched off separately from the pop-up around it, so opening the confirmation
  // does not bring it up; it has to be switched on as well.
  boost.SetActive(false);
  back.SetActive(false);
}

// ---- the gacha, the video panel and the master's speech ----

void BuildGachaPanel(Game& game, SceneObject& canvas) {
  SceneObject& panel = ui::Node(canvas, "SkillBuyPanel", kAboveMenu);
  ui::AddPanel(panel, kPanelColor);
  Title(panel, "ガチャ", "師匠の稽古で スキルとフロアバフが手に入る");
  ui::Picture(panel, "Sisho", {Anchor::BottomLeft, {30, 10}, {220, 280}, Anchor::BottomLeft},
              game.resources().LoadSprite("Sisho/Idle"));
  SceneObject& purse =
      ui::Node(panel, "Purse", {Anchor::TopRight, {-16, -10}, {300, 40}, Anchor::TopRight});
  ui::AddPanel(purse, Color::Rgb(0x0a1020));
  ui::Picture(purse, "GoldIcon", {Anchor::Left, {8, 0}, {28, 28}, Anchor::Left},
              game.resources().LoadSprite("Town/Gold"));
  ui::Label(purse, "MyGoldTx", {Anchor::Left, {42, 0}, {110, 36}, Anchor::Left}, "-100",
            Style(19, TextAnchor::MiddleLeft, true));
  ui::Picture(purse, "DaiaIcon", {Anchor::Left, {158, 0}, {28, 28}, Anchor::Left},
              game.resources().LoadSprite("Town/Daia"));
  ui::Label(purse, "MyDaiaTx", {Anchor::Left, {192, 0}, {100, 36}, Anchor::Left}, "-100",
            Style(19, TextAnchor::MiddleLeft, true));
  // The draw logic sits on the panel itself. The "Yes" button below is bound to this component
  // directly, while the other buttons go through the tag.
  MGacha& gacha = panel.AddComponent<MGacha>();
  struct Draw {
    const char* name;
    const char* caption;
    Color face;
    float y;
    void (MDisplay::*action)();
  };
  // The prices are plain text in the captions, so a change of price has to be made here too. The
  // rows are 70 apart, and the chance buttons for the normal and the luxury draw repeat the y of
  // their rows, -70 and -210.
  const Draw draws[] = {{"NormalGachaButton", "ノーマルガチャ  100ゴールド", Color::Rgb(0x3a6ab0),
                         -70, &MDisplay::GachaYNN},
                        {"TenGachaButton", "10連ガチャ  1000ゴールド", Color::Rgb(0x3a6ab0), -140,
                         &MDisplay::GachaYNTenN},
                        {"LuxuryGachaButton", "高級ガチャ  5ダイア", Color::Rgb(0xb08a28), -210,
                         &MDisplay::GachaYNL}};
  for (const Draw& d : draws) {
    ui::OnClick(ui::CaptionButton(panel, d.name,
                                  {Anchor::TopRight, {-120, d.y}, {380, 58}, Anchor::TopRight},
                                  d.caption, Face(d.face, 21)),
                "MainCamera", d.action);
  }
  ui::OnClick(ui::CaptionButton(panel, "NormalProbabilityButton",
                                {Anchor::TopRight, {-16, -70}, {96, 58}, Anchor::TopRight}, "確率",
                                Face(kSlotColor, 18)),
              "MainCamera", &MDisplay::ProbaBillityNomal);
  ui::OnClick(ui::CaptionButton(panel, "LuxuryProbabilityButton",
                                {Anchor::TopRight, {-16, -210}, {96, 58}, Anchor::TopRight}, "確率",
                                Face(kSlotColor, 18)),
              "MainCamera", &MDisplay::ProbaBillityLuxury);

  // The confirmation and the probability panel cover the whole screen.
  const Spot whole{Anchor::BottomLeft, {0, -kMenuHeight}, {800, 450}, Anchor::BottomLeft};
  // A child of the gacha panel, which starts 64 above the bottom of the canvas, hence the offset
  // of -64 to reach the bottom edge. It covers the menu because the gacha panel comes after the
  // menu on the canvas.
  SceneObject& yn = ui::Node(panel, "GachaPanelYNButton", whole);
  ui::AddPanel(yn, kDim);
  // A button without a handler: it takes touches on the dimmed part so that nothing under it
  // reacts. Unlike the other pop-ups this one is left through "Yes" or "No", not by a tap beside
  // it.
  yn.AddComponent<Button>();
  SceneObject& ask = Box(yn, "GachaPanelYN", {Anchor::Center, {0, 30}, {420, 200}});
  ui::Label(ask, "GachaYNTx", {Anchor::Top, {0, -24}, {380, 60}, Anchor::Top},
            "ガチャを引きますか？", Style(24, TextAnchor::MiddleCenter, true));
  ui::OnClick(ui::CaptionButton(ask, "GachaYesButton",
                                {Anchor::Bottom, {-95, 22}, {160, 52}, Anchor::Bottom}, "はい",
                                Face(Color::Rgb(0xb03a3a), 22)),
              gacha, &MGacha::GachaDrawY);
  ui::OnClick(
      ui::CaptionButton(ask, "GachaNoButton", {Anchor::Bottom, {95, 22}, {160, 52}, Anchor::Bottom},
                        "いいえ", Face(kSlotColor, 22)),
      "MainCamera", &MDisplay::GachaPanelYNOff);
  yn.SetActive(false);

  SceneObject& proba = ui::Node(panel, "ProbabillityBackButton", whole);
  ui::AddPanel(proba, kDim);
  ui::OnClick(proba.AddComponent<Button>(), "MainCamera", &MDisplay::ProbabillityBackButtonOff);
  // The box has no close button; a tap on the dimmed screen around it closes it. At 520 × 410 it
  // leaves 140 units at each side and 20 above and below for that, so it should not grow much.
  SceneObject& list = Box(proba, "ProbabillityPanel", {Anchor::Center, {0, 0}, {520, 410}});
  // Once every boss is beaten the normal draw lists 28 entries under its heading: 31 lines.
  ui::Label(list, "ProbabillityNameTx", {Anchor::TopLeft, {20, -6}, {480, 398}, Anchor::TopLeft},
            "", Style(12, TextAnchor::UpperLeft));
  // Covers the same rectangle as the names, with the same size and alignment, so lines of equal
  // number are level in both texts. With 31 lines in 398 units there are about 12.8 per line,
  // which is why the type is no larger than 12.
  ui::Label(list, "ProbabillityTx", {Anchor::TopLeft, {20, -6}, {480, 398}, Anchor::TopLeft}, "",
            Style(12, TextAnchor::UpperLeft));
  proba.SetActive(false);
  panel.SetActive(false);
}

void BuildResultAndSpeech(SceneObject& canvas) {
  // Hangs on the canvas, not on the gacha panel, so it can be shown while that panel is hidden.
  // There is no dimmed closer around it; the OK button is its way out.
  SceneObject& result = Box(canvas, "GachaGetPanel", {Anchor::Center, {0, 20}, {420, 340}});
  ui::Label(result, "TitleTx", {Anchor::Top, {0, -8}, {380, 34}, Anchor::Top}, "手に入れた！",
            Style(24, TextAnchor::MiddleCenter, true, kGold));
  ui::Label(result, "GachaGetTx", {Anchor::Top, {0, -46}, {380, 230}, Anchor::Top}, "",
            Style(17, TextAnchor::UpperCenter, true));
  ui::OnClick(ui::CaptionButton(result, "GachaBackButton",
                                {Anchor::Bottom, {0, 10}, {160, 42}, Anchor::Bottom}, "OK",
                                Face(kSlotColor, 20)),
              "MainCamera", &MDisplay::GachaBackButton);
  result.SetActive(false);

  // On the canvas for the same reason. It covers y = 10 to 120, the place of the bottom menu, and
  // draws over it because it is made later.
  SceneObject& talk =
      ui::Node(canvas, "TalkingPanel", {Anchor::Bottom, {0, 10}, {780, 110}, Anchor::Bottom});
  ui::AddPanel(talk, kPanelColor);
  ui::Label(talk, "TalkingText", {Anchor::Center, {0, 0}, {740, 96}}, "",
            Style(21, TextAnchor::MiddleLeft, true));
  talk.SetActive(false);
}

void BuildMoviePanel(SceneObject& canvas) {
  // This box has no closer around it either, so it is left through its "×" button.
  SceneObject& panel = Box(canvas, "MoviePanel", {Anchor::Center, {0, 30}, {500, 300}});
  ui::Label(panel, "TitleTx", {Anchor::Top, {0, -8}, {460, 34}, Anchor::Top}, "動画を見てボーナス",
            Style(22, TextAnchor::MiddleCenter, true, kGold));
  ui::OnClick(
      ui::CaptionButton(panel, "ExpVideoButton", {Anchor::Top, {0, -50}, {300, 46}, Anchor::Top},
                        "経験値をもらう", Face(Color::Rgb(0xc04030), 19)),
      "MainCamera", &MDisplay::MoviePreparation1);
  ui::Label(panel, "EXPTx", {Anchor::Top, {0, -98}, {300, 22}, Anchor::Top}, "",
            Style(15, TextAnchor::MiddleCenter, false, kHint));
  ui::OnClick(
      ui::CaptionButton(panel, "DaiaVideoButton", {Anchor::Top, {0, -126}, {300, 46}, Anchor::Top},
                        "ダイアを3つもらう", Face(Color::Rgb(0xc04030), 19)),
      "MainCamera", &MDisplay::MoviePreparation2);
  ui::OnClick(ui::CaptionButton(panel, "AdRemovalVideoButton",
                                {Anchor::Top, {0, -180}, {300, 46}, Anchor::Top}, "広告をなくす",
                                Face(Color::Rgb(0xc04030), 19)),
              "MainCamera", &MDisplay::MoviePreparation3);
  // Despite its name this text belongs, by its place, to the button that removes adverts: that one
  // ends 226 below the top and this line begins at 228.
  ui::Label(panel, "GoldTx", {Anchor::Top, {0, -228}, {460, 40}, Anchor::Top}, "",
            Style(14, TextAnchor::MiddleCenter, false, kHint));
  ui::OnClick(ui::CaptionButton(panel, "MovieBoxOffButton",
                                {Anchor::TopRight, {-6, -6}, {36, 36}, Anchor::TopRight}, "×",
                                Face(kSlotColor, 22)),
              "MainCamera", &MDisplay::MovieBoxOff);
  panel.SetActive(false);
}

// ---- the bottom menu ----

void BuildMenu(Game& game, SceneObject& canvas) {
  SceneObject& bar =
      ui::Node(canvas, "DownButton", {Anchor::Bottom, {0, 0}, {800, kMenuHeight}, Anchor::Bottom});
  ui::AddPanel(bar, Color::Rgb(0x2a1a12, 0.96f));
  struct Item {
    const char* name;
    const char* caption;
    const char* icon;
    void (MDisplay::*action)();
  };
  const Item items[] = {
      {"StageMenuButton", "ステージ", "Town/MenuStage", &MDisplay::StageDisp},
      {"SkillMenuButton", "スキル", "Town/MenuSkill", &MDisplay::SkillDisp},
      {"BuffMenuButton", "バフ", "Town/MenuBuff", &MDisplay::BuffDisp},
      {"GachaMenuButton", "ガチャ", "Town/MenuGacha", &MDisplay::SkillBuy},
      {"InfinityTowerButton", "無限の塔", "Town/MenuTower", &MDisplay::InfTowerDisp}};
  // The bottom centre, 320 wide and 50 high, is the banner advert's: three items hug the left
  // edge and two the right, each its icon over its caption.
  constexpr float kItemWidth = 78, kItemGap = 2;
  for (int i = 0; i < 5; ++i) {
    const Item& it = items[i];
    // The first three are counted from the left edge, x = 2, 82 and 162, the last ending at 240,
    // where the advert's 320 wide centre begins. The others are counted back from the right: i = 3
    // gives 800 - 2 × 80 = 640 and i = 4 gives 720, ending at 798. A sixth item or wider ones
    // would run under the advert.
    const float x = i < 3 ? kItemGap + static_cast<float>(i) * (kItemWidth + kItemGap)
                          : 800 - static_cast<float>(5 - i) * (kItemWidth + kItemGap);
    SceneObject& o = ui::Node(bar, it.name, {Anchor::Left, {x, 0}, {kItemWidth, 58}, Anchor::Left});
    ui::AddPanel(o, Color::Rgb(0x4a3324));
    ui::OnClick(o.AddComponent<Button>(), "MainCamera", it.action);
    ui::Picture(o, "Icon", {Anchor::Top, {0, -3}, {34, 34}, Anchor::Top},
                game.resources().LoadSprite(it.icon));
    ui::Label(o, "Text", {Anchor::Bottom, {0, 2}, {kItemWidth, 20}, Anchor::Bottom}, it.caption,
              Style(15, TextAnchor::MiddleCenter, true));
  }
}

void BuildCanvas(Game& game) {
  SceneObject& canvas = game.CreateObject("Canvas");
  canvas.tag = "Canvas";
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>();
  // Later children draw over earlier ones and take touches first.
  BuildStageSelection(game, canvas);
  // The skill, buff and tower panels come before the menu and end above it, so the menu can still
  // switch between them.
  BuildSkillPanel(game, canvas);
  BuildBuffPanel(game, canvas);
  BuildTowerList(game, canvas);
  BuildMenu(game, canvas);
  // Must come after the menu: its confirmation and its list of chances reach down over the bar and
  // have to block it.
  BuildGachaPanel(game, canvas);
  BuildMoviePanel(canvas);
  BuildResultAndSpeech(canvas);
  BuildDifficultyPanel(game, canvas);
  BuildTowerConfirmation(canvas);
  // Last, so that a description lies over whichever panel it was opened from.
  BuildDescriptionPopup(canvas);
}

}  // namespace

// Creates new objects on every call, so call it once for a scene. A second call would leave two
// objects with each of the tags "MainCamera", "GachaEffect" and "Canvas", and a lookup by tag
// could then reach the wrong one.
void BuildMapScene(Game& game) {
  BuildCamera(game);
  BuildMapPicture(game);
  BuildGachaStage(game);
  BuildCanvas(game);
}

}  // namespace mikiri

#include "scenes/BattleScene.h"

#include <string>

#include "battle/BAudioBox.h"
#include "battle/BFloorBuff.h"
#include "battle/BOperation.h"
#include "battle/TalkScripts.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/PlayerObject.h"
#include "scenes/SceneKeys.h"
#include "scenes/SkillButton.h"
#include "scenes/UiKit.h"

namespace mikiri {

namespace {

using ui::Anchor;

// ---- layout ----
// The world: the panels at x -12, -14, -16 (ground at y -1.37), the monster at (-6, 0). The
// camera frames them with room below the floor for the controls.
constexpr Vec3 kCameraPosition{-11.2f, -1.0f, -10};
constexpr float kCameraSize = 5.5f;  // half the visible height: 11 units over 450 canvas units

// The screen, in canvas units from the lower-left corner of the 800 × 450 canvas.
constexpr Vec2 kHPGauge{150, 425}, kHPGaugeSize{260, 22};
constexpr Vec2 kSPGauge{130, 401}, kSPGaugeSize{220, 14};
constexpr Vec2 kLevel{335, 425};
constexpr Vec2 kCurrency{660, 418};
constexpr Vec2 kPause{770, 425};
constexpr Vec2 kMovie{430, 422};
constexpr Vec2 kLeft{55, 58}, kRight{175, 58}, kUp{115, 140}, kMoveSize{86, 86};
// The attack and skill buttons stand above the bottom centre's 320 × 50, the banner advert's.
constexpr Vec2 kAttack{620, 190}, kAttackSize{96, 96};
// The skill buttons sit around the attack button: their anchored positions (the director's)
// are measured from this point.
constexpr Vec2 kSkillOrigin{360, 180};

const Color kPanelColor = Color::Rgb(0x101828, 0.88f);
const Color kButtonColor = Color::Rgb(0x2c3e63);

constexpr const char* kDirectorTag = "BattleOperation";
constexpr const char* kPlayerTag = "Player";

// A rect centred at a point of the screen, in canvas units from the lower-left corner.
ui::Spot OnScreen(Vec2 centre, Vec2 size) {
  return {Anchor::BottomLeft, centre, size};
}
// A rect centred at an offset from its parent's centre.
ui::Spot Inside(Vec2 offset, Vec2 size) {
  return {Anchor::Center, offset, size};
}

ui::ButtonStyle Caption(int size) {
  return {kButtonColor, ui::Bold(size)};
}

Slider& Gauge(SceneObject& o, Color fill) {
  auto& s = o.AddComponent<Slider>();
  s.value = 1;
  s.fill = fill;
  return s;
}

// ---- world ----

void BuildCamera(Game& game) {
  SceneObject& camera = game.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.localPosition = kCameraPosition;
  auto& c = camera.AddComponent<Camera>();
  c.orthographicSize = kCameraSize;
  c.background = Color::Rgb(0x0e1420);
  // The title's error sound lives under the camera in every scene.
  camera.AddChild("Incorrect").AddComponent<AudioSource>().clip = "Incorrect";

  SceneObject& listener = game.CreateObject("AudioListener");
  listener.tag = "AudioLisner";
  listener.AddComponent<AudioListener>();
}

void BuildStage(Game& game) {
  SceneObject& stage = game.CreateObject("Stage");
  stage.tag = "Stage";
  SceneObject& background = stage.AddChild("background");
  background.localPosition = {kCameraPosition.x, kCameraPosition.y, 5};
  auto& bg = background.AddComponent<SpriteRenderer>();
  bg.size = {2 * kCameraSize * 16 / 9, 2 * kCameraSize};
  bg.sortingOrder = -100;

  // The earth under the three panels; the panels themselves (with their buffs' icons) are
  // placed by the director.
  struct Ground {
    const char* name;
    const char* art;
    float x;
  };
  static constexpr Ground kGround[] = {{"GroundA", "Battle/FloorA", -12.13f},
                                       {"GroundC", "Battle/FloorC", -14.13f},
                                       {"GroundB", "Battle/FloorB", -16.13f}};
  for (const Ground& gr : kGround) {
    SceneObject& block = stage.AddChild(gr.name);
    block.localPosition = {gr.x, -2.0f, 1};
    auto& sr = block.AddComponent<SpriteRenderer>();
    sr.sprite = game.resources().LoadSprite(gr.art);
    sr.size = {2, 1};
    sr.sortingOrder = -20;
  }

  SceneObject& heart = stage.AddChild("Heart");
  heart.localPosition = {-14, 3.2f, 0};
  auto& h = heart.AddComponent<SpriteRenderer>();
  h.sprite = game.resources().LoadSprite("Battle/Heart");
  h.size = {0.8f, 0.8f};
  h.sortingOrder = 20;

  SceneObject& dance = stage.AddChild("SishoDance");
  dance.localPosition = {-10, 0.5f, 0};
  auto& d = dance.AddComponent<SpriteRenderer>();
  d.sprite = game.resources().LoadSprite("Battle/SishoDance");
  d.size = {2, 3};
  d.sortingOrder = 10;
}

// Every sound of the battle: the director's, the player's and the monsters'.
void BuildAudioBox(Game& game) {
  SceneObject& box = game.CreateObject("AudioBox");
  box.tag = "AudioBox";
  auto& clips = box.AddComponent<BAudioBox>();
  clips.TownBGM = "Town";
  clips.BattleBGM = "NBattle";
  clips.BossBGM = "BBattle";
  clips.ChargeATKSE = "ChargeATK";
  clips.JumpATKSE = "Jumpatk";
  clips.LastATKSE = "LastATK";
  clips.SlashHeavySE = "SlashHeavy";

  struct Source {
    const char* name;
    bool music;
  };
  static constexpr Source kSources[] = {
      // The director's.
      {"KatanaClash", false},
      {"Trumpet", false},
      {"NBattle", true},
      {"BBattle", true},
      {"Ending", true},
      // The player's.
      {"Wind", false},
      {"Thunder", false},
      {"Fire", false},
      {"Explosion", false},
      {"MasicCircleAppear", false},
      {"Gather", false},
      {"ChargeATK", false},
      {"ShootingStar", false},
      {"HighSpeed", false},
      {"Heal", false},
      // The monsters' (those not above).
      {"SlashHeavy", false},
      {"UltraSonic", false},
      {"Scales", false},
      {"Bite", false},
      {"Flash", false},
      {"Zizizi", false},
      {"Water", false},
      {"Splash", false},
      {"Jumpatk", false},
  };
  for (const Source& s : kSources) {
    auto& source = box.AddChild(s.name).AddComponent<AudioSource>();
    source.clip = s.name;
    source.loop = s.music;
    source.volume = s.music ? 0.6f : 1.0f;
    source.clipSeconds = s.music ? 60 : 1;
  }
}

// ---- the battle screen ----

void BuildGauges(SceneObject& canvas) {
  SceneObject& hp = ui::Node(canvas, "HPSlider", OnScreen(kHPGauge, kHPGaugeSize));
  Gauge(hp, Color::Rgb(0x3cc850));
  ui::Label(hp, "HPTx", Inside({0, 0}, kHPGaugeSize), "", ui::Bold(16));

  SceneObject& sp = ui::Node(canvas, "SPSlider", OnScreen(kSPGauge, kSPGaugeSize));
  Gauge(sp, Color::Rgb(0xe8c040));

  ui::Label(canvas, "LvTx", OnScreen(kLevel, {100, 26}), "Lv 1",
            ui::Bold(20, TextAnchor::MiddleLeft));
  ui::Label(canvas, "GDTx", OnScreen(kCurrency, {140, 44}), "",
            ui::Plain(16, TextAnchor::MiddleLeft));

  ui::OnClick(ui::CaptionButton(canvas, "MovieBox", OnScreen(kMovie, {170, 34}), "動画を見て全回復",
                                Caption(15)),
              kDirectorTag, &BOperation::MoviePreparation6);
  ui::OnClick(
      ui::CaptionButton(canvas, "TimeStopButton", OnScreen(kPause, {46, 36}), "II", Caption(20)),
      kDirectorTag, &BOperation::TimeStopAll);
}

void BuildControls(Game& game, SceneObject& canvas) {
  // Skill buttons go here at the battle's start (the director's set-up).
  ui::Node(canvas, "AllSkillButton", OnScreen(kSkillOrigin, {0, 0}));

  struct Control {
    const char* name;
    const char* face;
    Vec2 at, size;
    void (BPCondition::*action)();
  };
  const Control controls[] = {
      {"LeftButton", "Battle/ButtonLeft", kLeft, kMoveSize, &BPCondition::PBackPosition},
      {"RightButton", "Battle/ButtonRight", kRight, kMoveSize, &BPCondition::PAdvansPosition},
      {"UpButton", "Battle/ButtonUp", kUp, kMoveSize, &BPCondition::PJump},
      {"ATKButton", "Battle/ButtonAttack", kAttack, kAttackSize, &BPCondition::PATKButton},
  };
  for (const Control& c : controls) {
    SceneObject& o = ui::Node(canvas, c.name, OnScreen(c.at, c.size));
    ui::AddPicture(o, game.resources().LoadSprite(c.face), true);
    // The controls act when pressed, as a fighting game's buttons do.
    ui::OnPress(o.AddComponent<Button>(), kPlayerTag, c.action);
  }

  MakeDamageNumberPool(ui::FillNode(canvas, "Pool"));
}

void BuildClearPanel(SceneObject& canvas) {
  SceneObject& panel = ui::Node(canvas, "BClearPanel", OnScreen({400, 240}, {460, 300}));
  ui::AddPanel(panel, kPanelColor);
  ui::OnClick(ui::CaptionButton(panel, "CombatAgainButton", Inside({0, -50}, {240, 52}),
                                "もう一度戦う", Caption(22)),
              kDirectorTag, &BOperation::BCombatAgainInterstitial);

  ui::TextStyle title = ui::Bold(40);
  title.color = Color::Rgb(0xffe070);
  ui::Label(canvas, "StateClearTx", OnScreen({400, 340}, {440, 64}), "ステージクリア！", title);

  Button& town = ui::CaptionButton(canvas, "TownMoveButton", OnScreen({400, 260}, {240, 52}),
                                   "町へ戻る", Caption(22));
  ui::OnClick(town, kDirectorTag, &BOperation::BMapChangeInterstitial);
  ui::OnClick(ui::CaptionButton(town.object(), "NextStoryButton", Inside({0, -140}, {240, 52}),
                                "次の階へ", Caption(22)),
              kDirectorTag, &BOperation::BNextStoryInterstitial);
}

void BuildSkillPanel(SceneObject& canvas) {
  SceneObject& panel = ui::Node(canvas, "BCPanel", OnScreen({400, 240}, {540, 270}));
  ui::AddPanel(panel, kPanelColor);
  ui::Label(panel, "BCPanelTx1", Inside({0, 80}, {500, 40}), "", ui::Bold(24));
  ui::Label(panel, "BCPanelTx2", Inside({0, 0}, {500, 110}), "", ui::Plain(17));
  ui::OnClick(
      ui::CaptionButton(panel, "BCPanelButton", Inside({0, -95}, {180, 46}), "OK", Caption(22)),
      kDirectorTag, &BOperation::BPanelTxClear);
}

// The talk panel and the review request. The panel covers the whole screen, so a tap anywhere
// advances the talk and none reaches the controls underneath while a talk waits; its window
// with the line sits at the bottom, above the advert banner's band (the bottom 50 units).
void BuildTalkPanel(Game& game, SceneObject& canvas) {
  SceneObject& panel = ui::FillNode(canvas, "BTalkingPanel");
  ui::OnClick(panel.AddComponent<Button>(), kDirectorTag, &BOperation::TalkingButton);
  ui::Panel(panel, "TalkWindow", OnScreen({400, 112}, {790, 110}), kPanelColor);

  // The master stands at the window's left, from the screen's centre; the ending moves him.
  SceneObject& sisho = ui::Picture(panel, "Sisho", Inside({-300, -30}, {150, 200}),
                                   game.resources().LoadSprite("Battle/Sisho"))
                           .object();
  // The ending: he grows thin (half seen), vanishes, and is back. Each state fades over its
  // length and holds its last pose.
  auto& animator = sisho.AddComponent<Animator>();
  animator.SetTarget(&sisho);
  const auto seen = [](float t, float alpha) {
    AnimKey k;
    k.t = t;
    k.tint = Color{1, 1, 1, alpha};
    return k;
  };
  animator.AddState(MakeAnimState("Idle", 1, true, "", {seen(0, 1)}));
  animator.AddState(MakeAnimState("thin", 1, false, "", {seen(0, 1), seen(1, 0.5f)}));
  animator.AddState(MakeAnimState("vanish", 1.5f, false, "", {seen(0, 0.5f), seen(1.5f, 0)}));
  animator.AddState(MakeAnimState("appear", 0.5f, false, "", {seen(0, 0), seen(0.5f, 1)}));
  for (const char* state : {"thin", "vanish", "appear"})
    animator.AddTransition({"", state, state, "", true});
  animator.SetDefaultState("Idle");

  ui::Label(panel, "BTalkingTx", OnScreen({470, 112}, {620, 100}), std::string(kTalkHint),
            ui::Plain(19, TextAnchor::MiddleLeft));

  SceneObject& right = ui::Node(panel, "BTalkingRight", OnScreen({700, 188}, {170, 48}));
  ui::AddCaptionButton(right, "右へ見切れ！ ▶", {Color::Rgb(0xc04030), ui::Bold(18)});
  ui::OnClick(*right.GetComponent<Button>(), kDirectorTag, &BOperation::BTalkingRightButton);

  SceneObject& review = ui::Node(canvas, "ReviwCanvas", OnScreen({400, 240}, {500, 220}));
  ui::AddPanel(review, kPanelColor);
  ui::Label(review, "ReviwTx", Inside({0, 40}, {460, 100}),
            "遊んでくれてありがとう！\nよければレビューで応援してください。", ui::Plain(20));
  ui::OnClick(ui::CaptionButton(review, "ReviwPleaseButton", Inside({-110, -60}, {190, 52}),
                                "レビューする", Caption(22)),
              kDirectorTag, &BOperation::ReviwPlease);
  ui::OnClick(ui::CaptionButton(review, "TalkEndButton", Inside({110, -60}, {190, 52}), "閉じる",
                                Caption(22)),
              kDirectorTag, &BOperation::TalkEnd);
}

void BuildPauseCover(SceneObject& canvas) {
  SceneObject& pause = ui::FillNode(canvas, "PauseButton");
  ui::AddPanel(pause, Color::Rgb(0x000000, 0.6f));
  ui::OnClick(pause.AddComponent<Button>(), kDirectorTag, &BOperation::TimeRevive);
  ui::Label(pause, "Text", Inside({0, 0}, {400, 120}), "一時停止中\nタップで再開", ui::Bold(32));
}

void BuildCanvas(Game& game) {
  SceneObject& canvas = ui::ScreenCanvas(game, "Canvas");
  // Later children draw over earlier ones and take touches first.
  BuildGauges(canvas);
  BuildControls(game, canvas);
  BuildClearPanel(canvas);
  BuildSkillPanel(canvas);
  BuildTalkPanel(game, canvas);
  BuildPauseCover(canvas);
}

// ---- templates ----

void BuildFloorBuff(SceneObject& root) {
  auto& sprite = root.AddComponent<SpriteRenderer>();
  sprite.size = BOperation::kFloorPanelSize;
  sprite.sortingOrder = -10;
  root.AddComponent<BFloorBuff>();
}

}  // namespace

void RegisterBattleTemplates(Resources& resources) {
  resources.RegisterTemplate(BOperation::kFloorBuffTemplate, &BuildFloorBuff);
  RegisterSkillButtonTemplate(resources);
}

void BuildBattleScene(Game& game) {
  RegisterBattleTemplates(game.resources());
  RegisterPlayerTemplates(game.resources());
  RegisterEnemyTemplates(game.resources());

  BuildCamera(game);
  BuildStage(game);
  BuildAudioBox(game);
  BuildCanvas(game);
  // The player after the canvas (its status reads the gauges) and before the director.
  BuildPlayerObject(game);
  BuildPlayerEffectBox(game);
  BuildShadowPool(game);
  SceneObject& director = game.CreateObject("BattleOperation");
  director.tag = "BattleOperation";
  director.AddComponent<BOperation>();
  director.AddComponent<KeyBindings>().rows = BattleKeys();
}

}  // namespace mikiri

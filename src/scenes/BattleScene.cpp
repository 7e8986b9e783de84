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

namespace mikiri {

namespace {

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
constexpr Vec2 kAttack{620, 140}, kAttackSize{96, 96};
// The skill buttons sit around the attack button: their anchored positions (the director's)
// are measured from this point.
constexpr Vec2 kSkillOrigin{360, 130};

const Color kPanelColor = Color::Rgb(0x101828, 0.88f);
const Color kButtonColor = Color::Rgb(0x2c3e63);
const Color kTextColor = Color::Rgb(0xffffff);

// A UI object placed by its centre, in canvas units from the parent's lower-left corner.
RectTransform& Place(SceneObject& o, Vec2 at, Vec2 size) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.anchoredPosition = at;
  rt.sizeDelta = size;
  return rt;
}

// A UI object placed by its centre, relative to the parent's centre.
RectTransform& PlaceInside(SceneObject& o, Vec2 offset, Vec2 size) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchoredPosition = offset;
  rt.sizeDelta = size;
  return rt;
}

Text& AddText(SceneObject& o, std::string text, int size,
              TextAnchor align = TextAnchor::MiddleCenter) {
  auto& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.alignment = align;
  t.color = kTextColor;
  return t;
}

Text& Label(SceneObject& parent, std::string name, std::string text, int size, Vec2 offset,
            Vec2 box, TextAnchor align = TextAnchor::MiddleCenter) {
  SceneObject& o = parent.AddChild(std::move(name));
  PlaceInside(o, offset, box);
  return AddText(o, std::move(text), size, align);
}

Image& Panel(SceneObject& o, Color color) {
  auto& image = o.AddComponent<Image>();
  image.color = color;
  return image;
}

// A button with a caption; its action is bound by the caller.
Button& CaptionButton(SceneObject& o, std::string caption, int size) {
  Panel(o, kButtonColor);
  auto& button = o.AddComponent<Button>();
  Text& t = Label(o, "Text", std::move(caption), size, {0, 0},
                  o.GetComponent<RectTransform>()->sizeDelta);
  t.fontStyle = FontStyle::Bold;
  return button;
}

// The bindings look the behaviours up when pressed, so building order does not matter.
BOperation* Director(Game& game) {
  SceneObject* o = game.FindWithTag("BattleOperation");
  return o ? o->GetComponent<BOperation>() : nullptr;
}

BPCondition* Controller(Game& game) {
  SceneObject* o = game.FindWithTag("Player");
  return o ? o->GetComponent<BPCondition>() : nullptr;
}

void OnClick(Button& button, Game& game, void (BOperation::*action)()) {
  button.onClick.push_back([&game, action] {
    if (BOperation* d = Director(game)) (d->*action)();
  });
}

// The controls act when pressed, as a fighting game's buttons do.
void OnPress(Button& button, Game& game, void (BPCondition::*action)()) {
  button.onPress.push_back([&game, action] {
    if (BPCondition* c = Controller(game)) (c->*action)();
  });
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

void BuildGauges(Game& game, SceneObject& canvas) {
  SceneObject& hp = canvas.AddChild("HPSlider");
  Place(hp, kHPGauge, kHPGaugeSize);
  Gauge(hp, Color::Rgb(0x3cc850));
  Label(hp, "HPTx", "", 16, {0, 0}, kHPGaugeSize).fontStyle = FontStyle::Bold;

  SceneObject& sp = canvas.AddChild("SPSlider");
  Place(sp, kSPGauge, kSPGaugeSize);
  Gauge(sp, Color::Rgb(0xe8c040));

  SceneObject& lv = canvas.AddChild("LvTx");
  Place(lv, kLevel, {100, 26});
  AddText(lv, "Lv 1", 20, TextAnchor::MiddleLeft).fontStyle = FontStyle::Bold;

  SceneObject& gd = canvas.AddChild("GDTx");
  Place(gd, kCurrency, {140, 44});
  AddText(gd, "", 16, TextAnchor::MiddleLeft);

  SceneObject& movie = canvas.AddChild("MovieBox");
  Place(movie, kMovie, {170, 34});
  OnClick(CaptionButton(movie, "動画を見て全回復", 15), game, &BOperation::MoviePreparation6);

  SceneObject& pause = canvas.AddChild("TimeStopButton");
  Place(pause, kPause, {46, 36});
  OnClick(CaptionButton(pause, "II", 20), game, &BOperation::TimeStopAll);
}

void BuildControls(Game& game, SceneObject& canvas) {
  // Skill buttons go here at the battle's start (the director's set-up).
  SceneObject& skills = canvas.AddChild("AllSkillButton");
  Place(skills, kSkillOrigin, {0, 0});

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
    SceneObject& o = canvas.AddChild(c.name);
    Place(o, c.at, c.size);
    auto& face = o.AddComponent<Image>();
    face.sprite = game.resources().LoadSprite(c.face);
    face.preserveAspect = true;
    OnPress(o.AddComponent<Button>(), game, c.action);
  }

  SceneObject& pool = canvas.AddChild("Pool");
  pool.AddComponent<RectTransform>().Stretch();
  MakeDamageNumberPool(pool);
}

void BuildClearPanel(Game& game, SceneObject& canvas) {
  SceneObject& panel = canvas.AddChild("BClearPanel");
  Place(panel, {400, 240}, {460, 300});
  Panel(panel, kPanelColor);
  SceneObject& again = panel.AddChild("CombatAgainButton");
  PlaceInside(again, {0, -50}, {240, 52});
  OnClick(CaptionButton(again, "もう一度戦う", 22), game, &BOperation::BCombatAgainInterstitial);

  SceneObject& title = canvas.AddChild("StateClearTx");
  Place(title, {400, 340}, {440, 64});
  Text& t = AddText(title, "ステージクリア！", 40);
  t.fontStyle = FontStyle::Bold;
  t.color = Color::Rgb(0xffe070);

  SceneObject& town = canvas.AddChild("TownMoveButton");
  Place(town, {400, 260}, {240, 52});
  OnClick(CaptionButton(town, "町へ戻る", 22), game, &BOperation::BMapChangeInterstitial);
  SceneObject& next = town.AddChild("NextStoryButton");
  PlaceInside(next, {0, -140}, {240, 52});
  OnClick(CaptionButton(next, "次の階へ", 22), game, &BOperation::BNextStoryInterstitial);
}

void BuildSkillPanel(Game& game, SceneObject& canvas) {
  SceneObject& panel = canvas.AddChild("BCPanel");
  Place(panel, {400, 240}, {540, 270});
  Panel(panel, kPanelColor);
  Label(panel, "BCPanelTx1", "", 24, {0, 80}, {500, 40}).fontStyle = FontStyle::Bold;
  Label(panel, "BCPanelTx2", "", 17, {0, 0}, {500, 110});
  SceneObject& ok = panel.AddChild("BCPanelButton");
  PlaceInside(ok, {0, -95}, {180, 46});
  OnClick(CaptionButton(ok, "OK", 22), game, &BOperation::BPanelTxClear);
}

// The talk panel and the review request. The panel covers the whole screen, so a tap anywhere
// advances the talk and none reaches the controls underneath while a talk waits; its window
// with the line sits at the bottom.
void BuildTalkPanel(Game& game, SceneObject& canvas) {
  SceneObject& panel = canvas.AddChild("BTalkingPanel");
  panel.AddComponent<RectTransform>().Stretch();
  OnClick(panel.AddComponent<Button>(), game, &BOperation::TalkingButton);
  SceneObject& window = panel.AddChild("TalkWindow");
  Place(window, {400, 78}, {790, 146});
  Panel(window, kPanelColor);

  // The master stands at the window's left, from the screen's centre; the ending moves him.
  SceneObject& sisho = panel.AddChild("Sisho");
  PlaceInside(sisho, {-300, -30}, {150, 200});
  auto& picture = sisho.AddComponent<Image>();
  picture.sprite = game.resources().LoadSprite("Battle/Sisho");
  picture.preserveAspect = true;
  picture.raycastTarget = false;
  auto& animator = sisho.AddComponent<Animator>();
  for (const char* state : {"Idle", "thin", "vanish", "appear"}) {
    AnimState s;
    s.name = state;
    s.loop = true;
    animator.AddState(s);
    if (std::string(state) != "Idle") animator.AddTransition({"", state, state, "", true});
  }
  animator.SetDefaultState("Idle");

  SceneObject& line = panel.AddChild("BTalkingTx");
  Place(line, {470, 78}, {620, 120});
  AddText(line, std::string(kTalkHint), 19, TextAnchor::MiddleLeft);

  SceneObject& right = panel.AddChild("BTalkingRight");
  Place(right, {700, 188}, {170, 48});
  Panel(right, Color::Rgb(0xc04030));
  OnClick(right.AddComponent<Button>(), game, &BOperation::BTalkingRightButton);
  Label(right, "Text", "右へ見切れ！ ▶", 18, {0, 0}, {170, 48}).fontStyle = FontStyle::Bold;

  SceneObject& review = canvas.AddChild("ReviwCanvas");
  Place(review, {400, 240}, {500, 220});
  Panel(review, kPanelColor);
  Label(review, "ReviwTx", "遊んでくれてありがとう！\nよければレビューで応援してください。", 20,
        {0, 40}, {460, 100});
  SceneObject& yes = review.AddChild("ReviwPleaseButton");
  PlaceInside(yes, {-110, -60}, {190, 52});
  OnClick(CaptionButton(yes, "レビューする", 22), game, &BOperation::ReviwPlease);
  SceneObject& no = review.AddChild("TalkEndButton");
  PlaceInside(no, {110, -60}, {190, 52});
  OnClick(CaptionButton(no, "閉じる", 22), game, &BOperation::TalkEnd);
}

void BuildPauseCover(Game& game, SceneObject& canvas) {
  SceneObject& pause = canvas.AddChild("PauseButton");
  pause.AddComponent<RectTransform>().Stretch();
  Panel(pause, Color::Rgb(0x000000, 0.6f));
  OnClick(pause.AddComponent<Button>(), game, &BOperation::TimeRevive);
  Label(pause, "Text", "一時停止中\nタップで再開", 32, {0, 0}, {400, 120}).fontStyle =
      FontStyle::Bold;
}

void BuildCanvas(Game& game) {
  SceneObject& canvas = game.CreateObject("Canvas");
  canvas.tag = "Canvas";
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>();
  // Later children draw over earlier ones and take touches first.
  BuildGauges(game, canvas);
  BuildControls(game, canvas);
  BuildClearPanel(game, canvas);
  BuildSkillPanel(game, canvas);
  BuildTalkPanel(game, canvas);
  BuildPauseCover(game, canvas);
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

// A synthetic battle-like scene for the native figures: a backdrop, panels, the player and a
// monster with afterimages, four particle effects, gauges, skill covers sweeping round,
// rising damage numbers and a line of talk. Its art is written to a folder at start.
#include "native/StressScene.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "platform/Ui.h"

namespace mikiri {

namespace fs = std::filesystem;

namespace {

// Each drawing's viewBox has the proportions of the size the scene gives it: 1600 by 900 here for
// 17.8 by 10, 200 by 300 for the hero's 2 by 3. Change one and the other has to follow, or the
// picture is stretched.
const char* const kBackdrop = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1600 900">
<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#6fb7ff"/><stop offset="1" stop-color="#d8f0ff"/></linearGradient>
<linearGradient id="hill" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#5cbf4a"/><stop offset="1" stop-color="#2f7d2a"/></linearGradient></defs>
<rect width="1600" height="900" fill="url(#sky)"/><circle cx="1300" cy="160" r="90" fill="#fff4b0"/>
<path d="M0 560 Q200 420 420 520 T860 500 T1300 520 T1600 480 V900 H0Z" fill="url(#hill)" stroke="#1d4d1a" stroke-width="8"/>
<path d="M0 680 Q300 600 640 660 T1600 640 V900 H0Z" fill="#3f9a35" stroke="#1d4d1a" stroke-width="8"/>
<g fill="#ffffff" opacity="0.85"><ellipse cx="300" cy="180" rx="120" ry="40"/><ellipse cx="380" cy="160" rx="90" ry="45"/>
<ellipse cx="800" cy="240" rx="140" ry="38"/><ellipse cx="880" cy="220" rx="80" ry="40"/></g></svg>)svg";
const char* const kHero = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 300">
<g stroke="#1a1a1a" stroke-width="8" stroke-linejoin="round">
<rect x="150" y="40" width="14" height="150" fill="#e0e0e8" transform="rotate(20 157 115)"/>
<path d="M60 140 Q100 120 140 140 L150 250 H50Z" fill="#3050c0"/>
<circle cx="100" cy="90" r="48" fill="#ffd9b0"/><path d="M52 80 Q100 20 148 80 Q120 60 100 70 Q80 60 52 80Z" fill="#202020"/>
<rect x="55" y="250" width="35" height="40" fill="#503020"/><rect x="110" y="250" width="35" height="40" fill="#503020"/>
<circle cx="85" cy="95" r="6" fill="#1a1a1a"/><circle cx="118" cy="95" r="6" fill="#1a1a1a"/></g></svg>)svg";
const char* const kMonster = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 300">
<g stroke="#1a1a1a" stroke-width="10" stroke-linejoin="round">
<path d="M40 260 Q10 150 80 80 Q150 10 220 80 Q290 150 260 260 Q150 290 40 260Z" fill="#8fd14f"/>
<ellipse cx="110" cy="140" rx="26" ry="34" fill="#ffffff"/><ellipse cx="190" cy="140" rx="26" ry="34" fill="#ffffff"/>
<circle cx="115" cy="148" r="12" fill="#1a1a1a"/><circle cx="185" cy="148" r="12" fill="#1a1a1a"/>
<path d="M100 210 Q150 240 200 210" fill="none"/></g></svg>)svg";
const char* const kPanel = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 450 100">
<defs><linearGradient id="p" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#c8a070"/>
<stop offset="1" stop-color="#7a5a34"/></linearGradient></defs>
<rect x="5" y="5" width="440" height="90" rx="18" fill="url(#p)" stroke="#3a2a14" stroke-width="8"/></svg>)svg";
const char* const kIcon = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<circle cx="50" cy="50" r="45" fill="#f0c040" stroke="#503000" stroke-width="6"/>
<path d="M50 15 L60 40 L87 40 L65 56 L73 82 L50 66 L27 82 L35 56 L13 40 L40 40Z" fill="#ffffff" stroke="#503000" stroke-width="4"/></svg>)svg";

}  // namespace

void WriteStressArt(const fs::path& dir) {
  const std::pair<const char*, const char*> files[] = {
      {"bench/backdrop", kBackdrop}, {"bench/hero", kHero}, {"bench/monster", kMonster},
      {"bench/panel", kPanel},       {"bench/icon", kIcon},
  };
  for (auto& [path, svg] : files) {
    const fs::path file = dir / (std::string(path) + ".svg");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << svg;
  }
}

namespace {

// Moves, pulses and counts things every step, as a battle does.
class Churn : public Behaviour {
 public:
  // Update follows hero, monster, hp and sp without a null check, so BuildStressScene has to set
  // all four before the first step. The lists may be empty; their loops then do nothing.
  SceneObject* hero = nullptr;
  SceneObject* monster = nullptr;
  std::vector<SceneObject*> shadows;
  std::vector<Image*> covers;
  std::vector<Text*> numbers;
  Slider* hp = nullptr;
  Slider* sp = nullptr;
  int damage = 100;

  void Update(float) override {
    // Time comes from the step count, not the clock, so a given step has the same pose however
    // fast the frames are made. Step 90 gives t = 1.5.
    const float t = static_cast<float>(game().time().step()) / 60.f;
    hero->localPosition.x = -3 + std::sin(t * 2) * 2;
    hero->localScale = {1, 1 + 0.05f * std::sin(t * 8), 1};
    monster->localScale = {1 + 0.04f * std::sin(t * 5), 1 + 0.04f * std::sin(t * 5), 1};
    // Each shadow repeats the hero's swing a little later, the first by 0.03 and the sixth by
    // 0.18. The centre -3, rate 2 and width 2 must match the hero's line above, or the shadows
    // leave its path.
    for (size_t i = 0; i < shadows.size(); ++i)
      shadows[i]->localPosition.x = -3 + std::sin((t - 0.03f * float(i + 1)) * 2) * 2;
    for (size_t i = 0; i < covers.size(); ++i) {
      // Cover i empties from full in 60 * (1 + i) steps, so the four take about 60, 120, 180 and
      // 240 and seldom refill together.
      covers[i]->fillAmount -= 1.f / 60.f / (1.f + float(i));
      if (covers[i]->fillAmount <= 0) covers[i]->fillAmount = 1;
    }
    // Half plus half a sine keeps the gauge within 0 and 1. The other gauge runs 1.3 times as
    // fast, so the two drift apart instead of moving as a pair.
    hp->value = 0.5f + 0.5f * std::sin(t);
    sp->value = 0.5f + 0.5f * std::cos(t * 1.3f);
    for (size_t i = 0; i < numbers.size(); ++i) {
      // Present on every number because the ui helper adds the RectTransform before the Text.
      auto* rt = numbers[i]->object().GetComponent<RectTransform>();
      rt->anchoredPosition.y += 1;
      numbers[i]->color.a -= 1.f / 60.f;
      // A number fades from 1 in about 60 steps, rising 60 units meanwhile, and then starts over
      // with a new text.
      if (numbers[i]->color.a <= 0) {
        // A fixed recurrence rather than a random draw, so every run shows the same numbers: 100
        // gives 3711 % 997 + 100 = 820, then 541. Results stay within 100 and 1096, so the product
        // cannot overflow.
        damage = (damage * 37 + 11) % 997 + 100;
        numbers[i]->text = std::to_string(damage);
        numbers[i]->color.a = 1;
        rt->anchoredPosition = {120.f + 30.f * float(i), 20};
      }
    }
  }
};

}  // namespace

// Builds the sprites and effects first, then the canvas, and hands Churn a pointer to each thing
// it moves as that thing is made. Anything not handed over stays as it was built.
void BuildStressScene(Game& g) {
  Resources& res = g.resources();
  SceneObject& cam = g.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>().background = Color::Rgb(0x102030);
  cam.AddComponent<AudioListener>();
  // Returns the object so that the caller can adjust it further or give it to Churn.
  auto sprite = [&](const char* name, const char* art, Vec3 at, Vec2 size, int order) {
    SceneObject& o = g.CreateObject(name);
    o.localPosition = at;
    auto& s = o.AddComponent<SpriteRenderer>();
    s.sprite = res.LoadSprite(art);
    s.size = size;
    s.sortingOrder = order;
    return &o;
  };
  // Sorting orders run from back to front: backdrop -10, panels -5, monster and shadows 1, hero 2.
  sprite("Background", "bench/backdrop", {0, 0, 0}, {17.8f, 10}, -10);
  for (int i = 0; i < 3; ++i)
    sprite("Panel", "bench/panel", {-5.f + 5.f * float(i), -3.6f, 0}, {4.5f, 1}, -5);
  auto& churn = g.CreateObject("Churn").AddComponent<Churn>();
  churn.hero = sprite("Player", "bench/hero", {-3, -1.5f, 0}, {2, 3}, 2);
  churn.monster = sprite("Monster", "bench/monster", {3, -1, 0}, {3.5f, 3.5f}, 1);
  // The monster's drawing is symmetrical about its middle, so mirroring leaves the picture looking
  // the same.
  churn.monster->GetComponent<SpriteRenderer>()->flipX = true;
  // All six start exactly on the hero, with its drawing and size; the first Update spreads them
  // out.
  for (int i = 0; i < 6; ++i) {
    SceneObject* s = sprite("Shadow", "bench/hero", {-3, -1.5f, 0}, {2, 3}, 1);
    s->GetComponent<SpriteRenderer>()->color = {0.6f, 0.8f, 1, 0.25f};
    churn.shadows.push_back(s);
  }
  for (int i = 0; i < 4; ++i) {
    SceneObject& o = g.CreateObject("Effect" + std::to_string(i));
    o.localPosition = {-6.f + 4.f * float(i), -2, 0};
    auto& pe = o.AddComponent<ParticleEffect>();
    pe.loop = true;
    pe.rateOverTime = 40;
    pe.startLifetime = 1;
    pe.startSpeed = 3;
    pe.direction = 90;
    pe.spread = 30;
    pe.gravity = {0, -3};
    pe.startColor = Color::Rgb(0xffc040);
    // The last component is alpha: particles end fully transparent instead of vanishing at full
    // strength.
    pe.endColor = {1, 0.2f, 0, 0};
    pe.Play();
  }

  SceneObject& canvas = g.CreateObject("Canvas");
  canvas.tag = "Canvas";
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>();
  // Returns the new object by reference so a component can be chained on, and takes any parent:
  // the covers and control labels below hang from their buttons, placed relative to them.
  auto ui = [&](SceneObject& parent, const char* name, Vec2 at, Vec2 size) -> SceneObject& {
    SceneObject& o = parent.AddChild(name);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return o;
  };
  churn.hp = &ui(canvas, "HPSlider", {-250, 200}, {260, 18}).AddComponent<Slider>();
  churn.sp = &ui(canvas, "SPSlider", {-250, 178}, {260, 12}).AddComponent<Slider>();
  churn.sp->fill = Color::Rgb(0x40a0ff);
  auto& lv = ui(canvas, "LvTx", {-340, 160}, {120, 30}).AddComponent<Text>();
  lv.text = "Lv 12";
  lv.fontSize = 22;
  lv.outline = {0, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    SceneObject& b = ui(canvas, "Skill", {120.f + 70.f * float(i), -180}, {60, 60});
    b.AddComponent<Image>().sprite = res.LoadSprite("bench/icon");
    b.AddComponent<Button>();
    auto& cover = ui(b, "HydeImage", {0, 0}, {60, 60}).AddComponent<Image>();
    cover.color = {0, 0, 0, 0.6f};
    cover.fillMethod = FillMethod::Radial360;
    // Starts the covers at 1, 0.75, 0.5 and 0.25, so different sweep angles are on screen from the
    // first frame.
    cover.fillAmount = 1.f - 0.25f * float(i);
    churn.covers.push_back(&cover);
  }
  const char* controls[] = {"←", "→", "↑", "攻撃"};
  for (int i = 0; i < 4; ++i) {
    SceneObject& b = ui(canvas, "Control", {-340.f + 75.f * float(i), -180}, {64, 64});
    b.AddComponent<Image>().color = {1, 1, 1, 0.35f};
    b.AddComponent<Button>();
    auto& t = ui(b, "Tx", {0, 0}, {64, 64}).AddComponent<Text>();
    t.text = controls[i];
    t.fontSize = 24;
    t.fontStyle = FontStyle::Bold;
  }
  for (int i = 0; i < 5; ++i) {
    // Number i starts as if already 12 * i steps into its rise: number 2 is at height 44 with
    // alpha 0.6, just where 24 steps of Update would bring it from 20 and 1. The numbers therefore
    // run out one after another, about 12 steps apart, and new texts are spread over the frames.
    // The column spacing of 30 has to match the reset in Update.
    auto& n = ui(canvas, "DamageTx", {120.f + 30.f * float(i), 20.f + 12.f * float(i)}, {160, 40})
                  .AddComponent<Text>();
    n.text = std::to_string(123 * (i + 1));
    n.fontSize = 28;
    n.fontStyle = FontStyle::Bold;
    n.color = {1, 0.9f, 0.2f, 1 - 0.2f * float(i)};
    n.outline = {0.3f, 0, 0, 1};
    churn.numbers.push_back(&n);
  }
  // Not given to Churn, so this two-line text stays the same for the whole run, unlike the damage
  // numbers.
  auto& talk = ui(canvas, "BTalkingTx", {0, 120}, {600, 60}).AddComponent<Text>();
  talk.text = "師匠　：　敵の攻撃に合わせて一歩下がれ！\n見切れば反撃のチャンスだ。";
  talk.fontSize = 20;
  talk.alignment = TextAnchor::UpperLeft;
}

}  // namespace mikiri

#include "scenes/PlayerObject.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "data/PStatus.h"
#include "enemy/BAniCollider.h"
#include "enemy/BAniFunction.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Contacts.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "platform/Ui.h"
#include "player/BPATKDamageTx.h"
#include "player/BPAnimator.h"
#include "player/BPCondition.h"
#include "player/BPoolManaged.h"
#include "player/BShadow.h"
#include "scenes/UiKit.h"

namespace mikiri {

namespace {

// ---- pooled items ----

void BuildDamageNumber(SceneObject& root) {
  // Placed over the monster by the number itself.
  ui::Place(root, {ui::Anchor::Center, {0, 0}, {120, 40}});
  ui::TextStyle style = ui::Bold(28);
  style.color = Color::Rgb(0xfff4d0);
  style.outline = Color::Rgb(0x301000);
  ui::AddText(root, "", style);
  root.AddComponent<BPATKDamageTx>();
}

void BuildShadow(SceneObject& root) {
  auto& sr = root.AddComponent<SpriteRenderer>();
  sr.size = {2, 2};
  sr.color = Color::Rgb(0x80b0ff, 0.45f);
  sr.sortingOrder = 4;
  root.AddComponent<BShadow>();
}

// ---- particle looks ----

// How an effect's particles look and fly. A hit box's particles start at its object, so
// the first simulated step already finds the body they were aimed at; they pass through
// whatever they touch, and the first counted touch closes the hit box until it is armed
// again: one swing, one hit.
struct Look {
  int burst = 12;
  float rate = 0;
  float duration = 0.2f;
  float speed = 3;
  float lifetime = 0.35f;
  float size = 0.3f;
  float direction = 90;
  float spread = 180;
  uint32_t from = 0xffffff;
  uint32_t to = 0xffffff;
  float gravityY = 0;
  // Further bursts of the same size: count of them, the first at `volleysFrom` seconds,
  // then every `volleysEvery`.
  int volleys = 0;
  float volleysFrom = 0;
  float volleysEvery = 0;

  constexpr Look& Burst(int n) { return burst = n, *this; }
  constexpr Look& Volleys(int n, float from, float every) {
    return volleys = n, volleysFrom = from, volleysEvery = every, *this;
  }
  constexpr Look& Rate(float r) { return rate = r, *this; }
  constexpr Look& Duration(float d) { return duration = d, *this; }
  constexpr Look& Fly(float s, float life) { return speed = s, lifetime = life, *this; }
  constexpr Look& Size(float s) { return size = s, *this; }
  constexpr Look& Aim(float dir, float spreadEitherSide) {
    return direction = dir, spread = spreadEitherSide, *this;
  }
  constexpr Look& Colours(uint32_t a, uint32_t b) { return from = a, to = b, *this; }
  constexpr Look& Fall(float g) { return gravityY = g, *this; }
};

ParticleEffect& AddParticles(SceneObject& o, const Look& look, bool hits) {
  auto& p = o.AddComponent<ParticleEffect>();
  p.shape = ParticleEffect::Shape::Cone;
  p.duration = look.duration;
  p.rateOverTime = look.rate;
  if (look.burst > 0) {
    p.bursts.push_back({0, look.burst});
    for (int i = 0; i < look.volleys; ++i)
      p.bursts.push_back(
          {look.volleysFrom + static_cast<float>(i) * look.volleysEvery, look.burst});
  }
  p.startSpeed = look.speed;
  p.startLifetime = look.lifetime;
  p.startSize = look.size;
  p.direction = look.direction;
  p.spread = look.spread;
  p.startColor = Color::Rgb(look.from);
  p.endColor = Color::Rgb(look.to, 0);
  p.gravity = {0, look.gravityY};
  p.maxParticles = 120;
  p.collision = hits;
  p.killOnCollision = false;
  p.collisionRadius = 0.1f;
  return p;
}

// An object that strikes: its particles and the hit box that counts their touches.
BAniCollider& AddStrike(SceneObject& o, const Look& look, float factor) {
  AddParticles(o, look, true);
  auto& hit = o.AddComponent<BAniCollider>();
  hit.magnification = factor;
  return hit;
}

void AddSound(SceneObject& o, const char* clip) {
  o.AddComponent<AudioSource>().clip = clip;
}

// ---- effects that strike several times ----

// How an effect strikes each time it plays: its hit box is armed at `count` moments, the
// first `first` seconds after the play and then every `every` seconds; when the action that
// plays it arms the first blow itself, these are the blows after it. An effect at the monster
// touches it with an area, open only while it strikes; the jump slash's particles fly there.
struct Strikes {
  int count = 0;
  float first = 0;
  float every = 0;
  float factor = 0;  // set by the effect as it plays; 0 keeps the factor the action set
  bool armedByAction = false;
  float closeAfter = 0.1f;  // after the last blow: the hit box closes
};

// Plays the effect's "Strike" animation each time its particles are played. The animation's
// events arm the hit box through the effect's BAniFunction; an effect hidden in the middle of
// a strike does not finish it when it is shown again.
class StrikeOnPlay : public Behaviour {
 public:
  void Awake() override {
    particles_ = object().GetComponentInChildren<ParticleEffect>(true);
    animator_ = object().GetComponent<Animator>();
    hit_ = object().GetComponentInChildren<BAniCollider>(true);
    area_ = hit_ ? hit_->object().GetComponent<TriggerArea>() : nullptr;
    Open(false);
  }

  void Update(float) override {
    const uint64_t step = game().time().step();
    if (step != lastStep_ + 1) {  // hidden since the last step
      Open(false);
      if (animator_) animator_->Play("Idle");
    }
    lastStep_ = step;
    if (!particles_ || !animator_) return;
    const bool emitting = particles_->isEmitting();
    const float t = particles_->time();
    const bool began = emitting && (!wasEmitting_ || t < lastTime_);
    wasEmitting_ = emitting;
    lastTime_ = t;
    if (began) {
      // Asked for one blow: the action's own, without the series after it.
      const bool once =
          animator_->IsTriggerSet(kStrikeOnceTrigger) && animator_->HasState("StrikeOnce");
      animator_->ResetTrigger(kStrikeOnceTrigger);
      animator_->Play(once ? "StrikeOnce" : "Strike");
    }
  }

  void Open(bool open) {
    if (area_) area_->enabled = open;
  }
  void Disarm() {
    if (hit_) hit_->attackhash = 1;
  }

 private:
  ParticleEffect* particles_ = nullptr;
  Animator* animator_ = nullptr;
  BAniCollider* hit_ = nullptr;
  TriggerArea* area_ = nullptr;
  uint64_t lastStep_ = 0;
  bool wasEmitting_ = false;
  float lastTime_ = 0;
};

// The driver, the relay and the animation of an effect that strikes several times; `area` is
// the size of the hit area on the striking child, or zero for particles that hit.
void AddStrikes(SceneObject& effect, SceneObject& striking, const Strikes& strikes, Vec2 area) {
  auto* hit = striking.GetComponent<BAniCollider>();
  hit->attackhash = 1;  // closed until the effect plays
  if (area.x > 0) {
    auto& box = striking.AddComponent<TriggerArea>();
    box.size = area;
    box.enabled = false;
    if (auto* p = striking.GetComponent<ParticleEffect>()) p->collision = false;
  }
  StrikeOnPlay* driver = &effect.AddComponent<StrikeOnPlay>();
  auto& anim = effect.AddComponent<Animator>();
  BAniFunction* relay = &effect.AddComponent<BAniFunction>();

  AnimState idle;
  idle.name = "Idle";
  idle.loop = true;
  anim.AddState(idle);
  AnimState strike;
  strike.name = "Strike";
  strike.next = "Idle";
  if (!strikes.armedByAction) strike.events.push_back({0, [driver] { driver->Disarm(); }});
  if (strikes.factor > 0) {
    const float factor = strikes.factor;
    strike.events.push_back({0, [relay, factor] { relay->Damagemagnification(factor); }});
  }
  strike.events.push_back({0, [driver] { driver->Open(true); }});
  float last = 0;
  for (int i = 0; i < strikes.count; ++i) {
    last = strikes.first + static_cast<float>(i) * strikes.every;
    strike.events.push_back({last, [relay] { relay->attackhash_0(); }});
  }
  strike.length = last + strikes.closeAfter;
  strike.events.push_back({strike.length, [driver] {
                             driver->Open(false);
                             driver->Disarm();
                           }});
  anim.AddState(strike);
  if (strikes.armedByAction) {
    // A single blow: the area opens for the blow the action armed, then closes.
    AnimState once;
    once.name = "StrikeOnce";
    once.next = "Idle";
    once.length = strikes.closeAfter;
    once.events.push_back({0, [driver] { driver->Open(true); }});
    once.events.push_back({once.length, [driver] {
                             driver->Open(false);
                             driver->Disarm();
                           }});
    anim.AddState(once);
  }
  anim.SetDefaultState("Idle");
}

// ---- animation helpers ----

AnimTransition OnTrigger(std::string from, std::string to, std::string trigger) {
  AnimTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.trigger = std::move(trigger);
  return t;
}

AnimTransition OnFlag(std::string from, std::string to, std::string flag, bool value = true) {
  AnimTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.flag = std::move(flag);
  t.flagValue = value;
  return t;
}

AnimKey Key(float t, Vec3 scale, Color tint) {
  AnimKey k;
  k.t = t;
  k.scale = scale;
  k.tint = tint;
  return k;
}

// ---- the effect box ----

// Effects that stand at the monster: an object at its feet and, at the strike point, the
// child whose particles hit, or whose area does for an effect that strikes several times.
struct MonsterEffect {
  const char* name;
  const char* hitChild;  // the striking child
  const char* sound;     // the object's own sound; nullptr for none
  float factor;          // the hit box's damage factor until an action sets its own
  Look look;
  Strikes strikes;  // none: one hit each time an action arms it
};

// Where a striking area sits over the monster's body.
constexpr Vec2 kStrikeArea{1.2f, 1.2f};

// A whole use of each effect lands about what its skill's description promises, with the
// skill's factor at level 1 and 10: the charge seven blows of 0.1 L + 0.1 (140 % and 770 %),
// the sword dance two of 0.2 L + 2 (440 % and 800 %), the boss skills 400 %, 800 %, 500 %,
// 600 % and 600 %, the master one blow of 0.5 L + 10.
const std::array<MonsterEffect, 10>& MonsterEffects() {
  static const std::array<MonsterEffect, 10> rows{{
      {"PaniChargeATK",
       "ChargeSlash",
       nullptr,
       1,
       Look{}.Burst(28).Rate(30).Duration(0.7f).Fly(5, 0.4f).Size(0.4f).Colours(0xffe070, 0xff8020),
       {.count = 6, .first = 0.1f, .every = 0.1f, .armedByAction = true}},
      {"PaniLastATK",
       "SlashThrough",
       "LastATK",
       1.5f,
       Look{}.Burst(20).Fly(7, 0.3f).Size(0.25f).Aim(0, 12).Colours(0xffffff, 0x60c0ff),
       {}},
      {"PaniSwordRain",
       "Swords",
       "SwordRain",
       2,
       Look{}
           .Burst(24)
           .Volleys(1, 0.6f, 0)
           .Duration(0.7f)
           .Fly(6, 0.45f)
           .Size(0.2f)
           .Aim(270, 20)
           .Colours(0xe0f0ff, 0x8090ff),
       {.count = 1, .first = 0.6f, .armedByAction = true}},
      {"PAniCrossSlashSmoke",
       nullptr,
       "CrossSmoke",
       0,
       Look{}.Burst(18).Fly(1.2f, 1.2f).Size(0.6f).Colours(0xb0a090, 0x605850),
       {}},
      {"PBigCyclone",
       "Cyclone",
       nullptr,
       1,
       Look{}.Burst(40).Rate(40).Duration(1.8f).Fly(4, 0.6f).Colours(0xd0ffe0, 0x40c080),
       {.count = 4, .first = 1, .every = 0.2f, .factor = 1}},
      {"PFireFall",
       "Fire",
       nullptr,
       2,
       Look{}.Burst(40).Rate(30).Duration(1.2f).Fly(5, 0.5f).Aim(270, 25).Colours(0xffd040,
                                                                                  0xff3000),
       {.count = 4, .first = 0.4f, .every = 0.2f, .factor = 2}},
      {"PMasicsander",
       "Thunder",
       nullptr,
       1,
       Look{}
           .Burst(30)
           .Volleys(3, 2.5f, 0.5f)
           .Rate(10)
           .Duration(3.6f)
           .Fly(8, 0.3f)
           .Aim(270, 8)
           .Colours(0xffffa0, 0x8080ff),
       {.count = 5, .first = 2.5f, .every = 0.25f, .factor = 1}},
      {"PSakuraSlash",
       "Petals",
       nullptr,
       1,
       Look{}.Burst(36).Rate(30).Duration(1.1f).Fly(3, 0.9f).Colours(0xffc0e0, 0xff80b0).Fall(-1),
       {.count = 6, .first = 0.5f, .every = 0.1f, .factor = 1}},
      {"PRainbowkira",
       "Stars",
       nullptr,
       1,
       Look{}.Burst(36).Rate(30).Duration(1.6f).Fly(4, 0.8f).Colours(0xff80ff, 0x80ffff),
       {.count = 6, .first = 1, .every = 0.1f, .factor = 1}},
      {"PKensi",
       "Master",
       nullptr,
       10,
       Look{}
           .Burst(30)
           .Volleys(1, 0.5f, 0)
           .Duration(0.7f)
           .Fly(6, 0.5f)
           .Aim(0, 30)
           .Colours(0xffffff, 0xffe0a0),
       {.count = 1, .first = 0.5f}},
  }};
  return rows;
}

void BuildMonsterEffect(SceneObject& box, const MonsterEffect& row, Vec3 monsterPoint) {
  SceneObject& o = box.AddChild(row.name);
  o.SetPosition(monsterPoint);
  if (row.sound) AddSound(o, row.sound);
  if (!row.hitChild) {
    AddParticles(o, row.look, false);
    return;
  }
  SceneObject& hit = o.AddChild(row.hitChild);
  hit.localPosition = kStrikeOffset;
  AddStrike(hit, row.look, row.factor);
  if (row.strikes.count > 0) AddStrikes(o, hit, row.strikes, kStrikeArea);
  // The sword dance's second sound belongs to its hit box.
  if (std::string(row.name) == "PaniSwordRain") AddSound(hit, "SwordRain2");
}

// Above the top of the player's body (0.07), also in the middle of a hop, and within the
// monster's (1.6).
constexpr float kCrossWaveHeight = 0.9f;

// The cross slash is fired where the player stands: its wave starts in front of the body
// and flies level into the monster.
void BuildCrossSlash(SceneObject& box) {
  SceneObject& cross = box.AddChild("PAniCrossSlash");
  cross.SetPosition(kPlayerStart + Vec3{0.2f, 0, 0});
  AddSound(cross, "CrossSlash");
  auto& anim = cross.AddComponent<Animator>();
  anim.SetTarget(&cross);
  anim.AddState(MakeAnimState("Idle", 1, true, "", {}));
  anim.AddState(MakeAnimState("CrossATK", 0.4f, false, "Idle",
                              {Key(0, {0.4f, 0.4f, 1}, Color::Rgb(0xffffff)),
                               Key(0.4f, {1.3f, 1.3f, 1}, Color::Rgb(0xa0d0ff, 0))}));
  anim.AddTransition(OnTrigger("", "CrossATK", "CrossATK"));
  // The wave flies over the player's head and into the monster's body: the A and B cross
  // attacks fire it from the panel the hop left, so it passes the panel the player lands on.
  SceneObject& wave = cross.AddChild("CrossWave");
  wave.localPosition = {kPlayerBodySize.x / 2 + 0.6f, kCrossWaveHeight, 0};
  AddStrike(wave, Look{}.Burst(10).Fly(18, 0.8f).Size(0.5f).Aim(0, 2).Colours(0xc0e8ff, 0x4080ff),
            5);
}

// Shows the child "Arc" while the object's particles play.
class ArcWhilePlaying : public Behaviour {
 public:
  void Awake() override {
    particles_ = object().GetComponent<ParticleEffect>();
    arc_ = object().Find("Arc");
    if (arc_) arc_->SetActive(false);
  }
  void Update(float) override {
    if (arc_ && particles_) arc_->SetActive(particles_->isPlaying());
  }

 private:
  ParticleEffect* particles_ = nullptr;
  SceneObject* arc_ = nullptr;
};

// The basic slash stays shown; its half circle is what strikes.
void BuildSlashCircle(SceneObject& box, Vec3 monsterPoint) {
  SceneObject& slash = box.AddChild("Slashcircle");
  slash.SetPosition(monsterPoint);
  AddSound(slash, "Slash");
  SceneObject& semi = slash.AddChild("Panisemicircle");
  semi.localPosition = kStrikeOffset;
  AddStrike(semi,
            Look{}.Burst(16).Fly(4, 0.25f).Size(0.25f).Aim(135, 60).Colours(0xffffff, 0xa0c0ff),
            0.5f);
  SceneObject& arc = semi.AddChild("Arc");
  auto& arcRenderer = arc.AddComponent<SpriteRenderer>();
  arcRenderer.sprite = Sprite{"Effect/PlayerSlash", "PlayerSlash"};
  arcRenderer.size = {2.4f, 2.4f};
  arcRenderer.flipX = true;  // swung toward the monster, on the left
  arcRenderer.sortingOrder = 7;
  semi.AddComponent<ArcWhilePlaying>();
}

// ---- the player ----

constexpr float kJumpWaveEvery = 0.15f;

constexpr const char* kSpriteDir = "Player/";

AnimKey Pose(float t, const char* sprite, Vec3 offset = {}, float rotation = 0,
             Color tint = Color::Rgb(0xffffff)) {
  AnimKey k;
  k.t = t;
  k.sprite = std::string(kSpriteDir) + sprite;
  k.offset = offset;
  k.rotation = rotation;
  k.tint = tint;
  return k;
}

// The player's animation states. Every state but the flinch and the fall gives way to a
// flinch; the flinch gives way only to the fall, so it always ends by handing the
// permissions back.
void BuildPlayerAnimator(SceneObject& sprite) {
  auto& anim = sprite.AddComponent<Animator>();
  BPAnimator* e = &sprite.AddComponent<BPAnimator>();
  anim.SetTarget(&sprite);
  const Color white = Color::Rgb(0xffffff);

  anim.AddState(
      MakeAnimState("PIdle", 1.2f, true, "",
                    {Pose(0, "Idle"), Pose(0.6f, "Idle", {0, 0.03f, 0}), Pose(1.2f, "Idle")}));
  anim.AddState(MakeAnimState("PStep", 0.1f, true, "", {Pose(0, "Step", {}, -8)}));
  anim.AddState(MakeAnimState("PHop", 0.2f, true, "", {Pose(0, "Hop")}));
  anim.AddState(MakeAnimState("PJump", 0.3f, true, "", {Pose(0, "Jump")}));
  anim.AddState(MakeAnimState("PJumpATK", 0.4f, false, "PJump",
                              {Pose(0, "Attack"), Pose(0.4f, "Attack", {}, -360)}));
  anim.AddState(
      MakeAnimState("PATK", 0.3f, false, "PIdle",
                    {Pose(0, "Attack"), Pose(0.1f, "Attack", {0.3f, 0, 0}), Pose(0.3f, "Attack")}));
  anim.AddState(
      MakeAnimState("PKirisaki", 0.8f, false, "PIdle",
                    {Pose(0, "Attack", {}, 0, white),
                     Pose(0.7f, "Attack", {}, 0, Color::Rgb(0xffffff, 0.2f)), Pose(0.8f, "Idle")}));
  anim.AddState(MakeAnimState("PGarde", 1, true, "", {Pose(0, "Guard")}));
  // The flinch hands everything back at its end; nothing but the fall cuts it short.
  anim.AddState(MakeAnimState(
      "PDM", 0.5f, false, "PIdle",
      {Pose(0, "Hurt", {-0.2f, 0, 0}, 0, Color::Rgb(0xff6060)), Pose(0.5f, "Hurt", {}, 0, white)},
      {{0.05f, [e] { e->pdmanireset(); }},
       {0.5f, [e] { e->panidmonfalse(); }},
       {0.5f, [e] { e->patkpostrue(); }},
       {0.5f, [e] { e->pmovepostrue(); }}}));
  anim.AddState(
      MakeAnimState("PDeath", 0.6f, false, "",
                    {Pose(0, "Hurt"), Pose(0.6f, "Fallen", {}, 0, Color::Rgb(0x808080))}));
  anim.AddState(MakeAnimState("LVUP", 0.6f, false, "PIdle",
                              {Pose(0, "Idle", {}, 0, Color::Rgb(0xfff080)), Pose(0.6f, "Idle")}));
  anim.AddState(MakeAnimState("SkillUP", 0.6f, false, "PIdle",
                              {Pose(0, "Idle", {}, 0, Color::Rgb(0x80ffff)), Pose(0.6f, "Idle")}));
  anim.SetDefaultState("PIdle");

  const std::array<const char*, 11> everyState{"PIdle",    "PStep", "PHop",      "PJump",
                                               "PJumpATK", "PATK",  "PKirisaki", "PGarde",
                                               "PDM",      "LVUP",  "SkillUP"};
  const std::array<const char*, 5> resting{"PIdle", "PATK", "LVUP", "SkillUP", "PKirisaki"};
  // Triggers first; a trigger no transition of the current state takes waits for one.
  anim.AddTransition(OnTrigger("", "PDeath", "PDeath"));
  for (const char* from : everyState) anim.AddTransition(OnTrigger(from, "PDM", "PDM"));
  for (const char* from : everyState)
    if (std::string(from) != "PDM") anim.AddTransition(OnTrigger(from, "PIdle", "PIdle"));
  for (const char* from : {"PIdle", "PATK", "PStep", "PGarde", "LVUP", "SkillUP"})
    anim.AddTransition(OnTrigger(from, "PATK", "PATK"));
  anim.AddTransition(OnTrigger("PJump", "PJumpATK", "PJumpATK"));
  for (const char* from : resting) anim.AddTransition(OnTrigger(from, "PKirisaki", "PKirisaki"));
  anim.AddTransition(OnTrigger("PIdle", "LVUP", "LVUP"));
  anim.AddTransition(OnTrigger("PIdle", "SkillUP", "SkillUP"));
  // Then the flags the controller holds while a move or the guard lasts.
  for (const char* from : resting)
    for (const char* flag : {"PGarde", "PJump", "PHop", "PStep"})
      anim.AddTransition(OnFlag(from, flag, flag));
  for (const char* flag : {"PGarde", "PJump", "PHop", "PStep"})
    anim.AddTransition(OnFlag(flag, "PIdle", flag, false));
}

}  // namespace

void RegisterPlayerTemplates(Resources& resources) {
  if (!resources.HasTemplate(kDamageNumberTemplate))
    resources.RegisterTemplate(kDamageNumberTemplate, &BuildDamageNumber);
  if (!resources.HasTemplate(kShadowTemplate))
    resources.RegisterTemplate(kShadowTemplate, &BuildShadow);
}

SceneObject& BuildPlayerObject(Game& game) {
  RegisterPlayerTemplates(game.resources());
  SceneObject& player = game.CreateObject("Player");
  player.tag = "Player";
  player.localPosition = kPlayerStart;
  player.AddComponent<PStatus>();
  player.AddComponent<BPCondition>();

  SceneObject& sprite = player.AddChild("PlayerSprite");
  sprite.localPosition = kPlayerBodyOffset;
  auto& look = sprite.AddComponent<SpriteRenderer>();
  look.sprite = game.resources().LoadSprite(std::string(kSpriteDir) + "Idle");
  look.size = {2, 2};
  look.sortingOrder = 5;
  BuildPlayerAnimator(sprite);

  // The charge glow rises around the body; the counter's flash bursts from it.
  SceneObject& tame = sprite.AddChild("Ptame");
  auto& glow = AddParticles(tame,
                            Look{}
                                .Burst(0)
                                .Rate(30)
                                .Duration(1.5f)
                                .Fly(1.5f, 0.6f)
                                .Size(0.2f)
                                .Aim(90, 40)
                                .Colours(0xfff0a0, 0xffa020),
                            false);
  glow.shape = ParticleEffect::Shape::Box;
  glow.boxSize = {1, 1.6f};
  SceneObject& flash = sprite.AddChild("Indivincible");
  AddParticles(flash,
               Look{}.Burst(24).Duration(0.1f).Fly(5, 0.3f).Size(0.25f).Colours(0xffffff, 0x80f0ff),
               false);

  // The jump slash: six waves that fly from in front of the body down to the monster, fired
  // at the top of a jump from any panel, each reaching the monster before the next leaves
  // and all of them gone before a hop-and-jump lets go of the top (1.2 s later).
  SceneObject& jump = player.AddChild("PAniJumpSlash");
  jump.localPosition = Vec3{kPlayerBodySize.x / 2 + 0.5f, 0.3f, 0} + kPlayerBodyOffset;
  AddSound(jump, "JumpATK");
  AddStrike(jump,
            Look{}
                .Burst(12)
                .Volleys(5, kJumpWaveEvery, kJumpWaveEvery)
                .Duration(0.8f)
                .Fly(90, 0.2f)
                .Size(0.35f)
                .Aim(-20, 12)
                .Colours(0xffffff, 0x80c0ff),
            0.1f);
  AddStrikes(jump, jump,
             {.count = 5,
              .first = kJumpWaveEvery,
              .every = kJumpWaveEvery,
              .armedByAction = true,
              .closeAfter = 0.3f},
             {});

  SceneObject& body = player.AddChild("PlayerCollider");
  body.tag = "PlayerCollider";
  body.localPosition = kPlayerBodyOffset;
  body.AddComponent<TriggerArea>().size = kPlayerBodySize;
  return player;
}

SceneObject& BuildPlayerEffectBox(Game& game, Vec3 monsterPoint) {
  SceneObject& box = game.CreateObject("PEffectBox");
  box.tag = "PEffectBox";
  for (const MonsterEffect& row : MonsterEffects()) BuildMonsterEffect(box, row, monsterPoint);
  BuildCrossSlash(box);
  BuildSlashCircle(box, monsterPoint);

  // The charge slash's ring: it strikes only when something plays it.
  SceneObject& ring = box.AddChild("ChargeSlashcircle");
  ring.tag = "ChargeSlashcircle";
  ring.SetPosition(monsterPoint);
  SceneObject& ringHit = ring.AddChild("Ring");
  ringHit.localPosition = kStrikeOffset;
  AddStrike(ringHit, Look{}.Burst(30).Fly(6, 0.3f).Size(0.3f).Colours(0xffe0a0, 0xff6020), 2.5f);
  return box;
}

SceneObject& BuildShadowPool(Game& game) {
  RegisterPlayerTemplates(game.resources());
  SceneObject& pool = game.CreateObject("ShadowPool");
  pool.tag = "ShadowPool";
  pool.AddComponent<BPoolManaged>().PSpriteShadow = kShadowTemplate;
  return pool;
}

void MakeDamageNumberPool(SceneObject& pool) {
  RegisterPlayerTemplates(pool.game().resources());
  auto* pm = pool.GetComponent<BPoolManaged>();
  if (!pm) pm = &pool.AddComponent<BPoolManaged>();
  pm->DMTx = kDamageNumberTemplate;
}

}  // namespace mikiri

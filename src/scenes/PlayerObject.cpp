#include "scenes/PlayerObject.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "data/PStatus.h"
#include "enemy/BAniCollider.h"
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

namespace mikiri {

namespace {

// ---- pooled items ----

void BuildDamageNumber(SceneObject& root) {
  auto& rt = root.AddComponent<RectTransform>();
  rt.sizeDelta = {120, 40};
  auto& text = root.AddComponent<Text>();
  text.fontSize = 28;
  text.fontStyle = FontStyle::Bold;
  text.color = Color::Rgb(0xfff4d0);
  text.outline = Color::Rgb(0x301000);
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

  constexpr Look& Burst(int n) { return burst = n, *this; }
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
  if (look.burst > 0) p.bursts.push_back({0, look.burst});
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

// ---- animation helpers ----

AnimState State(std::string name, float length, bool loop, std::string next,
                std::vector<AnimKey> keys, std::vector<AnimEvent> events = {}) {
  AnimState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.next = std::move(next);
  s.keys = std::move(keys);
  s.events = std::move(events);
  return s;
}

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
// child whose particles hit.
struct MonsterEffect {
  const char* name;
  const char* hitChild;  // the striking child
  const char* sound;     // the object's own sound; nullptr for none
  float factor;          // the hit box's damage factor until an action sets its own
  Look look;
};

// Boss skills strike with the factor the scene gives them (their actions only play them).
constexpr float kBossSkillFactor = 8;

const std::array<MonsterEffect, 10>& MonsterEffects() {
  static const std::array<MonsterEffect, 10> rows{{
      {"PaniChargeATK", "ChargeSlash", nullptr, 1,
       Look{}.Burst(28).Fly(5, 0.4f).Size(0.4f).Colours(0xffe070, 0xff8020)},
      {"PaniLastATK", "SlashThrough", "LastATK", 1.5f,
       Look{}.Burst(20).Fly(7, 0.3f).Size(0.25f).Aim(0, 12).Colours(0xffffff, 0x60c0ff)},
      {"PaniSwordRain", "Swords", "SwordRain", 2,
       Look{}.Burst(24).Fly(6, 0.45f).Size(0.2f).Aim(270, 20).Colours(0xe0f0ff, 0x8090ff)},
      {"PAniCrossSlashSmoke", nullptr, "CrossSmoke", 0,
       Look{}.Burst(18).Fly(1.2f, 1.2f).Size(0.6f).Colours(0xb0a090, 0x605850)},
      {"PBigCyclone", "Cyclone", nullptr, kBossSkillFactor,
       Look{}.Burst(40).Rate(40).Duration(1.5f).Fly(4, 0.6f).Colours(0xd0ffe0, 0x40c080)},
      {"PFireFall", "Fire", nullptr, kBossSkillFactor,
       Look{}.Burst(40).Rate(30).Duration(1.2f).Fly(5, 0.5f).Aim(270, 25).Colours(0xffd040,
                                                                                  0xff3000)},
      {"PMasicsander", "Thunder", nullptr, kBossSkillFactor,
       Look{}.Burst(30).Rate(20).Duration(1.5f).Fly(8, 0.3f).Aim(270, 8).Colours(0xffffa0,
                                                                                 0x8080ff)},
      {"PSakuraSlash", "Petals", nullptr, kBossSkillFactor,
       Look{}.Burst(36).Fly(3, 0.9f).Colours(0xffc0e0, 0xff80b0).Fall(-1)},
      {"PRainbowkira", "Stars", nullptr, kBossSkillFactor,
       Look{}.Burst(36).Fly(4, 0.8f).Colours(0xff80ff, 0x80ffff)},
      {"PKensi", "Master", nullptr, 10,
       Look{}.Burst(30).Fly(6, 0.5f).Aim(0, 30).Colours(0xffffff, 0xffe0a0)},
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
  // The sword dance's second sound belongs to its hit box.
  if (std::string(row.name) == "PaniSwordRain") AddSound(hit, "SwordRain2");
}

// The cross slash is fired where the player stands: its wave starts in front of the body
// and flies level into the monster.
void BuildCrossSlash(SceneObject& box) {
  SceneObject& cross = box.AddChild("PAniCrossSlash");
  cross.SetPosition(kPlayerStart + Vec3{0.2f, 0, 0});
  AddSound(cross, "CrossSlash");
  auto& anim = cross.AddComponent<Animator>();
  anim.SetTarget(&cross);
  anim.AddState(State("Idle", 1, true, "", {}));
  anim.AddState(State("CrossATK", 0.4f, false, "Idle",
                      {Key(0, {0.4f, 0.4f, 1}, Color::Rgb(0xffffff)),
                       Key(0.4f, {1.3f, 1.3f, 1}, Color::Rgb(0xa0d0ff, 0))}));
  anim.AddTransition(OnTrigger("", "CrossATK", "CrossATK"));
  SceneObject& wave = cross.AddChild("CrossWave");
  wave.localPosition =
      Vec3{kPlayerBodySize.x / 2 + 0.6f, 0, 0} + kPlayerBodyOffset + Vec3{0, 0.3f, 0};
  AddStrike(wave, Look{}.Burst(10).Fly(18, 0.8f).Size(0.5f).Aim(0, 2).Colours(0xc0e8ff, 0x4080ff),
            5);
}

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
}

// ---- the player ----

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

  anim.AddState(State("PIdle", 1.2f, true, "",
                      {Pose(0, "Idle"), Pose(0.6f, "Idle", {0, 0.03f, 0}), Pose(1.2f, "Idle")}));
  anim.AddState(State("PStep", 0.1f, true, "", {Pose(0, "Step", {}, -8)}));
  anim.AddState(State("PHop", 0.2f, true, "", {Pose(0, "Hop")}));
  anim.AddState(State("PJump", 0.3f, true, "", {Pose(0, "Jump")}));
  anim.AddState(
      State("PJumpATK", 0.4f, false, "PJump", {Pose(0, "Attack"), Pose(0.4f, "Attack", {}, -360)}));
  anim.AddState(
      State("PATK", 0.3f, false, "PIdle",
            {Pose(0, "Attack"), Pose(0.1f, "Attack", {0.3f, 0, 0}), Pose(0.3f, "Attack")}));
  anim.AddState(
      State("PKirisaki", 0.8f, false, "PIdle",
            {Pose(0, "Attack", {}, 0, white),
             Pose(0.7f, "Attack", {}, 0, Color::Rgb(0xffffff, 0.2f)), Pose(0.8f, "Idle")}));
  anim.AddState(State("PGarde", 1, true, "", {Pose(0, "Guard")}));
  // The flinch hands everything back at its end; nothing but the fall cuts it short.
  anim.AddState(State(
      "PDM", 0.5f, false, "PIdle",
      {Pose(0, "Hurt", {-0.2f, 0, 0}, 0, Color::Rgb(0xff6060)), Pose(0.5f, "Hurt", {}, 0, white)},
      {{0.05f, [e] { e->pdmanireset(); }},
       {0.5f, [e] { e->panidmonfalse(); }},
       {0.5f, [e] { e->patkpostrue(); }},
       {0.5f, [e] { e->pmovepostrue(); }}}));
  anim.AddState(State("PDeath", 0.6f, false, "",
                      {Pose(0, "Hurt"), Pose(0.6f, "Fallen", {}, 0, Color::Rgb(0x808080))}));
  anim.AddState(State("LVUP", 0.6f, false, "PIdle",
                      {Pose(0, "Idle", {}, 0, Color::Rgb(0xfff080)), Pose(0.6f, "Idle")}));
  anim.AddState(State("SkillUP", 0.6f, false, "PIdle",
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

  // The jump slash flies from in front of the body down toward the monster; it is fired at
  // the top of a jump, from any panel.
  SceneObject& jump = player.AddChild("PAniJumpSlash");
  jump.localPosition = Vec3{kPlayerBodySize.x / 2 + 0.5f, 0.3f, 0} + kPlayerBodyOffset;
  AddSound(jump, "JumpATK");
  AddStrike(jump,
            Look{}.Burst(16).Duration(0.1f).Fly(14, 0.9f).Size(0.35f).Aim(-23, 14).Colours(
                0xffffff, 0x80c0ff),
            0.1f);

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

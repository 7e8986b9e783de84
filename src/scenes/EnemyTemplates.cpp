#include "scenes/EnemyTemplates.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "enemy/BAniCollider.h"
#include "enemy/BAniFunction.h"
#include "enemy/EEffect.h"
#include "enemy/EStatus.h"
#include "enemy/EnemyEffects.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Contacts.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "platform/Resources.h"

namespace mikiri {
namespace {

constexpr const char* kMonsterTemplatePath = "Prefabs/Monster/Doragon";
// The template's own picture, worn by a monster the spawn table gives none (the
// demonstration's fifth).
constexpr const char* kMonsterTemplateArt = "Enemy/Doragon";
constexpr float kDeathSeconds = 1.0f;

AnimKey Key(float t, Vec3 offset = {}, Color tint = {}) {
  AnimKey k;
  k.t = t;
  k.offset = offset;
  k.tint = tint;
  return k;
}

AnimTransition OnTrigger(const std::string& to) {
  AnimTransition t;
  t.to = to;
  t.trigger = to;
  return t;
}

AnimEvent Event(float t, std::function<void()> call) {
  AnimEvent e;
  e.t = t;
  e.call = std::move(call);
  return e;
}

// The monster: its picture on the child "Sprite", the body area "Body" tagged
// "EnemyCollider", and an animator whose attack poses nudge the picture and whose "Death"
// fades it out and then removes the monster.
void BuildMonster(SceneObject& root) {
  root.tag = "Enemy";
  root.localPosition = kMonsterPosition;
  SceneObject& sprite = root.AddChild("Sprite");
  sprite.localPosition = {0, 0, 0};
  auto& renderer = sprite.AddComponent<SpriteRenderer>();
  renderer.sprite = Sprite{kMonsterTemplateArt, "Doragon"};
  renderer.size = {3, 3};
  renderer.flipX = true;  // faces the player, on its left
  renderer.sortingOrder = 5;

  SceneObject& body = root.AddChild("Body");
  body.tag = "EnemyCollider";
  auto& area = body.AddComponent<TriggerArea>();
  area.size = kMonsterBodySize;
  area.offset = kMonsterBodyOffset;

  auto& status = root.AddComponent<EStatus>();
  auto& anim = root.AddComponent<Animator>();
  anim.SetTarget(&sprite);
  anim.AddState(
      MakeAnimState("Idle", 1.2f, true, "", {Key(0), Key(0.6f, {0, 0.08f, 0}), Key(1.2f)}));
  // A lunge toward the player for the first attack, a rear-up for the second, a crouch
  // for the third.
  auto attack = [](std::string name, Vec3 pose) {
    return MakeAnimState(std::move(name), 0.4f, false, "Idle",
                         {Key(0), Key(0.15f, pose), Key(0.4f)});
  };
  anim.AddState(attack("EATK", {-0.5f, 0, 0}));
  anim.AddState(attack("EATK1", {-0.5f, 0, 0}));
  anim.AddState(attack("EATK2", {0, 0.5f, 0}));
  anim.AddState(attack("EATK3", {0.2f, -0.3f, 0}));
  anim.AddState(MakeAnimState("Death", kDeathSeconds, false, "",
                              {Key(0), Key(kDeathSeconds, {0.5f, -0.5f, 0}, {1, 1, 1, 0})},
                              {Event(kDeathSeconds, [&status] { status.EnemyDestroy(); })}));
  // Death is final: no trigger leads out of it, so its end always removes the monster.
  const char* const alive[] = {"Idle", "EATK", "EATK1", "EATK2", "EATK3"};
  for (const char* from : alive) {
    for (const char* trigger : {"EATK", "EATK1", "EATK2", "EATK3", "Death"}) {
      AnimTransition t = OnTrigger(trigger);
      t.from = from;
      anim.AddTransition(std::move(t));
    }
  }
  anim.SetDefaultState("Idle");
}

float DirectionOf(Vec2 v) {
  return std::atan2(v.y, v.x) * 180.0f / 3.14159265f;
}
float Length(Vec2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// The rectangle (centre and size, relative to the effect) that the strikes sweep.
void MarkRect(const EffectTemplate& row, Vec2& centre, Vec2& size) {
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  const Vec2 half = row.contact == Contact::Area ? row.boxSize * 0.5f : Vec2{0.3f, 0.3f};
  for (int i = 0; i < row.hits; ++i) {
    const Vec2 from = row.boxOffset + row.shift * static_cast<float>(i);
    const Vec2 to = from + row.velocity * row.activeFor;
    for (Vec2 p : {from, to}) {
      x0 = std::fmin(x0, p.x - half.x);
      x1 = std::fmax(x1, p.x + half.x);
      y0 = std::fmin(y0, p.y - half.y);
      y1 = std::fmax(y1, p.y + half.y);
    }
  }
  centre = {(x0 + x1) / 2, (y0 + y1) / 2};
  size = {x1 - x0, y1 - y0};
}

// One attack effect: the slot's particles and the driver on the root, the "Move"
// animation where the row has one, and under "Body" the mark and the hit box.
void BuildEffect(SceneObject& root, const EffectTemplate& row) {
  root.localPosition = row.start;
  const float total = row.showAfter +
                      static_cast<float>(row.hits > 0 ? row.hits - 1 : 0) * row.hitEvery +
                      row.activeFor;

  auto& visual = root.AddComponent<ParticleEffect>();
  visual.duration = total;
  visual.startColor = row.color;
  visual.endColor = {row.color.r, row.color.g, row.color.b, 0};
  visual.rateOverTime = 24;
  visual.startLifetime = 0.5f;
  visual.startSize = 0.35f;
  visual.shape = ParticleEffect::Shape::Cone;
  visual.spread = 25;
  visual.direction = row.velocity == Vec2{} ? 90 : DirectionOf(row.velocity);
  visual.startSpeed = row.velocity == Vec2{} ? 1.5f : Length(row.velocity) * 0.8f;

  auto& driver = root.AddComponent<EEffect>();
  driver.row = &row;
  root.AddComponent<BAniFunction>();

  SceneObject& body = root.AddChild("Body");
  SceneObject& mark = body.AddChild("Mark");
  Vec2 centre, size;
  MarkRect(row, centre, size);
  mark.localPosition = {centre.x, centre.y, 0};
  auto& markRenderer = mark.AddComponent<SpriteRenderer>();
  markRenderer.sprite = Sprite{"Effect/Mark", "Mark"};
  markRenderer.size = size;
  markRenderer.color = {row.color.r, row.color.g, row.color.b, 0.6f};
  markRenderer.sortingOrder = 2;

  SceneObject& hitBox = body.AddChild("HitBox");
  hitBox.localPosition = {row.boxOffset.x, row.boxOffset.y, 0};
  if (row.noParticleATKhash) hitBox.tag = "NoParticleATKhash";
  if (row.contact == Contact::Area) {
    auto& area = hitBox.AddComponent<TriggerArea>();
    area.size = row.boxSize;
    area.enabled = false;
  } else {
    auto& hits = hitBox.AddComponent<ParticleEffect>();
    hits.duration = 0.05f;
    hits.rateOverTime = 0;
    hits.bursts = {{0, row.particles}};
    hits.shape = ParticleEffect::Shape::Box;
    hits.boxSize = row.boxSize;
    hits.direction = DirectionOf(row.velocity);
    hits.spread = 0;
    hits.startSpeed = Length(row.velocity);
    hits.startLifetime = row.activeFor;
    hits.startSize = 0.5f;
    hits.startColor = row.color;
    hits.endColor = row.color;
    hits.collision = row.contact == Contact::ParticleCollision;
    hits.killOnCollision = true;
  }
  auto& collider = hitBox.AddComponent<BAniCollider>();
  collider.magnification = row.magnification;

  if (row.art) {
    // Particles are too thin a box to size a picture by: they get a square one.
    SceneObject& art = hitBox.AddChild("Art");
    auto& artRenderer = art.AddComponent<SpriteRenderer>();
    const std::string_view path = row.art;
    artRenderer.sprite = Sprite{std::string(path), std::string(path.substr(path.rfind('/') + 1))};
    const float side = std::fmax(std::fmax(row.boxSize.x, row.boxSize.y), 0.8f);
    artRenderer.size = row.contact == Contact::Area ? row.boxSize : Vec2{side, side};
    artRenderer.color = {row.color.r, row.color.g, row.color.b, 0.95f};
    artRenderer.sortingOrder = 7;
  }

  if (row.moveAnimation) {
    auto& anim = root.AddComponent<Animator>();
    anim.SetTarget(&body);
    const Vec3 from{row.moveFrom.x, row.moveFrom.y, 0};
    const Vec3 to{row.moveTo.x, row.moveTo.y, 0};
    anim.AddState(MakeAnimState("Idle", 1, true, "", {Key(0)}));
    BAniFunction* relay = root.GetComponent<BAniFunction>();
    anim.AddState(
        MakeAnimState("Move", kMoveDelay + kMoveSeconds, false, "Idle",
                      {Key(0, from), Key(kMoveDelay, from), Key(kMoveDelay + kMoveSeconds, to)},
                      {Event(kMoveDelay, [relay] { relay->attackhash_0(); })}));
    anim.AddTransition(OnTrigger("Move"));
    anim.SetDefaultState("Idle");
  }
}

}  // namespace

void RegisterEnemyTemplates(Resources& resources) {
  if (resources.HasTemplate(kMonsterTemplatePath)) return;
  resources.RegisterTemplate(kMonsterTemplatePath, BuildMonster);
  for (const EffectTemplate& row : EffectTemplates())
    resources.RegisterTemplate(std::string(row.path),
                               [&row](SceneObject& root) { BuildEffect(root, row); });
}

}  // namespace mikiri

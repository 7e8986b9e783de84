#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "enemy/EnemyRoster.h"
#include "platform/Math.h"

namespace mikiri {

// ---- Sound players ----

// The monsters' 18 sound players, each a child of the object tagged "AudioBox".
enum class SoundPlayer : uint8_t {
  SlashHeavy,
  UltraSonic,
  Wind,
  Scales,
  Bite,
  Explosion,
  Trumpet,
  Flash,
  Fire,
  Zizizi,
  Water,
  Splash,
  Jumpatk,
  MasicCircle,
  Gather,
  Thunder,
  Chargeatk,
  ShootingStar,
};
inline constexpr int kSoundPlayerCount = 18;

// The field's name in EStatus and the name of its child under "AudioBox".
std::string_view FieldName(SoundPlayer player);
std::string_view AudioChildName(SoundPlayer player);

// One step of a sound routine's timed sequence.
struct SoundCue {
  enum class Op : uint8_t { Wait, Play, Stop };
  Op op;
  float seconds;  // Wait only
  SoundPlayer player;
};

struct SoundSchedule {
  EnemySound sound;
  std::string_view sequence;  // the timed sequence's name
  std::span<const SoundCue> cues;
};

// The schedule of a sound routine (every EnemySound has one).
const SoundSchedule& ScheduleOf(EnemySound sound);

// ---- Attack effects ----

// How an effect's hit box touches the player.
enum class Contact : uint8_t {
  Area,               // a trigger area on a child "HitBox" that moves with the effect
  ParticleCollision,  // the particles themselves hit bodies
  ParticleTrigger,    // the particles report entering the player's body area
};

// The floor panels, as a set.
enum Panels : uint8_t {
  kPanelNone = 0,
  kPanelA = 1 << 0,  // x -12
  kPanelC = 1 << 1,  // x -14
  kPanelB = 1 << 2,  // x -16
  kPanelAll = kPanelA | kPanelC | kPanelB,
  // The panel where the attack routine put the effect: the player's, or a drawn one.
  kPanelPlaced = 1 << 3,
};
inline constexpr float kAPanelX = -12.0f;
inline constexpr float kCPanelX = -14.0f;
inline constexpr float kBPanelX = -16.0f;

// One attack effect template as data. The instance's root carries the visual particles (the
// slot's particle effect) and its driver; the child "Mark" shows where the attack will land
// from the moment it plays; the child "HitBox" carries the hit box: a trigger area that moves
// with the strike, or particles that hit bodies. Positions are world units: the player stands
// at y 0 with its body area hanging below that point (its centre 0.826 lower, 1.8 tall),
// the monster stands at kMonsterPosition.
struct EffectTemplate {
  EffectLoader loader;
  std::string_view path;
  std::array<SoundPlayer, 3> sounds{};
  uint8_t soundCount = 0;
  Vec3 start{};  // the instance's own position: NATK fires from here
  Contact contact = Contact::Area;
  bool noParticleATKhash = false;  // particles count on every contact
  // The strike, relative to where the effect is when it plays. Area: the box's centre when
  // it appears, its size and its velocity. Particles: the emitter's centre and size and the
  // particles' velocity.
  Vec2 boxOffset{};
  Vec2 boxSize{1, 1};
  Vec2 velocity{};
  float showAfter = 0.2f;   // seconds from the play until the first strike sets off
  float activeFor = 0.2f;   // seconds one strike lasts (particles: their lifetime)
  uint8_t hits = 1;         // strikes per attack; the hit box re-arms itself between them
  float hitEvery = 0;       // seconds from one strike's start to the next
  Vec2 shift{};             // each later strike starts this much further on
  float magnification = 1;  // damage factor of each strike
  uint8_t particles = 1;    // particles per strike
  bool selfArm = false;     // arms itself at every strike: no attack routine arms it
  // The "Move" animation that MoveATK2 triggers carries the whole effect from one offset to
  // another, and arms the hit box when it sets off.
  bool moveAnimation = false;
  Vec2 moveFrom{}, moveTo{};
  // The sound that announces each strike, by its place among the plays of the attack's
  // sound routine (0 the first); -1: none. It plays before the blow or on its step. Only
  // the first `hits` are read.
  std::array<int8_t, 6> strikeSound{0, -1, -1, -1, -1, -1};
  Color color{};  // of the particles and the mark
  // Panels reached when fired from its own position, and when carried by "Move".
  uint8_t reaches = kPanelNone;
  uint8_t reachesMoving = kPanelNone;
  // A picture on the hit box, shown while a strike is live and tinted with `color`.
  const char* art = nullptr;
};

// The Move animation: it waits this long, then carries the effect for kMoveSeconds.
inline constexpr float kMoveDelay = 0.2f;
inline constexpr float kMoveSeconds = 1.0f;

std::span<const EffectTemplate> EffectTemplates();
// The template of a loader; every loader has one.
const EffectTemplate& TemplateOf(EffectLoader loader);
const EffectTemplate* FindTemplate(std::string_view path);

// The monster's fixed point and its body area (relative to that point). No attack effect
// of a monster may reach into it: the body answers the player's hit boxes only.
inline constexpr Vec3 kMonsterPosition{-6.0f, 0.0f, 0.0f};
inline constexpr Vec2 kMonsterBodySize{2.0f, 3.2f};
inline constexpr Vec2 kMonsterBodyOffset{0.0f, 0.0f};

}  // namespace mikiri

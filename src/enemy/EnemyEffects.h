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
};
inline constexpr float kPanelAX = -12.0f;
inline constexpr float kPanelCX = -14.0f;
inline constexpr float kPanelBX = -16.0f;

// One attack effect template: where it appears, how its hit box moves, when and how long it
// can touch, how often it strikes, and what it looks like. Positions are world units; the
// player rests at y 0 with its body above that, the monster stands to the right of panel A.
struct EffectTemplate {
  EffectLoader loader;
  std::string_view path;
  std::array<SoundPlayer, 3> sounds;
  uint8_t soundCount;
  Vec3 start;  // the instance's own position (NATK fires from here)
  Contact contact;
  bool noParticleATKhash;  // particles count on every contact
  // The hit box, relative to the effect's position when it plays: its centre at the first
  // moment it can touch, its size, and its velocity from then on.
  Vec2 boxOffset;
  Vec2 boxSize;
  Vec2 velocity;
  float showAfter;     // seconds from the effect's play until the hit box appears
  float activeFor;     // seconds it stays, per strike
  uint8_t hits;        // strikes per attack; the hit box re-arms itself between them
  float hitEvery;      // seconds from one strike's start to the next
  bool selfArm;        // arms itself at its first strike too (no attack routine arms it)
  bool moveAnimation;  // carries the "Move" animation that MoveATK2 triggers
  float length;        // seconds the particles are emitted
  Color color;         // start colour of the particles; they fade to clear
  Color colorEnd;
  // Panels reached when fired from its own position (NATK). Routines that move the effect
  // to the player reach the player's panel.
  uint8_t reaches;
};

std::span<const EffectTemplate> EffectTemplates();
// The template of a loader; every loader has one.
const EffectTemplate& TemplateOf(EffectLoader loader);
const EffectTemplate* FindTemplate(std::string_view path);

// The monster's fixed point and its body area.
inline constexpr Vec3 kMonsterPosition{-8.0f, 0.0f, 0.0f};
inline constexpr Vec2 kMonsterBodySize{2.0f, 3.0f};
inline constexpr Vec2 kMonsterBodyOffset{0.0f, 1.5f};

}  // namespace mikiri

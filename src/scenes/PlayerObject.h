#pragma once

#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "player/BPCondition.h"

namespace mikiri {

class Game;
class Resources;

// Templates of the pooled items, by resource path.
inline constexpr const char* kDamageNumberTemplate = "Prefabs/Battle/PATKDamageTx";
inline constexpr const char* kShadowTemplate = "Prefabs/Battle/PShadow";

// Where the player starts (panel C) and where every monster stands.
inline constexpr Vec3 kPlayerStart{-14, 0, 0};
inline constexpr Vec3 kMonsterPoint{-6, 0, 0};
// The player's hit boxes strike from this point relative to the monster's: the monster's
// body area must contain kMonsterPoint + kStrikeOffset.
inline constexpr Vec3 kStrikeOffset{0, -0.5f, 0};
// The player's body area ("PlayerCollider"): kPlayerBodyOffset and kPlayerBodySize
// (player/BPCondition.h).

// Registers the damage-number and afterimage templates (once per game; later calls do
// nothing).
void RegisterPlayerTemplates(Resources& resources);

// The player, tagged "Player", at kPlayerStart as a scene root: PStatus and BPCondition,
// "PlayerSprite" with its animator and the particle effects "Ptame" and "Indivincible",
// the jump slash "PAniJumpSlash" (six waves, each armed by its own animation event) and the
// body area "PlayerCollider". Build it after the
// canvas (PStatus reads the gauges when it wakes) and before the battle director.
SceneObject& BuildPlayerObject(Game& game);

// The player's effect box, tagged "PEffectBox", as a scene root: every effect object the
// controller looks up, and "ChargeSlashcircle". Each hit box strikes from the monster's
// point (boss skills stand there from the start) and counts once per arming; the charge,
// sword dance and boss-skill effects arm theirs again as they play (animation events relayed
// by BAniFunction), so a whole use lands several blows.
SceneObject& BuildPlayerEffectBox(Game& game, Vec3 monsterPoint = kMonsterPoint);

// The afterimage pool, tagged "ShadowPool", as a scene root.
SceneObject& BuildShadowPool(Game& game);

// Makes an object (the canvas child "Pool") the pool of damage numbers.
void MakeDamageNumberPool(SceneObject& pool);

}  // namespace mikiri

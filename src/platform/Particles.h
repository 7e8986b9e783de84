#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace mikiri {

class TriggerArea;

struct Particle {
  Vec2 position;  // world
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.2f;
  bool inside = false;  // within one of the trigger targets last step
};

// A particle effect as logic: emission, motion, colours and hits. Simulated on scaled time in
// the contacts phase of each step. Randomness comes from the effect's own stream, seeded from
// the game's seed, so what the effects look like never changes the game's draws.
class ParticleEffect : public Component {
 public:
  enum class Shape { Point, Cone, Box };

  // Main
  float duration = 1;
  bool loop = false;
  bool playOnAwake = false;
  float startDelay = 0;
  float startLifetime = 1;
  float startSpeed = 5;
  float startSize = 0.3f;
  Color startColor;
  Color endColor{1, 1, 1, 0};
  Vec2 gravity;
  int maxParticles = 200;
  // Emission
  float rateOverTime = 10;
  struct Burst {
    float time;
    int count;
  };
  std::vector<Burst> bursts;
  // Shape, relative to the object; direction in degrees (0 = +x), spread either side.
  Shape shape = Shape::Cone;
  float direction = 0;
  float spread = 15;
  Vec2 boxSize{1, 1};
  // Hits: collide with other objects' trigger areas, or report particles entering targets.
  bool collision = false;
  float collisionRadius = 0.1f;
  bool killOnCollision = true;
  std::vector<TriggerArea*> triggerTargets;
  bool triggerEveryStep = false;  // report while inside, not only on entering

  void Play();
  void Stop();  // stops emitting; live particles finish
  void Clear();
  bool isPlaying() const { return playing_ || !particles_.empty(); }
  bool isEmitting() const { return playing_; }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  Color ColorOf(const Particle& p) const;
  // The velocity a particle leaves with, aimed at `degrees` (0 = +x) at `speed`.
  static Vec2 LaunchVelocity(float degrees, float speed);

 private:
  friend class Game;
  void Simulate(float dt, uint32_t (*bits)(void*), void* ctx);

  bool playing_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
  size_t nextBurst_ = 0;
  std::vector<Particle> particles_;
};

}  // namespace mikiri

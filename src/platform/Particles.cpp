/*
 * Steps a particle effect through time. Play rewinds the clock, and each Simulate moves and
 * expires the live particles, then emits new ones from the rate and the bursts.
 */
#include "platform/Particles.h"

#include <cmath>

namespace mikiri {

void ParticleEffect::Play() {
  playing_ = true;
  // Time starts below zero and reaches 0 when the delay is over.
  time_ = -startDelay;
  emitCarry_ = 0;
  nextBurst_ = 0;
}

void ParticleEffect::Stop() {
  playing_ = false;
}

void ParticleEffect::Clear() {
  particles_.clear();
}

Color ParticleEffect::ColorOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? std::fmin(p.age / p.lifetime, 1.f) : 1.f;
  return Lerp(startColor, endColor, t);
}

Vec2 ParticleEffect::LaunchVelocity(float degrees, float speed) {
  const float r = degrees * 3.14159265f / 180.f;
  return {std::cos(r) * speed, std::sin(r) * speed};
}

void ParticleEffect::Simulate(float dt, uint32_t (*bits)(void*), void* ctx) {
  // The top 24 bits over 2^24 give a value from 0 to just under 1, exact in a float.
  auto unit = [&] { return static_cast<float>(bits(ctx) >> 8) / static_cast<float>(1 << 24); };
  // Age and move what is alive.
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_ || dt <= 0) return;

  const float before = time_;
  time_ += dt;
  if (time_ < 0) return;  // still in the start delay
  // Time inside the delay emits nothing: a step from -0.1 to 0.2 counts 0.2 seconds.
  const float from = before < 0 ? 0 : before;

  int count = 0;
  // Fractions carry over: at 10 a second and steps of 0.025, each step adds 0.25 and every fourth
  // emits one.
  emitCarry_ += rateOverTime * (time_ - from);
  count += static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(static_cast<int>(emitCarry_));
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) {
    count += bursts[nextBurst_].count;
    ++nextBurst_;
  }

  const Vec3 origin = object().position();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    p.lifetime = startLifetime;
    p.size = startSize;
    float angle = direction;
    Vec2 at{origin.x, origin.y};
    if (shape == Shape::Cone) angle += (unit() * 2 - 1) * spread;
    if (shape == Shape::Box) {
      at.x += (unit() - 0.5f) * boxSize.x;
      at.y += (unit() - 0.5f) * boxSize.y;
    }
    p.position = at;
    p.velocity = LaunchVelocity(angle, startSpeed);
    particles_.push_back(p);
  }

  if (time_ >= duration) {
    if (loop) {
      // Keeps the overshoot, so loops do not drift.
      time_ -= duration;
      nextBurst_ = 0;
    } else {
      playing_ = false;
    }
  }
}

}  // namespace mikiri

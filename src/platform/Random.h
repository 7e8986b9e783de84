#pragma once

#include <cstdint>
#include <random>

namespace mikiri {

// The game's one seeded generator. The mapping from raw bits to ranges is our own, so the
// same seed gives the same game with any standard library.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}

  void Seed(uint64_t seed) { engine_.seed(seed); }

  // m to n - 1, each equally likely; n <= m yields m.
  int Range(int m, int n);
  // a to b with both ends possible. Draws fall on a grid of 2^16 equal steps, fine enough
  // for any chance or position in the game and coarse enough that the ends really occur.
  float Range(float a, float b);

  uint32_t Bits() { return static_cast<uint32_t>(engine_()); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace mikiri

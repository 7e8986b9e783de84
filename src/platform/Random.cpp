/*
 * Turns raw engine output into integer and float ranges, the float one built on the integer one.
 */
#include "platform/Random.h"

namespace mikiri {

int Random::Range(int m, int n) {
  if (n <= m) return m;
  // Widened before subtracting, since n - m can overflow an int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(n) - m);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = engine_();
  } while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(m) + static_cast<int64_t>(r % span));
}

float Random::Range(float a, float b) {
  constexpr uint32_t kSteps = 1u << 16;
  const auto k = static_cast<uint32_t>(Range(0, static_cast<int>(kSteps) + 1));
  // Returned directly, since a + (b - a) can round to something other than b.
  if (k == kSteps) return b;
  return a + (b - a) * (static_cast<float>(k) / static_cast<float>(kSteps));
}

}  // namespace mikiri

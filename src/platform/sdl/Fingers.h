#pragma once

#include <cstdint>
#include <map>

namespace mikiri {

// Pointer ids for touches: a finger going down gets the smallest free id from 1 (the mouse
// is 0) and keeps it until it lifts, so several fingers press buttons independently.
class FingerIds {
 public:
  int Down(int64_t finger);
  int Find(int64_t finger) const;  // -1 when that finger is not down
  int Up(int64_t finger);          // its id, now free; -1 when it was not down
  void Clear() { ids_.clear(); }

 private:
  std::map<int64_t, int> ids_;
};

}  // namespace mikiri
